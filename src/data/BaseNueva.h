#pragma once
#include <QString>

// Creates a new database file with every table, the row of `otros`, the list
// of countries and the user "admin" with every right and the given password.
// Refuses (DbError) when the file already exists or the password is empty.
void CrearBaseNueva(const QString& ruta, const QString& clave, const QString& claveAdmin);
