#pragma once
// User passwords are kept only as salted slow hashes (Argon2id).
#include <QString>

namespace Claves {
// Hash of the password, ready to be stored. Throws std::runtime_error when
// the system runs out of memory for the hash.
QString Hash(const QString& clave);
// True when the password matches the stored hash.
bool Verificar(const QString& clave, const QString& hash);
} // namespace Claves
