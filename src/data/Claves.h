#pragma once
// User passwords are kept only as salted slow hashes (Argon2id).
//
//     if (QString e = Claves::ErrorDeLargo(clave); !e.isEmpty()) refuse(e);
//     usuarios.asignar("clave", Claves::Hash(clave));
#include <QString>

namespace Claves {
// Longest password accepted anywhere (login, user dialogs, crear-base), in
// characters as an edit box counts them.
inline constexpr int kLargoMaximo = 64;
// Why a new password cannot be used ("" when it can): empty, or longer
// than kLargoMaximo.
QString ErrorDeLargo(const QString& clave);

// Hash of the password, ready to be stored. Throws std::runtime_error when
// the system runs out of memory for the hash.
QString Hash(const QString& clave);
// True when the password matches the stored hash.
bool Verificar(const QString& clave, const QString& hash);
} // namespace Claves
