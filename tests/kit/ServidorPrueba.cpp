/*
 * Gives each test its own database on the PostgreSQL test server by running the psql client as a
 * child process. The free function psql() is the one runner: the constructor uses it on the server
 * connection to create the database, the destructor to drop it, and the member psql() on this
 * database's connection. Nothing is created, dropped or run against the database unless lista()
 * holds, that is, unless creation set nombre_.
 */
#include "kit/ServidorPrueba.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace prueba {

namespace {

QString programaPsql()
{
    // TAVIX_PG_BIN names a folder of client binaries and wins over the fixed install path, which
    // wins over a psql found on PATH.
    const QString bin = qEnvironmentVariable("TAVIX_PG_BIN");
    if (!bin.isEmpty()) return bin + QStringLiteral("/psql");
    const QString debian = QStringLiteral("/usr/lib/postgresql/15/bin/psql");
    return QFileInfo::exists(debian) ? debian : QStringLiteral("psql");
}

// A name no other test of this run uses: the test's own name, its process and
// a counter.
QString nombreNuevo()
{
    static int contador = 0;
    // Example: application "TestEmpleados", pid 4242, first call gives "testempleados_4242_1".
    QString prueba = QCoreApplication::applicationName().toLower();
    prueba.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    // Every character left is ASCII, so the 63-byte cut below counts characters.
    if (prueba.isEmpty()) prueba = QStringLiteral("prueba");
    const QString fin = QStringLiteral("_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
    // Identifiers end at 63 bytes.
    return prueba.left(63 - fin.size()) + fin;
}

} // namespace

QString conexionServidorPrueba() { return qEnvironmentVariable("TAVIX_PG_PRUEBAS"); }

bool psql(const QString& conexion, const QString& sql, QString* salida, QString* error)
{
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // UTF8 keeps psql's output in the encoding fromUtf8 decodes below.
    entorno.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    entorno.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    p.setProcessEnvironment(entorno);
    // -X skips the user's psqlrc, -A and -t print bare rows with '|' between columns, and
    // ON_ERROR_STOP makes a failing statement end with a non-zero exit code.
    p.start(programaPsql(), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                             QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), conexion,
                             QStringLiteral("-c"), sql});
    const bool termino = p.waitForFinished(60000);
    // Success needs all three: finished in time, not crashed, exit code 0.
    const bool bien = termino && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (salida) {
        *salida = QString::fromUtf8(p.readAllStandardOutput());
        // Only one trailing newline is removed, so "3\n" becomes "3" while blank rows inside are
        // kept.
        if (salida->endsWith(u'\n')) salida->chop(1);
    }
    if (error && !bien) {
        // A program that never started also fails waitForFinished, so this case is checked before
        // the timeout.
        if (p.error() == QProcess::FailedToStart)
            *error = QStringLiteral("no se pudo ejecutar %1 (¿está instalado PostgreSQL?)").arg(programaPsql());
        else if (!termino) *error = QStringLiteral("psql no terminó en 60 s");
        else *error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    }
    if (!termino) {
        // A psql still running after 60 s is killed and reaped before the QProcess is destroyed.
        p.kill();
        p.waitForFinished();
    }
    return bien;
}

ServidorPrueba::ServidorPrueba()
{
    const QString servidor = conexionServidorPrueba();
    if (servidor.isEmpty()) {
        // With no server, nombre_ stays empty, so lista() is false and problema_ carries the
        // reason.
        problema_ = QStringLiteral(
            "TAVIX_PG_PRUEBAS no está definida: esta prueba necesita el servidor PostgreSQL de prueba, que ctest "
            "inicia (fixture servidor_pg). A mano: tools/servidor-pruebas.sh iniciar DIR y después "
            "tools/servidor-pruebas.sh ejecutar DIR -- PRUEBA");
        return;
    }
    const QString nombre = nombreNuevo();
    QString error;
    // The name is quoted as an identifier; nombreNuevo() leaves only lowercase letters, digits and
    // '_' in it.
    if (!prueba::psql(servidor, QStringLiteral("CREATE DATABASE \"%1\"").arg(nombre), nullptr, &error)) {
        problema_ = QStringLiteral("no se pudo crear la base %1 en el servidor de prueba: %2").arg(nombre, error);
        return;
    }
    // Set only after CREATE DATABASE succeeded, so the destructor never drops a database this
    // object did not make.
    nombre_ = nombre;
}

ServidorPrueba::~ServidorPrueba()
{
    // FORCE: a connection the test left open must not keep the base alive.
    if (lista())
        prueba::psql(conexionServidorPrueba(), QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(nombre_));
}

// libpq takes the last value of a repeated keyword.
QString ServidorPrueba::conexion() const
{
    // The dbname appended here comes after the one already in the server string, so it is the one
    // that counts.
    return lista() ? conexionServidorPrueba() + QStringLiteral(" dbname=") + nombre_ : QString();
}

QString ServidorPrueba::psql(const QString& sql) const
{
    // Returns the same "psql falló: " prefix for a missing database as for a failed query, so a
    // comparison failure shows problema().
    if (!lista()) return QStringLiteral("psql falló: ") + problema_;
    QString salida, error;
    return prueba::psql(conexion(), sql, &salida, &error) ? salida : QStringLiteral("psql falló: ") + error;
}

} // namespace prueba
