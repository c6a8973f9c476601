#pragma once
// A new database, as `tavix-cli crear-base` makes it.
//
//     crearBaseNueva(carpeta + "data.data", ClaveBaseDatos, claveAdmin); // throws DbError
#include <QString>

// Creates a new database file, owner-only from its first byte, with every
// table, the row of `otros`, the list of countries and the user "admin" with
// every right and the given password. Refuses (DbError) when the file
// already exists or the password is empty or longer than
// Claves::kLargoMaximo characters.
void crearBaseNueva(const QString& ruta, const QString& clave, const QString& claveAdmin);
