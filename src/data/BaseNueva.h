#pragma once
// A new database, as `tavix-cli crear-base` makes it.
//
//     crearBaseNueva(carpeta + "data.data", ClaveBaseDatos, claveAdmin); // throws DbError
#include "data/Database.h"

#include <QString>

// Creates a new database file, owner-only from its first byte, with every
// table, the row of `otros`, the list of countries and the user "admin" with
// every right and the given password. Refuses (DbError) when the file
// already exists or the password is empty or longer than
// Claves::kLargoMaximo characters.
void crearBaseNueva(const QString& ruta, const QString& clave, const QString& claveAdmin);

// The same in an empty PostgreSQL database (refused when it holds tables);
// nothing is left half-made when it fails.
void crearBaseServidor(const ConexionServidor& servidor, const QString& claveAdmin);
