// The tests' PostgreSQL server and the kit's databases on it: each test gets
// an empty UTF-8 base of its own over TLS verified against the run's CA,
// dropped afterwards even with a connection still open; Spanish order through
// ICU; a wrong password, an unknown CA and plain TCP are refused; without the
// server the kit says why instead of skipping.
#include "kit/ServidorPrueba.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TstServidorPg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void baseNueva();
    void ordenEspanol();
    void basePropiaYBorrada();
    void rechazos_data();
    void rechazos();
    void sinServidorDicePorQue();

private:
    QTemporaryDir tmp_;
};

void TstServidorPg::initTestCase()
{
    QVERIFY2(!prueba::conexionServidorPrueba().isEmpty(),
             "TAVIX_PG_PRUEBAS no está definida: corra esta prueba con ctest, que inicia el servidor PostgreSQL");
    // A CA the server's certificate does not come from.
    QProcess ssl;
    ssl.setWorkingDirectory(tmp_.path());
    ssl.start(QStringLiteral("openssl"),
              {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
               QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
               QStringLiteral("-keyout"), QStringLiteral("otra-ca.key"), QStringLiteral("-out"),
               QStringLiteral("otra-ca.crt"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
               QStringLiteral("/CN=otra CA")});
    QVERIFY(ssl.waitForFinished(30000));
    QCOMPARE(ssl.exitCode(), 0);
    // The right user and port, the wrong password.
    QFile mala(tmp_.filePath(QStringLiteral("pgpass-mala")));
    QVERIFY(mala.open(QIODevice::WriteOnly));
    mala.write("*:*:*:*:no-es-la-clave\n");
    mala.close();
    QVERIFY(mala.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void TstServidorPg::baseNueva()
{
    prueba::ServidorPrueba pg;
    QVERIFY2(pg.lista(), qPrintable(pg.problema()));
    QCOMPARE(pg.psql(QStringLiteral("SELECT current_database()")), pg.nombre());
    QCOMPARE(pg.psql(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")),
             QStringLiteral("0"));
    QCOMPARE(pg.psql(QStringLiteral("SHOW server_encoding")), QStringLiteral("UTF8"));
    // The connection string asks for verify-full: TLS it is.
    QCOMPARE(pg.psql(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")), QStringLiteral("t"));
    QCOMPARE(pg.psql(QStringLiteral("SELECT 'ñandú', length('ñandú')")), QStringLiteral("ñandú|5"));
}

void TstServidorPg::ordenEspanol()
{
    prueba::ServidorPrueba pg;
    QVERIFY2(pg.lista(), qPrintable(pg.problema()));
    // Accents do not count, Ñ comes after N, case only breaks ties.
    QCOMPARE(pg.psql(QStringLiteral("CREATE COLLATION es (provider = icu, locale = 'es');"
                                    "SELECT string_agg(x, ',' ORDER BY x COLLATE es) FROM (VALUES ('Ñu'), ('nube'),"
                                    " ('Oso'), ('álamo'), ('Zeta'), ('Alba'), ('Nube')) v(x)")),
             QStringLiteral("álamo,Alba,nube,Nube,Ñu,Oso,Zeta"));
}

void TstServidorPg::basePropiaYBorrada()
{
    prueba::ServidorPrueba testigo;
    QVERIFY2(testigo.lista(), qPrintable(testigo.problema()));
    auto pg = std::make_unique<prueba::ServidorPrueba>();
    QVERIFY2(pg->lista(), qPrintable(pg->problema()));
    const QString nombre = pg->nombre();
    QVERIFY(nombre != testigo.nombre());
    const QString existe = QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(nombre);
    QCOMPARE(testigo.psql(existe), QStringLiteral("1"));

    // A session the test forgot does not keep the base alive.
    QProcess abierta;
    abierta.start(qEnvironmentVariable("TAVIX_PG_BIN", QStringLiteral("/usr/lib/postgresql/15/bin")) +
                      QStringLiteral("/psql"),
                  {QStringLiteral("-X"), QStringLiteral("-d"), pg->conexion().conexion, QStringLiteral("-c"),
                   QStringLiteral("SELECT pg_sleep(60)")});
    QTRY_COMPARE(testigo.psql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1'").arg(nombre)),
                 QStringLiteral("1"));
    pg.reset();
    QCOMPARE(testigo.psql(existe), QStringLiteral("0"));
    QVERIFY(abierta.waitForFinished(10000));
    QVERIFY(abierta.exitCode() != 0);
}

void TstServidorPg::rechazos_data()
{
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("motivo");
    const QString t = tmp_.path();
    // clang-format off
    QTest::newRow("clave equivocada") << " passfile=" + t + "/pgpass-mala"  << "password authentication failed";
    QTest::newRow("CA desconocida")   << " sslrootcert=" + t + "/otra-ca.crt" << "certificate verify failed";
    QTest::newRow("TCP sin TLS")      << QStringLiteral(" sslmode=disable")    << "no encryption";
    // clang-format on
}

void TstServidorPg::rechazos()
{
    QFETCH(QString, cambio);
    QFETCH(QString, motivo);
    QString error;
    QVERIFY(!prueba::psql(prueba::conexionServidorPrueba() + cambio, QStringLiteral("SELECT 1"), nullptr, &error));
    QVERIFY2(error.contains(motivo), qPrintable(error));
}

void TstServidorPg::sinServidorDicePorQue()
{
    const QByteArray antes = qgetenv("TAVIX_PG_PRUEBAS");
    qunsetenv("TAVIX_PG_PRUEBAS");
    prueba::ServidorPrueba pg;
    qputenv("TAVIX_PG_PRUEBAS", antes);
    QVERIFY(!pg.lista());
    QVERIFY2(pg.problema().contains(QStringLiteral("TAVIX_PG_PRUEBAS no está definida")), qPrintable(pg.problema()));
    QVERIFY(pg.psql(QStringLiteral("SELECT 1")).startsWith(QStringLiteral("psql falló: ")));
}

QTEST_GUILESS_MAIN(TstServidorPg)
#include "tst_servidor_pg.moc"
