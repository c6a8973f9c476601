// The worker's own record at the terminal: asked for with "MIS MARCAS" or
// F2 and a PIN, by keyboard or by touch; nothing is marked; the window
// closes at "Cerrar", Escape or after 30 s idle, leads nowhere else, and
// says so when the record cannot be read.
#include "controls/TBitmapButton.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "kit/TerminalDePrueba.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"
#include "terminal/TfrmMain.h"
#include "terminal/TfrmMisMarcas.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace FechaHora;

namespace {

// Builds a TDateTime on day `d` of March 2026 at h:m; en(10, 9, 0) is 10 March 2026 09:00, the
// terminal's "now" in every test.
TDateTime en(int d, int h, int m) { return codificar(QDate(2026, 3, d), QTime(h, m)); }

// With TAVIX_CAPTURAS=folder, a picture of the window for looking at.
void captura(QWidget& w, const QString& nombre)
{
    // Grabs only when the variable names a folder, so ordinary runs write nothing; with it set,
    // "registro" is saved as folder/mis-marcas-registro.png.
    const QString carpeta = qEnvironmentVariable("TAVIX_CAPTURAS");
    if (carpeta.isEmpty()) return;
    w.grab().save(carpeta + QStringLiteral("/mis-marcas-") + nombre + QStringLiteral(".png"));
}

} // namespace

// Each slot gets a fresh database, a clock at 10 March 09:00 and ANA's three pairs from init; the
// tests count on there being exactly three rows in marcas.
class TstMisMarcasTerminal : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyboardPathShowsTheRecordWithoutMarking();
    void touchPathShowsTheRecordAndCloses();
    void closesAfterThirtySecondsWithoutAKey();
    void nothingElseIsReachable();
    void unreadableRecordIsSaidAndTheTerminalGoesOn();

private:
    // The reader is put into the dependencies as leerMisMarcas; the default nullptr leaves that
    // entry empty, and the unreadable-record test passes one that throws.
    TfrmMain& crear(std::function<MisMarcas::Registro(int, TDateTime)> leer = nullptr);
    // The record window is looked for as a child of the terminal window; null when none is open or
    // no terminal was created yet.
    TfrmMisMarcas* abierta() const { return ventana ? ventana->findChild<TfrmMisMarcas*>() : nullptr; }
    // Only digits are meant: each char becomes Key_0 plus its digit value, so "12" sends Key_1
    // then Key_2 to the terminal.
    void teclear(const QString& teclas);
    // init stores three pairs, so 3 after viewing the record shows that asking for it stored
    // nothing.
    int marcas() const { return prueba::contar(QStringLiteral("SELECT * FROM marcas")); }

    std::unique_ptr<prueba::BasePrueba> base;
    prueba::TerminalDePrueba terminal;
    std::unique_ptr<TfrmMain> ventana;
    // id_emp of PEREZ ANA, PIN 12, set by init; the touch test also gives her card number 5.
    int ana = 0;
};

void TstMisMarcasTerminal::init()
{
    base = std::make_unique<prueba::BasePrueba>();
    // A fixed clock keeps "today" and the month totals independent of when the test runs.
    terminal.reloj.fijar(en(10, 9, 0));
    ana = prueba::empleado("PEREZ", "ANA", "P1", "12");
    prueba::empleado("ROJAS", "BETO", "R1", "34");
    prueba::agregarMarca(*dm, ana, en(9, 8, 0), en(9, 16, 30));
    // The trailing true stores this pair as entered by a supervisor; it is the row shown with
    // "SÍ".
    prueba::agregarMarca(*dm, ana, en(6, 8, 0), en(6, 12, 0), true);
    // February pair 08:00-17:00 gives "Horas de Febrero: 9:00"; the March pairs give 8:30 + 4:00 =
    // 12:30.
    prueba::agregarMarca(*dm, ana, codificar(QDate(2026, 2, 27), QTime(8, 0)),
                         codificar(QDate(2026, 2, 27), QTime(17, 0)));
}

void TstMisMarcasTerminal::cleanup()
{
    // The window goes before the database it reads, and PedirCI, a global the touch test turns on,
    // is put back so later tests are not asked for a card number.
    ventana.reset();
    base.reset();
    PedirCI = false;
}

TfrmMain& TstMisMarcasTerminal::crear(std::function<MisMarcas::Registro(int, TDateTime)> leer)
{
    TfrmMain::Dependencias dep = terminal.dependencias();
    dep.leerMisMarcas = std::move(leer);
    ventana = std::make_unique<TfrmMain>(dep);
    ventana->IniciarTerminal();
    ventana->show();
    return *ventana;
}

void TstMisMarcasTerminal::teclear(const QString& teclas)
{
    for (QChar c : teclas) QTest::keyClick(ventana.get(), Qt::Key(Qt::Key_0 + c.digitValue()));
}

void TstMisMarcasTerminal::keyboardPathShowsTheRecordWithoutMarking()
{
    crear();
    // F2 starts the record request; PIN 99 matches no employee, so no window opens and the
    // terminal waits for another PIN.
    QTest::keyClick(ventana.get(), Qt::Key_F2);
    teclear(QStringLiteral("99"));
    QTest::keyClick(ventana.get(), Qt::Key_Return);
    QVERIFY(!abierta()); // "PIN ERRONEO", as when marking
    teclear(QStringLiteral("12"));
    QTest::keyClick(ventana.get(), Qt::Key_Return);

    QPointer<TfrmMisMarcas> v = abierta();
    QVERIFY(v);
    QVERIFY(v->isVisible());
    QVERIFY(v->findChild<QLabel*>("lblTitulo")->text().contains(QStringLiteral("PEREZ ANA")));
    auto* tabla = v->findChild<QTableWidget*>("tblMarcas");
    // All three pairs are listed, the February one included, newest first.
    QCOMPARE(tabla->rowCount(), 3);
    // fila joins every column with '|', so endsWith checks the last four columns: entry, exit,
    // hours worked and the supervisor flag, empty when the pair was not entered by one.
    auto fila = [&](int r) {
        QStringList c;
        for (int k = 0; k < tabla->columnCount(); ++k) c << tabla->item(r, k)->text();
        return c.join(QLatin1Char('|'));
    };
    // Newest first; the pair a supervisor entered is marked.
    QVERIFY2(fila(0).endsWith(QStringLiteral("|08:00|16:30|8:30|")), qPrintable(fila(0)));
    QVERIFY2(fila(1).endsWith(QStringLiteral("|08:00|12:00|4:00|SÍ")), qPrintable(fila(1)));
    QVERIFY2(fila(2).endsWith(QStringLiteral("|08:00|17:00|9:00|")), qPrintable(fila(2)));
    QVERIFY(v->findChild<QLabel*>("lblTotales")->text().contains(QStringLiteral("Horas de Febrero: 9:00")));
    QVERIFY(v->findChild<QLabel*>("lblTotales")->text().contains(QStringLiteral("Horas de Marzo: 12:30")));
    // Large print.
    QVERIFY(tabla->font().pixelSize() >= 20);
    captura(*v, QStringLiteral("registro"));

    // Nothing was marked.
    QCOMPARE(marcas(), 3);
    // No employee's last event moved from -1, so neither was clocked in or out by the PIN.
    QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM empleados WHERE uevento <> -1")), 0);
    // The caption back at "MARCAR PIN" shows the terminal left the record mode once the window
    // opened.
    QCOMPARE(ventana->findChild<TBitmapButton*>("btnMarcar")->Caption(), QStringLiteral("MARCAR PIN"));

    // Escape goes to the focused control when there is one, as a real key press would.
    QTest::keyClick(v->focusWidget() ? v->focusWidget() : v.data(), Qt::Key_Escape);
    // The QPointer turns null once the window is deleted; QTRY waits because deletion may come
    // later from the event loop.
    QTRY_VERIFY(!v);
}

void TstMisMarcasTerminal::touchPathShowsTheRecordAndCloses()
{
    // With PedirCI the terminal asks for the card number (ci) after the PIN; ANA's ci is set to 5
    // below.
    PedirCI = true;
    {
        // The inner scope ends the Query before the terminal is created.
        Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(ana));
        q.abrir();
        q.editar();
        q.asignar(QStringLiteral("ci"), QStringLiteral("5"));
        q.grabar();
    }
    crear();
    captura(*ventana, QStringLiteral("terminal"));
    auto toque = [&](const char* boton) {
        auto* b = ventana->findChild<TBitmapButton*>(QLatin1String(boton));
        QVERIFY(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
    };
    toque("btnMisMarcas");
    // Touching MIS MARCAS relabels the marking button, which then asks for the record instead of
    // marking.
    QCOMPARE(ventana->findChild<TBitmapButton*>("btnMarcar")->Caption(), QStringLiteral("VER MIS MARCAS"));
    toque("btn1");
    toque("btn2");
    toque("btnMarcar");
    // PIN 12 alone is not enough with PedirCI on; only after "5", ANA's ci, and a second touch
    // does the window open.
    QVERIFY(!abierta()); // the card number first
    toque("btn5");
    toque("btnMarcar");
    QPointer<TfrmMisMarcas> v = abierta();
    QVERIFY(v);
    QCOMPARE(marcas(), 3);
    QTest::mouseClick(v->findChild<QPushButton*>("btnCerrar"), Qt::LeftButton);
    QTRY_VERIFY(!v);
}

void TstMisMarcasTerminal::closesAfterThirtySecondsWithoutAKey()
{
    crear();
    // Calling the click slot directly enters the record mode without touching the button.
    ventana->btnMisMarcasClick();
    teclear(QStringLiteral("12"));
    QTest::keyClick(ventana.get(), Qt::Key_Return);
    QPointer<TfrmMisMarcas> v = abierta();
    QVERIFY(v);
    // The timer is only checked to be running; the test then calls its slot by hand after moving
    // the fake clock, so closing depends on the clock's seconds, not on real time.
    auto* tmr = v->findChild<QTimer*>("tmrCerrar");
    QVERIFY(tmr && tmr->isActive());

    // 29 s without a key: still open.
    terminal.reloj.avanzarSegundos(29);
    v->tmrCerrarTimer();
    QVERIFY(v->isVisible());
    // A key or a touch starts the 30 seconds again.
    QTest::keyClick(v->findChild<QTableWidget*>("tblMarcas"), Qt::Key_Down);
    terminal.reloj.avanzarSegundos(29);
    v->tmrCerrarTimer();
    QVERIFY(v->isVisible());
    QTest::mouseClick(v->findChild<QTableWidget*>("tblMarcas")->viewport(), Qt::LeftButton);
    terminal.reloj.avanzarSegundos(29);
    v->tmrCerrarTimer();
    QVERIFY(v->isVisible());
    // 29 + 1 = 30 s after the last touch: the next tick closes the window.
    terminal.reloj.avanzarSegundos(1);
    v->tmrCerrarTimer();
    QTRY_VERIFY(!v);
}

void TstMisMarcasTerminal::nothingElseIsReachable()
{
    crear();
    // The terminal must be the active window for the key clicks below to reach it.
    QVERIFY(QTest::qWaitForWindowActive(ventana.get()));
    QSignalSpy empleados(ventana->accion("smnuEmpleados"), &QAction::triggered);
    QSignalSpy usuario(ventana->accion("smnuCambiarUsuario"), &QAction::triggered);
    int logins = 0;
    // Any way to a supervisor login would call this and be counted; false stands for a refused
    // login.
    ventana->PedirLogin = [&](TfrmMain&) {
        ++logins;
        return false;
    };
    QTest::keyClick(ventana.get(), Qt::Key_F2);
    teclear(QStringLiteral("12"));
    QTest::keyClick(ventana.get(), Qt::Key_Return);
    QPointer<TfrmMisMarcas> v = abierta();
    QVERIFY(v);
    // Activation is asynchronous, hence QTRY.
    QTRY_COMPARE(QApplication::activeWindow(), v.data());
    // Modal: the terminal and its menu take no input while it is open.
    QCOMPARE(QApplication::activeModalWidget(), v.data());

    // Tab goes round the window's own controls only.
    for (int i = 0; i < 6; ++i) {
        // Six Tabs are more than enough to go round; each lands on a control whose window is the
        // record window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->window(), v.data());
    }
    // Menu keys, the terminal's shortcuts and its digits do nothing.
    for (const auto& [tecla, mods] :
         std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{{Qt::Key_F10, Qt::NoModifier},
                                                                          {Qt::Key_Menu, Qt::NoModifier},
                                                                          {Qt::Key_Alt, Qt::NoModifier},
                                                                          {Qt::Key_A, Qt::AltModifier},
                                                                          {Qt::Key_E, Qt::ControlModifier},
                                                                          {Qt::Key_F2, Qt::NoModifier},
                                                                          {Qt::Key_3, Qt::NoModifier}}) {
        QTest::keyClick(QApplication::focusWidget(), tecla, mods);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(v && v->isVisible());
    }
    QCOMPARE(empleados.count(), 0);
    QCOMPARE(usuario.count(), 0);
    QCOMPARE(logins, 0);
    // The digit 3 did not reach the terminal's PIN.
    QVERIFY(ventana->findChild<QLabel*>("lblPin")->text().isEmpty());
    QVERIFY(!ventana->logica().enConsulta());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!v);
    QCOMPARE(marcas(), 3);
}

void TstMisMarcasTerminal::unreadableRecordIsSaidAndTheTerminalGoesOn()
{
    // The reader throws the lost-connection DbError; the window still opens, with a message where
    // the table would be.
    crear([](int, TDateTime) -> MisMarcas::Registro {
        throw DbError(FalloBase::ConexionPerdida, DbError::textoDe(FalloBase::ConexionPerdida));
    });
    QTest::keyClick(ventana.get(), Qt::Key_F2);
    teclear(QStringLiteral("12"));
    QTest::keyClick(ventana.get(), Qt::Key_Return);
    QPointer<TfrmMisMarcas> v = abierta();
    QVERIFY(v);
    // No table at all when the record could not be read.
    QVERIFY(!v->findChild<QTableWidget*>());
    const QString texto = v->findChild<QLabel*>("lblMensaje")->text();
    QVERIFY2(texto.contains(QStringLiteral("No se pudo leer su registro ahora.")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("No hay conexión con la base de datos central.")), qPrintable(texto));
    captura(*v, QStringLiteral("sin-conexion"));
    QTest::mouseClick(v->findChild<QPushButton*>("btnCerrar"), Qt::LeftButton);
    QTRY_VERIFY(!v);

    // Marking goes on.
    teclear(QStringLiteral("12"));
    QTest::keyClick(ventana.get(), Qt::Key_Return);
    QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM empleados WHERE uevento = 1")), 1);
}

QTEST_MAIN(TstMisMarcasTerminal)
#include "tst_mis_marcas_terminal.moc"
