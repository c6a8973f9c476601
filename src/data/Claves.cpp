/*
 * Checks the length of new passwords, and hashes and verifies them as Argon2id strings with
 * libsodium. The library is started lazily by the first hash or verify. The process-wide flag
 * `barato` lowers the cost of every hash made after the test call that sets it. Both hash and
 * verify wipe their UTF-8 copy of the plain password once libsodium has used it.
 */
#include "data/Claves.h"

#include <sodium.h>
#include <stdexcept>

namespace Claves {

namespace {
// Set once by hashBaratoParaPruebas and never cleared for the rest of the process.
bool barato = false;

void iniciar()
{
    // The static local runs sodium_init only once. Its result is kept, so after a failed start
    // every later hash or verify throws.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium no pudo iniciarse");
}
} // namespace

QString errorDeLargo(const QString& clave)
{
    if (clave.isEmpty()) return QStringLiteral("La contraseña no puede estar vacía.");
    // QString::size counts UTF-16 code units, so a character outside the Basic Multilingual Plane
    // uses two of the kLargoMaximo.
    if (clave.size() > kLargoMaximo)
        return QStringLiteral("La contraseña no puede tener más de %1 caracteres.").arg(kLargoMaximo);
    return QString();
}

QString hash(const QString& clave)
{
    iniciar();
    QByteArray c = clave.toUtf8();
    // crypto_pwhash_STRBYTES holds the encoded string with its terminating NUL. That string is
    // ASCII, which is why it is read back with fromLatin1.
    char salida[crypto_pwhash_STRBYTES];
    const unsigned long long pasadas = barato ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memoria = barato ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    const int r = crypto_pwhash_str(salida, c.constData(), static_cast<unsigned long long>(c.size()), pasadas, memoria);
    sodium_memzero(c.data(), c.size());
    if (r != 0) throw std::runtime_error("no hay memoria suficiente para proteger la contraseña");
    return QString::fromLatin1(salida);
}

bool verificar(const QString& clave, const QString& hash)
{
    iniciar();
    // An empty stored hash never matches and never reaches libsodium.
    if (hash.isEmpty()) return false;
    QByteArray h = hash.toLatin1();
    QByteArray c = clave.toUtf8();
    // crypto_pwhash_str_verify takes the stored hash as a C string, so the terminator is appended
    // explicitly.
    h.append('\0');
    const bool ok =
        crypto_pwhash_str_verify(h.constData(), c.constData(), static_cast<unsigned long long>(c.size())) == 0;
    sodium_memzero(c.data(), c.size());
    return ok;
}

void hashBaratoParaPruebas() { barato = true; }

} // namespace Claves
