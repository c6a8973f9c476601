// Backups and restores of the database file: copies taken while a terminal
// keeps marking are whole and verify; a restore refuses what it must not put
// in place and leaves the database untouched then; a good restore gives back
// exactly the copy's marks; old copies are thinned to 7 days and 4 weeks.
#include "cli/CliCopias.h"
#include "data/CopiaSeguridad.h"
#include "data/Database.h"
#include "data/Esquema.h"
#include "data/Lector.h"
#include "data/RegistroMarca.h"
#include "data/Tdm.h"
#include "data/Verificacion.h"
#include "kit/TestSupport.h"
#include "shared/CerrojoCarpeta.h"
#include "shared/Compartido.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>
#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

TDateTime en(const QDate& d, int h, int m) { return FechaHora::desdeFecha(d) + FechaHora::desdeHora(h, m); }

// The journal as (row, hash) pairs: rows are only ever added, so an older
// state of the database holds a prefix of a newer one's.
QStringList diario(const QString& ruta)
{
    Database db;
    db.abrir(ruta, ClaveBaseDatos, Apertura::SoloLectura);
    QStringList r;
    for (Lector l(db, "SELECT id_diario, hash FROM diario ORDER BY id_diario"); l.siguiente();)
        r << QString::number(l.entero(0)) + QLatin1Char(' ') + l.texto(1);
    return r;
}

QStringList marcas(const QString& ruta)
{
    Database db;
    db.abrir(ruta, ClaveBaseDatos, Apertura::SoloLectura);
    QStringList r;
    for (Lector l(db, "SELECT id_marca, ent, hent, sal, hsal FROM marcas ORDER BY id_marca"); l.siguiente();)
        r << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(l.entero(0))
                 .arg(l.real(1))
                 .arg(l.real(2))
                 .arg(l.real(3))
                 .arg(l.real(4));
    return r;
}

QByteArray huella(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// `cuantas` marks of the employee from the i-th (`desde`): in at 08:00 on even ones, out at 17:00 on odd
// ones, two a day from 2025-01-01. An exit stores the row of `marcas`.
void marcar(Tdm& d, int idEmp, int desde, int cuantas, const std::function<void(int)>& despues = {})
{
    for (int i = desde; i < desde + cuantas; ++i) {
        RegistroMarca::Pedido p;
        p.idEmp = idEmp;
        p.entrada = i % 2 == 0;
        p.instante = en(QDate(2025, 1, 1).addDays(i / 2), p.entrada.value() ? 8 : 17, 0);
        RegistroMarca::registrar(d.db, p);
        if (despues) despues(i + 1);
    }
}

int ana(Tdm& d)
{
    return prueba::agregar(d, "empleados", {{"apellidos", "PEREZ"}, {"codigo", "P1"}, {"uevento", -1}}, "id_emp");
}

} // namespace

class TstCopias : public QObject {
    Q_OBJECT

private slots:
    void copiesTakenWhileMarkingAreWholeAndVerify();
    void refusedRestoresLeaveTheDatabaseAlone_data();
    void refusedRestoresLeaveTheDatabaseAlone();
    void restoreGivesBackExactlyTheCopysMarks();
    void rotationKeepsSevenDaysAndFourWeeks();
    void commandLine();
    void newDatabaseInAGroupFolderIsTheGroups();
};

void TstCopias::copiesTakenWhileMarkingAreWholeAndVerify()
{
    prueba::CarpetaPrograma carpeta;
    QTemporaryDir destino;
    const QString base = carpeta.archivo("data.data");
    Tdm d(base, ClaveBaseDatos);
    const int id = ana(d);

    // Copy i is taken once at least 25 * i marks are stored, while the
    // marking goes on; all within one second, so names differ by suffix.
    constexpr int kMarcas = 500, kCopias = 20;
    std::atomic<int> hechas{0};
    QStringList copias;
    QString fallo;
    std::thread copiador([&] {
        try {
            for (int i = 0; i < kCopias; ++i) {
                while (hechas.load() < i * (kMarcas / kCopias))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                copias << CopiaSeguridad::copiar(base, ClaveBaseDatos, destino.path(),
                                                 QDateTime(QDate(2026, 3, 2), QTime(3, 0)));
            }
        } catch (const std::exception& e) {
            fallo = QString::fromLocal8Bit(e.what());
        }
    });
    marcar(d, id, 0, kMarcas, [&](int n) { hechas.store(n); });
    copiador.join();
    QCOMPARE(fallo, QString());
    QCOMPARE(copias.size(), kCopias);

    const QStringList todo = diario(base);
    QCOMPARE(todo.size(), 1 + kMarcas); // the journal's opening row, then one a mark
    int anterior = -1;
    bool algunaAMedias = false;
    for (int i = 0; i < kCopias; ++i) {
        const QString& c = copias[i];
        QCOMPARE(QFileInfo(c).fileName(), i == 0 ? QStringLiteral("tavix-2026-03-02-030000.data")
                                                 : QStringLiteral("tavix-2026-03-02-030000-%1.data").arg(i + 1));
        QCOMPARE(QFileInfo(c).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        Database db;
        db.abrir(c, ClaveBaseDatos, Apertura::SoloLectura);
        Esquema::comprobar(db);
        const Verificacion::Resultado r = Verificacion::verificar(db, {});
        QVERIFY2(r.integro, qPrintable(c + ": " + r.mensaje));
        const QStringList suyo = diario(c);
        QVERIFY2(suyo.size() >= i * (kMarcas / kCopias), qPrintable(c));
        QCOMPARE(suyo, todo.mid(0, suyo.size()));
        QVERIFY(suyo.size() >= anterior);
        anterior = int(suyo.size());
        algunaAMedias = algunaAMedias || (suyo.size() > 1 && suyo.size() < 1 + kMarcas);
    }
    QVERIFY2(algunaAMedias, "no copy was taken in the middle of the marking");
    // Nothing but the copies is left in the folder.
    QCOMPARE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden).size(), kCopias);
}

void TstCopias::refusedRestoresLeaveTheDatabaseAlone_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensaje"); // the start of the refusal

    // clang-format off
    QTest::newRow("damaged copy")               << "danada"   << "está dañada: no se restaura.";
    QTest::newRow("cut copy")                   << "cortada"  << "está dañada: no se restaura.";
    QTest::newRow("another program's database") << "ajena"    << "ajena.db no es una copia de la base de datos de Tavix hecha con la clave";
    QTest::newRow("a picture")                  << "imagen"   << "imagen.png no es una copia de la base de datos de Tavix hecha con la clave";
    QTest::newRow("our key, other tables")      << "otras"    << "otras.data no es una copia de la base de datos de Tavix: no se restaura.";
    QTest::newRow("newer schema")               << "nueva"    << "La copia tavix-";
    QTest::newRow("terminal running")           << "terminal" << "Hay una terminal de Tavix en marcha en ";
    QTest::newRow("missing file")               << "falta"    << "No existe la copia ";
    // clang-format on
}

void TstCopias::refusedRestoresLeaveTheDatabaseAlone()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensaje);
    prueba::CarpetaPrograma carpeta;
    QTemporaryDir destino;
    const QString base = carpeta.archivo("data.data");
    {
        Tdm d(base, ClaveBaseDatos);
        marcar(d, ana(d), 0, 40);
    }
    QString archivo =
        CopiaSeguridad::copiar(base, ClaveBaseDatos, destino.path(), QDateTime(QDate(2026, 3, 2), QTime(3, 0)));
    {
        Tdm d(base, ClaveBaseDatos); // a later mark the refusal must not lose
        marcar(d, 1, 40, 2);
    }
    CerrojoCarpeta terminal;
    if (caso == "danada") {
        // A few pages in the middle overwritten, as a failing disk would.
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 8 * 1024);
        f.seek(f.size() / 2);
        f.write(QByteArray(4096, '\x5a'));
    } else if (caso == "cortada") {
        QFile f(archivo);
        QVERIFY(f.resize(f.size() / 3));
    } else if (caso == "ajena") {
        archivo = destino.filePath("ajena.db");
        Database db;
        db.crear(archivo, QString()); // a plain file, no key
        db.ejecutar("CREATE TABLE notas (texto TEXT)");
    } else if (caso == "imagen") {
        archivo = destino.filePath("imagen.png");
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x01'));
    } else if (caso == "otras") {
        archivo = destino.filePath("otras.data");
        Database db;
        db.crear(archivo, ClaveBaseDatos);
        db.ejecutar("CREATE TABLE notas (texto TEXT)");
    } else if (caso == "nueva") {
        QVERIFY(prueba::daniarBase(archivo, {QStringLiteral("PRAGMA user_version = %1").arg(Esquema::kVersion + 1)}));
    } else if (caso == "terminal") {
        QCOMPARE(terminal.tomar(carpeta.ruta(), CerrojoCarpeta::Modo::Compartido), CerrojoCarpeta::Resultado::Tomado);
    } else if (caso == "falta") {
        archivo = destino.filePath("no-existe.data");
    }
    const QByteArray antes = huella(base);
    const QStringList antes_ = QDir(carpeta.ruta()).entryList(QDir::Files | QDir::Hidden);
    try {
        CopiaSeguridad::restaurar(archivo, carpeta.ruta(), ClaveBaseDatos, QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
        QFAIL("the restore was not refused");
    } catch (const DbError& e) {
        QVERIFY2(e.mensaje().contains(mensaje), qPrintable(e.mensaje()));
        if (caso == "nueva")
            QVERIFY2(e.mensaje().contains(
                         QStringLiteral("es de una versión más nueva de Tavix (esquema %1; este programa llega al %2)")
                             .arg(Esquema::kVersion + 1)
                             .arg(Esquema::kVersion)),
                     qPrintable(e.mensaje()));
    }
    QCOMPARE(huella(base), antes);
    QStringList despues = QDir(carpeta.ruta()).entryList(QDir::Files | QDir::Hidden);
    despues.removeAll(CerrojoCarpeta::kArchivo);
    QStringList esperado = antes_;
    esperado.removeAll(CerrojoCarpeta::kArchivo);
    QCOMPARE(despues, esperado);
    QCOMPARE(marcas(base).size(), 21); // the 20 of the copy and the later one
}

void TstCopias::restoreGivesBackExactlyTheCopysMarks()
{
    prueba::CarpetaPrograma carpeta;
    QTemporaryDir destino;
    const QString base = carpeta.archivo("data.data");
    // As installed: the database readable by the folder's group too.
    QVERIFY(::chmod(QFile::encodeName(base).constData(), 0660) == 0);
    QString copia;
    QStringList enLaCopia, alFinal;
    {
        Tdm d(base, ClaveBaseDatos);
        marcar(d, ana(d), 0, 30); // 15 whole marks
        copia = CopiaSeguridad::copiar(base, ClaveBaseDatos, destino.path(), QDateTime(QDate(2026, 3, 2), QTime(3, 0)));
        marcar(d, 1, 30, 11); // 5 more marks (an exit stores one) and an open entry, still in the WAL
        alFinal = marcas(base);
        enLaCopia = marcas(copia);
    }
    QCOMPARE(enLaCopia.size(), 15);
    QCOMPARE(alFinal.size(), 20);
    QCOMPARE(enLaCopia, alFinal.mid(0, 15));
    const int journalDeLaCopia = int(diario(copia).size());
    QCOMPARE(journalDeLaCopia, 1 + 30);

    const QString anterior =
        CopiaSeguridad::restaurar(copia, carpeta.ruta(), ClaveBaseDatos, QDateTime(QDate(2026, 3, 3), QTime(9, 5, 7)));
    QCOMPARE(anterior, base + ".reemplazada-2026-03-03-090507");
    QCOMPARE(marcas(base), enLaCopia);
    QCOMPARE(diario(base), diario(copia));
    QCOMPARE(marcas(anterior), alFinal);
    QCOMPARE(QFileInfo(base).permissions() & 0x0FFF, QFileInfo(anterior).permissions() & 0x0FFF);
    // The restored database opens for writing, verifies and takes new marks.
    Tdm d(base, ClaveBaseDatos);
    QVERIFY(Verificacion::verificar(d.db, {}).integro);
    marcar(d, 1, 30, 2);
    QCOMPARE(marcas(base).size(), 16);
}

void TstCopias::rotationKeepsSevenDaysAndFourWeeks()
{
    prueba::CarpetaPrograma carpeta;
    QTemporaryDir destino;
    QFile otro(destino.filePath("notas.txt"));
    QVERIFY(otro.open(QIODevice::WriteOnly));
    otro.close();
    // One copy a day at 02:30 from Thursday 2026-01-01 to Sunday 2026-03-01,
    // taken and thinned as the daily timer does, and a second one on the
    // last day at 15:00.
    QDateTime ahora(QDate(2026, 1, 1), QTime(2, 30));
    const RelojCopias reloj = [&] { return ahora; };
    for (; ahora.date() <= QDate(2026, 3, 1); ahora = ahora.addDays(1))
        QCOMPARE(comandoCopia(carpeta.ruta(), {"--destino", destino.path()}, reloj), 0);
    ahora = QDateTime(QDate(2026, 3, 1), QTime(15, 0));
    QCOMPARE(comandoCopia(carpeta.ruta(), {"--destino", destino.path()}, reloj), 0);

    // The last 7 days (Monday 23 February on) whole; before them the
    // newest copy of each of the 4 weeks before: Sundays 22, 15, 8 and
    // 1 February.
    const QStringList esperado = {"notas.txt",
                                  "tavix-2026-02-01-023000.data",
                                  "tavix-2026-02-08-023000.data",
                                  "tavix-2026-02-15-023000.data",
                                  "tavix-2026-02-22-023000.data",
                                  "tavix-2026-02-23-023000.data",
                                  "tavix-2026-02-24-023000.data",
                                  "tavix-2026-02-25-023000.data",
                                  "tavix-2026-02-26-023000.data",
                                  "tavix-2026-02-27-023000.data",
                                  "tavix-2026-02-28-023000.data",
                                  "tavix-2026-03-01-023000.data",
                                  "tavix-2026-03-01-150000.data"};
    QCOMPARE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperado);

    // A week with no copy at all does not count as one of the four: after a
    // gap, the older weeks' copies stay.
    ahora = QDateTime(QDate(2026, 3, 20), QTime(2, 30));
    QCOMPARE(comandoCopia(carpeta.ruta(), {"--destino", destino.path()}, reloj), 0);
    QStringList tras = QDir(destino.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Days kept: 24 Feb to 1 Mar and 20 Mar (7 days); weeks before 24 Feb:
    // Monday 23 Feb (its week's newest before the 24th), 22, 15 and 8 Feb.
    QCOMPARE(tras, QStringList({"notas.txt", "tavix-2026-02-08-023000.data", "tavix-2026-02-15-023000.data",
                                "tavix-2026-02-22-023000.data", "tavix-2026-02-23-023000.data",
                                "tavix-2026-02-24-023000.data", "tavix-2026-02-25-023000.data",
                                "tavix-2026-02-26-023000.data", "tavix-2026-02-27-023000.data",
                                "tavix-2026-02-28-023000.data", "tavix-2026-03-01-023000.data",
                                "tavix-2026-03-01-150000.data", "tavix-2026-03-20-023000.data"}));
}

void TstCopias::commandLine()
{
    prueba::CarpetaPrograma carpeta;
    QTemporaryDir destino;
    auto correr = [&](const QStringList& args, const QString& variable = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("TAVIX_CARPETA");
        if (!variable.isEmpty()) env.insert("TAVIX_CARPETA", variable);
        p.setProcessEnvironment(env);
        p.start(prueba::carpetaProgramaCompilado() + "tavix-cli", args);
        if (!p.waitForFinished(60000)) qFatal("tavix-cli no terminó");
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };
    // The folder from the environment, as the installed launchers give it.
    auto [c1, out1, err1] = correr({"copia", "--destino", destino.path()}, carpeta.ruta());
    QCOMPARE(c1, 0);
    QVERIFY2(out1.startsWith("Copia hecha: " + destino.path() + "/tavix-"), qPrintable(out1 + err1));
    const QString copia = out1.mid(13).trimmed();
    // The option wins over the environment.
    auto [c2, out2, err2] = correr({"--carpeta", carpeta.ruta(), "restaurar", copia}, "/nada/que/ver");
    QCOMPARE(c2, 0);
    QVERIFY2(out2.startsWith("Copia restaurada en " + carpeta.archivo("data.data") +
                             ".\n"
                             "La base de datos anterior quedó en " +
                             carpeta.archivo("data.data.reemplazada-")),
             qPrintable(out2 + err2));
    // A refusal is an exit code 1 and its reason; bad words are 2.
    auto [c3, out3, err3] = correr({"--carpeta", carpeta.ruta(), "restaurar", carpeta.archivo("Config.ini")});
    QCOMPARE(c3, 1);
    QVERIFY2(err3.startsWith("No existe la copia ") || err3.contains("no es una copia"), qPrintable(err3));
    for (const QStringList& malo : {QStringList{"copia"}, QStringList{"copia", "--destino"}, QStringList{"restaurar"},
                                    QStringList{"restaurar", "a", "b"}}) {
        auto [c, o, e] = correr(QStringList{"--carpeta", carpeta.ruta()} + malo);
        QVERIFY2(c == 2 && e.startsWith("Uso: tavix-cli "), qPrintable(malo.join(' ') + ": " + e));
    }
}

void TstCopias::newDatabaseInAGroupFolderIsTheGroups()
{
    // The installed folder: setgid and writable by its group, whose members
    // run the terminal; anywhere else the database stays the owner's.
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("grupo")) && QDir().mkpath(dir.filePath("propia")));
    QVERIFY(::chmod(QFile::encodeName(dir.filePath("grupo")).constData(), 02770) == 0);
    QVERIFY(::chmod(QFile::encodeName(dir.filePath("propia")).constData(), 0775) == 0);
    for (const char* c : {"grupo", "propia"}) {
        Database db;
        db.crear(dir.filePath(QStringLiteral("%1/data.data").arg(c)), ClaveBaseDatos);
        db.ejecutar("CREATE TABLE t (x INTEGER)");
    }
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(dir.filePath("grupo/data.data")).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0660));
    QVERIFY(::stat(QFile::encodeName(dir.filePath("propia/data.data")).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

QTEST_GUILESS_MAIN(TstCopias)
#include "tst_copias.moc"
