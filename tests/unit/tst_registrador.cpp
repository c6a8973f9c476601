// The mark recorder: the employee's last event, the `marcas` pair, the
// snapshots in the captures folder and the mailer's files.
#include "terminal/Camara.h"
#include "shared/Compartido.h"
#include "controls/JpegCodec.h"
#include "data/Query.h"
#include "terminal/RegistradorMarcas.h"
#include "shared/Reloj.h"
#include "shared/Windows1252.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>

using namespace FechaHora;

namespace {

// Stands in for the camera. The test turns it on and off through activa and chooses the frame each
// capture returns, so a photo's colour shows which mark it belongs to.
class CamaraFalsa : public Camara {
public:
    bool activa = false;
    QImage frame;
    bool CamaraActiva() const override { return activa; }
    QImage capturarFrame() override { return frame; }
};

// A function, not a global: globals of other files may not be ready yet.
TDateTime ahora() { return codificar(QDate(2024, 3, 5), QTime(10, 30, 15)); }

// The first quantization value and component count of a baseline JPEG, or -1.
struct InfoJpeg {
    // Set from the first start-of-frame marker: 0xC0 means baseline, 0xC2 progressive.
    bool baseline = false;
    bool progresivo = false;
    int componentes = -1;
    // The first two values of the first quantization table, or -1 when no table comes before the
    // scan.
    int q0 = -1, q1 = -1;
};

// Walks the marker segments after the two-byte start marker. Each segment's big-endian length
// counts its own two length bytes, so the next marker lies 2 + largo further on. The walk stops at
// a byte that is not 0xFF, or at the start of scan (0xDA), after which only entropy-coded data
// follows.
InfoJpeg leerJpeg(const QByteArray& b)
{
    InfoJpeg r;
    for (int i = 2; i + 4 < b.size();) {
        if (uchar(b[i]) != 0xFF) break;
        const uchar m = uchar(b[i + 1]);
        const int largo = (uchar(b[i + 2]) << 8) | uchar(b[i + 3]);
        if (m == 0xDB && r.q0 < 0) {
            // In a quantization segment, byte i+4 holds the precision and table number, so the
            // table's values begin at i+5.
            r.q0 = uchar(b[i + 5]);
            r.q1 = uchar(b[i + 6]);
        }
        if (m == 0xC0 || m == 0xC2) {
            r.baseline = m == 0xC0;
            r.progresivo = m == 0xC2;
            // Start-of-frame layout: one byte of precision, two of height, two of width, then the
            // component count at i+9.
            r.componentes = uchar(b[i + 9]);
        }
        if (m == 0xDA) break;
        i += 2 + largo;
    }
    return r;
}

// The permission bits of a file or folder.
int modo(const QString& ruta)
{
    struct stat st {};
    // The mask 07777 keeps setuid, setgid and sticky along with the permissions, so any of them
    // also fails the 0700 and 0600 checks. Returns -1 when stat fails.
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Empty when the file cannot be opened, which the comparisons then report.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString& ruta, const QByteArray& b)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

} // namespace

// Each case gets a new database and a new recorder from init. The recorder shares the test's
// camera, clock and cache, so whatever a case changes in them between marks is what the recorder
// sees.
class TstRegistrador : public QObject {
    Q_OBJECT

public:
    // The test's executable is also the terminal that one test kills.
    static void initMain();

private slots:
    void init();
    void cleanup();

    void entryThenExitStoresThePair();
    void instantTakesDayOfFechaAndTimeOfHora();
    void exitAfterMidnightKeepsPairOnEntryDay();
    void pairUsesEntryAsStoredNotCache();
    void cameraFilesEntryAndExitPhotos();
    void cameraOnlyAtEntryLeavesPhotoUnderEmployee();
    void openEntryPhotoSurvivesMarkOfSameNumber();
    void photosAreBaselineQuality90Colour();
    void burstOfMarksFilesEveryPhoto();
    void photoFailureIsToldAfterTheMark();
    void pendingPhotosAreFinishedAtTheEnd();
    void mailFilesAndText();
    void mailOffWritesNothing();
    void twoMarksInOneSecondKeepBothMails();
    void failedAppendLeavesNothingHalfDone();
    void employeeOutsideCacheIsRecorded();
    void windows1252();
    void notificationKeepsItsThreeLines();
    void handOffFilesAreOwnerOnly();
    void fullDiskPublishesNoNotification();
    void unwritableFolderIsToldOnceAndRetried();
    void leftoversOfAnInterruptedHandOff();
    void notificationOutlivesAKillOnAFullDisk();

private:
    int agregar(const QString& apellidos, const QString& nombres, int uevento = -1, TDateTime ent = 0);
    QVariantMap empleado(int id);
    QList<QVariantMap> marcas();
    QStringList capturas() const;
    int avisosGuardados();

    std::unique_ptr<prueba::BasePrueba> base;
    CamaraFalsa camara;
    RelojFijo reloj;
    QList<TEmpDetRec> cache;
    // Holds the database, camera, clock and cache it was built with. cleanup resets it first, so
    // it is done with them before the database goes.
    std::unique_ptr<RegistradorMarcas> reg;
};

// The camera starts off with a 64x48 red frame and the clock is fixed at ahora(). File names built
// from the clock therefore read 20240305103015.
void TstRegistrador::init()
{
    base = std::make_unique<prueba::BasePrueba>();
    QDir().mkpath(rutaCapturas());
    camara.activa = false;
    camara.frame = QImage(64, 48, QImage::Format_RGB888);
    camara.frame.fill(QColor(200, 30, 40));
    reloj.fijar(ahora());
    cache.clear();
    reg = std::make_unique<RegistradorMarcas>(dm->db, camara, reloj, cache);
}

void TstRegistrador::cleanup()
{
    // The recorder goes before the database it writes to, because its destructor still files
    // pending photos, as pendingPhotosAreFinishedAtTheEnd shows.
    reg.reset();
    base.reset();
}

// Inserts an employee through Query and mirrors it in the cache, so cache[i] is the i-th employee
// added. WHERE id_emp = -1 opens an empty set just to append to, and pin takes the first three
// letters of the surname. uevento is -1 for no event, 1 after an entry and 0 after an exit.
int TstRegistrador::agregar(const QString& apellidos, const QString& nombres, int uevento, TDateTime ent)
{
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = -1"));
    q.abrir();
    q.agregar();
    q.asignar(QStringLiteral("apellidos"), apellidos);
    q.asignar(QStringLiteral("nombres"), nombres);
    q.asignar(QStringLiteral("pin"), apellidos.left(3));
    q.asignar(QStringLiteral("uevento"), uevento);
    q.asignar(QStringLiteral("ent"), ent);
    q.asignar(QStringLiteral("activo"), true);
    q.grabar();
    TEmpDetRec e;
    e.id_emp = q.entero(QStringLiteral("id_emp"));
    e.apellidos = apellidos;
    e.nombres = nombres;
    e.uevento = uevento;
    e.ent = ent;
    cache.append(e);
    return e.id_emp;
}

// Reads back the fields the recorder changes: the last event and the entry and exit instants.
QVariantMap TstRegistrador::empleado(int id)
{
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = ") + QString::number(id));
    q.abrir();
    return {{"uevento", q.entero("uevento")}, {"ent", q.real("ent")}, {"sal", q.real("sal")}};
}

// editadoNulo tells a NULL editado apart from a stored false.
QList<QVariantMap> TstRegistrador::marcas()
{
    Query q(dm->db, QStringLiteral("SELECT * FROM marcas ORDER BY id_marca"));
    q.abrir();
    QList<QVariantMap> r;
    for (q.primero(); !q.eof(); q.siguiente())
        r.append({{"id_marca", q.entero("id_marca")},
                  {"ent", q.real("ent")},
                  {"hent", q.real("hent")},
                  {"sal", q.real("sal")},
                  {"hsal", q.real("hsal")},
                  {"id_emp", q.entero("id_emp")},
                  {"editado", q.booleano("editado")},
                  {"editadoNulo", q.esNulo("editado")}});
    return r;
}

// Notifications the recorder kept in the database because they could not yet be published as
// files.
int TstRegistrador::avisosGuardados()
{
    Query q(dm->db, QStringLiteral("SELECT * FROM avisosCorreo"));
    q.abrir();
    return q.cantidad();
}

// Lists only plain files, sorted by name, so hidden temporaries do not show.
// leftoversOfAnInterruptedHandOff counts the hidden ones separately.
QStringList TstRegistrador::capturas() const { return QDir(rutaCapturas()).entryList(QDir::Files, QDir::Name); }

// An entry only updates the employee and the cache and returns idMarca -1. The exit writes the
// single marcas row for the pair: ent and sal keep just the day, and hent and hsal just the time
// with day 0. For example, 08:02:30 is (8*3600+2*60+30)*1000 = 28950000 ms.
void TstRegistrador::entryThenExitStoresThePair()
{
    agregar("ALVAREZ", "ANA");
    const int id = agregar("BRAVO", "BEA", 0);
    const TDateTime entrada = codificar(QDate(2024, 3, 5), QTime(8, 2, 30));
    const TDateTime salida = codificar(QDate(2024, 3, 5), QTime(17, 45, 10));

    auto r = reg->RegistrarMarca(true, id, entrada, entrada);
    QCOMPARE(r.idMarca, -1);
    QCOMPARE(empleado(id)["uevento"].toInt(), 1);
    QCOMPARE(empleado(id)["ent"].toDouble(), entrada);
    QCOMPARE(cache[1].uevento, 1);
    QCOMPARE(cache[1].ent, entrada);
    QVERIFY(marcas().isEmpty());

    r = reg->RegistrarMarca(false, id, salida, salida);
    const auto m = marcas();
    QCOMPARE(m.size(), 1);
    QCOMPARE(r.idMarca, m[0]["id_marca"].toInt());
    QCOMPARE(m[0]["ent"].toDouble(), desdeFecha(QDate(2024, 3, 5)));
    QCOMPARE(msDelDia(m[0]["hent"].toDouble()), qint64((8 * 3600 + 2 * 60 + 30) * 1000));
    QCOMPARE(dia(m[0]["hent"].toDouble()), 0);
    QCOMPARE(m[0]["sal"].toDouble(), desdeFecha(QDate(2024, 3, 5)));
    QCOMPARE(msDelDia(m[0]["hsal"].toDouble()), qint64((17 * 3600 + 45 * 60 + 10) * 1000));
    QCOMPARE(m[0]["id_emp"].toInt(), id);
    QCOMPARE(m[0]["editado"].toBool(), false);
    QCOMPARE(m[0]["editadoNulo"].toBool(), false);
    QCOMPARE(empleado(id)["uevento"].toInt(), 0);
    QCOMPARE(empleado(id)["sal"].toDouble(), salida);
    QCOMPARE(cache[1].uevento, 0);
    QCOMPARE(cache[1].sal, salida);
    QCOMPARE(cache[0].uevento, -1); // the other employee untouched
    QVERIFY(capturas().isEmpty());  // no camera, no mailing
}

// The stored instant takes its date from fecha and its time from hora: 2024-06-01 with
// 06:07:08.500, dropping fecha's 23:59 and hora's 1999 date. RegistradorMarcas::instante gives the
// same value.
void TstRegistrador::instantTakesDayOfFechaAndTimeOfHora()
{
    const int id = agregar("CASTRO", "CARLOS");
    const TDateTime fecha = codificar(QDate(2024, 6, 1), QTime(23, 59));
    const TDateTime hora = codificar(QDate(1999, 1, 1), QTime(6, 7, 8, 500));
    reg->RegistrarMarca(true, id, fecha, hora);
    const TDateTime t = empleado(id)["ent"].toDouble();
    QCOMPARE(aFecha(t), QDate(2024, 6, 1));
    QCOMPARE(aHora(t), QTime(6, 7, 8, 500));
    QCOMPARE(RegistradorMarcas::instante(fecha, hora), t);
}

// A night shift stays in one row, with ent on the 5th and sal on the 6th.
void TstRegistrador::exitAfterMidnightKeepsPairOnEntryDay()
{
    const int id = agregar("DURAN", "DORA");
    const TDateTime e = codificar(QDate(2024, 3, 5), QTime(22, 0));
    const TDateTime s = codificar(QDate(2024, 3, 6), QTime(6, 10));
    reg->RegistrarMarca(true, id, e, e);
    reg->RegistrarMarca(false, id, s, s);
    const auto m = marcas();
    QCOMPARE(aFecha(m[0]["ent"].toDouble()), QDate(2024, 3, 5));
    QCOMPARE(aFecha(m[0]["sal"].toDouble()), QDate(2024, 3, 6));
    QCOMPARE(aHora(m[0]["hsal"].toDouble()), QTime(6, 10));
}

// The stored entry is 2024-03-04 09:15, while the cache holds 0.1 day (2.4 hours) before ahora(),
// on the 5th. The pair has to come from the database.
void TstRegistrador::pairUsesEntryAsStoredNotCache()
{
    const TDateTime guardada = codificar(QDate(2024, 3, 4), QTime(9, 15));
    const int id = agregar("ESTEVEZ", "EVA", 1, guardada);
    cache[0].ent = ahora() - 0.1; // the cache may lag behind the database
    reg->RegistrarMarca(false, id, ahora(), ahora());
    const auto m = marcas();
    QCOMPARE(aFecha(m[0]["ent"].toDouble()), QDate(2024, 3, 4));
    QCOMPARE(aHora(m[0]["hent"].toDouble()), QTime(9, 15));
}

// With the camera on, the entry photo waits as emp<id>e.jpg, since no mark number exists yet. The
// exit renames it to <idMarca>e.jpg beside <idMarca>s.jpg. esperarFotos lists what was filed since
// the previous wait, so the second call holds only the mark's two files.
void TstRegistrador::cameraFilesEntryAndExitPhotos()
{
    const int id = agregar("FUENTES", "FABIO");
    camara.activa = true;
    auto r = reg->RegistrarMarca(true, id, ahora(), ahora());
    const QString deEmpleado = "emp" + QString::number(id) + "e.jpg";
    auto f = reg->esperarFotos();
    QCOMPARE(f.archivos, QStringList{deEmpleado});
    QCOMPARE(capturas(), QStringList{deEmpleado});

    camara.frame.fill(QColor(20, 200, 40));
    r = reg->RegistrarMarca(false, id, ahora() + 0.2, ahora() + 0.2);
    const QString n = QString::number(r.idMarca);
    f = reg->esperarFotos();
    QCOMPARE(f.archivos, (QStringList{n + "e.jpg", n + "s.jpg"}));
    QCOMPARE(capturas(), (QStringList{n + "e.jpg", n + "s.jpg"}));
    QVERIFY(f.fallos.isEmpty());
    QVERIFY(r.fallosArchivo.isEmpty());
    // the entry's photo is the entry frame, the exit's the exit frame
    const QImage fe(rutaCapturas() + n + "e.jpg");
    const QImage fs(rutaCapturas() + n + "s.jpg");
    // JPEG shifts colours slightly, so the checks use thresholds rather than exact values.
    QVERIFY(qRed(fe.pixel(10, 10)) > 150 && qGreen(fe.pixel(10, 10)) < 90);
    QVERIFY(qGreen(fs.pixel(10, 10)) > 150 && qRed(fs.pixel(10, 10)) < 90);
    QCOMPARE(fs.size(), QSize(64, 48));
}

// An entry photo that never gets an exit photo keeps its employee name.
void TstRegistrador::cameraOnlyAtEntryLeavesPhotoUnderEmployee()
{
    const int id = agregar("GOMEZ", "GIL");
    camara.activa = true;
    reg->RegistrarMarca(true, id, ahora(), ahora());
    camara.activa = false;
    const auto r = reg->RegistrarMarca(false, id, ahora(), ahora());
    QVERIFY(r.idMarca > 0);
    reg->esperarFotos();
    QCOMPARE(capturas(), QStringList{"emp" + QString::number(id) + "e.jpg"});

    // Without camera at the entry, the exit's rename finds nothing: no error.
    const int otro = agregar("HERRERA", "HUGO");
    reg->RegistrarMarca(true, otro, ahora(), ahora());
    camara.activa = true;
    const auto r2 = reg->RegistrarMarca(false, otro, ahora(), ahora());
    QCOMPARE(reg->esperarFotos().fallos, QStringList());
    QVERIFY(capturas().contains(QString::number(r2.idMarca) + "s.jpg"));
    QVERIFY(!capturas().contains(QString::number(r2.idMarca) + "e.jpg"));
}

// With the numbers overlapping, employee 2's open entry photo and mark 1's renamed one must not be
// taken for each other. Each mark's entry photo keeps its own employee's colour.
void TstRegistrador::openEntryPhotoSurvivesMarkOfSameNumber()
{
    // Employee 1 and mark 1, employee 2 and mark 2: the numbers overlap.
    const int uno = agregar("ABAD", "ALBA");
    const int dos = agregar("BENITEZ", "BLAS");
    camara.activa = true;
    camara.frame.fill(QColor(250, 0, 0));
    reg->RegistrarMarca(true, uno, ahora(), ahora());
    camara.frame.fill(QColor(0, 0, 250));
    reg->RegistrarMarca(true, dos, ahora(), ahora());
    const auto m1 = reg->RegistrarMarca(false, uno, ahora(), ahora());
    const auto m2 = reg->RegistrarMarca(false, dos, ahora(), ahora());
    QCOMPARE(m1.idMarca, uno);
    QCOMPARE(m2.idMarca, dos);
    reg->esperarFotos();
    const QImage e1(rutaCapturas() + QString::number(m1.idMarca) + "e.jpg");
    const QImage e2(rutaCapturas() + QString::number(m2.idMarca) + "e.jpg");
    QVERIFY(!e1.isNull() && !e2.isNull());
    QVERIFY(qRed(e1.pixel(5, 5)) > 200);  // ALBA's own entry
    QVERIFY(qBlue(e2.pixel(5, 5)) > 200); // BLAS's own entry
}

void TstRegistrador::photosAreBaselineQuality90Colour()
{
    const int id = agregar("IBAÑEZ", "IRENE");
    camara.activa = true;
    // A frame whose rows are padded, as camera buffers often are.
    QImage ancho(61, 40, QImage::Format_RGB888);
    QVERIFY(ancho.bytesPerLine() > 61 * 3);
    ancho.fill(QColor(10, 120, 240));
    camara.frame = ancho;
    reg->RegistrarMarca(true, id, ahora(), ahora());
    reg->esperarFotos();
    QFile f(rutaCapturas() + "emp" + QString::number(id) + "e.jpg");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const InfoJpeg info = leerJpeg(b);
    QVERIFY(info.baseline);
    QVERIFY(!info.progresivo);
    QCOMPARE(info.componentes, 3);
    QCOMPARE(info.q0, 3); // libjpeg's luminance table at quality 90
    QCOMPARE(info.q1, 2);
    const QImage leida = JpegCodec::decodificar(b);
    // The decoded width is the frame's 61 pixels, not its padded row length.
    QCOMPARE(leida.size(), QSize(61, 40));
    const QColor c = leida.pixelColor(30, 20);
    QVERIFY(qAbs(c.red() - 10) < 8 && qAbs(c.green() - 120) < 8 && qAbs(c.blue() - 240) < 8);
}

// Four employees: three entries, then their three exits, then one entry with its exit right
// behind. esperarFotos must report every file once, both the emp-named entry photos and the
// mark-named files they became. The folder must end up holding only the mark-named pairs.
void TstRegistrador::burstOfMarksFilesEveryPhoto()
{
    // Camera-sized frames, each employee's entry and exit of their own colour.
    const QColor entradas[] = {QColor(230, 20, 20), QColor(20, 230, 20), QColor(20, 20, 230), QColor(230, 230, 20)};
    const QColor salida(20, 230, 230);
    camara.activa = true;
    camara.frame = QImage(640, 480, QImage::Format_RGB888);
    QList<int> ids;
    for (const char* a : {"ARIAS", "BRAVO", "CANO", "DIAZ"}) ids << agregar(a, "PRUEBA");

    // Three entries, then their exits, without a pause.
    for (int i = 0; i < 3; ++i) {
        camara.frame.fill(entradas[i]);
        reg->RegistrarMarca(true, ids[i], ahora(), ahora());
    }
    camara.frame.fill(salida);
    QList<int> marcas;
    for (int i = 0; i < 3; ++i) marcas << reg->RegistrarMarca(false, ids[i], ahora(), ahora()).idMarca;
    // An exit marked right behind its entry, whose photo is still waiting.
    camara.frame.fill(entradas[3]);
    reg->RegistrarMarca(true, ids[3], ahora(), ahora());
    camara.frame.fill(salida);
    marcas << reg->RegistrarMarca(false, ids[3], ahora(), ahora()).idMarca;

    const auto f = reg->esperarFotos();
    QStringList esperadas, hechas;
    for (int m : marcas) esperadas << QString::number(m) + "e.jpg" << QString::number(m) + "s.jpg";
    for (int id : ids) hechas << "emp" + QString::number(id) + "e.jpg";
    hechas += esperadas;
    QCOMPARE(f.fallos, QStringList());
    // Compared as a set, since only which files were filed matters, and by count, so that none is
    // listed twice.
    QCOMPARE(QSet<QString>(f.archivos.begin(), f.archivos.end()), QSet<QString>(hechas.begin(), hechas.end()));
    QCOMPARE(f.archivos.size(), hechas.size());
    esperadas.sort();
    QCOMPARE(capturas(), esperadas); // no "empNe.jpg" left behind
    for (int i = 0; i < 4; ++i) {
        const QString n = rutaCapturas() + QString::number(marcas[i]);
        const QImage e = JpegCodec::decodificar(leer(n + "e.jpg"));
        const QImage s = JpegCodec::decodificar(leer(n + "s.jpg"));
        QCOMPARE(e.size(), QSize(640, 480));
        QCOMPARE(s.size(), QSize(640, 480));
        const QColor ce = e.pixelColor(320, 240), cs = s.pixelColor(320, 240);
        QVERIFY2(qAbs(ce.red() - entradas[i].red()) < 8 && qAbs(ce.green() - entradas[i].green()) < 8 &&
                     qAbs(ce.blue() - entradas[i].blue()) < 8,
                 qPrintable(ce.name()));
        QVERIFY2(cs.red() < 40 && cs.green() > 200 && cs.blue() > 200, qPrintable(cs.name()));
    }
}

// A file placed where the captures folder goes makes the photo write fail. The mark still commits,
// and its result carries no file failure, because the photo is filed after the mark.
void TstRegistrador::photoFailureIsToldAfterTheMark()
{
    // Without mailing the photo is the only file; the folder refuses it.
    const QString carpetaCaps = RutaPrograma + QLatin1String(kCarpetaCapturas);
    QVERIFY(QDir(carpetaCaps).removeRecursively());
    escribir(carpetaCaps, "no soy una carpeta");
    QStringList avisos;
    reg->setAlFallarArchivo([&](const QString& t) { avisos << t; });
    camara.activa = true;
    const int id = agregar("ZAMORA", "ZOE");
    const auto r = reg->RegistrarMarca(true, id, ahora(), ahora());
    QCOMPARE(r.marca.tipo, ResultadoMarca::Tipo::Entrada);
    QVERIFY(r.fallosArchivo.isEmpty());
    QCOMPARE(empleado(id)["uevento"].toInt(), 1); // the mark stands

    // Told through the event loop, with nobody waiting for the photo.
    QTRY_COMPARE(avisos.size(), 1);
    QVERIFY(avisos[0].startsWith(QStringLiteral("La marca quedó registrada, pero no se pudo guardar su foto:")));
    QVERIFY(avisos[0].contains(carpetaCaps));
    // The failed photo also appears in the failures of the next wait.
    QCOMPARE(reg->esperarFotos().fallos, QStringList{"emp" + QString::number(id) + "e.jpg"});

    // Once the folder works, a photo filed makes the next failure worth telling.
    QVERIFY(QFile::remove(carpetaCaps));
    reg->RegistrarMarca(false, id, ahora(), ahora());
    QCOMPARE(reg->esperarFotos().fallos, QStringList());
    QVERIFY(QDir(carpetaCaps).removeRecursively());
    escribir(carpetaCaps, "no soy una carpeta");
    reg->RegistrarMarca(true, id, ahora(), ahora());
    reg->esperarFotos();
    // Counted right after esperarFotos, with no QTRY: by the time the wait returns, the second
    // notice has been given.
    QCOMPARE(avisos.size(), 2);
}

// Three entries and one exit with 640x480 frames, then the recorder is destroyed while photos are
// still queued. Its destructor must finish each one whole, as the full-size decodes show.
void TstRegistrador::pendingPhotosAreFinishedAtTheEnd()
{
    camara.activa = true;
    camara.frame = QImage(640, 480, QImage::Format_RGB888);
    camara.frame.fill(QColor(90, 90, 90));
    QList<int> ids;
    for (const char* a : {"ESPINO", "FERRER", "GALVEZ"}) {
        ids << agregar(a, "PRUEBA");
        reg->RegistrarMarca(true, ids.constLast(), ahora(), ahora());
    }
    const int m = reg->RegistrarMarca(false, ids[0], ahora(), ahora()).idMarca;
    reg.reset(); // no wait: the recorder goes at once, as at the program's end
    QCOMPARE(capturas(),
             (QStringList{QString::number(m) + "e.jpg", QString::number(m) + "s.jpg",
                          "emp" + QString::number(ids[1]) + "e.jpg", "emp" + QString::number(ids[2]) + "e.jpg"}));
    for (const QString& n : capturas())
        QCOMPARE(JpegCodec::decodificar(leer(rutaCapturas() + n)).size(), QSize(640, 480));
}

// The file name comes from the clock, 10:30:15, while the text carries the mark's own time cut to
// minutes, 08:05. The text is Windows-1252 with CRLF line ends, where \xD1 is Ñ and \xC9 is É.
void TstRegistrador::mailFilesAndText()
{
    bEnviarXEmail = true;
    const int id = agregar("NUÑEZ", "JOSÉ");
    const TDateTime e = codificar(QDate(2024, 3, 5), QTime(8, 5, 59));
    auto r = reg->RegistrarMarca(true, id, e, e);
    QCOMPARE(capturas(), (QStringList{"20240305103015.jpg", "20240305103015.send"}));
    QFile send(rutaCapturas() + "20240305103015.send");
    QVERIFY(send.open(QIODevice::ReadOnly));
    // The last line: the mark's day and the journal's head once it was stored.
    auto cabeza = [] {
        Query q(dm->db, "SELECT hash FROM diario ORDER BY id_diario DESC LIMIT 1");
        q.abrir();
        return q.texto("hash").toLatin1();
    };
    QByteArray esperado = "Empleado: \tNU\xD1"
                          "EZ JOS\xC9\r\n"
                          "Evento:  \tMARCO ENTRADA\r\n"
                          "Fecha - Hora:\tmartes, 05-marzo-2024 - 08:05\r\n"
                          "Sello del registro:\t2024-03-05=" +
                          cabeza() + "\r\n";
    QCOMPARE(send.readAll(), esperado);
    // No camera: an empty photo, never an older frame of somebody else.
    QCOMPARE(QFileInfo(rutaCapturas() + "20240305103015.jpg").size(), 0);

    // The clock now reads 2024-03-06 00:01:02 while the exit is at 23:59 on the 5th. The file is
    // named by the clock, but the text and the seal's day follow the mark.
    reloj.fijar(codificar(QDate(2024, 3, 6), QTime(0, 1, 2)));
    camara.activa = true;
    const TDateTime s = codificar(QDate(2024, 3, 5), QTime(23, 59, 0));
    r = reg->RegistrarMarca(false, id, s, s);
    QFile send2(rutaCapturas() + "20240306000102.send");
    QVERIFY(send2.open(QIODevice::ReadOnly));
    QCOMPARE(send2.readAll(), QByteArray("Empleado: \tNU\xD1"
                                         "EZ JOS\xC9\r\n"
                                         "Evento:  \tMARCO SALIDA\r\n"
                                         "Fecha - Hora:\tmartes, 05-marzo-2024 - 23:59\r\n"
                                         "Sello del registro:\t2024-03-05=") +
                                  cabeza() + "\r\n");
    QVERIFY(JpegCodec::esJpeg([&] {
        QFile f(rutaCapturas() + "20240306000102.jpg");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }()));
    // Files are written under a .tmp name and then renamed, so no temporary may remain once the
    // mark returns.
    QVERIFY(!capturas().join(' ').contains(".tmp"));
}

void TstRegistrador::mailOffWritesNothing()
{
    // bEnviarXEmail is a global that init does not reset, so each mailing case sets it itself.
    bEnviarXEmail = false;
    const int id = agregar("OJEDA", "OLGA");
    reg->RegistrarMarca(true, id, ahora(), ahora());
    reg->RegistrarMarca(false, id, ahora(), ahora());
    QVERIFY(capturas().isEmpty());
}

// Names that collide within one second get _1, _2 in mark order: b's entry is _1 and a's exit is
// _2.
void TstRegistrador::twoMarksInOneSecondKeepBothMails()
{
    bEnviarXEmail = true;
    const int a = agregar("PARDO", "PIA");
    const int b = agregar("QUIROGA", "QUIM");
    reg->RegistrarMarca(true, a, ahora(), ahora());
    reg->RegistrarMarca(true, b, ahora(), ahora());
    reg->RegistrarMarca(false, a, ahora(), ahora());
    QCOMPARE(capturas(), (QStringList{"20240305103015.jpg", "20240305103015.send", "20240305103015_1.jpg",
                                      "20240305103015_1.send", "20240305103015_2.jpg", "20240305103015_2.send"}));
    QFile f(rutaCapturas() + "20240305103015_1.send");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("QUIROGA QUIM"));
}

// A trigger makes the insert into marcas fail, so the exit must roll back whole. The employee,
// cache, files and stored notification stay as they were before the call, and no transaction stays
// open.
void TstRegistrador::failedAppendLeavesNothingHalfDone()
{
    const TDateTime ent = codificar(QDate(2024, 3, 5), QTime(7, 0));
    const int id = agregar("RIOS", "RITA", 1, ent);
    camara.activa = true;
    bEnviarXEmail = true;
    prueba::triggerQueFalla(dm->db, "prueba_falla", "BEFORE INSERT ON marcas", "disco lleno");
    bool fallo = false;
    try {
        reg->RegistrarMarca(false, id, ahora(), ahora());
    } catch (const DbError& e) {
        fallo = true;
        QVERIFY(e.mensaje().contains(QStringLiteral("Los datos no cumplen una regla de la base de datos.")));
    }
    QVERIFY(fallo);
    QCOMPARE(empleado(id)["uevento"].toInt(), 1);
    QCOMPARE(empleado(id)["sal"].toDouble(), 0.0);
    QCOMPARE(cache[0].uevento, 1);
    QVERIFY(marcas().isEmpty());
    QVERIFY(capturas().isEmpty());
    QCOMPARE(avisosGuardados(), 0); // the notification falls with its mark
    QVERIFY(!dm->db.enTransaccion());

    // Once the fault is gone the same exit goes through.
    prueba::quitarTrigger(dm->db, "prueba_falla", "marcas");
    reg->RegistrarMarca(false, id, ahora(), ahora());
    QCOMPARE(marcas().size(), 1);
    QCOMPARE(empleado(id)["uevento"].toInt(), 0);
}

// An employee missing from the cache is read from the database and recorded, and the cache is not
// filled in. An id found nowhere throws DbError.
void TstRegistrador::employeeOutsideCacheIsRecorded()
{
    const int id = agregar("SOSA", "SARA");
    cache.clear(); // an inactive employee marked from the time mark editor
    reg->RegistrarMarca(true, id, ahora(), ahora());
    reg->RegistrarMarca(false, id, ahora(), ahora());
    QCOMPARE(marcas().size(), 1);
    QVERIFY(cache.isEmpty());
    bool fallo = false;
    try {
        reg->RegistrarMarca(true, 9999, ahora(), ahora());
    } catch (const DbError&) {
        fallo = true;
    }
    QVERIFY(fallo);
}

// € is 0x80 in Windows-1252. U+4E2D has no place in that code page and becomes ?.
void TstRegistrador::windows1252()
{
    QCOMPARE(codificarWindows1252(QStringLiteral("miércoles Ñ €\t")), QByteArray("mi\xE9rcoles \xD1 \x80\t"));
    // What the sender reads back; a character the code page lacks goes as '?'.
    QCOMPARE(decodificarWindows1252(QByteArray("mi\xE9rcoles \xD1 \x80\t")), QStringLiteral("miércoles Ñ €\t"));
    QCOMPARE(codificarWindows1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

// CRLF collapses to one space, and a lone CR or LF, a tab or U+2028 each become one space, so the
// name stays on its first line; "ROSA\r" ends as "ROSA ". textoNotificacion gives three lines, and
// the file adds the seal as a fourth, four CRLF in all.
void TstRegistrador::notificationKeepsItsThreeLines()
{
    // A name cannot forge lines of its own in the mailer's file.
    const QString texto = EntregaCorreo::textoNotificacion(
        QStringLiteral("PEREZ\r\nEvento:  \tMARCO SALIDA\nX\tY\u2028Z"), true, ahora());
    QCOMPARE(texto, QStringLiteral("Empleado: \tPEREZ Evento:   MARCO SALIDA X Y Z\r\n"
                                   "Evento:  \tMARCO ENTRADA\r\n"
                                   "Fecha - Hora:\tmartes, 05-marzo-2024 - 10:30\r\n"));

    bEnviarXEmail = true;
    const int id = agregar("RUIZ\nEvento:  \tMARCO SALIDA", "ROSA\r");
    reg->RegistrarMarca(true, id, ahora(), ahora());
    const QByteArray b = leer(rutaCapturas() + "20240305103015.send");
    QCOMPARE(b.count('\n'), 4);
    QCOMPARE(b.count("\r\n"), 4);
    QVERIFY(b.startsWith("Empleado: \tRUIZ Evento:   MARCO SALIDA ROSA \r\nEvento:  \tMARCO ENTRADA\r\n"));
    // The fourth line: the journal's head once the mark was stored, as verificar --sello takes it.
    Query q(dm->db, "SELECT hash FROM diario ORDER BY id_diario DESC LIMIT 1");
    q.abrir();
    QVERIFY(b.endsWith("\r\nSello del registro:\t2024-03-05=" + q.texto("hash").toLatin1() + "\r\n"));
}

// In Qt's flags, 0x7755 sets rwx for owner and user and r-x for group and others. The recorder
// then writes every file as 0600.
void TstRegistrador::handOffFilesAreOwnerOnly()
{
    // The folder made by somebody else with the usual 0755 is narrowed too.
    QVERIFY(QFile::setPermissions(rutaCapturas(), QFileDevice::Permissions(0x7755)));
    reg = std::make_unique<RegistradorMarcas>(dm->db, camara, reloj, cache);
    QCOMPARE(modo(rutaCapturas()), 0700);

    bEnviarXEmail = true;
    camara.activa = true;
    const int id = agregar("SALAS", "SOL");
    reg->RegistrarMarca(true, id, ahora(), ahora());
    reg->RegistrarMarca(false, id, ahora(), ahora());
    reg->esperarFotos();
    QCOMPARE(capturas().size(), 6); // 1e, 1s, and two mails
    for (const QString& n : capturas()) QCOMPARE(modo(rutaCapturas() + n), 0600);

    // A folder that is gone is made owner-only.
    QVERIFY(QDir(rutaCapturas()).removeRecursively());
    reg->RegistrarMarca(true, id, ahora(), ahora());
    reg->esperarFotos();
    QCOMPARE(modo(rutaCapturas()), 0700);
    // After the folder is made again: emp<id>e.jpg plus the entry's mail photo and text.
    QCOMPARE(capturas().size(), 3);
}

void TstRegistrador::fullDiskPublishesNoNotification()
{
    // The notification's temporary file lands on a full disk.
    bEnviarXEmail = true;
    const QString temporal = rutaCapturas() + ".20240305103015.send.tmp";
    // A symlink to /dev/full under the temporary name makes every write to it fail for lack of
    // space.
    QVERIFY(QFile::link("/dev/full", temporal));
    QStringList avisos;
    reg->setAlFallarArchivo([&](const QString& t) { avisos << t; });
    const int id = agregar("TORRES", "TEO");
    const auto r = reg->RegistrarMarca(true, id, ahora(), ahora());
    QCOMPARE(empleado(id)["uevento"].toInt(), 1); // the mark stands
    QVERIFY(!QFileInfo::exists(rutaCapturas() + "20240305103015.send"));
    // The final name must not be a link either, so the failed temporary was not renamed into
    // place.
    QVERIFY(!QFileInfo(rutaCapturas() + "20240305103015.send").isSymLink());
    QCOMPARE(r.fallosArchivo, QStringList{"20240305103015.send"});
    QCOMPARE(avisos.size(), 1);
    QVERIFY(avisos[0].contains(QStringLiteral("no se pudo dejar su aviso de correo")));
    // The notification stays pending, in memory and in avisosCorreo, until a retry publishes it.
    QCOMPARE(reg->avisosPendientes(), 1);
    QCOMPARE(avisosGuardados(), 1); // kept with the mark, not only in memory

    // Space again: the retry publishes the whole notification.
    QVERIFY(!QFileInfo::exists(temporal) || QFile::remove(temporal));
    // reintentarAvisos returns how many notifications remain pending. A success adds no notice.
    QCOMPARE(reg->reintentarAvisos(), 0);
    QCOMPARE(avisosGuardados(), 0);
    QVERIFY(leer(rutaCapturas() + "20240305103015.send").startsWith("Empleado: \tTORRES TEO\r\n"));
    QCOMPARE(avisos.size(), 1);
}

// Two marks one second apart, with the folder replaced by a file. Both notifications and both
// photos fail, yet only one notice is given until a later success. Each retry while the fault
// lasts still leaves two pending.
void TstRegistrador::unwritableFolderIsToldOnceAndRetried()
{
    // A file where the captures folder should be refuses every write, even to root.
    const QString carpetaCaps = RutaPrograma + QLatin1String(kCarpetaCapturas);
    QVERIFY(QDir(carpetaCaps).removeRecursively());
    escribir(carpetaCaps, "no soy una carpeta");
    QStringList avisos;
    reg->setAlFallarArchivo([&](const QString& t) { avisos << t; });
    bEnviarXEmail = true;
    camara.activa = true;
    const int a = agregar("VERA", "VITO");
    const int b = agregar("WONG", "WEN");
    const auto ra = reg->RegistrarMarca(true, a, ahora(), ahora());
    // TDateTime counts days, so 1/86400 is one second; the second mark's files are named
    // 20240305103016.
    reloj.avanzar(1.0 / 86400);
    reg->RegistrarMarca(true, b, ahora(), ahora());
    QCOMPARE(empleado(a)["uevento"].toInt(), 1);
    QCOMPARE(empleado(b)["uevento"].toInt(), 1);
    QCOMPARE(ra.fallosArchivo, QStringList{"20240305103015.send"});
    QCOMPARE(avisos.size(), 1); // told once, not at every mark
    QVERIFY(avisos[0].contains(carpetaCaps));
    // Both entry photos failed too, told no more than the notifications.
    QCOMPARE(reg->esperarFotos().fallos,
             (QStringList{"emp" + QString::number(a) + "e.jpg", "emp" + QString::number(b) + "e.jpg"}));
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(reg->avisosPendientes(), 2);
    QCOMPARE(reg->reintentarAvisos(), 2);
    QCOMPARE(avisos.size(), 1);

    // The folder is back: both notifications go out, oldest first, owner-only.
    QVERIFY(QFile::remove(carpetaCaps));
    // Retried oldest first: the folder is made again as 0700, and each notification is published
    // under its own mark's time.
    QCOMPARE(reg->reintentarAvisos(), 0);
    QCOMPARE(modo(carpetaCaps), 0700);
    QCOMPARE(capturas(),
             (QStringList{"20240305103015.jpg", "20240305103015.send", "20240305103016.jpg", "20240305103016.send"}));
    QVERIFY(leer(rutaCapturas() + "20240305103015.send").contains("VERA VITO"));
    QVERIFY(leer(rutaCapturas() + "20240305103016.send").contains("WONG WEN"));
    QVERIFY(JpegCodec::esJpeg(leer(rutaCapturas() + "20240305103016.jpg")));
    for (const QString& n : capturas()) QCOMPARE(modo(rutaCapturas() + n), 0600);

    // A new failure later is told again.
    QVERIFY(QDir(carpetaCaps).removeRecursively());
    escribir(carpetaCaps, "");
    // The exit is recorded despite the new failure, and the notice count rises to 2.
    reg->RegistrarMarca(false, a, ahora(), ahora());
    QCOMPARE(avisos.size(), 2);
    QCOMPARE(marcas().size(), 1);
}

// Files as an interrupted write leaves them. Building the recorder must finish what is complete
// and remove the rest. A complete temporary is published, with an empty photo when it had none
// (16), while a cut temporary or a cut published notification goes with its photo (17, 21). A
// photo with no notification, and photo temporaries, are removed; mark and employee photos stay.
void TstRegistrador::leftoversOfAnInterruptedHandOff()
{
    const QString dir = rutaCapturas();
    const QByteArray completo = "Empleado: \tUGARTE ULISES\r\nEvento:  \tMARCO ENTRADA\r\n"
                                "Fecha - Hora:\tmartes, 05-marzo-2024 - 10:30\r\n";
    // cut after the commit, before the rename
    escribir(dir + ".20240305103015.send.tmp", completo);
    escribir(dir + "20240305103015.jpg", "foto");
    // the same, before its photo was in place
    escribir(dir + ".20240305103016.send.tmp", completo);
    // cut halfway through the notification
    escribir(dir + ".20240305103017.send.tmp", completo.left(40));
    escribir(dir + "20240305103017.jpg", "foto");
    // cut between the photo and the notification, and inside a photo
    escribir(dir + "20240305103018_1.jpg", "foto");
    escribir(dir + ".20240305103019.jpg.tmp", "fo");
    escribir(dir + ".7s.jpg.tmp", "fo");
    // published, but cut short by a power cut
    escribir(dir + "20240305103021.send", completo.left(30));
    escribir(dir + "20240305103021.jpg", "foto");
    // what is left alone: a published notification, the marks' photos
    escribir(dir + "20240305103020.send", completo);
    escribir(dir + "20240305103020.jpg", "foto");
    for (const char* n : {"7e.jpg", "7s.jpg", "emp3e.jpg"}) escribir(dir + n, "foto");

    reg = std::make_unique<RegistradorMarcas>(dm->db, camara, reloj, cache);
    QCOMPARE(capturas(),
             (QStringList{"20240305103015.jpg", "20240305103015.send", "20240305103016.jpg", "20240305103016.send",
                          "20240305103020.jpg", "20240305103020.send", "7e.jpg", "7s.jpg", "emp3e.jpg"}));
    // Counting hidden files as well shows that no temporary survived: the same nine.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 9);
    QCOMPARE(leer(dir + "20240305103015.send"), completo);
    QCOMPARE(leer(dir + "20240305103015.jpg"), QByteArray("foto"));
    QCOMPARE(leer(dir + "20240305103016.send"), completo);
    QCOMPARE(QFileInfo(dir + "20240305103016.jpg").size(), 0);
}

// Needs root to mount a 64 KB tmpfs on the captures folder. The scope guard unmounts it lazily
// however the case ends.
void TstRegistrador::notificationOutlivesAKillOnAFullDisk()
{
    // The captures folder on a small filesystem of its own, filled up.
    const QString caps = RutaPrograma + QLatin1String(kCarpetaCapturas);
    if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k,mode=0700", "tmpfs", caps}) != 0)
        QSKIP("No se pudo montar un tmpfs para la carpeta de capturas (hace falta ser root).");
    const auto desmontar = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {"-l", caps}); });
    {
        QFile relleno(caps + "/relleno");
        QVERIFY(relleno.open(QIODevice::WriteOnly));
        const QByteArray bloque(4096, 'x');
        // Writes 4 KB blocks until a write or flush falls short, which leaves the tmpfs full.
        while (relleno.write(bloque) == bloque.size() && relleno.flush()) {}
    }
    const int id = agregar("ZAPATA", "ZOE");
    // The parent's recorder goes, so only the child's recorder writes while the kill happens.
    reg.reset();

    // A terminal of its own marks, is told the notification will be retried,
    // and is killed before space returns.
    QProcess terminal;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // TAVIX_TERMINAL_HIJA makes initMain run terminalHija instead of the tests, in the same
    // program folder and for this employee.
    env.insert("TAVIX_TERMINAL_HIJA", RutaPrograma);
    env.insert("TAVIX_EMPLEADO", QString::number(id));
    terminal.setProcessEnvironment(env);
    terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    terminal.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(terminal.waitForStarted());
    QByteArray salida;
    while (!salida.contains('\n') && terminal.waitForReadyRead(30000)) salida += terminal.readAll();
    // The read stops at the first newline, each wait lasting up to 30 s. The child prints its
    // pending count after marking: 1, since the notification could not be written.
    QCOMPARE(salida.trimmed(), QByteArray("pendientes 1"));
    ::kill(static_cast<pid_t>(terminal.processId()), SIGKILL);
    QVERIFY(terminal.waitForFinished());
    QCOMPARE(empleado(id)["uevento"].toInt(), 1);
    QVERIFY(!QFileInfo::exists(rutaCapturas() + "20240305103015.send"));

    // Space again; the terminal starts: exactly one notification for that mark.
    QVERIFY(QFile::remove(caps + "/relleno"));
    // After space returns, a new recorder publishes the notification the killed terminal stored
    // with its mark, so none stays pending or stored.
    reg = std::make_unique<RegistradorMarcas>(dm->db, camara, reloj, cache);
    QCOMPARE(reg->avisosPendientes(), 0);
    QStringList avisos = QDir(caps).entryList({"*.send"}, QDir::Files);
    QCOMPARE(avisos, QStringList{"20240305103015.send"});
    QVERIFY(leer(rutaCapturas() + avisos[0]).startsWith("Empleado: \tZAPATA ZOE\r\nEvento:  \tMARCO ENTRADA\r\n"));
    QVERIFY(JpegCodec::esJpeg(leer(rutaCapturas() + "20240305103015.jpg")));
    QCOMPARE(avisosGuardados(), 0);

    // Mailed and removed by the mailer: a later start does not publish it again.
    QVERIFY(QFile::remove(rutaCapturas() + avisos[0]));
    reg = std::make_unique<RegistradorMarcas>(dm->db, camara, reloj, cache);
    QCOMPARE(QDir(caps).entryList({"*.send"}, QDir::Files), QStringList());
}

namespace prueba {

// The terminal killed by notificationOutlivesAKillOnAFullDisk: marks the
// entry of $TAVIX_EMPLEADO with the camera on and mailing on, says how many
// notifications wait, and waits to be killed.
int terminalHija()
{
    // Set up like the terminal: the parent's program folder, default settings, mailing on and the
    // database in data.data opened with ClaveBaseDatos. The camera and a clock fixed at ahora()
    // give the file names the parent checks for.
    RutaPrograma = qEnvironmentVariable("TAVIX_TERMINAL_HIJA");
    valoresPorDefecto();
    bEnviarXEmail = true;
    Tdm datos(RutaPrograma + QStringLiteral("data.data"), ClaveBaseDatos);
    CamaraFalsa camara;
    camara.activa = true;
    camara.frame = QImage(64, 48, QImage::Format_RGB888);
    camara.frame.fill(QColor(10, 120, 200));
    RelojFijo reloj;
    reloj.fijar(ahora());
    QList<TEmpDetRec> cache;
    RegistradorMarcas reg(datos.db, camara, reloj, cache);
    const int id = qEnvironmentVariableIntValue("TAVIX_EMPLEADO");
    reg.RegistrarMarca(true, id, ahora(), ahora());
    // Flushed at once, because the parent waits for this line before killing.
    std::printf("pendientes %d\n", reg.avisosPendientes());
    std::fflush(stdout);
    // Never returns; the process ends only with the parent's SIGKILL.
    for (;;) QThread::sleep(1);
}

} // namespace prueba

// QTEST_MAIN runs this before the test application exists. Without the variable it returns and the
// tests run; with it, the process builds its own application and exits with terminalHija's result,
// never reaching the tests.
void TstRegistrador::initMain()
{
    if (!qEnvironmentVariableIsSet("TAVIX_TERMINAL_HIJA")) return;
    int argc = 1;
    char nombre[] = "terminal";
    char* argv[] = {nombre, nullptr};
    QCoreApplication app(argc, argv);
    std::exit(prueba::terminalHija());
}

QTEST_MAIN(TstRegistrador)
#include "tst_registrador.moc"
