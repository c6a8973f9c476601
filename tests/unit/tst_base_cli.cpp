// tavix-cli and the database file: crear-base, and reports on damaged,
// locked and read-only databases, run as the real program.
#include "data/Claves.h"
#include "data/Database.h"
#include "data/Query.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Result of one tavix-cli run: its exit code, or -1 when it did not exit normally, and its
// standard output and error decoded as UTF-8.
struct Salida {
    int codigo;
    QString out, err;
};

// Runs tavix-cli on `carpeta`; `prefijo` runs it through another program
// (setpriv, to run as another user).
Salida correr(const QString& carpeta, const QStringList& args, const QByteArray& entrada = QByteArray(),
              const QStringList& prefijo = QStringList())
{
    // The command is the prefix, then the program with --carpeta naming the folder, then the
    // arguments; the first element is started and the rest become its arguments, so with a prefix
    // it is the prefix program that launches tavix-cli.
    QProcess p;
    const QStringList todo =
        prefijo + QStringList{prueba::carpetaProgramaCompilado() + "tavix-cli", "--carpeta", carpeta} + args;
    p.start(todo.first(), todo.mid(1));
    if (!p.waitForStarted()) qFatal("tavix-cli no arrancó");
    // Writing the input and then closing the channel answers prompts such as the password
    // crear-base reads, and gives the program end of input instead of leaving it waiting.
    p.write(entrada);
    p.closeWriteChannel();
    // A failed start or a run longer than 60 seconds aborts the whole test binary through qFatal,
    // not just the current case.
    if (!p.waitForFinished(60000)) qFatal("tavix-cli no terminó");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The totals report for January 2026, used as a command that only has to read the database.
const QStringList kTotales{"totales", "--desde", "2026-01-01", "--hasta", "2026-01-31"};

// Permission bits of the file, e.g. 0600, or -1 when stat fails, as it does for a missing file.
int modo(const QString& ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return -1;
    return st.st_mode & 0777;
}

// Whole file contents, empty when the file cannot be opened; comparing it before and after a run
// shows the command left the file byte for byte as it was.
QByteArray contenido(const QString& ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Runs the built tavix-cli as a separate process against temporary program folders; each data row
// gets a folder of its own.
class TstBaseCli : public QObject {
    Q_OBJECT

private slots:
    void crearBaseChecksThePassword_data();
    void crearBaseChecksThePassword();
    void crearBaseOnAServerOnlyIntoAnEmptyDatabase();
    void reportRefusesADamagedDatabase_data();
    void reportRefusesADamagedDatabase();
    void reportAnswersWhileAnotherProgramHoldsTheWriteLock();
    void reportReadsAReadOnlyFileAndFolder_data();
    void reportReadsAReadOnlyFileAndFolder();
};

void TstBaseCli::crearBaseChecksThePassword_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("error");
    QTest::newRow("vacía") << "" << 1 << "La contraseña no puede estar vacía.";
    QTest::newRow("65 caracteres") << QString(65, 'x') << 1 << "La contraseña no puede tener más de 64 caracteres.";
    // 62 ASCII letters plus two non-ASCII ones make 64 characters but more than 64 UTF-8 bytes, so
    // the password is accepted only if the limit counts characters.
    QTest::newRow("64 caracteres") << QString(62, 'x') + "ñÑ" << 0 << "";
    QTest::newRow("corta") << "a" << 0 << "";
}

void TstBaseCli::crearBaseChecksThePassword()
{
    QFETCH(QString, clave);
    QFETCH(int, codigo);
    QFETCH(QString, error);
    prueba::CarpetaPrograma carpeta(false);
    const mode_t anterior = ::umask(022); // the child inherits a umask that would leave the file readable by all
    const Salida s = correr(carpeta.ruta(), {"crear-base"}, (clave + "\n").toUtf8());
    ::umask(anterior);
    QCOMPARE(s.codigo, codigo);
    const QString ruta = carpeta.archivo("data.data");
    if (codigo != 0) {
        QCOMPARE(s.err.trimmed(), error);
        QVERIFY(!QFile::exists(ruta));
        return;
    }
    // With umask 022 forced on the child, a mode of 0600 shows that the program itself keeps the
    // file to its owner.
    QCOMPARE(modo(ruta), 0600);
    Database db;
    // Opened read-only; the stored hash of the single user must verify against the password typed
    // on standard input.
    db.abrir(ruta, ClaveBaseDatos, Apertura::SoloLectura);
    Query u(db, "select * from usuarios");
    u.abrir();
    QVERIFY(Claves::verificar(clave, u.texto("clave")));
}

void TstBaseCli::crearBaseOnAServerOnlyIntoAnEmptyDatabase()
{
    if (!prueba::enServidor()) QSKIP("trata del servidor PostgreSQL (TAVIX_MOTOR_PRUEBAS=postgresql)");
    prueba::CarpetaPrograma carpeta(false);
    prueba::ServidorPrueba servidor;
    QVERIFY2(servidor.lista(), qPrintable(servidor.problema()));
    // On a server the target is named by --servidor and --motor, and no data.data may appear in
    // the folder.
    const QStringList crear{"--servidor", servidor.conexion().conexion, "crear-base", "--motor", "postgresql"};
    const Salida s = correr(carpeta.ruta(), crear, "secreta\n");
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    QVERIFY(!QFile::exists(carpeta.archivo("data.data")));
    // Reads the server database afresh on each call: true only with exactly one user whose hash
    // matches "secreta".
    auto usuarios = [&] {
        Database db;
        db.conectar(servidor.conexion(), Apertura::SoloLectura);
        Query u(db, "select * from usuarios");
        u.abrir();
        return u.cantidad() == 1 && Claves::verificar("secreta", u.texto("clave"));
    };
    QVERIFY(usuarios());

    // A database with tables is refused and left as it was.
    const Salida otra = correr(carpeta.ruta(), crear, "otra\n");
    // A second crear-base must exit with 1, and the first user must still verify, so nothing was
    // overwritten.
    QCOMPARE(otra.codigo, 1);
    QVERIFY2(otra.err.contains("ya tiene tablas"), qPrintable(otra.err));
    QVERIFY(usuarios());

    // Every command takes the server.
    const Salida t = correr(carpeta.ruta(), QStringList{"--servidor", servidor.conexion().conexion} + kTotales);
    QVERIFY2(t.codigo == 0, qPrintable(t.err));
}

void TstBaseCli::reportRefusesADamagedDatabase_data()
{
    QTest::addColumn<QString>("danio"); // "" = a 0-byte file
    QTest::addColumn<QString>("error");
    // clang-format off
    QTest::newRow("0 bytes")       << ""                     << "está vacío o dañado";
    QTest::newRow("tabla borrada") << "DROP TABLE empleados" << "falta la tabla 'empleados'";
    // clang-format on
}

void TstBaseCli::reportRefusesADamagedDatabase()
{
    QFETCH(QString, danio);
    QFETCH(QString, error);
    prueba::CarpetaPrograma carpeta;
    const QString ruta = carpeta.archivo("data.data");
    // An empty danio cuts the file to 0 bytes; otherwise the one statement is run on it.
    QVERIFY(prueba::daniarBase(ruta, danio.isEmpty() ? QStringList() : QStringList{danio}));
    const QByteArray antes = contenido(ruta);
    const Salida s = correr(carpeta.ruta(), kTotales);
    QCOMPARE(s.codigo, 1);
    // The refusal must give exit code 1, the expected message on standard error and nothing on
    // standard output.
    QVERIFY2(s.err.contains(error), qPrintable(s.err));
    QCOMPARE(s.out, QString());
    QVERIFY(contenido(ruta) == antes); // not turned into a new database
}

void TstBaseCli::reportAnswersWhileAnotherProgramHoldsTheWriteLock()
{
    prueba::CarpetaPrograma carpeta;
    Database otro;
    otro.abrir(carpeta.archivo("data.data"), ClaveBaseDatos);
    // The open transaction with an uncommitted insert keeps the write lock for the whole report,
    // which must still exit 0 and print its header line beginning with "Código".
    otro.iniciarTransaccion(); // held until the report has ended
    otro.ejecutar("INSERT INTO feriados (fecha, nombre) VALUES (46000, 'PENDIENTE')");
    const Salida s = correr(carpeta.ruta(), kTotales);
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    QVERIFY(s.out.startsWith("Código"));
    otro.deshacer();
}

void TstBaseCli::reportReadsAReadOnlyFileAndFolder_data()
{
    QTest::addColumn<bool>("carpetaEscribible");
    QTest::newRow("archivo y carpeta de solo lectura") << false;
    QTest::newRow("archivo de solo lectura") << true;
}

void TstBaseCli::reportReadsAReadOnlyFileAndFolder()
{
    QFETCH(bool, carpetaEscribible);
    // Root can always write: as root, run the report as another user.
    QStringList comoOtro;
    // Root ignores file modes, so the read-only rows would prove nothing; setpriv runs tavix-cli
    // under another user and group id with no supplementary groups.
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty()) QSKIP("running as root without setpriv: file modes cannot be tested");
        comoOtro = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    prueba::CarpetaPrograma carpeta;
    const QString ruta = carpeta.archivo("data.data");
    // A fresh database has no -wal file, so any side file found after the report was made by the
    // report.
    QVERIFY(!QFile::exists(ruta + "-wal"));
    const QByteArray antes = contenido(ruta);
    // The file is made read-only for everyone; the folder gets read and execute, plus write only
    // in the second row, so in the first row the report cannot create any file beside the database
    // either.
    QVERIFY(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto rx =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const auto w = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    QVERIFY(QFile::setPermissions(carpeta.ruta(), carpetaEscribible ? rx | w : rx));
    const Salida s = correr(carpeta.ruta(), kTotales, QByteArray(), comoOtro);
    // Owner write on the folder is restored before any check can end the test, so the temporary
    // folder can still be removed.
    QVERIFY(QFile::setPermissions(carpeta.ruta(), rx | QFile::WriteOwner));
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    QVERIFY(s.out.startsWith("Código"));
    QVERIFY(contenido(ruta) == antes);
    // no side files left that would carry the reader's name and lock the owner out
    QVERIFY(!QFile::exists(ruta + "-wal") && !QFile::exists(ruta + "-shm"));
}

QTEST_GUILESS_MAIN(TstBaseCli)
#include "tst_base_cli.moc"
