// The terminal window, headless: its layout, keys and buttons, marking
// through the recorder, the blink and sounds, the list and the last event,
// skins, rotating messages, clock, logo, menu, window mode and closing.
#include "terminal/Camara.h"
#include "shared/Compartido.h"
#include "controls/JpegCodec.h"
#include "kit/MensajesGuion.h"
#include "data/Query.h"
#include "shared/Reloj.h"
#include "terminal/Sonidos.h"
#include "controls/TBitmapButton.h"
#include "data/Tdm.h"
#include "kit/TerminalDePrueba.h"
#include "kit/TestSupport.h"
#include "terminal/Piel.h"
#include "terminal/TfrmMain.h"
#include "controls/TitLabel.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <cmath>

using namespace FechaHora;

namespace {

using prueba::CamaraFalsa;
using prueba::SonidosFalsos;

// What the fake camera sees: a small dark green frame.
QImage frameVerde()
{
    // The fake camera returns this 32×24 frame for any photo the terminal takes.
    QImage img(32, 24, QImage::Format_RGB888);
    img.fill(Qt::darkGreen);
    return img;
}

// 8:00 on Tuesday 5 March 2024. Most tests fix the clock here, and the expected captions "MARTES"
// and "5-MAR-2024" follow from it.
TDateTime martes() { return codificar(QDate(2024, 3, 5), QTime(8, 0, 0)); }

// Rows of the image that hold a pixel other than `fondo` (from column `desde`).
int filasConTinta(const QImage& img, const QColor& fondo, int desde = 0)
{
    // Counts rows, not pixels. The inner loop stops at a row's first pixel that differs from
    // `fondo`, so each row adds at most 1.
    int filas = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = desde; x < img.width(); ++x)
            if (img.pixelColor(x, y) != fondo) {
                ++filas;
                break;
            }
    return filas;
}

// Sum of the darkness of the text drawn black on white: heavier strokes, more ink.
qint64 tinta(const QFont& f, const QString& texto)
{
    const QFontMetrics fm(f);
    // A 10-pixel margin on every side keeps every stroke inside the image. White pixels add 255 −
    // 255 = 0, so only drawn pixels count.
    QImage img(fm.horizontalAdvance(texto) + 20, fm.height() + 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(10, 10 + fm.ascent(), texto);
    p.end();
    qint64 t = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) t += 255 - qGray(img.pixel(x, y));
    return t;
}

// Contrast ratio of two colours (1 to 21), as accessibility guides measure it.
double contraste(const QColor& a, const QColor& b)
{
    // Relative luminance: each sRGB channel is linearised, then weighted 0.2126/0.7152/0.0722.
    // Black against white gives (1 + 0.05) / (0 + 0.05) = 21; equal colours give 1.
    auto luz = [](const QColor& c) {
        auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    const double la = luz(a), lb = luz(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QByteArray foto(const QColor& color)
{
    // 115×115, the size of the photo panel, encoded as JPEG at quality 90 so it can be stored in
    // an employee's `foto` column.
    QImage img(115, 115, QImage::Format_RGB32);
    img.fill(color);
    return JpegCodec::codificar(img, 90);
}

} // namespace

// `init` builds a fresh database and program folder for every test. Most tests then call `crear`
// to start a terminal on them and drive it with keys, clicks and direct calls to its handlers.
class TstTerminal : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutOfThePanel();
    void fontsNeverFallToDingbats();
    void digitsButtonsAndKeys();
    void clearKeysAndButtons_data();
    void clearKeysAndButtons();
    void enterWithoutItsPressDoesNotMark();
    void entryThenExitThroughTheWindow();
    void blinkShowsAtOnceAndEndsAfterNineTicks();
    void soundsByKindAndMissingFiles();
    void blockingRuleShowsTheBox();
    void twoStepsAndReloadReturnsToStepZero();
    void lastEventTextsAndPhotos();
    void listDrawsSkinColoursAndIcons();
    void accentedCapitalsFitTheRow();
    void boldFontsLookBold();
    void builtInDesignReadsWithDefaultColours();
    void clockFitsWednesday();
    void skinWithoutMarkStripKeepsThePrevious();
    void skinIniMissingGivesDefaults();
    void skinReadForAPreviewLeavesTheTerminal();
    void todaysMessagesOrDefaults();
    void bandScrollsSevenPixelsATick();
    void clockStartsWithAsterisks();
    void unreadableLogo();
    void databaseErrorEndsTheMark();
    void mailerStartedOnceWithRun();
    void mailerStartGoesThroughItsSeamOnce();
    void menuCaptionsAndShortcuts();
    void aboutBoxOpensAndCloses();
    void gradientAroundThePanel();
    void windowModes();
    void closeRuleAndLoginHooks();

private:
    // `uevento` −1 is the default for an employee who has never marked. Dates of 0 leave the last
    // entry and exit unset. An empty `foto` leaves the photo column untouched.
    int agregar(const QString& apellidos, const QString& nombres, const QString& pin, int uevento = -1,
                TDateTime ent = 0, TDateTime sal = 0, const QByteArray& foto = {}, const QString& ci = {},
                bool activo = true);
    TfrmMain* crear();
    void escribir(TfrmMain* v, const QString& teclas);
    template <class T> T* control(const char* nombre) { return ventana->findChild<T*>(QString::fromLatin1(nombre)); }

    std::unique_ptr<prueba::BasePrueba> base;
    prueba::CarpetaPrograma* carpeta = nullptr;
    std::unique_ptr<TfrmMain> ventana;
    prueba::TerminalDePrueba terminal;
    // References into `terminal`'s fakes, so a test can fix the clock or read the played sounds
    // directly.
    RelojFijo& reloj = terminal.reloj;
    SonidosFalsos& sonidos = terminal.sonidos;
    CamaraFalsa& camara = terminal.camara;
};

void TstTerminal::init()
{
    // A new base per test, so employees, marks and settings from one test never reach the next.
    base = std::make_unique<prueba::BasePrueba>();
    carpeta = &base->carpeta();
    const QString compilado = prueba::carpetaProgramaCompilado();
    QDir().mkpath(carpeta->archivo("Skins"));
    QDir().mkpath(rutaCapturas());
    // The skins, the sounds and the logo are linked from the built program folder into this test's
    // folder, where the terminal looks for them.
    for (const char* piel : {"Tavix2", "Grafito"})
        QFile::link(compilado + "Skins/" + piel, carpeta->archivo(QStringLiteral("Skins/") + piel));
    for (const char* f : {"bien.wav", "mal.wav", "Logo.bmp"}) QFile::link(compilado + f, carpeta->archivo(f));
    // Every test starts on the Tavix2 skin at the fixed Tuesday. The fakes are reset here because
    // `terminal` outlives each single test.
    Skin = QStringLiteral("Tavix2");
    reloj.fijar(martes());
    sonidos = SonidosFalsos();
    camara = CamaraFalsa();
    camara.frame = frameVerde();
}

void TstTerminal::cleanup()
{
    // The window is destroyed before the base it was loaded from.
    ventana.reset();
    base.reset();
}

int TstTerminal::agregar(const QString& apellidos, const QString& nombres, const QString& pin, int uevento,
                         TDateTime ent, TDateTime sal, const QByteArray& foto, const QString& ci, bool activo)
{
    // A query that matches no row, opened only to append one. `id_emp` is read back after saving.
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = -1"));
    q.abrir();
    q.agregar();
    q.asignar("apellidos", apellidos);
    q.asignar("nombres", nombres);
    q.asignar("pin", pin);
    q.asignar("ci", ci);
    q.asignar("uevento", uevento);
    q.asignar("ent", ent);
    q.asignar("sal", sal);
    // Assigned only when given, so employees without a photo keep the column's default.
    if (!foto.isNull()) q.asignar("foto", foto);
    q.asignar("activo", activo);
    q.grabar();
    return q.entero("id_emp");
}

TfrmMain* TstTerminal::crear()
{
    ventana = std::make_unique<TfrmMain>(terminal.dependencias());
    // `IniciarTerminal` completes the start-up, so the returned window already shows the employee
    // list and its timers are running.
    ventana->IniciarTerminal();
    return ventana.get();
}

void TstTerminal::escribir(TfrmMain* v, const QString& teclas)
{
    // Maps each digit character onto Qt::Key_0..Key_9 and sends it to the window. Only digits are
    // meant to be passed.
    for (QChar c : teclas) QTest::keyClick(v, Qt::Key(Qt::Key_0 + c.digitValue()));
}

// ---------------------------------------------------------------------------

void TstTerminal::layoutOfThePanel()
{
    // name, position inside its parent (x < 0: placed by the window mode), size
    struct Fila {
        // A negative x means the position is left to the window mode and only the size is checked.
        const char* nombre;
        QRect rect;
    };
    QList<Fila> tabla = {{"pnlMain", {-1, -1, 694, 507}},         {"imgBG", {0, 0, 694, 507}},
                         {"lbEmps", {31, 31, 355, 252}},          {"lblPin", {418, 36, 247, 36}},
                         {"lblPin1", {418, 36, 247, 31}},         {"btnMarcar", {570, 79, 96, 102}},
                         {"lblHora", {572, 188, 91, 24}},         {"lblDia", {572, 212, 91, 24}},
                         {"lblDiaMes", {572, 236, 91, 24}},       {"lblAnyo", {572, 260, 91, 24}},
                         {"pnlFotoEmp", {31, 298, 115, 115}},     {"imgFotoEmp", {0, 0, 115, 115}},
                         {"lblUECaption", {162, 308, 222, 25}},   {"lblUE", {162, 343, 222, 25}},
                         {"lblUEFechaHora", {162, 378, 222, 25}}, {"pnlMensajesRotativos", {31, 428, 353, 48}},
                         {"pnlLogotipo1", {417, 293, 249, 186}},  {"imgLogotipo", {3, 3, 243, 180}},
                         {"pnlPantalla", {3, 3, 243, 180}},       {"lblVersion", {-1, -1, 287, 13}}};
    // The keypad grid: columns 51 px apart, rows 53 px apart, each key 47×49. Row 0 is 7-8-9 and
    // the bottom row is 0, X, ?.
    const int xs[3] = {417, 468, 519};
    const int ys[4] = {79, 132, 185, 238};
    const char* teclas[4][3] = {
        {"btn7", "btn8", "btn9"}, {"btn4", "btn5", "btn6"}, {"btn1", "btn2", "btn3"}, {"btn0", "btnSupr", "btnAyuda"}};
    for (int f = 0; f < 4; ++f)
        for (int c = 0; c < 3; ++c) tabla.append({teclas[f][c], QRect(xs[c], ys[f], 47, 49)});
    // These widgets are not direct children of `pnlMain`, so their parent is not checked.
    const QStringList fueraDelPanel = {"pnlMain", "lblVersion", "imgFotoEmp", "imgLogotipo", "pnlPantalla"};

    crear();
    for (const Fila& fila : tabla) {
        const QString nombre = QString::fromLatin1(fila.nombre);
        QWidget* w = ventana->findChild<QWidget*>(nombre);
        QVERIFY2(w, fila.nombre);
        if (fila.rect.x() >= 0) QVERIFY2(w->pos() == fila.rect.topLeft(), fila.nombre);
        QVERIFY2(w->size() == fila.rect.size(), fila.nombre);
        if (!fueraDelPanel.contains(nombre))
            QVERIFY2(w->parentWidget()->objectName() == QStringLiteral("pnlMain"), fila.nombre);
    }
    QCOMPARE(control<TBitmapButton>("btnSupr")->Caption(), QStringLiteral("X"));
    QCOMPARE(control<TBitmapButton>("btnAyuda")->Caption(), QStringLiteral("?"));
    QCOMPARE(control<TBitmapButton>("btn7")->Caption(), QStringLiteral("7"));
    QCOMPARE(control<TitLabel>("lblUECaption")->Caption(), QStringLiteral("ULTIMO EVENTO:"));
    QCOMPARE(ventana->windowTitle(), QStringLiteral("Tavix - Control de personal"));
}

void TstTerminal::fontsNeverFallToDingbats()
{
    crear();
    const QString marcar = QFontInfo(control<TBitmapButton>("btnMarcar")->font()).family();
    QVERIFY2(marcar == "Impact" || marcar == "Liberation Sans Narrow", qPrintable(marcar));
    const QString mensajes = QFontInfo(ventana->fuenteMensajes()).family();
    QVERIFY2(!mensajes.startsWith("D05") && !mensajes.contains("Ding"), qPrintable(mensajes));
    QCOMPARE(control<QListWidget>("lbEmps")->font().pixelSize(), 17);
    QVERIFY(control<QListWidget>("lbEmps")->font().bold());
    QCOMPARE(control<TitLabel>("lblUE")->font().pixelSize(), 24);
    QCOMPARE(control<TBitmapButton>("btnMarcar")->Top2(), 24);
    QVERIFY(control<TBitmapButton>("btnMarcar")->WordWrap());
    QCOMPARE(control<TitLabel>("lblHora")->ShadowDeep(), 1);
    QCOMPARE(control<TitLabel>("lblUE")->ShadowDeep(), 0);
}

void TstTerminal::digitsButtonsAndKeys()
{
    auto* v = crear();
    auto* pin = control<QLabel>("lblPin");
    // Four ways in: the button's signal emitted directly, a real mouse click, a key on the window,
    // and a keypad key sent to the list. All four reach the same PIN.
    control<TBitmapButton>("btn1")->clicked();
    QTest::mouseClick(control<TBitmapButton>("btn2"), Qt::LeftButton);
    QTest::keyClick(v, Qt::Key_3);
    QTest::keyClick(control<QListWidget>("lbEmps"), Qt::Key_4, Qt::KeypadModifier);
    QCOMPARE(v->logica().pin(), QStringLiteral("1234"));
    QCOMPARE(pin->text(), QStringLiteral("****"));
    // 4 + 12 = 16 digits typed. The PIN stops at 15, and the last digit is dropped.
    escribir(v, "567890123456"); // 16 digits in all
    QCOMPARE(v->logica().pin(), QStringLiteral("123456789012345"));
    QCOMPARE(pin->text(), QString(15, '*'));

    // With `MostrarNumeros` set, the label shows the digits instead of asterisks. The X handler
    // clears the old PIN first.
    MostrarNumeros = true;
    v->btnSuprClick();
    escribir(v, "0042");
    QCOMPARE(pin->text(), QStringLiteral("0042"));
    // keys that are no terminal keys do nothing
    QTest::keyClick(v, Qt::Key_A);
    QTest::keyClick(v, Qt::Key_Period);
    QCOMPARE(v->logica().pin(), QStringLiteral("0042"));
}

void TstTerminal::clearKeysAndButtons_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("teclado");
    QTest::addColumn<QString>("boton");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << "";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << false << "";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false << "";
    QTest::newRow("keypad decimal") << int(Qt::Key_Period) << true << "";
    QTest::newRow("X") << 0 << false << "btnSupr";
    QTest::newRow("?") << 0 << false << "btnAyuda";
}

void TstTerminal::clearKeysAndButtons()
{
    QFETCH(int, tecla);
    QFETCH(bool, teclado);
    QFETCH(QString, boton);
    agregar("ALVAREZ", "ANA", "11", -1, 0, 0, {}, "77");
    PedirCI = true;
    auto* v = crear();
    escribir(v, "11");
    // With `PedirCI` set, a known PIN moves to the second step, where the card number is asked
    // for, and the Mark button caption changes.
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(control<TBitmapButton>("btnMarcar")->Caption(), QStringLiteral("MARCAR CARNET"));
    escribir(v, "123");
    if (boton.isEmpty()) QTest::keyClick(v, Qt::Key(tecla), teclado ? Qt::KeypadModifier : Qt::NoModifier);
    else QTest::mouseClick(ventana->findChild<TBitmapButton*>(boton), Qt::LeftButton);
    // Each clear key or button drops all of "123" and returns to step 0, including from the card
    // step.
    QVERIFY(v->logica().pin().isEmpty()); // the whole PIN, not one digit
    QVERIFY(control<QLabel>("lblPin")->text().isEmpty());
    QCOMPARE(v->logica().paso(), 0);
    QCOMPARE(control<TBitmapButton>("btnMarcar")->Caption(), QStringLiteral("MARCAR PIN"));
}

void TstTerminal::enterWithoutItsPressDoesNotMark()
{
    auto* v = crear();
    // The Enter that closed a message box lifts over the terminal.
    QTest::keyRelease(v, Qt::Key_Return);
    QVERIFY(sonidos.reproducidos.isEmpty());
    QVERIFY(control<QLabel>("lblPin1")->isHidden());
    // A full keypad Enter with an empty PIN is handled and asks for the PIN.
    QTest::keyClick(v, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(control<QLabel>("lblPin1")->text(), QStringLiteral("INGRESE PIN"));
}

void TstTerminal::entryThenExitThroughTheWindow()
{
    agregar("ZAPATA", "ZOE", "9");
    // `uevento` 0 means the last event was an exit, so the next mark is an entry. The list is
    // sorted, so BRAVO comes before ZAPATA.
    const int id = agregar("BRAVO", "BEATRIZ", "2468", 0, martes() - 3, martes() - 2.5);
    auto* v = crear();
    auto* lista = control<QListWidget>("lbEmps");
    QCOMPARE(lista->count(), 2);
    QCOMPARE(lista->item(0)->text(), QStringLiteral("BRAVO BEATRIZ"));
    // Nothing is selected after loading. The marking employee is selected only once marked.
    QCOMPARE(lista->currentRow() >= 0 && lista->item(lista->currentRow())->isSelected(), false);

    escribir(v, "2468");
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(control<QLabel>("lblPin1")->text(), QStringLiteral("MARCO ENTRADA"));
    QVERIFY(!control<QLabel>("lblPin1")->isHidden());
    QVERIFY(control<QLabel>("lblPin")->isHidden());
    QCOMPARE(sonidos.reproducidos, QStringList{"bien.wav"});
    QCOMPARE(lista->currentRow(), 0);
    QCOMPARE(control<TitLabel>("lblUE")->Caption(), QStringLiteral("ENTRADA - MARTES"));
    QCOMPARE(control<TitLabel>("lblUEFechaHora")->Caption(), QStringLiteral("5-MAR-2024 - 8:00 AM"));
    // The loaded employee's last event becomes 1 (an entry), so the next mark of the same PIN is
    // an exit.
    QCOMPARE(v->EmpleadosActivos()[0].uevento, 1);

    // Same day, 17:31:20. The exit closes the morning's row instead of adding a second one, which
    // is why a single `marcas` row holds both times.
    reloj.fijar(codificar(QDate(2024, 3, 5), QTime(17, 31, 20)));
    escribir(v, "2468");
    QTest::mouseClick(control<TBitmapButton>("btnMarcar"), Qt::LeftButton);
    QCOMPARE(control<QLabel>("lblPin1")->text(), QStringLiteral("MARCO SALIDA"));
    QCOMPARE(control<TitLabel>("lblUE")->Caption(), QStringLiteral("SALIDA - MARTES"));
    QCOMPARE(control<TitLabel>("lblUEFechaHora")->Caption(), QStringLiteral("5-MAR-2024 - 5:31 PM"));

    Query m(dm->db, "SELECT * FROM marcas");
    m.abrir();
    QCOMPARE(m.cantidad(), 1);
    QCOMPARE(m.entero("id_emp"), id);
    QCOMPARE(aFecha(m.real("ent")), QDate(2024, 3, 5));
    QCOMPARE(aHora(m.real("hent")), QTime(8, 0));
    QCOMPARE(aFecha(m.real("sal")), QDate(2024, 3, 5));
    QCOMPARE(aHora(m.real("hsal")), QTime(17, 31, 20));
    QCOMPARE(m.booleano("editado"), false);
    QVERIFY(v->logica().pin().isEmpty());
}

void TstTerminal::blinkShowsAtOnceAndEndsAfterNineTicks()
{
    auto* v = crear();
    auto* pin = control<QLabel>("lblPin");
    auto* msg = control<QLabel>("lblPin1");
    auto* timer = ventana->findChild<QTimer*>("tmrError");
    // Kind 2 is a failure. Showing is immediate: the message replaces the PIN and a 100 ms timer
    // drives the blink.
    v->MostrarMensaje("PIN ERRONEO", 2);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 100);
    QCOMPARE(msg->text(), QStringLiteral("PIN ERRONEO"));
    QVERIFY(!msg->isHidden());
    QVERIFY(pin->isHidden());
    timer->stop(); // tick by hand from here
    // Odd ticks blank the text and even ticks restore it. The label stays visible throughout.
    for (int i = 1; i <= 8; ++i) {
        v->tmrErrorTimer();
        QCOMPARE(msg->text(), i % 2 ? QString() : QStringLiteral("PIN ERRONEO"));
        QVERIFY(!msg->isHidden());
    }
    // The ninth tick ends the blink: the message is hidden and the PIN shows again.
    v->tmrErrorTimer();
    QVERIFY(msg->isHidden());
    QVERIFY(!pin->isHidden());

    // And by itself, in about 0.9 s.
    v->MostrarMensaje("MARCO ENTRADA", 1);
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(msg->isHidden(), 3000);
    QVERIFY(!timer->isActive());
}

void TstTerminal::soundsByKindAndMissingFiles()
{
    auto* v = crear();
    // Kind 1 plays bien.wav; kinds 0 and 2 play mal.wav.
    v->MostrarMensaje("A", 0);
    v->MostrarMensaje("B", 1);
    v->MostrarMensaje("C", 2);
    QCOMPARE(sonidos.reproducidos, (QStringList{"mal.wav", "bien.wav", "mal.wav"}));

    // The real player: a missing file, a file that is no sound and a real one
    // all return at once.
    SonidosQt qt;
    // There is no assertion: the test passes if the real player neither blocks nor fails on a
    // missing file, on a file that is not a sound, on a repeat, or on a file deleted just before
    // playing.
    qt.reproducir(carpeta->archivo("no-existe.wav"));
    QFile basura(carpeta->archivo("basura.wav"));
    QVERIFY(basura.open(QIODevice::WriteOnly));
    basura.write("esto no es un wav");
    basura.close();
    qt.reproducir(basura.fileName());
    qt.reproducir(carpeta->archivo("bien.wav"));
    qt.reproducir(carpeta->archivo("bien.wav"));
    QFile::remove(carpeta->archivo("mal.wav"));
    qt.reproducir(carpeta->archivo("mal.wav"));
}

void TstTerminal::blockingRuleShowsTheBox()
{
    // CASTRO is inside (`uevento` 1), with an entry at 09:12 on Monday the 4th and no exit. With
    // `bBloquearEntrada` on, the mark is refused with a box naming that day, and nothing is
    // written.
    agregar("CASTRO", "CARLA", "55", 1, martes() - 1 + 0.05);
    bBloquearEntrada = true;
    prueba::MensajesGuion msg;
    auto* v = crear();
    escribir(v, "55");
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(msg.registro().size(), 1);
    QCOMPARE(msg.registro()[0].texto,
             QStringLiteral("No puede marcar ENTRADA hoy porque olvido marcar SALIDA el día.\r\n"
                            "lunes, 04 de marzo del 2024\r\n"
                            "Comuníquese con el encargado de Personal para desbloquearlo."));
    QCOMPARE(control<QListWidget>("lbEmps")->currentRow(), 0);
    QCOMPARE(v->EmpleadosActivos()[0].uevento, 1);
    Query m(dm->db, "SELECT * FROM marcas");
    m.abrir();
    QVERIFY(m.vacia());

    // With the rule off, the same PIN marks at once and adds no further box.
    bBloquearEntrada = false;
    escribir(v, "55");
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(msg.registro().size(), 1);
    QCOMPARE(control<QLabel>("lblPin1")->text(), QStringLiteral("MARCO SALIDA"));
    QCOMPARE(msg.inesperados(), 0);
}

void TstTerminal::twoStepsAndReloadReturnsToStepZero()
{
    // The card number 4455 is the second step's answer. `pitidos` counts the beep that announces
    // the step.
    agregar("DIAZ", "DARIO", "31", -1, 0, 0, {}, "4455");
    PedirCI = true;
    auto* v = crear();
    auto* marcar = control<TBitmapButton>("btnMarcar");
    escribir(v, "31");
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(marcar->Caption(), QStringLiteral("MARCAR CARNET"));
    QCOMPARE(sonidos.pitidos, 1);
    // A reload while the card number is awaited starts over.
    v->CargarEmpleados();
    QCOMPARE(v->logica().paso(), 0);
    QCOMPARE(marcar->Caption(), QStringLiteral("MARCAR PIN"));

    escribir(v, "31");
    QTest::keyClick(v, Qt::Key_Return);
    escribir(v, "4455");
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(control<QLabel>("lblPin1")->text(), QStringLiteral("MARCO ENTRADA"));
    QCOMPARE(marcar->Caption(), QStringLiteral("MARCAR PIN"));
}

void TstTerminal::lastEventTextsAndPhotos()
{
    const TDateTime sal = codificar(QDate(2007, 3, 5), QTime(20, 5));
    // ARIAS last left on Monday 5 March 2007 at 20:05, with a red photo. BARCO's photo bytes are
    // not a JPEG. CUEVAS entered on Sunday 1 December 2024 at 00:07, with a blue photo. DEL RIO is
    // inactive.
    agregar("ARIAS", "ANA", "1", 0, sal - 0.5, sal, foto(QColor(250, 10, 10)));
    agregar("BARCO", "BETO", "2", -1, 0, 0, QByteArray("no es un jpeg"));
    agregar("CUEVAS", "CELIA", "3", 1, codificar(QDate(2024, 12, 1), QTime(0, 7)), 0, foto(QColor(10, 10, 250)));
    agregar("DEL RIO", "DANI", "4", 1, 0, 0, {}, {}, false); // inactive: not loaded
    auto* v = crear();
    auto* lista = control<QListWidget>("lbEmps");
    auto* ue = control<TitLabel>("lblUE");
    auto* fecha = control<TitLabel>("lblUEFechaHora");
    auto* foto = control<QLabel>("imgFotoEmp");
    QCOMPARE(lista->count(), 3); // the bad photo stops nothing
    // Thirty dashes stand for no last event to show.
    QCOMPARE(ue->Caption(), QString(30, '-'));
    // The centre pixel (57, 57) of the 115 px photo tells the photos and the placeholder apart.
    auto color = [&] { return foto->pixmap().toImage().pixelColor(57, 57); };
    const QColor sinFoto = ventana->sinFoto().pixelColor(57, 57);
    QCOMPARE(color(), sinFoto);

    lista->setCurrentRow(0);
    QCOMPARE(ue->Caption(), QStringLiteral("SALIDA - LUNES"));
    QCOMPARE(fecha->Caption(), QStringLiteral("5-MAR-2007 - 8:05 PM"));
    QVERIFY(color().red() > 200 && color().blue() < 50);

    lista->setCurrentRow(1);
    // A photo that cannot be decoded shows the placeholder, and an employee who never marked shows
    // dashes for both texts.
    QCOMPARE(ue->Caption(), QString(30, '-'));
    QCOMPARE(fecha->Caption(), QString(30, '-'));
    QCOMPARE(color(), sinFoto);

    lista->setCurrentRow(2);
    QCOMPARE(ue->Caption(), QStringLiteral("ENTRADA - DOMINGO"));
    QCOMPARE(fecha->Caption(), QStringLiteral("1-DIC-2024 - 12:07 AM"));
    QVERIFY(color().blue() > 200 && color().red() < 50);

    v->CargarEmpleados(); // nothing selected after a reload
    QCOMPARE(ue->Caption(), QString(30, '-'));
    QCOMPARE(color(), sinFoto);
}

void TstTerminal::listDrawsSkinColoursAndIcons()
{
    // One employee inside, one outside and one who never marked. The third has a long name that
    // runs past the row.
    agregar("ADENTRO", "ALBA", "1", 1, martes());
    agregar("AFUERA", "BRUNO", "2", 0);
    agregar("NUNCA", "CARMEN MARIA DE LOS ANGELES DEL SOCORRO", "3", -1);
    auto* v = crear();
    // One list row, 355×21, pre-filled with magenta, so any pixel the item does not paint stays
    // visibly magenta.
    QImage img(355, 21, QImage::Format_RGB32);
    auto dibujar = [&](int i, bool sel) {
        img.fill(Qt::magenta);
        QPainter p(&img);
        v->lbEmpsDrawItem(&p, i, img.rect(), sel);
    };
    dibujar(0, false);
    // The far right of the row shows the item's background colour, or the selected colour when
    // drawn selected.
    QCOMPARE(img.pixelColor(350, 10), v->colorItem());
    const QImage ent = v->iconoEntrada().toImage();
    const QImage sal = v->iconoSalida().toImage();
    // The icon sits 3 px in and 1 px down, its transparent corner shows the item.
    QCOMPARE(img.pixelColor(3 + 8, 1 + 8), ent.pixelColor(8, 8));
    QCOMPARE(img.pixelColor(3, 1 + ent.height() - 1), v->colorItem());
    dibujar(1, true);
    QCOMPARE(img.pixelColor(350, 10), v->colorItemSel());
    QCOMPARE(img.pixelColor(3 + 8, 1 + 8), sal.pixelColor(8, 8));
    // `uevento` −1 is drawn like an exit.
    dibujar(2, false); // never marked: the exit icon
    QCOMPARE(img.pixelColor(3 + 8, 1 + 8), sal.pixelColor(8, 8));
    // Tavix2's colours
    QCOMPARE(v->colorItemSel(), QColor(0, 122, 244));
    QCOMPARE(v->colorItemSelTexto(), QColor(255, 255, 255));
    QCOMPARE(control<QListWidget>("lbEmps")->palette().color(QPalette::Base), v->colorLista());
}

void TstTerminal::accentedCapitalsFitTheRow()
{
    agregar("PÉREZ", "ÁNGEL", "1");
    agregar("NÚÑEZ", "ÉLIDA", "2");
    agregar("ÖZIL", "ÍÑIGO", "3");
    auto* v = crear();
    const QFont fuente = control<QListWidget>("lbEmps")->font();
    for (int i = 0; i < 3; ++i) {
        const QString texto = control<QListWidget>("lbEmps")->item(i)->text();
        // The item as the list draws it, in its 21-pixel row...
        QImage fila(355, 21, QImage::Format_RGB32);
        fila.fill(Qt::magenta);
        {
            QPainter p(&fila);
            v->lbEmpsDrawItem(&p, i, fila.rect(), false);
        }
        // ...and the same text with room all round: every row of ink must be there.
        QImage libre(355, 80, QImage::Format_RGB32);
        // The same text with 80 rows of room, drawn at x = 22 in the item colours.
        libre.fill(v->colorItem());
        {
            QPainter p(&libre);
            p.setFont(fuente);
            p.setPen(v->colorItemTexto());
            p.drawText(22, 50, texto);
        }
        // Counting from column 22 leaves the icon out. Equal ink-row counts mean the 21-pixel row
        // cut off no accent and no descender.
        QCOMPARE(filasConTinta(fila, v->colorItem(), 22), filasConTinta(libre, v->colorItem(), 22));
    }
}

void TstTerminal::boldFontsLookBold()
{
    crear();
    // The layout's bold Tahoma: list, PIN and message, digit keys, "X" and "?".
    const QList<QPair<const char*, QFont>> fuentes = {
        {"lbEmps", control<QListWidget>("lbEmps")->font()},
        {"lblPin", control<QLabel>("lblPin")->font()},
        {"lblPin1", control<QLabel>("lblPin1")->font()},
        {"btn7", control<TBitmapButton>("btn7")->font()},
        {"btnSupr", control<TBitmapButton>("btnSupr")->font()},
        {"btnAyuda", control<TBitmapButton>("btnAyuda")->font()},
    };
    for (const auto& [nombre, negrita] : fuentes) {
        QVERIFY2(negrita.bold(), nombre);
        QFont normal = negrita;
        normal.setBold(false);
        const QString texto = QStringLiteral("PÉREZ 0123456789 X?");
        // A bold face puts down clearly more ink than the regular one.
        const double razon = double(tinta(negrita, texto)) / double(tinta(normal, texto));
        // Bold must lay down over 25% more ink than the same font unbolded, so a substituted font
        // that ignores bold fails.
        QVERIFY2(razon > 1.25, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(nombre)).arg(razon)));
    }
}

void TstTerminal::builtInDesignReadsWithDefaultColours()
{
    // No such folder, so the built-in pictures and default colours are used.
    Skin = QStringLiteral("NoExiste"); // no folder: the built-in pictures and every default colour
    auto* v = crear();
    const QImage fondo = v->fondo();
    QStringList ilegibles;
    auto legible = [&](const QColor& texto, const QColor& detras, const char* donde) {
        const double c = contraste(texto, detras);
        // 4.5:1 is the usual minimum contrast for normal-size text.
        if (c < 4.5) ilegibles << QStringLiteral("%1: %2").arg(QLatin1String(donde)).arg(c, 0, 'f', 2);
    };
    // The defaults of a skin without Skin.ini: clock and keys (0,0,100), the
    // last event (0,0,255), the rotating messages black.
    for (const char* n : {"lblHora", "lblDia", "lblDiaMes", "lblAnyo"}) {
        // Three points per label (corners and centre) on the background image under it.
        const QRect r = ventana->findChild<QWidget*>(n)->geometry();
        for (const QPoint& pt : {r.topLeft(), r.center(), r.bottomRight()})
            legible(QColor(0, 0, 100), fondo.pixelColor(pt), n);
    }
    for (const char* n : {"lblUE", "lblUEFechaHora"}) {
        const QRect r = ventana->findChild<QWidget*>(n)->geometry();
        for (const QPoint& pt : {r.topLeft(), r.center(), r.bottomRight()})
            legible(QColor(0, 0, 255), fondo.pixelColor(pt), n);
    }
    const QImage tira = v->tiraMensajes();
    for (const QPoint& pt : {QPoint(0, 0), QPoint(176, 24), QPoint(352, 47)})
        legible(Qt::black, tira.pixelColor(pt), "mensajes");
    // The keys' faces, as drawn.
    for (const char* n : {"btn7", "btn0", "btnSupr", "btnMarcar"}) {
        auto* b = control<TBitmapButton>(n);
        const QImage cara = b->grab().toImage();
        // The top middle and the lower left of each key face, as actually painted.
        for (const QPoint& pt : {QPoint(b->width() / 2, 8), QPoint(8, b->height() - 8)})
            legible(QColor(0, 0, 100), cara.pixelColor(pt), n);
    }
    QVERIFY2(ilegibles.isEmpty(), qPrintable(ilegibles.join(QStringLiteral(", "))));
}

void TstTerminal::clockFitsWednesday()
{
    // 12 March 2025 is a Wednesday. "miércoles" is the longest day name, so it is the case most
    // likely to overflow the 91 px label.
    reloj.fijar(codificar(QDate(2025, 3, 12), QTime(10, 55)));
    auto* v = crear();
    v->tmrTimeTimer();
    QCOMPARE(control<TitLabel>("lblDia")->Caption(), QStringLiteral("miércoles"));
    for (const char* n : {"lblHora", "lblDia", "lblDiaMes", "lblAnyo"}) {
        auto* l = control<TitLabel>(n);
        QImage img(l->size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        // Rendered onto a transparent image, so any painted pixel, text or shadow, has alpha above
        // 0.
        l->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        int izq = img.width(), der = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 0) {
                    izq = qMin(izq, x);
                    der = qMax(der, x);
                }
        // Text and shadow inside, a column free on each side: nothing cut.
        QVERIFY2(izq >= 1 && der <= img.width() - 2,
                 qPrintable(QStringLiteral("%1: %2..%3").arg(QLatin1String(n)).arg(izq).arg(der)));
        // The day must still span more than three quarters of the label (more than 68 px when 91
        // px wide), so fitting is not done by shrinking it unreadably small.
        if (l == control<TitLabel>("lblDia")) QVERIFY2(der - izq > img.width() * 3 / 4, "miércoles shrunk too far");
    }
}

void TstTerminal::skinWithoutMarkStripKeepsThePrevious()
{
    auto* v = crear();
    auto* marcar = control<TBitmapButton>("btnMarcar");
    auto* tecla = control<TBitmapButton>("btn5");
    const QImage marcarTavix2 = marcar->BmpOut().toImage();
    const QImage teclaTavix2 = tecla->BmpOut().toImage();
    QVERIFY(!marcarTavix2.isNull());
    QCOMPARE(
        marcarTavix2.copy(),
        QImage(carpeta->archivo("Skins/Tavix2/Btn.bmp")).copy(0, 0, 96, 102).convertToFormat(marcarTavix2.format()));

    // A skin with the keys' strip and a few colours, but no Btn.bmp.
    const QString dir = carpeta->archivo("Skins/Prueba/");
    QDir().mkpath(dir);
    QFile::copy(carpeta->archivo("Skins/Grafito/BtnDigit.bmp"), dir + "BtnDigit.bmp");
    QFile ini(dir + "Skin.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The test skin gives the list colour, the key font colour and a message font. It has the
    // digit strip copied from Grafito but no Btn.bmp.
    ini.write("[Skin]\nLBEmpsColor=1,2,3\nBtnFontColor=200,100,50\nMessagesBoxFont=Impact\n");
    ini.close();
    v->CargarSkin("Prueba");
    // A skin without Btn.bmp keeps the previous Mark picture, while the keys take the new strip.
    QCOMPARE(marcar->BmpOut().toImage(), marcarTavix2);
    QVERIFY(tecla->BmpOut().toImage() != teclaTavix2);
    QCOMPARE(marcar->FontColor(), QColor(200, 100, 50));
    // LBEmpsColor is read twice: present, it colours the control and the items.
    QCOMPARE(v->colorLista(), QColor(1, 2, 3));
    QCOMPARE(v->colorItem(), QColor(1, 2, 3));
    // Naming a message font does not let the family resolve to one starting with "D05".
    QVERIFY(!QFontInfo(v->fuenteMensajes()).family().startsWith("D05"));
}

void TstTerminal::skinIniMissingGivesDefaults()
{
    auto* v = crear();
    // An empty skin folder, so there is no Skin.ini.
    QDir().mkpath(carpeta->archivo("Skins/Vacia"));
    v->CargarSkin("Vacia");
    QCOMPARE(v->colorLista(), QColor(255, 255, 255));
    QCOMPARE(v->colorItem(), QColor(0, 0, 0));
    QCOMPARE(v->colorItemTexto(), QColor(0, 255, 0));
    QCOMPARE(v->colorItemSel(), QColor(0, 255, 0));
    QCOMPARE(v->colorItemSelTexto(), QColor(0, 0, 0));
    QCOMPARE(control<TBitmapButton>("btn7")->FontColor(), QColor(0, 0, 100));
    QCOMPARE(control<TitLabel>("lblHora")->FontColor(), QColor(0, 0, 100));
    QCOMPARE(control<TBitmapButton>("btnMarcar")->FontColor(), QColor(0, 100, 0));
    QCOMPARE(control<TBitmapButton>("btnMarcar")->FontDisabledColor(), QColor(190, 190, 190));
    QCOMPARE(control<QLabel>("lblPin1")->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(control<TitLabel>("lblUECaption")->FontColor(), QColor(0, 255, 0));
    QCOMPARE(control<TitLabel>("lblUE")->FontColor(), QColor(0, 0, 255));
    QCOMPARE(v->colorMensajes(), QColor(0, 0, 0));
    QCOMPARE(v->fuenteMensajes().pointSize(), 15);
    QVERIFY(v->fuenteMensajes().bold());
    // the pictures of the previous skin stay
    QVERIFY(!control<TBitmapButton>("btnMarcar")->BmpOut().isNull());
}

void TstTerminal::skinReadForAPreviewLeavesTheTerminal()
{
    auto* v = crear();
    const QColor tavix2 = v->colorItemSel();
    const QImage fondoTavix2 = v->fondo();
    // `leerPiel` only reads the folder into a `Piel` value. The expected selection colour is taken
    // from Skin.ini itself with a pattern, so the check follows the file.
    const Piel grafito = leerPiel(carpetaPiel(QStringLiteral("Grafito")));
    // What the preferences would preview: the folder's pictures and Skin.ini.
    QCOMPARE(grafito.fondo, QImage(carpeta->archivo("Skins/Grafito/BG.bmp")).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(grafito.tiraMarcar, carpeta->archivo("Skins/Grafito/Btn.bmp"));
    QFile ini(carpeta->archivo("Skins/Grafito/Skin.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString texto = QString::fromUtf8(ini.readAll());
    const QRegularExpression clave(QStringLiteral("LBEmpsSelColor=(\\d+),(\\d+),(\\d+)"));
    const auto m = clave.match(texto);
    QVERIFY(m.hasMatch());
    QCOMPARE(grafito.colorItemSel, QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()));
    // Reading it changed nothing on the terminal; applying it does.
    QCOMPARE(v->colorItemSel(), tavix2);
    QCOMPARE(v->fondo(), fondoTavix2);
    // `aplicarPiel` is the step that changes the window's colours and background.
    v->aplicarPiel(grafito);
    QCOMPARE(v->colorItemSel(), grafito.colorItemSel);
    QCOMPARE(v->fondo(), grafito.fondo);
}

void TstTerminal::todaysMessagesOrDefaults()
{
    {
        Query q(dm->db, "SELECT * FROM otros");
        q.abrir();
        q.editar();
        // These fallback texts in `otros` are used when no `mensajes` row is for today.
        // `leerOtros` reloads them into memory.
        q.asignar("msg1", "uno");
        q.asignar("msg2", "dos");
        q.asignar("msg3", "*");
        q.grabar();
        dm->leerOtros();
        Query m(dm->db, "SELECT * FROM mensajes");
        m.abrir();
        for (double dia : {-1.0, 0.0}) {
            m.agregar();
            // Rows at noon (day + 0.5) yesterday and today. Only today's row is shown.
            m.asignar("fecha", FechaHora::dia(martes()) + dia + 0.5);
            m.asignar("msg1", dia == 0 ? "hoy 1" : "ayer 1");
            m.asignar("msg2", "2");
            m.asignar("msg3", "3");
            m.grabar();
        }
    }
    auto* v = crear();
    QCOMPARE(v->desplazamiento().textos(), (QStringList{"hoy 1", "2", "3"}));
    // The clock moves past the day of today's row. No row matches any more, so reloading falls
    // back to the `otros` texts.
    reloj.avanzar(1);
    v->CargarMensajes();
    QCOMPARE(v->desplazamiento().textos(), (QStringList{"uno", "dos", "*"}));
}

void TstTerminal::bandScrollsSevenPixelsATick()
{
    auto* v = crear();
    const int x0 = v->desplazamiento().X();
    // The band starts at the panel's right edge, 353 px, and each timer tick moves it 7 px left:
    // two ticks give 339.
    QCOMPARE(x0, 353);
    QVERIFY(ventana->findChild<QTimer*>("tmrMensajesRotativos")->isActive());
    v->tmrMensajesRotativosTimer();
    v->tmrMensajesRotativosTimer();
    QCOMPARE(v->desplazamiento().X(), 353 - 14);
    // the strip under the band is the background's piece
    QCOMPARE(v->tiraMensajes(), v->fondo().copy(31, 428, 353, 48));
}

void TstTerminal::clockStartsWithAsterisks()
{
    auto* v = crear();
    // The clock shows "*" until its first tick fills it.
    for (const char* n : {"lblHora", "lblDia", "lblDiaMes", "lblAnyo"})
        QCOMPARE(ventana->findChild<TitLabel*>(n)->Caption(), QStringLiteral("*"));
    QVERIFY(ventana->findChild<QTimer*>("tmrTime")->isActive());
    reloj.fijar(codificar(QDate(2024, 9, 1), QTime(20, 5)));
    v->tmrTimeTimer();
    // At 20:05 on Sunday 1 September 2024: a 12-hour time in lower case, the day name, then
    // day-month with "sept".
    QCOMPARE(control<TitLabel>("lblHora")->Caption(), QStringLiteral("8:05 pm"));
    QCOMPARE(control<TitLabel>("lblDia")->Caption(), QStringLiteral("domingo"));
    QCOMPARE(control<TitLabel>("lblDiaMes")->Caption(), QStringLiteral("1-sept"));
    QCOMPARE(control<TitLabel>("lblAnyo")->Caption(), QStringLiteral("2024"));
}

void TstTerminal::unreadableLogo()
{
    QFile f(carpeta->archivo("empresa.png"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("no es una imagen");
    f.close();
    LogoFile = f.fileName();
    // Records, for each box, whether it had the terminal, on the screen, as its owner.
    struct Guion : prueba::MensajesGuion {
        QWidget* terminal = nullptr;
        QList<bool> sobreTerminal;
        void mostrar(QWidget* padre, const QString& texto, const QString& titulo, Icono icono) override
        {
            // True only when the box's owner is the terminal and the terminal is on screen.
            sobreTerminal << (padre && padre == terminal && padre->isVisible());
            MensajesGuion::mostrar(padre, texto, titulo, icono);
        }
    } msg;
    ventana = std::make_unique<TfrmMain>(terminal.dependencias());
    msg.terminal = ventana.get();
    // Nothing while the terminal is not on the screen: the box would stand
    // alone on an empty desktop.
    QVERIFY(msg.registro().isEmpty());
    // The unreadable logo is forgotten at once, but its message waits.
    QVERIFY(LogoFile.isEmpty());
    ventana->show();
    // The box appears only after the window is shown, with the terminal as its owner. The path is
    // in native separators.
    QTRY_COMPARE(msg.registro().size(), 1);
    QCOMPARE(msg.textos(), QStringList{"Imagen no válida\r\n" + QDir::toNativeSeparators(f.fileName())});
    QCOMPARE(msg.sobreTerminal, QList<bool>{true});
    // Once on the screen, a bad logo is told at once (the preferences' logo command).
    LogoFile = f.fileName();
    // Once the window is visible, loading a bad logo reports it immediately.
    ventana->CargarLogo();
    QCOMPARE(msg.registro().size(), 2);
    QCOMPARE(msg.sobreTerminal, (QList<bool>{true, true}));
    // the file given by LogoFile, when readable, fills imgLogo
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(carpeta->archivo("empresa2.png")));
    LogoFile = carpeta->archivo("empresa2.png");
    ventana->CargarLogo();
    QCOMPARE(control<QLabel>("imgLogo")->pixmap().size(), QSize(40, 30));
    QVERIFY(!control<QLabel>("imgLogotipo")->pixmap().isNull());
    // A readable logo adds no message.
    QCOMPARE(msg.registro().size(), 2);
}

void TstTerminal::databaseErrorEndsTheMark()
{
    agregar("ESPINOSA", "EVA", "8", 1, martes() - 0.1);
    prueba::MensajesGuion msg;
    auto* v = crear();
    // The trigger makes every insert into `marcas` abort, so recording the exit fails.
    dm->db.ejecutar(
        "CREATE TRIGGER prueba_falla BEFORE INSERT ON marcas BEGIN SELECT RAISE(ABORT, 'base bloqueada'); END");
    escribir(v, "8");
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(msg.registro().size(), 1);
    QVERIFY(msg.registro()[0].texto.contains("Los datos no cumplen una regla de la base de datos."));
    QCOMPARE(msg.registro()[0].icono, Mensajes::Icono::Error);
    // The error ends the mark: a single error box, no "MARCO SALIDA", and the employee stays
    // inside (`uevento` 1).
    QVERIFY(control<QLabel>("lblPin1")->isHidden()); // no "MARCO SALIDA"
    QCOMPARE(v->EmpleadosActivos()[0].uevento, 1);
}

void TstTerminal::mailerStartGoesThroughItsSeamOnce()
{
    QStringList arranques;
    TfrmMain::Dependencias dep;
    dep.reloj = &reloj;
    dep.sonidos = &sonidos;
    dep.camara = &camara;
    // The seam records each start as program|arguments|working folder instead of running anything.
    dep.iniciarCorreo = [&](const QString& programa, const QStringList& argumentos, const QString& carpetaTrabajo) {
        arranques << programa + "|" + argumentos.join(' ') + "|" + carpetaTrabajo;
    };
    // The start does not depend on `bEnviarXEmail`: the constructor starts "mailer -run" in the
    // program folder exactly once.
    bEnviarXEmail = false; // started whether mailing is on or not
    const int id = agregar("SOSA", "SARA", "4321");
    ventana = std::make_unique<TfrmMain>(dep);
    const QString esperado = RutaPrograma + "mailer|-run|" + RutaPrograma;
    QCOMPARE(arranques, QStringList{esperado});
    // Nothing else the terminal does starts it again.
    ventana->IniciarTerminal();
    ventana->CargarEmpleados();
    ventana->IniciarCamara();
    ventana->CargarSkin(Skin);
    ventana->RegistrarMarca(true, id, reloj.ahora(), reloj.ahora());
    QCOMPARE(arranques, QStringList{esperado});
}

void TstTerminal::mailerStartedOnceWithRun()
{
    QFile s(carpeta->archivo("mailer"));
    QVERIFY(s.open(QIODevice::WriteOnly));
    // The script appends its argument count and first argument next to itself. "1:-run" therefore
    // means exactly one argument, "-run".
    s.write("#!/bin/sh\necho \"$#:$1\" >> \"$(dirname \"$0\")/mailer.txt\"\n");
    s.close();
    s.setPermissions(s.permissions() | QFileDevice::ExeOwner);
    crear();
    QFile salida(carpeta->archivo("mailer.txt"));
    // The mailer runs as a separate process, so the test waits for its output to appear.
    QTRY_VERIFY(salida.exists() && salida.size() > 0);
    QVERIFY(salida.open(QIODevice::ReadOnly));
    QCOMPARE(salida.readAll(), QByteArray("1:-run\n"));
    // Missing: nothing is said.
    QFile::remove(s.fileName());
    prueba::MensajesGuion msg;
    ventana.reset();
    crear();
    QCOMPARE(msg.registro().size(), 0);
}

void TstTerminal::menuCaptionsAndShortcuts()
{
    struct Item {
        const char* nombre;
        const char* menu;
        const char* titulo;
        const char* atajo;
    };
    // Each entry gives the action's object name, the title of the menu that owns it, its caption
    // and its shortcut ("" for none).
    const Item tabla[] = {
        {"smnuCambiarUsuario", "Archivo", "Cambiar usuario", ""},
        {"smnuPreferencias", "Archivo", "Preferencias", ""},
        {"smnuMinimizar", "Archivo", "Minimizar", ""},
        {"smnuSalir", "Archivo", "Salir", ""},
        {"smnuEmpleados", "Registros", "Empleados...", "Ctrl+E"},
        {"smnuHorarios", "Registros", "Horarios...", "Ctrl+H"},
        {"smnuFeriados", "Registros", "Feriados...", "Ctrl+F"},
        {"smnuUsuarios", "Registros", "Usuarios", ""},
        {"smnuAsignarHorarios", "Operaciones", "Asignar horarios....", "Ctrl+R"},
        {"smnuEditarTiempos", "Operaciones", "Editar tiempos...", "Ctrl+T"},
        {"smnuListarVariosEmpleados", "Listados", "Totales de varios empleados de varios días...", ""},
        {"smnuListarUnEmpleado", "Listados", "Totales diarios de un empleado de varios días...", ""},
        {"smnuRegistroJornada", "Listados", "Registro de jornada...", ""},
        {"smnuDetalladoEmpleado", "Listados", "Marcas de un empleado de 1 día...", ""},
        {"smnuMarcasEmpXDiaFoto", "Listados", "Marcas de un empleado de 1 día con fotos...", ""},
        {"Estadodeempleados1", "Listados", "Estado de empleados de 1 día...", ""},
        {"Ultimoeventode1empleadodevariosdas1", "Listados", "Ultimo evento de 1 empleado de varios días...", ""},
        {"smnuAcercaDe", "Ayuda", "Acerca de...", ""},
    };
    crear();
    QCOMPARE(ventana->menuBar()->objectName(), QStringLiteral("mnuMain"));
    QStringList menus;
    for (QAction* a : ventana->menuBar()->actions()) menus << a->text();
    QCOMPARE(menus, (QStringList{"Archivo", "Registros", "Operaciones", "Listados", "Ayuda"}));
    for (const Item& it : tabla) {
        QAction* a = ventana->accion(QString::fromLatin1(it.nombre));
        QVERIFY2(a, it.nombre);
        QCOMPARE(a->text(), QString::fromUtf8(it.titulo));
        QCOMPARE(a->shortcut().toString(), QString::fromLatin1(it.atajo));
        auto* m = qobject_cast<QMenu*>(a->parent());
        QVERIFY(m);
        QCOMPARE(m->title(), QString::fromLatin1(it.menu));
    }
    // where the separators lie
    auto forma = [&](const char* menu) {
        // Each action becomes 'i', and each separator becomes '-'.
        QString r;
        for (QAction* a : ventana->menuBar()->findChild<QMenu*>(QString::fromLatin1(menu))->actions())
            r += a->isSeparator() ? '-' : 'i';
        return r;
    };
    QCOMPARE(forma("mnuArchivo"), QStringLiteral("i-i-i-i"));
    QCOMPARE(forma("mnuRegistros"), QStringLiteral("iii-i"));
    QCOMPARE(forma("mnuOperaciones"), QStringLiteral("ii"));
    QCOMPARE(forma("mnuListados"), QStringLiteral("iii-ii-ii"));
    QCOMPARE(forma("mnuAyuda"), QStringLiteral("i"));
}

void TstTerminal::aboutBoxOpensAndCloses()
{
    crear();
    QString titulo;
    // `trigger` runs the About box modally and returns only once it closes. A zero-delay timer
    // fires inside that modal loop, reads the title and presses Close.
    QTimer::singleShot(0, this, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(d);
        titulo = d->windowTitle();
        QTest::mouseClick(d->findChild<QWidget*>("btnCerrar"), Qt::LeftButton);
    });
    ventana->accion("smnuAcercaDe")->trigger();
    QCOMPARE(titulo, QStringLiteral("Tavix..."));
}

void TstTerminal::gradientAroundThePanel()
{
    ColorDesde = 0;
    ColorHasta = 0xFFFFFF;
    crear();
    auto* fondo = ventana->findChild<QWidget*>("frmMainFondo");
    // 768 rows, enough for a black-to-white gradient to pass through all 256 grey levels.
    fondo->resize(800, 768);
    const QImage img = fondo->grab().toImage();
    const int h = img.height();
    QCOMPARE(img.pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(img.pixelColor(0, h - 1), QColor(255, 255, 255));
    // Black to white: 256 grey bands, going down step by step.
    QVERIFY(h >= 256);
    QSet<int> grises;
    int anterior = -1;
    for (int y = 0; y < h; ++y) {
        const QColor c = img.pixelColor(0, y);
        QCOMPARE(c.red(), c.blue());
        // From row to row, grey stays the same or rises by exactly 1, so the gradient has no jumps
        // and never goes back.
        QVERIFY(c.red() >= anterior && c.red() <= anterior + 1);
        anterior = c.red();
        grises.insert(c.red());
    }
    QCOMPARE(grises.size(), 256);
    // Equal ends give one colour. The integer is read with red in the low byte: 0x3399CC paints
    // red 0xCC, green 0x99, blue 0x33.
    ColorDesde = ColorHasta = 0x3399CC; // one flat colour
    ventana->repintarFondo();
    const QImage plano = fondo->grab().toImage();
    QCOMPARE(plano.pixelColor(0, 0), plano.pixelColor(0, h - 1));
    QCOMPARE(plano.pixelColor(0, 0), QColor(0xCC, 0x99, 0x33));
}

void TstTerminal::windowModes()
{
    Fullscreen = false;
    auto* v = crear();
    v->show();
    auto* panel = control<QWidget>("pnlMain");
    QCOMPARE(panel->pos(), QPoint(0, 0));
    // In a window, the panel fills the central widget at (0, 0), the size is fixed, maximizing is
    // not offered, and the menu shows.
    QTRY_COMPARE(v->centralWidget()->size(), QSize(694, 507));
    QCOMPARE(v->minimumSize(), v->maximumSize());
    QVERIFY(!(v->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!control<QWidget>("shMenu")->isHidden());

    Fullscreen = true;
    v->AplicarModoVentana();
    QVERIFY(v->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(control<QWidget>("shMenu")->isHidden());
    v->centralWidget()->resize(1001, 700);
    // Full screen: frameless with the menu hidden, and the panel centred 5 px low. For 1001×700
    // that is ((1001−694)/2, (700−507)/2 + 5) = (153, 101).
    QCOMPARE(panel->pos(), QPoint((1001 - 694) / 2, (700 - 507) / 2 + 5));
    auto* version = control<TitLabel>("lblVersion");
    // The version label sits just under the panel, right-aligned with it.
    QCOMPARE(version->geometry().top(), panel->geometry().bottom() + 1);
    QCOMPARE(version->geometry().right(), panel->geometry().right());
}

void TstTerminal::closeRuleAndLoginHooks()
{
    {
        TfrmMain v(terminal.dependencias());
        v.show();
        int llamadas = 0;
        // The counter makes the rule refuse the first close and allow the second.
        v.ReglaCierre = [&](TfrmMain&) { return ++llamadas > 1; };
        QVERIFY(!v.close()); // refused
        QVERIFY(v.close());  // allowed the second time
        v.show();
        // A rule that throws lets the close go ahead.
        v.ReglaCierre = [](TfrmMain&) -> bool { throw std::runtime_error("fallo"); };
        QVERIFY(v.close()); // an error inside the rule lets it close
        v.show();
        v.ReglaCierre = [](TfrmMain&) { return false; };
        // With `ConfirmarSalida` off, a rule that always refuses no longer stops the close.
        v.ConfirmarSalida = false;
        QVERIFY(v.close());
    }
    // A failed start-up login closes the terminal without loading anything.
    agregar("FLORES", "FE", "1");
    TfrmMain v(terminal.dependencias());
    bool aplicado = false;
    // A start-up login that fails closes the window. The close asks nothing, and permissions,
    // employees and the camera are never started.
    v.PedirLogin = [](TfrmMain& t) {
        t.PermisosUsuario.clear();
        return false;
    };
    v.AplicarPermisos = [&](TfrmMain&) { aplicado = true; };
    v.show();
    QTRY_VERIFY(!v.isVisible());
    QVERIFY(!v.ConfirmarSalida);
    QVERIFY(!aplicado);
    QVERIFY(v.EmpleadosActivos().isEmpty());
    QCOMPARE(camara.iniciada, 0);
}

QTEST_MAIN(TstTerminal)
#include "tst_terminal.moc"
