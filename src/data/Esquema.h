#pragma once
// The tables of the database, their columns and text widths, the code that
// builds a new database, and the check (and, for a writer, the numbered
// migrations) run on every opening.
//
//     db.abrir(ruta, clave, Apertura::SoloLectura);
//     Esquema::comprobar(db); // throws DbError for a damaged database
#include <QString>
#include <QStringList>

class Database;

namespace Esquema {

bool esTabla(const QString& nombre);
// The table's name as the schema spells it.
QString nombreTabla(const QString& nombre);
// Auto-numbered key column of the table ("" when it has none).
QString columnaClave(const QString& tabla);
QStringList columnas(const QString& tabla);
bool esColumna(const QString& tabla, const QString& columna);
// The column's name as the schema spells it (`columna` when it is none).
QString nombreColumna(const QString& tabla, const QString& columna);
// Maximum characters of a text column (0 when unbounded or not text).
int anchoColumna(const QString& tabla, const QString& columna);
// A column of text (short or long): the kind a collation applies to.
bool esColumnaTexto(const QString& tabla, const QString& columna);

// Version of the schema this program writes, kept in PRAGMA user_version
// (on a server, in the table version_esquema).
// Databases made before the number was kept read as 0.
inline constexpr int kVersion = 4;
// The version that brought the journal (table diario).
inline constexpr int kVersionDiario = 4;

// Builds every table, the indexes and the row of `otros` in a new, empty
// database and stamps it with kVersion, in one transaction. A server's
// database that already holds tables is refused.
void crear(Database& db);

// The same without rows: the tables, indexes, triggers and version stamp
// only, for a copy of another database to fill. Refused like crear().
void crearSinFilas(Database& db);
// The names of the program's tables, in the order they are created.
QStringList tablasDelPrograma();

// Checks that the open database is this program's: a known version, every
// table of that version with its columns, and the row of `otros`. Then,
// when it is open for writing, brings an older version up to date through
// the numbered migrations, in one transaction. A reader never writes.
// Throws DbError with a Spanish message saying what is wrong.
void comprobar(Database& db);

// Version stamped in the open database.
int versionDe(Database& db);
// True when the open database holds the table (any letter case).
bool tieneTabla(Database& db, const QString& nombre);

// Spanish-speaking countries offered in a new database.
QStringList paisesIniciales();

// Rights string with every task allowed.
inline const char* kTodosLosPermisos = "111111111111";

} // namespace Esquema
