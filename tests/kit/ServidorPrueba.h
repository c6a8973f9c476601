#pragma once
// A database of its own on the tests' PostgreSQL server: created empty
// under a unique name, dropped (with whatever is still connected to it) when
// the object goes. ctest starts the server for every test that includes this
// header and hands its connection string over in TAVIX_PG_PRUEBAS (see
// tools/servidor-pruebas.sh). The kit talks to the server through psql, so it
// never links the engine's client library.
//
//     prueba::ServidorPrueba pg;
//     QVERIFY2(pg.lista(), qPrintable(pg.problema()));
//     Database db(pg.conexion());                  // libpq connection string
//     ...
//     QCOMPARE(pg.psql("SELECT count(*) FROM empleados"), QStringLiteral("3"));
#include <QString>

namespace prueba {

class ServidorPrueba {
public:
    ServidorPrueba();
    ~ServidorPrueba();
    ServidorPrueba(const ServidorPrueba&) = delete;
    ServidorPrueba& operator=(const ServidorPrueba&) = delete;

    // False, with the reason in problema(), when there is no server or the
    // database could not be made.
    bool lista() const { return !nombre_.isEmpty(); }
    QString problema() const { return problema_; }
    QString nombre() const { return nombre_; }
    // libpq connection string of this database: TLS verified against the
    // test CA, the password from the run's password file.
    QString conexion() const;

    // Runs `sql` with psql on this database: its rows, one a line, columns
    // split by '|'; what psql said, after "psql falló: ", when it failed (so
    // a comparison that fails shows why).
    QString psql(const QString& sql) const;

private:
    QString nombre_;
    QString problema_;
};

// The server's connection string (dbname=postgres); empty when the test runs
// without the server.
QString conexionServidorPrueba();

// Runs `sql` with psql on `conexion`. True when psql succeeded; its rows go to
// `salida`, and its complaint to `error` otherwise.
bool psql(const QString& conexion, const QString& sql, QString* salida = nullptr, QString* error = nullptr);

} // namespace prueba
