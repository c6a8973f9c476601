#pragma once
// Backups of the embedded database file and their restore.
//
// A copy is taken while terminals keep marking (one consistent snapshot,
// the same key), named after the moment it was taken
// ("tavix-2026-12-13-220724.data"), readable by its owner only. The folder
// keeps every copy of the last 7 days that have copies and, before those,
// the newest copy of each of 4 weeks; the rest are deleted.
//
// A restore checks the copy (it opens with the folder's key, its pages are
// whole, its schema is this program's and not newer) before it touches the
// database; then, with no terminal running on the folder, it puts the copy
// in place and keeps the replaced file beside it with the date in its name.
//
//     const QString copia = CopiaSeguridad::copiar(carpeta + "data.data", ClaveBaseDatos,
//                                                  "/var/backups/tavix", QDateTime::currentDateTime());
//     CopiaSeguridad::rotar("/var/backups/tavix");
//     const QString anterior = CopiaSeguridad::restaurar(copia, carpeta, ClaveBaseDatos,
//                                                        QDateTime::currentDateTime()); // throws DbError
#include "data/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace CopiaSeguridad {

inline constexpr int kDias = 7;
inline constexpr int kSemanas = 4;

// Copies the database file `base` (opened with `clave`) into the folder
// `destino`, made owner-only when missing. Returns the copy's path. A second
// copy within the same second is named "...-2.data", and so on. Throws
// DbError; a failed copy leaves no file behind.
QString copiar(const QString& base, const QString& clave, const QString& destino, const QDateTime& ahora);

// Deletes the copies of `destino` beyond those kept (see above); files of
// other names are left alone. Returns the deleted files' names.
QStringList rotar(const QString& destino);

// When the copy `archivo` was taken, from its name; invalid for other names.
QDateTime momentoDe(const QString& archivo);

// Checks that `archivo` is a sound copy of this program's database made with
// `clave`. Throws DbError saying why not.
void revisar(const QString& archivo, const QString& clave);

// Puts the copy `archivo` in place of the program folder's data.data after
// revisar(). Refused (DbError) while a terminal runs on the folder. The
// replaced file is kept as "data.data.reemplazada-AAAA-MM-DD-HHMMSS" (its
// WAL beside it); returns that path, or "" when the folder had no database.
QString restaurar(const QString& archivo, const QString& carpeta, const QString& clave, const QDateTime& ahora);

} // namespace CopiaSeguridad
