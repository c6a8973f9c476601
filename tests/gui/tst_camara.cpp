// The GStreamer camera end to end with test sources (videotestsrc): which
// device runs, what the terminal's corner shows, the snapshots the recorder
// files, a device that cannot start, a stream that ends while running, the
// letter-boxed preview and the screen-saver inhibition over D-Bus.
#include "terminal/CamaraGst.h"
#include "shared/Compartido.h"
#include "controls/JpegCodec.h"
#include "data/Query.h"
#include "shared/Reloj.h"
#include "terminal/InhibidorSalvapantallas.h"
#include "terminal/PantallaCamara.h"
#include "terminal/Sonidos.h"
#include "data/Tdm.h"
#include "kit/TerminalDePrueba.h"
#include "kit/TestSupport.h"
#include "terminal/RegistradorMarcas.h"
#include "terminal/TfrmMain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace FechaHora;

namespace {

// Device names used in dispositivos(); each test picks one by assigning it to sCamara before
// crear().
const QString kRoja = QStringLiteral("Cámara rota");
const QString kBreve = QStringLiteral("Cámara breve");
const QString kOcupada = QStringLiteral("Cámara ocupada");

// Two devices of one name (red first, then blue), one whose pipeline cannot
// start, one whose stream ends after three frames, one that starts but fails
// on its streaming thread before any frame (like a webcam busy elsewhere). The odd width pads every
// RGB row (322 x 3 = 966 bytes, 968 with padding).
QList<CamaraGst::DispositivoExtra> dispositivos()
{
    // Order matters here: the two entries named kNombrePrueba are red first, then blue. A red
    // frame therefore proves that the first match was opened.
    return {
        {CamaraGst::kNombrePrueba,
         "videotestsrc is-live=true pattern=red ! video/x-raw,width=322,height=242,framerate=15/1"},
        {CamaraGst::kNombrePrueba,
         "videotestsrc is-live=true pattern=blue ! video/x-raw,width=322,height=242,framerate=15/1"},
        {kRoja, "filesrc location=/no/existe/camara"},
        {kBreve, "videotestsrc is-live=true num-buffers=3 pattern=green ! video/x-raw,width=160,height=120"},
        {kOcupada, "multifilesrc location=/no/existe/camara%05d.raw"},
    };
}

// Loose bounds rather than exact equality, so pixels that went through JPEG compression or preview
// scaling still count as red.
bool rojo(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// A stand-in for the desktop's screen saver service.
class SalvapantallasFalso : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // One "application|reason" entry per Inhibit call and one cookie per UnInhibit call, in call
    // order, so the tests can count calls and match cookies.
    QStringList inhibidos;
    QList<uint> liberados;

public slots:
    // Always answers with cookie 42, which the tests expect the inhibitor to keep and later hand
    // back to UnInhibit.
    uint Inhibit(const QString& aplicacion, const QString& motivo)
    {
        inhibidos << aplicacion + QLatin1Char('|') + motivo;
        return 42;
    }
    void UnInhibit(uint cookie) { liberados << cookie; }
};

} // namespace

// init() and cleanup() rebuild the data base, the camera and the window around each test, so no
// pipeline or setting carries over.
class TstCamara : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noCameraShowsTheLogo_data();
    void noCameraShowsTheLogo();
    void firstDeviceOfTheNameRunsInThePreview();
    void deviceThatCannotStartMeansNoCamera_data();
    void deviceThatCannotStartMeansNoCamera();
    void marksFileSnapshotsOfTheFrameSize();
    void restartWithNingunaStopsThePreview();
    void streamEndingWhileRunningKeepsTheLastFrame();
    void previewIsLetterBoxed();
    void screenSaverInhibitedOverDBus();

private:
    TfrmMain* crear();
    bool corner(bool camara);
    int agregarEmpleado();
    QStringList fotos() const;

    // Owns the test data base; carpeta points into it and is valid only while base lives.
    std::unique_ptr<prueba::BasePrueba> base;
    prueba::CarpetaPrograma* carpeta = nullptr;
    // Built in init() before the window, which receives a pointer to it through
    // terminal.dependencias().
    std::unique_ptr<CamaraGst> camara;
    std::unique_ptr<TfrmMain> ventana;
    prueba::TerminalDePrueba terminal;
    // A reference into the terminal's clock, so pinning it in init() fixes the time the window
    // stamps on marks.
    RelojFijo& reloj = terminal.reloj;
};

void TstCamara::init()
{
    base = std::make_unique<prueba::BasePrueba>();
    carpeta = &base->carpeta();
    // fotos() and the snapshot checks read this folder.
    QDir().mkpath(rutaCapturas());
    // Pinned so every mark in a test gets a known, repeatable time.
    reloj.fijar(codificar(QDate(2024, 3, 5), QTime(8, 0, 0)));
    camara = std::make_unique<CamaraGst>(dispositivos());
}

void TstCamara::cleanup()
{
    // The window was handed the camera pointer and is connected to its signal, so it goes first;
    // the camera then goes before the data base.
    ventana.reset();
    camara.reset();
    base.reset();
    // sCamara is shared state outside the fixture, so it is emptied for the next test.
    sCamara.clear();
}

TfrmMain* TstCamara::crear()
{
    ventana = std::make_unique<TfrmMain>(terminal.dependencias(camara.get()));
    // As the program wires it.
    TfrmMain* v = ventana.get();
    // A failed start is answered by running IniciarCamara again on the window.
    connect(camara.get(), &CamaraGst::arranqueFallido, v, [v] { v->IniciarCamara(); });
    // Started after the connection, so a failure reported during start-up reaches the handler.
    ventana->IniciarTerminal();
    return ventana.get();
}

// True when the corner shows what `camara` says: the preview and not the
// logo, or the other way round.
bool TstCamara::corner(bool conCamara)
{
    auto* pantalla = ventana->findChild<QWidget*>("pnlPantalla");
    auto* logo = ventana->findChild<QLabel*>("imgLogotipo");
    // Both widgets must exist. With conCamara true, pnlPantalla must be visible and imgLogotipo
    // hidden; with false, the reverse.
    return pantalla && logo && pantalla->isHidden() == !conCamara && logo->isHidden() == conCamara;
}

int TstCamara::agregarEmpleado()
{
    // Returns the id_emp of an active employee for the mark tests.
    return prueba::agregar(
        *dm, "empleados",
        {{"apellidos", "BRAVO"}, {"nombres", "BEATRIZ"}, {"pin", "2468"}, {"uevento", -1}, {"activo", true}}, "id_emp");
}

// Sorted by name, so the entry photo "<id>e.jpg" always comes before the exit photo "<id>s.jpg".
QStringList TstCamara::fotos() const { return QDir(rutaCapturas()).entryList({"*.jpg"}, QDir::Files, QDir::Name); }

// ---------------------------------------------------------------------------

void TstCamara::noCameraShowsTheLogo_data()
{
    QTest::addColumn<QString>("ajuste");
    // Each row is a setting that must leave the corner showing the logo without counting as a
    // failed start.
    QTest::newRow("empty (the default)") << QString();
    QTest::newRow("< Ninguna >") << QString(kSinCamara);
    QTest::newRow("a device not present") << QStringLiteral("Webcam USB");
    QTest::newRow("letter case differs") << QStringLiteral("cámara de prueba");
}

void TstCamara::noCameraShowsTheLogo()
{
    QFETCH(QString, ajuste);
    sCamara = ajuste;
    crear();
    QVERIFY(!camara->CamaraActiva());
    QVERIFY(!camara->enMarcha());
    // -1 means no device was chosen.
    QCOMPARE(camara->IndiceCamara(), -1);
    QVERIFY(corner(false));
    // Not a failure: the running setting stays as it was.
    QCOMPARE(sCamara, ajuste);
    // With no preview, the screen saver is not held off.
    QVERIFY(!camara->inhibidor().inhibido());
}

void TstCamara::firstDeviceOfTheNameRunsInThePreview()
{
    QCOMPARE(camara->nombresDispositivos().count(CamaraGst::kNombrePrueba), 2);
    sCamara = CamaraGst::kNombrePrueba;
    crear();
    QVERIFY(camara->CamaraActiva());
    QVERIFY(camara->enMarcha());
    // indexOf gives the first of the two equal names, so the chosen device is the red one.
    QCOMPARE(camara->IndiceCamara(), camara->nombresDispositivos().indexOf(CamaraGst::kNombrePrueba));
    QVERIFY(corner(true));
    QVERIFY(camara->inhibidor().inhibido());

    // Frames reach the snapshot buffer and the preview inside pnlPantalla.
    QTRY_VERIFY(!camara->capturarFrame().isNull());
    const QImage frame = camara->capturarFrame();
    QCOMPARE(frame.format(), QImage::Format_RGB888);
    QCOMPARE(frame.size(), QSize(322, 242));
    // Red: the first of the two, and every row read at its real stride.
    for (int y : {0, 1, 2, 120, 241}) QVERIFY2(rojo(frame.pixelColor(321, y)), qPrintable(QString::number(y)));
    PantallaCamara* pantalla = camara->pantalla();
    QVERIFY(pantalla);
    QCOMPARE(pantalla->parentWidget(), ventana->findChild<QWidget*>("pnlPantalla"));
    // The preview has a fixed size of 243 x 180, whatever the 322 x 242 frame size.
    QCOMPARE(pantalla->size(), QSize(243, 180));
    QTRY_VERIFY(!pantalla->frame().isNull());
}

void TstCamara::deviceThatCannotStartMeansNoCamera_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::newRow("fails to start") << kRoja;
    QTest::newRow("fails before its first frame") << kOcupada;
}

void TstCamara::deviceThatCannotStartMeansNoCamera()
{
    QFETCH(QString, nombre);
    // Config.ini names the device too, so the test can check below that the failure changes only
    // the running setting.
    carpeta->escribirConfig(QStringLiteral("[General]\r\nsCamara=") + nombre + QStringLiteral("\r\n"));
    // The bytes are read before the start so they can be compared after the failure.
    const QByteArray config = [&] {
        QFile f(carpeta->archivo("Config.ini"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const int id = agregarEmpleado();
    sCamara = nombre;
    auto* v = crear();
    // Polled because a device that fails on its streaming thread reports it after crear() returns.
    QTRY_COMPARE(sCamara, QString(kSinCamara));
    QTRY_VERIFY(corner(false));
    QVERIFY(!camara->CamaraActiva());
    QCOMPARE(camara->IndiceCamara(), -1);
    QVERIFY(!camara->enMarcha());
    QVERIFY(!camara->inhibidor().inhibido());
    QFile f(carpeta->archivo("Config.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The fallback to kSinCamara is not written back to the file.
    QCOMPARE(f.readAll(), config);

    v->RegistrarMarca(true, id, reloj.ahora(), reloj.ahora());
    v->RegistrarMarca(false, id, reloj.ahora() + 0.1, reloj.ahora() + 0.1);
    // Waits for pending snapshot writes, so an empty list means no photo was filed, not that none
    // was written yet.
    v->registrador().esperarFotos();
    QCOMPARE(fotos(), QStringList());

    // The preferences set it again: it is looked for once more (and fails
    // the same way).
    sCamara = nombre;
    v->IniciarCamara();
    QTRY_COMPARE(sCamara, QString(kSinCamara));
    QTRY_VERIFY(corner(false));
}

void TstCamara::marksFileSnapshotsOfTheFrameSize()
{
    const int id = agregarEmpleado();
    sCamara = CamaraGst::kNombrePrueba;
    auto* v = crear();
    // Marks are taken only once a frame exists, so the snapshots have a picture to file.
    QTRY_VERIFY(!camara->capturarFrame().isNull());
    const TDateTime t = reloj.ahora();
    v->RegistrarMarca(true, id, t, t);
    v->RegistrarMarca(false, id, t + 0.25, t + 0.25);
    v->registrador().esperarFotos();

    Query m(dm->db, "SELECT * FROM marcas");
    m.abrir();
    // The entry and exit of one employee end up in a single marcas row. Both photos are named
    // after its id_marca, with e or s.
    QCOMPARE(m.cantidad(), 1);
    const QString n = QString::number(m.entero("id_marca"));
    QCOMPARE(fotos(), QStringList({n + "e.jpg", n + "s.jpg"}));
    for (const QString& nombre : fotos()) {
        QFile f(rutaCapturas() + nombre);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QImage foto = JpegCodec::decodificar(f.readAll());
        QVERIFY2(!foto.isNull(), qPrintable(nombre));
        // Snapshots keep the full frame size, not the 243 x 180 preview size.
        QCOMPARE(foto.size(), QSize(322, 242));
        for (const QPoint p : {QPoint(4, 4), QPoint(317, 1), QPoint(160, 121), QPoint(317, 237)})
            QVERIFY2(rojo(foto.pixelColor(p)), qPrintable(nombre));
    }
}

void TstCamara::restartWithNingunaStopsThePreview()
{
    sCamara = CamaraGst::kNombrePrueba;
    auto* v = crear();
    // frames() counts the frames received; more than zero means the stream is flowing.
    QTRY_VERIFY(camara->frames() > 0);
    QVERIFY(corner(true));

    sCamara = QString(kSinCamara);
    v->IniciarCamara();
    QVERIFY(!camara->CamaraActiva());
    QVERIFY(!camara->enMarcha());
    QVERIFY(corner(false));
    // Stopping also empties the snapshot buffer, so capturarFrame() returns a null image.
    QVERIFY(camara->capturarFrame().isNull());
    QVERIFY(!camara->inhibidor().inhibido());

    // And back on.
    sCamara = CamaraGst::kNombrePrueba;
    v->IniciarCamara();
    // CamaraActiva is true right after IniciarCamara, before any frame comes.
    QVERIFY(camara->CamaraActiva());
    QVERIFY(corner(true));
    QTRY_VERIFY(!camara->capturarFrame().isNull());
}

void TstCamara::streamEndingWhileRunningKeepsTheLastFrame()
{
    // As when the webcam is unplugged: the stream stops under the terminal.
    const int id = agregarEmpleado();
    sCamara = kBreve;
    auto* v = crear();
    // num-buffers=3 ends the stream after three frames, so enMarcha drops on its own while
    // CamaraActiva stays true.
    QTRY_VERIFY(!camara->enMarcha());
    QCOMPARE(camara->frames(), 3);
    QVERIFY(camara->CamaraActiva());
    QVERIFY(corner(true));
    // The inhibition ends with the stream, even though the corner still shows the preview.
    QVERIFY(!camara->inhibidor().inhibido());

    v->RegistrarMarca(true, id, reloj.ahora(), reloj.ahora());
    v->RegistrarMarca(false, id, reloj.ahora() + 0.1, reloj.ahora() + 0.1);
    v->registrador().esperarFotos();
    QCOMPARE(fotos().size(), 2);
    QFile f(rutaCapturas() + fotos().constLast());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The snapshot comes from the last kept frame, at the device's 160 x 120.
    QCOMPARE(JpegCodec::decodificar(f.readAll()).size(), QSize(160, 120));
    // Unlike after a failed start, the setting is kept.
    QCOMPARE(sCamara, kBreve);
}

void TstCamara::previewIsLetterBoxed()
{
    PantallaCamara pantalla;
    QCOMPARE(pantalla.size(), QSize(243, 180));
    const QImage negro = pantalla.grab().toImage();
    // Before any frame arrives, the whole widget is black.
    QCOMPARE(negro.pixelColor(121, 90), QColor(Qt::black));

    // 16:9 gives bars above and below: 243 x 136 (243 x 9 / 16 = 136.7)
    // leaves 44 rows, 22 on each side.
    QImage ancha(320, 180, QImage::Format_RGB888);
    ancha.fill(Qt::red);
    pantalla.mostrar(ancha);
    QImage vista = pantalla.grab().toImage();
    QCOMPARE(vista.pixelColor(121, 10), QColor(Qt::black));
    QCOMPARE(vista.pixelColor(121, 170), QColor(Qt::black));
    QVERIFY(rojo(vista.pixelColor(121, 90)));
    // Column 2 at row 30 is red because the wide picture fills the full 243-pixel width.
    QVERIFY(rojo(vista.pixelColor(2, 30)));
    QCOMPARE(PantallaCamara::rectImagen(ancha.size(), pantalla.rect()), QRect(0, 22, 243, 136));

    // A tall picture gets bars left and right: 90 x 180 stays 90 wide.
    QImage alta(45, 90, QImage::Format_RGB888);
    alta.fill(Qt::red);
    pantalla.mostrar(alta);
    vista = pantalla.grab().toImage();
    // The 90-wide picture starts at x = (243 - 90) / 2 = 76.5, kept as 76, so columns 40 and 200
    // fall in the bars.
    QCOMPARE(vista.pixelColor(40, 90), QColor(Qt::black));
    QCOMPARE(vista.pixelColor(200, 90), QColor(Qt::black));
    // A tall picture fills all 180 rows, so row 2 is already red.
    QVERIFY(rojo(vista.pixelColor(121, 2)));
    QCOMPARE(PantallaCamara::rectImagen(alta.size(), pantalla.rect()), QRect(76, 0, 90, 180));

    // limpiar() goes back to the empty, all-black view.
    pantalla.limpiar();
    QCOMPARE(pantalla.grab().toImage().pixelColor(121, 90), QColor(Qt::black));
}

void TstCamara::screenSaverInhibitedOverDBus()
{
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed");
    QProcess bus;
    // A private session bus. --nofork keeps the daemon a child that kill() can end, and
    // --print-address=1 writes its address on standard output.
    bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    QVERIFY(bus.waitForStarted());
    QTRY_VERIFY(bus.canReadLine());
    // The first output line is the bus address that the inhibitors and the service connect to.
    const QString direccion = QString::fromUtf8(bus.readLine()).trimmed();

    {
        // A bus without the service: asked for, never granted, no harm.
        InhibidorSalvapantallas sinServicio(direccion);
        sinServicio.inhibir();
        // inhibido() tracks the request, not the grant; with no service no cookie comes back, so
        // it stays 0.
        QVERIFY(sinServicio.inhibido());
        sinServicio.liberar();
        QVERIFY(!sinServicio.inhibido());
        QCOMPARE(sinServicio.cookie(), 0u);
    }

    // Declared outside the block so it outlives both the registration and the connection closed
    // below.
    SalvapantallasFalso falso;
    {
        // A named connection, so disconnectFromBus can close it after the QDBusConnection object
        // goes out of scope.
        QDBusConnection servicio = QDBusConnection::connectToBus(direccion, "tst-salvapantallas");
        QVERIFY(servicio.isConnected());
        // ExportAllSlots makes Inhibit and UnInhibit callable at kRuta.
        QVERIFY(servicio.registerObject(InhibidorSalvapantallas::kRuta, &falso, QDBusConnection::ExportAllSlots));
        QVERIFY(servicio.registerService(InhibidorSalvapantallas::kServicio));

        InhibidorSalvapantallas inhibidor(direccion);
        inhibidor.inhibir();
        inhibidor.inhibir(); // once is enough
        // The reply is asynchronous, so the cookie is polled.
        QTRY_COMPARE(inhibidor.cookie(), 42u);
        // Two inhibir() calls gave a single Inhibit call, carrying the application and the reason.
        QCOMPARE(falso.inhibidos, QStringList{QStringLiteral("Tavix|Vista de la cámara")});
        inhibidor.liberar();
        QTRY_COMPARE(falso.liberados, QList<uint>{42});

        // Released before the answer came: given back as soon as it comes.
        inhibidor.inhibir();
        inhibidor.liberar();
        // The late cookie is released as soon as it arrives, so 42 appears a second time.
        QTRY_COMPARE(falso.liberados, QList<uint>({42, 42}));
        // The second cycle did make a new Inhibit call.
        QCOMPARE(falso.inhibidos.size(), 2);
    }
    QDBusConnection::disconnectFromBus("tst-salvapantallas");
    // The daemon is ended and reaped, so no process outlives the test.
    bus.kill();
    bus.waitForFinished();
}

QTEST_MAIN(TstCamara)
#include "tst_camara.moc"
