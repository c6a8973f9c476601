#pragma once
// A database of its own on the tests' PostgreSQL server: created empty
// (UTF-8, the Spanish order coming from ICU) under a name no other test of
// the run uses, dropped when the object goes, with whatever is still
// connected to it. ctest starts the server and hands its connection string
// over in TAVIX_PG_PRUEBAS (see tools/servidor-pruebas.sh): for every test
// that includes this header, and for the `<test>_postgresql` entries, which
// reach it through kit/TestSupport.h (prueba::BasePrueba on the server).
//
//     prueba::ServidorPrueba pg;
//     QVERIFY2(pg.lista(), qPrintable(pg.problema()));
//     Database db;
//     db.conectar(pg.conexion());                   // libpq connection string
//     QCOMPARE(pg.psql("SELECT count(*) FROM empleados"), QStringLiteral("3"));
#include "data/Database.h"

#include <QString>

namespace prueba {

class ServidorPrueba {
public:
    // Empty, or holding what crear-base makes (user admin, password "admin"),
    // copied from a template each test process builds once.
    enum class Contenido { Vacia, BaseNueva };
    explicit ServidorPrueba(Contenido contenido = Contenido::Vacia);
    ~ServidorPrueba();
    ServidorPrueba(const ServidorPrueba&) = delete;
    ServidorPrueba& operator=(const ServidorPrueba&) = delete;

    // False, with the reason in problema(), when there is no server or the
    // database could not be made.
    bool lista() const { return !nombre_.isEmpty(); }
    QString problema() const { return problema_; }
    QString nombre() const { return nombre_; }
    // Where this database is: TLS verified against the test CA, the password
    // from the run's password file.
    ConexionServidor conexion() const;

    // Runs `sql` with psql on this database: its rows, one a line, columns
    // split by '|'; what psql said, after "psql falló: ", when it failed (so
    // a comparison that fails shows why).
    QString psql(const QString& sql) const;

private:
    QString nombre_;
    QString problema_;
};

// The server's connection string (dbname=postgres, a superuser that may
// create and drop databases and roles); empty when the test runs without
// the server.
QString conexionServidorPrueba();

// Runs `sql` with psql on `conexion`. True when psql succeeded; its rows go to
// `salida`, and its complaint to `error` otherwise.
bool psql(const QString& conexion, const QString& sql, QString* salida = nullptr, QString* error = nullptr);

} // namespace prueba
