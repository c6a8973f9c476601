#pragma once
// Moving a workplace from the embedded file to a PostgreSQL server: every
// table of the program's database file (photos, the record of corrections
// and the journal included, keys and hashes as they are) copied into an
// empty server database in one transaction, then compared table by table.
//
//     const ResultadoCopia r = copiarBase(carpeta + "data.data", ClaveBaseDatos, servidor); // throws DbError
//     for (const TablaCopiada& t : r.tablas) mostrar(t.nombre, t.filasArchivo, t.sumaArchivo);
//     if (!r.iguales()) ...; // nothing was kept on the server
#include "data/Database.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// One table: its rows and checksum in the file and on the server, both made
// from the same canonical form of each row (see sumaDeTabla).
struct TablaCopiada {
    QString nombre;
    qint64 filasArchivo = 0;
    qint64 filasServidor = 0;
    QByteArray sumaArchivo;  // SHA-256, hexadecimal
    QByteArray sumaServidor; // SHA-256, hexadecimal
    bool igual() const { return filasArchivo == filasServidor && sumaArchivo == sumaServidor; }
};

struct ResultadoCopia {
    QVector<TablaCopiada> tablas;
    bool iguales() const
    {
        for (const TablaCopiada& t : tablas)
            if (!t.igual()) return false;
        return !tablas.isEmpty();
    }
};

// Copies the database file at `ruta` (opened read-only: it is never changed)
// into the empty server database. Keys keep their values and the server's
// counters continue after the highest one. The comparison reads the server's
// rows back inside the same transaction, which is committed only when every
// table matches; on a mismatch the result says which tables differ and the
// server is left empty. Throws DbError (Spanish) for a file that cannot be
// read, an older schema, a server database that holds tables, or any
// failure of the copy, which leaves the server database empty too.
ResultadoCopia copiarBase(const QString& ruta, const QString& clave, const ConexionServidor& servidor);

// The checksum of one table of an open database: SHA-256 over its rows in
// key order (order of insertion for a table without a key), each row its
// cells in the schema's column order, each cell a tag and its value (null;
// a 64-bit integer; a double's 8 bytes; a text's UTF-8 or a blob's bytes,
// after their length). `filas` gets the number of rows.
QByteArray sumaDeTabla(Database& db, const QString& tabla, qint64* filas = nullptr);
