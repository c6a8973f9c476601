#pragma once
// The tables of the database, their columns and text widths, and the code
// that builds a new database.
#include <QString>
#include <QStringList>

class Database;

namespace Esquema {

bool EsTabla(const QString& nombre);
// The table's name as the schema spells it.
QString NombreTabla(const QString& nombre);
// Auto-numbered key column of the table ("" when it has none).
QString ColumnaClave(const QString& tabla);
QStringList Columnas(const QString& tabla);
bool EsColumna(const QString& tabla, const QString& columna);
// Maximum characters of a text column (0 when unbounded or not text).
int AnchoColumna(const QString& tabla, const QString& columna);

// Creates every missing table (an existing database keeps its rows) and the
// row of `otros` when the table is empty.
void Asegurar(Database& db);

// Spanish-speaking countries offered in a new database.
QStringList PaisesIniciales();

// Rights string with every task allowed.
inline const char* kTodosLosPermisos = "111111111111";

} // namespace Esquema
