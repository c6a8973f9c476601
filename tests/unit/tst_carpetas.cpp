// Which program folder the programs use: the executable's unless the
// command line or TAVIX_CARPETA name another; and the folder's lock that
// keeps restores and terminals apart.
#include "kit/TestSupport.h"
#include "shared/Carpetas.h"
#include "shared/CerrojoCarpeta.h"

#include <QProcess>
#include <QtTest>

// Qt Test slots run in declaration order; each builds its own temporary folder and shares no state
// with the others.
class TstCarpetas : public QObject {
    Q_OBJECT

private slots:
    void programFolder_data();
    void programFolder();
    void lockKeepsRestoreAndTerminalsApart();
    void mailerWorksOnTheNamedFolder();
};

void TstCarpetas::programFolder_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("entorno");
    QTest::addColumn<QString>("carpeta"); // "" = refused
    QTest::addColumn<QStringList>("quedan");

    // clang-format off
    QTest::newRow("default")             << QStringList{"totales"}                            << ""      << "/opt/x/"   << QStringList{"totales"};
    // With no option, a set TAVIX_CARPETA replaces the executable's folder, and a trailing slash
    // is added.
    QTest::newRow("environment")         << QStringList{"totales"}                            << "/var/t" << "/var/t/"  << QStringList{"totales"};
    // The option beats the environment variable, and its two words are taken out of the arguments.
    QTest::newRow("option wins")         << QStringList{"--carpeta", "/srv/a", "totales"}     << "/var/t" << "/srv/a/"  << QStringList{"totales"};
    // The "=" form is one word, and an existing trailing slash is not doubled.
    QTest::newRow("option with =")       << QStringList{"--carpeta=/srv/b/", "-run"}          << ""      << "/srv/b/"   << QStringList{"-run"};
    // The path is cleaned: "/srv/a/../b" becomes "/srv/b/".
    QTest::newRow("relative, cleaned")   << QStringList{"--carpeta", "/srv/a/../b"}           << ""      << "/srv/b/"   << QStringList{};
    // The option counts only before the first command word; after it, it belongs to the command
    // and stays in the arguments.
    QTest::newRow("a command's word")    << QStringList{"restaurar", "--carpeta", "/c"}       << ""      << "/opt/x/"   << QStringList{"restaurar", "--carpeta", "/c"};
    // A missing value is refused even with the variable set, and the arguments are left as they
    // were.
    QTest::newRow("no value")            << QStringList{"--carpeta"}                          << "/var/t" << ""         << QStringList{"--carpeta"};
    QTest::newRow("empty value")         << QStringList{"--carpeta="}                         << ""      << ""          << QStringList{"--carpeta="};
    // clang-format on
}

void TstCarpetas::programFolder()
{
    QFETCH(QStringList, args);
    QFETCH(QString, entorno);
    QFETCH(QString, carpeta);
    QFETCH(QStringList, quedan);
    // Each row sets or clears the variable so that the previous row's value cannot leak into it.
    if (entorno.isEmpty()) qunsetenv(Carpetas::kVariable);
    else qputenv(Carpetas::kVariable, entorno.toUtf8());
    QString error;
    // delPrograma changes args in place; only the option it takes is removed.
    QCOMPARE(Carpetas::delPrograma(args, "/opt/x", &error), carpeta);
    QCOMPARE(args, quedan);
    // An error message comes back exactly when the folder is refused.
    QCOMPARE(error.isEmpty(), !carpeta.isEmpty());
    // The variable is cleared so later tests start without it.
    qunsetenv(Carpetas::kVariable);
}

void TstCarpetas::lockKeepsRestoreAndTerminalsApart()
{
    using R = CerrojoCarpeta::Resultado;
    using M = CerrojoCarpeta::Modo;
    QTemporaryDir dir;
    CerrojoCarpeta t1, t2, restaurar;
    // Two terminals (two displays) share the folder; a restore waits for both.
    QCOMPARE(t1.tomar(dir.path(), M::Compartido), R::Tomado);
    QCOMPARE(t2.tomar(dir.path(), M::Compartido), R::Tomado);
    // Exclusive mode is refused while any shared holder remains.
    QCOMPARE(restaurar.tomar(dir.path(), M::Solo), R::Ocupado);
    t1.soltar();
    QCOMPARE(restaurar.tomar(dir.path(), M::Solo), R::Ocupado);
    t2.soltar();
    QCOMPARE(restaurar.tomar(dir.path(), M::Solo), R::Tomado);
    // During a restore no terminal starts, in this process or another.
    QCOMPARE(t1.tomar(dir.path(), M::Compartido), R::Ocupado);
    QProcess flock;
    // The flock utility tries a non-blocking shared lock on the same lock file and exits 1 when it
    // cannot get it, so the lock is visible to other processes too.
    flock.start("flock", {"--nonblock", "--shared", dir.filePath(CerrojoCarpeta::kArchivo), "true"});
    QVERIFY(flock.waitForFinished(10000));
    QCOMPARE(flock.exitCode(), 1);
    restaurar.soltar();
    QCOMPARE(t1.tomar(dir.path(), M::Compartido), R::Tomado);
    // A folder that does not exist cannot be checked.
    QCOMPARE(restaurar.tomar(dir.filePath("no/existe"), M::Solo), R::SinArchivo);
}

void TstCarpetas::mailerWorksOnTheNamedFolder()
{
    // The installed service names the folder; the executable lies elsewhere.
    // A sent notice of last year in the named folder is purged.
    QTemporaryDir dir;
    // Two passes. The first names the folder by option while the variable points to "/nada", so
    // the option must win. The second has no option and relies on the variable alone.
    for (const QStringList& forma : {QStringList{"--carpeta", dir.path()}, QStringList{}}) {
        // The file is made again on each pass because the first pass purges it.
        QVERIFY(QDir().mkpath(dir.filePath("caps/enviados")));
        QFile enviado(dir.filePath("caps/enviados/1.send"));
        QVERIFY(enviado.open(QIODevice::WriteOnly));
        // Dated a year back so that it is older than the 30 days passed to --purgar.
        enviado.setFileTime(QDateTime::currentDateTime().addYears(-1), QFileDevice::FileModificationTime);
        enviado.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(Carpetas::kVariable, forma.isEmpty() ? dir.path() : QStringLiteral("/nada"));
        p.setProcessEnvironment(env);
        p.start(prueba::carpetaProgramaCompilado() + "mailer", forma + QStringList{"--purgar", "30"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray("Se eliminaron 1 archivos enviados con más de 30 días.\n"));
        // The message shows which pass failed: the option's words, or nothing for the variable.
        QVERIFY2(!enviado.exists(), qPrintable(forma.join(' ')));
    }
}

QTEST_GUILESS_MAIN(TstCarpetas)
#include "tst_carpetas.moc"
