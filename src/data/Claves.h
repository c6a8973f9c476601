#pragma once
// User passwords are kept only as salted slow hashes (Argon2id).
//
//     if (QString e = Claves::errorDeLargo(clave); !e.isEmpty()) refuse(e);
//     usuarios.asignar("clave", Claves::hash(clave));
#include <QString>

namespace Claves {
// Longest password accepted anywhere (login, user dialogs, crear-base), in
// characters as an edit box counts them.
inline constexpr int kLargoMaximo = 64;
// Why a new password cannot be used ("" when it can): empty, or longer
// than kLargoMaximo.
QString errorDeLargo(const QString& clave);

// Hash of the password, ready to be stored. Throws std::runtime_error when
// the system runs out of memory for the hash.
QString hash(const QString& clave);
// True when the password matches the stored hash.
bool verificar(const QString& clave, const QString& hash);

// For the test kit only: from this call on, Hash costs the least Argon2id
// allows (one pass over 8 KiB instead of 0.3 s and 64 MiB), so a fixture that
// makes a fresh database does not pay for a real hash. The result is still an
// Argon2id string that Verificar and any build of the program accept. There is
// no setting or variable that reaches it: tools/comprobar-capas.sh refuses a
// call from src/.
void hashBaratoParaPruebas();
} // namespace Claves
