#include "kit/ServidorPrueba.h"

#include "data/BaseNueva.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace prueba {

namespace {

QString programaPsql()
{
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
    QString prueba = QCoreApplication::applicationName().toLower();
    prueba.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    if (prueba.isEmpty()) prueba = QStringLiteral("prueba");
    const QString fin = QStringLiteral("_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
    // Identifiers end at 63 bytes.
    return prueba.left(63 - fin.size()) + fin;
}

// One connection as the server's test user per test process, for creating
// and dropping the fixtures' databases: a TLS connection costs more than the
// statements it carries. A test that cut the server's connections may have
// cut this one: then it connects again and repeats the statement once.
void comoAdministrador(const QString& sql)
{
    static Database db;
    for (int intento = 0;; ++intento) {
        try {
            if (!db.abierta()) db.conectar({conexionServidorPrueba(), QString()});
            db.ejecutar(sql);
            return;
        } catch (const DbError&) {
            if (intento > 0) throw;
            db.cerrar();
        }
    }
}

QString crearBaseDePrueba(const QString& nombre, const QString& plantilla)
{
    // UTF-8 whatever the server's own locale: the Spanish order is ICU's.
    // FILE_COPY: with the test server's fsync off, copying the template's
    // files beats writing them all to the WAL.
    comoAdministrador(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" STRATEGY FILE_COPY ENCODING 'UTF8' "
                                     "LC_COLLATE 'C' LC_CTYPE 'C'")
                          .arg(nombre, plantilla));
    return nombre;
}

// CREATE DATABASE … TEMPLATE copies files, far cheaper than building the
// schema statement by statement: each test process builds it once.
class Plantilla {
public:
    static const QString& nombre()
    {
        static Plantilla p;
        return p.nombre_;
    }

private:
    Plantilla()
    {
        const QString nombre = QStringLiteral("plantilla_%1").arg(QCoreApplication::applicationPid());
        crearBaseDePrueba(nombre, QStringLiteral("template0"));
        crearBaseServidor({conexionServidorPrueba() + QStringLiteral(" dbname=") + nombre, QString()},
                          QStringLiteral("admin"));
        nombre_ = nombre;
    }
    ~Plantilla()
    {
        try {
            comoAdministrador(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(nombre_));
        } catch (const std::exception&) {
            // The server may be gone already; it goes with its folder.
        }
    }
    QString nombre_;
};

} // namespace

QString conexionServidorPrueba() { return qEnvironmentVariable("TAVIX_PG_PRUEBAS"); }

bool psql(const QString& conexion, const QString& sql, QString* salida, QString* error)
{
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    entorno.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    p.setProcessEnvironment(entorno);
    p.start(programaPsql(), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                             QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), conexion,
                             QStringLiteral("-c"), sql});
    const bool termino = p.waitForFinished(60000);
    const bool bien = termino && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (salida) {
        *salida = QString::fromUtf8(p.readAllStandardOutput());
        if (salida->endsWith(u'\n')) salida->chop(1);
    }
    if (error && !bien) {
        if (p.error() == QProcess::FailedToStart)
            *error = QStringLiteral("no se pudo ejecutar %1 (¿está instalado PostgreSQL?)").arg(programaPsql());
        else if (!termino) *error = QStringLiteral("psql no terminó en 60 s");
        else *error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    }
    if (!termino) {
        p.kill();
        p.waitForFinished();
    }
    return bien;
}

ServidorPrueba::ServidorPrueba(Contenido contenido)
{
    if (conexionServidorPrueba().isEmpty()) {
        problema_ = QStringLiteral(
            "TAVIX_PG_PRUEBAS no está definida: esta prueba necesita el servidor PostgreSQL de prueba, que ctest "
            "inicia (fixture servidor_pg). A mano: tools/servidor-pruebas.sh iniciar DIR y después "
            "tools/servidor-pruebas.sh ejecutar DIR -- PRUEBA");
        return;
    }
    const QString nombre = nombreNuevo();
    try {
        crearBaseDePrueba(nombre,
                          contenido == Contenido::BaseNueva ? Plantilla::nombre() : QStringLiteral("template0"));
    } catch (const DbError& e) {
        problema_ = QStringLiteral("no se pudo crear la base %1 en el servidor de prueba: %2 (%3)")
                        .arg(nombre, e.mensaje(), e.detalle());
        return;
    }
    nombre_ = nombre;
}

ServidorPrueba::~ServidorPrueba()
{
    if (!lista()) return;
    try {
        // FORCE: a connection the test left open must not keep the base alive.
        comoAdministrador(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(nombre_));
    } catch (const DbError& e) {
        qWarning("No se pudo borrar la base de pruebas %s: %s", qPrintable(nombre_), qPrintable(e.detalle()));
    }
}

// libpq takes the last value of a repeated keyword.
ConexionServidor ServidorPrueba::conexion() const
{
    if (!lista()) return {};
    return {conexionServidorPrueba() + QStringLiteral(" dbname=") + nombre_, QString()};
}

QString ServidorPrueba::psql(const QString& sql) const
{
    if (!lista()) return QStringLiteral("psql falló: ") + problema_;
    QString salida, error;
    return prueba::psql(conexion().conexion, sql, &salida, &error) ? salida : QStringLiteral("psql falló: ") + error;
}

} // namespace prueba
