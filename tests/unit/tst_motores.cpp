// The two engines behave alike where the program depends on it (Spanish
// order, the record of corrections, a newer schema), and the server's own
// failures reach the user in Spanish. Runs on the embedded file, and on a
// PostgreSQL server with TAVIX_MOTOR_PRUEBAS=postgresql.
#include "data/BaseNueva.h"
#include "data/Database.h"
#include "data/Diario.h"
#include "data/Esquema.h"
#include "data/PostgresEngine.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "data/Verificacion.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

// Each test gets a fresh prueba::BasePrueba from init() and drops it in cleanup(); the tests reach
// that database through dm. Tests that begin with SOLO_SERVIDOR() are skipped unless the run is on
// the PostgreSQL server.
class TstMotores : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ordenEspanolEsElMismoEnAmbos();
    void registroDeCorreccionesNoSeCambia();
    void esquemaMasNuevoSeRechaza();
    void dialectoDelServidor_data();
    void dialectoDelServidor();
    void claveDelServidor();
    void servidorSinRespuestaNombraHostYPuerto();
    void conexionPerdidaSeDiceYSeRecupera();
    void lectorNoEsperaAlEscritorNiEscribe();
    void crearEnBaseConTablasSeRechaza();
    void baseVaciaDelServidorNoEsUnArchivo();
    void diarioDeDosTerminalesALaVez();

private:
    // When servidor() is null, the run is on the embedded file, and esquemaMasNuevoSeRechaza
    // reopens it from carpeta() instead.
    std::unique_ptr<prueba::BasePrueba> base;
};

// The do/while(false) lets the macro stand as one statement after an if. QSKIP returns from the
// enclosing function, so the macro must be called inside the test slot itself, before any work.
#define SOLO_SERVIDOR()                                                                                                \
    do {                                                                                                               \
        if (!prueba::enServidor()) QSKIP("trata del servidor PostgreSQL (TAVIX_MOTOR_PRUEBAS=postgresql)");            \
    } while (false)

namespace {

// Returns the DbError that f throws. If f returns normally, it hands back a DbError whose text is
// "(no falló)", so the caller's checks on tipo() or mensaje() fail and show that text. Exceptions
// of any other type pass through.
template <typename F> DbError errorDe(F f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e;
    }
    return DbError(QStringLiteral("(no falló)"));
}

// The connection string of the test server with one keyword replaced.
QString conOtro(const QString& conexion, const QString& clave, const QString& valor)
{
    // Splits the connection string on blanks, keeps every part not starting with "clave=", then
    // appends the new pair. For example, "host=h user=a dbname=d" with user and b gives "host=h
    // dbname=d user=b".
    QStringList partes;
    for (const QString& p : conexion.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!p.startsWith(clave + QLatin1Char('='))) partes << p;
    partes << clave + QLatin1Char('=') + valor;
    return partes.join(QLatin1Char(' '));
}

} // namespace

// A new base for each test, so rows written by one test never appear in the next.
void TstMotores::init() { base = std::make_unique<prueba::BasePrueba>(); }

void TstMotores::cleanup() { base.reset(); }

// The expected order is written by hand, and the rows go in shuffled. The query's order alone must
// turn them back into exactly that list, on either engine.
void TstMotores::ordenEspanolEsElMismoEnAmbos()
{
    // Spanish order written by hand: Ñ after N, accents and case do not
    // separate letters, "de la" is a word of its own.
    const QStringList orden = {"Abad",  "alvarado", "Álvarez", "Dávila", "de la Cruz", "Delgado",
                               "ebano", "Éboli",    "Müller",  "Munar",  "Muñoz",      "nuñez",
                               "Ñandú", "Ocampo",   "Úbeda",   "Ugarte", "ZAMORA",     "zapata"};
    QStringList mezcla = orden;
    std::reverse(mezcla.begin(), mezcla.end());
    // After reversing, this swap puts "Ugarte" and "Müller" out of place, so the insertion order
    // is neither the expected list nor its exact reverse.
    std::swap(mezcla[2], mezcla[9]);
    for (const QString& a : mezcla) prueba::empleado(a, "ANA", a, "1");
    dm->qryEmpleados.abrir();
    QStringList leido;
    for (dm->qryEmpleados.primero(); !dm->qryEmpleados.eof(); dm->qryEmpleados.siguiente())
        leido << dm->qryEmpleados.texto("apellidos");
    QCOMPARE(leido, orden);
}

void TstMotores::registroDeCorreccionesNoSeCambia()
{
    // One row is stored first, so the UPDATE and the DELETE below each have something to change.
    prueba::agregar(*dm, "auditoria", {{"momento", 46000.5}, {"usuario", "admin"}, {"accion", "editar"}});
    for (const char* sql : {"UPDATE auditoria SET usuario = 'otro'", "DELETE FROM auditoria"}) {
        // sql is captured by reference; the lambda runs before the loop moves on.
        const DbError e = errorDe([&] { dm->db.ejecutar(sql); });
        QCOMPARE(e.tipo(), FalloBase::Regla);
        QVERIFY2(e.detalle().contains("El registro de correcciones no se puede"), qPrintable(e.detalle()));
    }
    // Both refusals left the row untouched: still one row, still with usuario 'admin'.
    QCOMPARE(prueba::contar("SELECT * FROM auditoria WHERE usuario = 'admin'"), 1);
}

void TstMotores::esquemaMasNuevoSeRechaza()
{
    // Marks the schema as version 99 where each engine keeps it: the version_esquema table on the
    // server, user_version in the file.
    dm->db.ejecutar(dm->db.motor() == TipoMotor::PostgreSql ? "UPDATE version_esquema SET version = 99"
                                                            : "PRAGMA user_version = 99");
    // Both open modes must refuse the newer schema, not only the one that writes.
    for (Apertura modo : {Apertura::SoloLectura, Apertura::Escritura}) {
        const DbError e = errorDe([&] {
            // The Tdm is destroyed at once; only whether its constructor throws matters.
            if (base->servidor()) Tdm otro(base->servidor()->conexion(), modo);
            else Tdm otro(base->carpeta().archivo("data.data"), ClaveBaseDatos, modo);
        });
        QVERIFY2(e.mensaje().contains("versión más nueva del programa (versión 99"), qPrintable(e.mensaje()));
    }
    // and the database is left as it was
    QCOMPARE(Esquema::versionDe(dm->db), 99);
}

// Columns: the input SQL, the text expected for the server, and the parameter names in order of
// first use. Positional marks each report "?". A repeated name keeps its first number, as in :d →
// $1 twice. Text inside quotes and the :: cast are left alone. An unnamed subquery gets the alias
// sub1, while a named one keeps its own.
void TstMotores::dialectoDelServidor_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QStringList>("nombres");
    // clang-format off
    QTest::newRow("posicionales")   << "SELECT * FROM t WHERE a = ? AND b = ?"        << "SELECT * FROM t WHERE a = $1 AND b = $2"              << QStringList{"?", "?"};
    QTest::newRow("nombre repetido") << "WHERE a >= :d AND b < :h OR c = :d"           << "WHERE a >= $1 AND b < $2 OR c = $1"                  << QStringList{"d", "h"};
    QTest::newRow("en literales no") << "WHERE a = ':x?' AND b = :y AND c::text = 'a'" << "WHERE a = ':x?' AND b = $1 AND c::text = 'a'"        << QStringList{"y"};
    QTest::newRow("colación ES")    << "ORDER BY apellidos COLLATE ES, (a || b) COLLATE ES DESC" << "ORDER BY apellidos, (a || b) DESC"      << QStringList{};
    QTest::newRow("binaria")        << "WHERE usuario = :u COLLATE BINARY"             << "WHERE usuario = $1 COLLATE \"C\""                    << QStringList{"u"};
    QTest::newRow("plegar")         << "WHERE plegar(pais) = plegar(:v)"               << "WHERE lower(pais) = lower($1)"                       << QStringList{"v"};
    QTest::newRow("like")           << "WHERE apellidos like :p escape '!'"            << "WHERE apellidos COLLATE es_exacto ILIKE $1 escape '!'" << QStringList{"p"};
    QTest::newRow("not like")       << "WHERE a NOT LIKE 'x%'"                         << "WHERE a COLLATE es_exacto NOT ILIKE 'x%'"            << QStringList{};
    QTest::newRow("subconsulta")    << "SELECT * FROM (SELECT * FROM e) WHERE x = 1"   << "SELECT * FROM (SELECT * FROM e) AS sub1 WHERE x = 1" << QStringList{};
    QTest::newRow("con su nombre")  << "SELECT * FROM (SELECT * FROM e) s"             << "SELECT * FROM (SELECT * FROM e) s"                   << QStringList{};
    // clang-format on
}

void TstMotores::dialectoDelServidor()
{
    QFETCH(QString, sql);
    QFETCH(QString, servidor);
    QFETCH(QStringList, nombres);
    QStringList leidos;
    // dialecto() is static and needs no server, so these rows run on both engines.
    QCOMPARE(PostgresEngine::dialecto(sql, &leidos), servidor);
    QCOMPARE(leidos, nombres);
}

void TstMotores::claveDelServidor()
{
    SOLO_SERVIDOR();
    const QString admin = prueba::conexionServidorPrueba();
    {
        Database db;
        db.conectar({admin, QString()});
        // IF EXISTS removes a role left by an earlier run that stopped at a failed check before
        // the DROP at the end.
        db.ejecutar("DROP ROLE IF EXISTS tavix_prueba_clave");
        db.ejecutar("CREATE ROLE tavix_prueba_clave LOGIN PASSWORD 'buena'");
        db.ejecutar(
            QStringLiteral("GRANT CONNECT ON DATABASE %1 TO tavix_prueba_clave").arg(base->servidor()->nombre()));
    }
    const QString conexion = conOtro(base->servidor()->conexion().conexion, "user", "tavix_prueba_clave");
    QTemporaryDir dir;
    // Rewrites the same file each time (Truncate) and sets the permissions after writing. The
    // returned path is what conectar reads the password from.
    auto archivo = [&](const char* clave, QFile::Permissions permisos) {
        const QString ruta = dir.filePath("clave");
        QFile f(ruta);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(clave);
        f.close();
        f.setPermissions(permisos);
        return ruta;
    };
    const auto soloDueno = QFile::ReadOwner | QFile::WriteOwner;

    Database db;
    const DbError mala = errorDe([&] { db.conectar({conexion, archivo("mala\n", soloDueno)}); });
    QCOMPARE(mala.tipo(), FalloBase::ClaveRechazada);
    QVERIFY2(mala.mensaje().startsWith("El servidor de la base de datos rechazó el usuario o la contraseña."),
             qPrintable(mala.mensaje()));
    // The rejected password text must not leak into the message shown to the user.
    QVERIFY(!mala.mensaje().contains("mala"));

    const DbError abierto = errorDe([&] { db.conectar({conexion, archivo("buena\n", soloDueno | QFile::ReadOther)}); });
    QVERIFY2(abierto.mensaje().contains("lo pueden leer otros usuarios"), qPrintable(abierto.mensaje()));

    const DbError enTexto = errorDe([&] { db.conectar({conexion + " password=buena", QString()}); });
    QVERIFY2(enTexto.mensaje().contains("no debe llevar la contraseña"), qPrintable(enTexto.mensaje()));

    // Only the right password, in a file readable by its owner alone and with no password in the
    // string, opens the connection.
    db.conectar({conexion, archivo("buena\n", soloDueno)});
    QVERIFY(db.abierta());
    db.cerrar();
    Database limpiar;
    limpiar.conectar({admin, QString()});
    // PostgreSQL does not drop a role that still holds privileges such as the CONNECT granted
    // above; DROP OWNED BY removes them first.
    limpiar.ejecutar("DROP OWNED BY tavix_prueba_clave");
    limpiar.ejecutar("DROP ROLE tavix_prueba_clave");
}

void TstMotores::servidorSinRespuestaNombraHostYPuerto()
{
    SOLO_SERVIDOR();
    // Nothing listens on port 1 of this machine: a stopped server.
    Database db;
    const DbError e = errorDe([&] { db.conectar({"host=127.0.0.1 port=1 dbname=tavix user=tavix", QString()}); });
    QCOMPARE(e.tipo(), FalloBase::ServidorInalcanzable);
    // The message is compared whole, including the \r\n line break and the host and port taken
    // from the connection string.
    QCOMPARE(e.mensaje(), QStringLiteral("No se pudo conectar con el servidor de la base de datos: no responde o no "
                                         "está en marcha.\r\nServidor 127.0.0.1, puerto 1."));
    QVERIFY(!e.detalle().isEmpty()); // libpq's own words, for the log
}

void TstMotores::conexionPerdidaSeDiceYSeRecupera()
{
    SOLO_SERVIDOR();
    prueba::empleado("PEREZ", "ANA", "P1", "1");
    {
        Database admin;
        admin.conectar({prueba::conexionServidorPrueba(), QString()});
        // Ends every other session on the test database, including dm's. pg_backend_pid() keeps
        // the admin session itself alive.
        admin.ejecutar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                           .arg(base->servidor()->nombre()));
    }
    const DbError e = errorDe([] { prueba::contar("SELECT * FROM empleados"); });
    QCOMPARE(e.tipo(), FalloBase::ConexionPerdida);
    // Which server: host and port as the connection names them.
    const QString conexion = base->servidor()->conexion().conexion;
    // Host and port are read from the connection string, so the expected message follows whatever
    // server the run uses.
    const QString host = QRegularExpression("\\bhost=(\\S+)").match(conexion).captured(1);
    const QString puerto = QRegularExpression("\\bport=(\\d+)").match(conexion).captured(1);
    QCOMPARE(e.mensaje(), QStringLiteral("Se perdió la conexión con el servidor de la base de datos. Intente de "
                                         "nuevo.\r\nServidor %1, puerto %2.")
                              .arg(host, puerto));
    // The server is still there: the next statement finds it again.
    QCOMPARE(prueba::contar("SELECT * FROM empleados"), 1);
}

void TstMotores::lectorNoEsperaAlEscritorNiEscribe()
{
    SOLO_SERVIDOR();
    // Stored as "GUARDADO"; the reader looks it up below as "guardado", and the lookup must still
    // find it.
    prueba::empleado("GUARDADO", "ANA", "P1", "1");
    // Another program changes the row and keeps its transaction open.
    dm->db.iniciarTransaccion();
    // This UPDATE holds a row lock until deshacer() below. A reader that waited on the lock would
    // hang here, and one that saw uncommitted data would miss "guardado".
    dm->db.ejecutar("UPDATE empleados SET apellidos = 'PENDIENTE'");
    {
        Tdm lector(base->servidor()->conexion(), Apertura::SoloLectura);
        QVERIFY(lector.db.soloLectura());
        QVERIFY(lector.Existe("empleados", "apellidos", "guardado"));
        const DbError e = errorDe([&] { lector.db.ejecutar("UPDATE empleados SET pin = '2'"); });
        QCOMPARE(e.tipo(), FalloBase::SoloLectura);
        QVERIFY2(e.mensaje().startsWith("La base de datos es de solo lectura"), qPrintable(e.mensaje()));
    }
    // Rolls back the pending UPDATE so the test leaves no open transaction.
    dm->db.deshacer();
}

void TstMotores::crearEnBaseConTablasSeRechaza()
{
    SOLO_SERVIDOR();
    prueba::empleado("PEREZ", "ANA", "P1", "1");
    // Creating the program's tables over a database that already has them must fail, and the
    // counts that follow show the existing rows survive.
    const DbError e = errorDe([&] { crearBaseServidor(base->servidor()->conexion(), "otra"); });
    QVERIFY2(e.mensaje().contains("ya tiene tablas"), qPrintable(e.mensaje()));
    QCOMPARE(prueba::contar("SELECT * FROM empleados"), 1);
    QCOMPARE(prueba::contar("SELECT * FROM usuarios"), 1);
}

// An empty database on the server is not an empty file: the message says
// which database and how to make the program's tables in it.
void TstMotores::baseVaciaDelServidorNoEsUnArchivo()
{
    SOLO_SERVIDOR();
    // A second, empty server database. lista() is false if it could not be prepared, and
    // problema() says why.
    prueba::ServidorPrueba vacia;
    QVERIFY2(vacia.lista(), qPrintable(vacia.problema()));
    for (Apertura modo : {Apertura::SoloLectura, Apertura::Escritura}) {
        const DbError e = errorDe([&] { Tdm otro(vacia.conexion(), modo); });
        Database db;
        // The expected message names the database as db.ruta() reports it after a plain connect.
        db.conectar(vacia.conexion());
        QCOMPARE(e.mensaje(), QStringLiteral("La base de datos del servidor no tiene las tablas del programa: está "
                                             "vacía o es de otro programa.\r\n%1\r\nUna base nueva se crea con "
                                             "«tavix-cli crear-base --motor postgresql».")
                                  .arg(db.ruta()));
    }
    // Neither failed open, not even the one in Escritura mode, created any table in the public
    // schema.
    QCOMPARE(vacia.psql("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), QStringLiteral("0"));
}

// Two terminals append to the journal at once: the second must wait for the
// first and chain on its row, not take the same number (or fork the chain).
void TstMotores::diarioDeDosTerminalesALaVez()
{
    SOLO_SERVIDOR();
    const int id = prueba::empleado("PEREZ", "ANA", "P1", "1");
    Diario::Hecho hecho;
    hecho.momento = 46000.5;
    hecho.evento = QStringLiteral("PRUEBA");
    hecho.idEmp = id;
    // This transaction appends first and stays open until confirmar() below, so the other
    // terminal's append has to wait on it.
    dm->db.iniciarTransaccion();
    Diario::anotar(dm->db, hecho);
    QString errorOtra;
    // The thread opens its own Tdm, a second connection. errorOtra is written only there and read
    // after join(), which orders the two.
    std::thread otra([&] {
        try {
            Tdm terminal(base->servidor()->conexion());
            terminal.db.iniciarTransaccion();
            Diario::anotar(terminal.db, hecho);
            terminal.db.confirmar();
        } catch (const DbError& e) {
            errorOtra = e.mensaje() + QStringLiteral(" / ") + e.detalle();
        }
    });
    // The other terminal reads the journal while this one has not committed.
    QThread::msleep(500);
    dm->db.confirmar();
    otra.join();
    QVERIFY2(errorOtra.isEmpty(), qPrintable(errorOtra));
    Query q(dm->db, "SELECT id_diario FROM diario WHERE evento = 'PRUEBA' ORDER BY id_diario");
    q.abrir();
    // Two rows with consecutive id_diario values: the second append numbered itself after the
    // first was committed, instead of reusing its number.
    QCOMPARE(q.cantidad(), 2);
    const double primera = q.real("id_diario");
    q.siguiente();
    QCOMPARE(q.real("id_diario"), primera + 1);
    // Verificacion checks the whole journal's chain, so a fork made by the two appends would show
    // here.
    const Verificacion::Resultado r = Verificacion::verificar(dm->db, {});
    QVERIFY2(r.integro, qPrintable(r.mensaje));
}

// No GUI is needed: the tests use only QCoreApplication, threads and the databases.
QTEST_GUILESS_MAIN(TstMotores)
#include "tst_motores.moc"
