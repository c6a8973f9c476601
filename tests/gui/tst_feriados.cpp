// Holidays, permissions and days worked outside: the add-holiday checks in
// their order, the holidays list, the two per-employee calendars with their
// differences, the employees list opening them, and what the three change
// in the daily calculation of an employee.
// Before the dialogs: DialogoLista.h uses Query without including it.
#include "data/Query.h"

#include "admin/TfrmAddFeriado.h"
#include "admin/TfrmAddPermiso.h"
#include "admin/TfrmDiasTrabFuera.h"
#include "admin/TfrmEmpleados.h"
#include "admin/TfrmFeriados.h"
#include "admin/TfrmPermisos.h"
#include "app/Menu.h"
#include "data/CalculoDia.h"
#include "data/Tdm.h"
#include "formularios/BarraEstado.h"
#include "kit/DialogosGui.h"
#include "kit/Falsos.h"
#include "kit/MensajesGuion.h"
#include "kit/TerminalDePrueba.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"
#include "terminal/TfrmMain.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

using prueba::contar;
using prueba::DialogosGuion;
using prueba::MensajesGuion;

namespace {

// Wednesday 12 March 2025, mid-morning.
const QDate kHoy(2025, 3, 12);

TDateTime dia(const QDate& d) { return FechaHora::desdeFecha(d); }

// Writes a holiday row straight into the feriados table through prueba::agregar, without the add
// dialog, so that the checks under test find it already taken.
void feriado(const QString& nombre, TDateTime fecha)
{
    prueba::agregar(*dm, QStringLiteral("feriados"),
                    {{QStringLiteral("nombre"), nombre}, {QStringLiteral("fecha"), fecha}});
}

// The field holds the keyboard focus (a date picker passes it to its line).
bool tieneFoco(const QWidget& dialogo, const QString& campo)
{
    // Climbs from the focused widget through its parents and stops at the dialog itself, so the
    // inner line edit of a date picker still counts as the picker named campo. With no focus
    // widget the loop does not run and the result is false.
    const QWidget* f = dialogo.focusWidget();
    for (const QWidget* w = f; w && w != &dialogo; w = w->parentWidget())
        if (w->objectName() == campo) return true;
    return false;
}

QString celda(const DialogoLista& l, int fila, int col)
{
    // Reads the display text of one cell from the list's table view named "grd"; rows follow the
    // model's order, so row 0 is whatever the list sorts first.
    auto* grd = l.findChild<QTableView*>(QStringLiteral("grd"));
    return grd->model()->index(fila, col).data().toString();
}

QString encabezado(const DialogoLista& l, int col)
{
    // Header text of a column of the same "grd" table, read horizontally.
    auto* grd = l.findChild<QTableView*>(QStringLiteral("grd"));
    return grd->model()->headerData(col, Qt::Horizontal).toString();
}

// With TAVIX_CAPTURAS=folder, a picture of the window for looking at.
void captura(QWidget& w, const QString& nombre)
{
    // Without the variable this returns at once, so normal runs show and save nothing. With it,
    // the window is shown and exposed first so that grab() has painted content, and the file is
    // named feriados-<nombre>.png in that folder.
    const QString carpeta = qEnvironmentVariable("TAVIX_CAPTURAS");
    if (carpeta.isEmpty()) return;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grab().save(carpeta + QStringLiteral("/feriados-") + nombre + QStringLiteral(".png"));
}

// The kind of day and its hours, in one line.
QString resumen(const ResultadoDia& r)
{
    // Zero-pads both parts to two digits, so 8 hours and 0 minutes becomes "08:00".
    auto h = [](const THora& t) {
        return QStringLiteral("%1:%2").arg(t.horas, 2, 10, QLatin1Char('0')).arg(t.minutos, 2, 10, QLatin1Char('0'));
    };
    QStringList s;
    // Flags go in the fixed order DAT, FSP, FCP, DTF, and HT and HNT always follow. A day with no
    // flags therefore reads "HT 00:00 HNT 00:00".
    if (r.DAT) s << QStringLiteral("DAT");
    if (r.FSP) s << QStringLiteral("FSP");
    if (r.FCP) s << QStringLiteral("FCP");
    if (r.DTF) s << QStringLiteral("DTF");
    s << QStringLiteral("HT ") + h(r.HT) << QStringLiteral("HNT ") + h(r.HNT);
    return s.join(QLatin1Char(' '));
}

} // namespace

// Each slot runs against a fresh base and a fixed clock set up in init. The two employees let
// per-employee checks prove that the other employee's rows stay untouched.
class TstFeriados : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void agregarFeriadoComprueba_data();
    void agregarFeriadoComprueba();
    void feriadoPendienteSeDescarta_data();
    void feriadoPendienteSeDescarta();
    void listaDeFeriados();
    void calendarioDelEmpleado_data();
    void calendarioDelEmpleado();
    void calculoDelDiaDesdeLosDialogos();
    void menuAbreLosFeriados();

private:
    // Created in init and dropped in cleanup, so every test function starts from its own base.
    std::unique_ptr<prueba::BasePrueba> base;
    // Fixed at kHoy 10:30; the add dialogs open on this day and the main window's terminal reads
    // it.
    RelojFijo reloj{FechaHora::codificar(kHoy, QTime(10, 30))};
    // Keeps reloj installed while it lives; reset before the base in cleanup, the reverse of the
    // order they are built in.
    std::unique_ptr<RelojInstalado> instalado;
    // Employee ids returned by prueba::empleado, used as id_emp in the queries.
    int uno = 0, dos = 0;
};

void TstFeriados::init()
{
    base = std::make_unique<prueba::BasePrueba>();
    // The clock is installed before the employees are made, so anything created from here on sees
    // kHoy.
    instalado = std::make_unique<RelojInstalado>(reloj);
    // UNO ANA is the employee under test. DOS BETO holds rows that must survive every action on
    // UNO.
    uno = prueba::empleado(QStringLiteral("UNO"), QStringLiteral("ANA"), QStringLiteral("U1"), QStringLiteral("1"));
    dos = prueba::empleado(QStringLiteral("DOS"), QStringLiteral("BETO"), QStringLiteral("D1"), QStringLiteral("2"));
}

void TstFeriados::cleanup()
{
    instalado.reset();
    base.reset();
}

// Rows pin down the order of the checks. An empty name is reported even on a taken day, so it is
// checked first. A taken name is reported even when the day is also taken, so the name comes
// before the day. Names are compared across years and regardless of letter case, accented capitals
// included. Only a free name on a taken day reaches the day check, which puts focus on dtpFecha.
void TstFeriados::agregarFeriadoComprueba_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QString>("mensaje"); // "" accepted
    QTest::addColumn<QString>("foco");
    // Navidad is stored at 10:30 on this day, so the rows on navidad show the day check works by
    // date, not by the exact stored value.
    const QDate navidad(2025, 12, 25);
    const QString vacio = QStringLiteral("Ingrese el nombre de feriado");
    const QString nombreUsado = QStringLiteral("El nombre del feriado ya existe ingrese otro");
    const QString diaUsado = QStringLiteral("El feriado ya existe ingrese otro");
    // "Navidad" is stored on 25-12-2025 at 10:30, "Día del Trabajo" on 1-5-2025.
    QTest::newRow("vacío en día ocupado") << "" << navidad << vacio << "txtNombre";
    QTest::newRow("nombre y día ocupados") << "Navidad" << navidad << nombreUsado << "txtNombre";
    QTest::newRow("mismo nombre al año siguiente") << "Navidad" << QDate(2026, 12, 25) << nombreUsado << "txtNombre";
    QTest::newRow("nombre en otra caja") << "NAVIDAD" << QDate(2026, 1, 6) << nombreUsado << "txtNombre";
    QTest::newRow("acentos en otra caja") << "DÍA DEL TRABAJO" << QDate(2026, 5, 1) << nombreUsado << "txtNombre";
    QTest::newRow("otro nombre el mismo día") << "Nochebuena" << navidad << diaUsado << "dtpFecha";
    QTest::newRow("nuevo") << "Año Nuevo" << QDate(2026, 1, 1) << ""
                           << "";
}

void TstFeriados::agregarFeriadoComprueba()
{
    QFETCH(QString, nombre);
    QFETCH(QDate, fecha);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    // The 10:30 time on the stored row is what makes "otro nombre el mismo día" a test of matching
    // by day.
    feriado(QStringLiteral("Navidad"), FechaHora::codificar(QDate(2025, 12, 25), QTime(10, 30)));
    feriado(QStringLiteral("Día del Trabajo"), dia(QDate(2025, 5, 1)));

    MensajesGuion msg;
    TfrmAddFeriado f;
    f.show();
    // The date picker starts on the fixed clock's day, not on any row's date.
    QCOMPARE(f.dtpFecha->date(), kHoy);
    f.txtNombre->setText(nombre); // keyClicks takes no accents
    f.dtpFecha->setDate(fecha);
    // Only the accepting row queues an answer for the confirmation question. In refused rows any
    // question would go unanswered and be counted by inesperados at the end.
    if (mensaje.isEmpty()) msg.responder(true);
    f.botonAceptar()->click();

    if (!mensaje.isEmpty()) {
        QCOMPARE(msg.textos(), QStringList{mensaje});
        // Refusals are plain messages of type "mostrar", not Yes/No questions.
        QCOMPARE(msg.registro().first().tipo, QStringLiteral("mostrar"));
        QVERIFY2(tieneFoco(f, foco), qPrintable(f.focusWidget() ? f.focusWidget()->objectName() : "nada"));
        // A refusal leaves the dialog open and not accepted, with the name left as typed and the
        // two stored rows unchanged.
        QVERIFY(f.isVisible() && !f.Aceptado);
        QCOMPARE(f.txtNombre->text(), nombre); // kept as typed
        QCOMPARE(contar(QStringLiteral("SELECT * FROM feriados")), 2);
        // Closes the dialog the refusal left open.
        f.cancelar();
    } else {
        QCOMPARE(msg.textos(), QStringList{"¿Desea agregar el feriado?"});
        QCOMPARE(msg.registro().first().titulo, QStringLiteral("Agregar"));
        // Yes to the question both sets Aceptado and hides the dialog.
        QVERIFY(f.Aceptado && !f.isVisible());
        // As typed, on the day at midnight.
        Query q(dm->db, QStringLiteral("SELECT * FROM feriados WHERE nombre = 'Año Nuevo'"));
        q.abrir();
        QCOMPARE(q.cantidad(), 1);
        QCOMPARE(q.real(QStringLiteral("fecha")), dia(fecha));
    }
    QCOMPARE(msg.inesperados(), 0);
}

void TstFeriados::feriadoPendienteSeDescarta_data()
{
    // 0 is the Cancelar button, 1 the window's close box and 2 the Escape key; each must end
    // Rejected with nothing written.
    QTest::addColumn<int>("via");
    QTest::newRow("Cancelar") << 0;
    QTest::newRow("caja de cierre") << 1;
    QTest::newRow("Escape") << 2;
}

void TstFeriados::feriadoPendienteSeDescarta()
{
    QFETCH(int, via);
    MensajesGuion msg;
    msg.responder(false); // "¿Desea agregar el feriado?"
    TfrmAddFeriado f;
    f.show();
    prueba::teclear(f, "txtNombre", QStringLiteral("Carnaval"));
    f.botonAceptar()->click();
    QVERIFY(f.isVisible()); // "No" keeps it open with the name
    QCOMPARE(f.txtNombre->text(), QStringLiteral("Carnaval"));

    if (via == 0) f.botonCancelar()->click();
    else if (via == 1) f.close();
    else QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QVERIFY(!f.Aceptado);
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QCOMPARE(contar(QStringLiteral("SELECT * FROM feriados")), 0);
    QCOMPARE(msg.textos(), QStringList{"¿Desea agregar el feriado?"});
}

// The rows are inserted with Navidad first, yet Carnaval is listed first, so the list is ordered
// by date.
void TstFeriados::listaDeFeriados()
{
    feriado(QStringLiteral("Navidad"), dia(QDate(2025, 12, 25)));
    feriado(QStringLiteral("Carnaval"), dia(QDate(2025, 3, 3)));
    MensajesGuion msg;
    DialogosGuion dialogos;

    TfrmFeriados l;
    // The captions and status texts start with a space, as the list shows them.
    QCOMPARE(l.banner()->Caption(), QStringLiteral(" Feriados"));
    QCOMPARE(l.windowTitle(), QStringLiteral("Tavix..."));
    QStringList comandos;
    for (QAction* a : l.herramientas()->actions()) comandos << a->text();
    QCOMPARE(comandos, (QStringList{"Agregar", "Eliminar", "Cerrar"}));
    QCOMPARE(encabezado(l, 0), QStringLiteral("Fecha"));
    QCOMPARE(encabezado(l, 1), QStringLiteral("Nombre"));
    // By day; Spanish names under the C locale of the tests.
    QCOMPARE(celda(l, 0, 0), QStringLiteral("lun, 03-mar-2025"));
    QCOMPARE(celda(l, 0, 1), QStringLiteral("Carnaval"));
    QCOMPARE(celda(l, 1, 0), QStringLiteral("jue, 25-dic-2025"));
    // The first status bar pane carries the row count.
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 2 feriado(s)"));
    captura(l, QStringLiteral("lista"));

    // Cancelled: nothing changes. Accepted: the list shows it and stands on it.
    dialogos.responder<TfrmAddFeriado>([](TfrmAddFeriado& f) { f.cancelar(); });
    prueba::pulsar(l, "btnAgregar");
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 2 feriado(s)"));
    // One Yes for the add confirmation inside the next script.
    msg.responder(true);
    dialogos.responder<TfrmAddFeriado>([](TfrmAddFeriado& f) {
        f.show();
        f.txtNombre->setText(QStringLiteral("Día de la Mujer"));
        f.dtpFecha->setDate(QDate(2025, 3, 8));
        captura(f, QStringLiteral("agregar"));
        f.botonAceptar()->click();
    });
    prueba::pulsar(l, "btnAgregar");
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 3 feriado(s)"));
    // 8 March sorts between 3 March and 25 December, so it lands at row 1, and the list stands on
    // it, which is what query().texto reads.
    QCOMPARE(celda(l, 1, 0), QStringLiteral("sáb, 08-mar-2025"));
    QCOMPARE(l.query().texto(QStringLiteral("nombre")), QStringLiteral("Día de la Mujer"));

    // "No" deletes nothing; "Yes" deletes the current one.
    msg.limpiar();
    // Answers are used in queue order: the first delete gets No and keeps 3 rows, the second gets
    // Yes.
    msg.responder(false);
    msg.responder(true);
    prueba::pulsar(l, "btnEliminar");
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 3 feriado(s)"));
    prueba::pulsar(l, "btnEliminar");
    QCOMPARE(msg.textos(), QStringList({"¿Desea eliminar este feriado?", "¿Desea eliminar este feriado?"}));
    QCOMPARE(msg.registro().last().titulo, QStringLiteral("Eliminar"));
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 2 feriado(s)"));
    QCOMPARE(contar(QStringLiteral("SELECT * FROM feriados WHERE nombre = 'Día de la Mujer'")), 0);

    // An empty list asks nothing.
    msg.responder(true);
    // Two Yes answers empty the remaining two holidays. The third press, on an empty list, must
    // record no message at all.
    msg.responder(true);
    prueba::pulsar(l, "btnEliminar");
    prueba::pulsar(l, "btnEliminar");
    msg.limpiar();
    prueba::pulsar(l, "btnEliminar");
    QVERIFY(msg.registro().isEmpty());
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 0 feriado(s)"));
    QCOMPARE(msg.inesperados() + dialogos.inesperados(), 0);
}

// One test body serves both calendars: permisos true opens TfrmPermisos, false opens
// TfrmDiasTrabFuera. The remaining columns are the table and the texts each variant shows, with
// caption being the window title of the day-and-reason dialog.
void TstFeriados::calendarioDelEmpleado_data()
{
    QTest::addColumn<bool>("permisos");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("cantidad"); // after the number
    QTest::addColumn<QString>("caption");  // of the day-and-reason dialog
    QTest::addColumn<QString>("repetido");
    QTest::addColumn<QString>("borrar");
    QTest::addColumn<QString>("borrarTodo");
    QTest::newRow("permisos") << true << "permisos"
                              << " Permisos del empleado"
                              << " permiso(s)"
                              << "Tavix..."
                              << "Ya hay un permiso para este día"
                              << "¿Desea borrar este permiso?"
                              << "¿Desea borrar todos los permisos del empleado?";
    QTest::newRow("días fuera") << false << "diasTrabajadosFuera"
                                << " Días trabajados fuera"
                                << " item(s)"
                                << "Agregar día trabajado fuera"
                                << "Ya existe este día"
                                << "¿Desea borrar este día trabado fuera?"
                                << "¿Desea borrar todos los días trabajados fuera del empleado?";
}

void TstFeriados::calendarioDelEmpleado()
{
    QFETCH(bool, permisos);
    QFETCH(QString, tabla);
    QFETCH(QString, banner);
    QFETCH(QString, cantidad);
    QFETCH(QString, caption);
    QFETCH(QString, repetido);
    QFETCH(QString, borrar);
    QFETCH(QString, borrarTodo);
    const QDate martes(2025, 3, 11);
    // The other employee already has that Tuesday.
    prueba::filaDeEmpleado(tabla, dos, dia(martes));
    MensajesGuion msg;
    DialogosGuion dialogos;

    // The day-and-reason dialog, answered with a day and a reason.
    auto responder = [&](QDateTime cuando, QString motivo) {
        dialogos.responder<TfrmAddPermiso>([=](TfrmAddPermiso& f) {
            f.show();
            f.dtpFecha->setDateTime(cuando);
            f.txtMotivo->setText(motivo);
            f.botonAceptar()->click();
        });
    };

    // All of this runs only when abrir below opens the calendar; the script has to be queued
    // before that call.
    dialogos.responder<CalendarioEmpleado>([&](CalendarioEmpleado& c) {
        c.show(); // loads the employee's list
        QCOMPARE(c.IdEmp, uno);
        QCOMPARE(c.banner()->Caption(), banner);
        QCOMPARE(c.lblEmpleado->text(), QStringLiteral("\"UNO ANA\""));
        QCOMPARE(c.barra()->texto(0), QStringLiteral(" 0") + cantidad);
        QCOMPARE(c.barra()->paneles(), 2);
        QStringList comandos;
        for (QAction* a : c.herramientas()->actions()) comandos << a->text();
        QCOMPARE(comandos, (QStringList{"Agregar", "Borrar", "Borrar todo", "Cerrar"}));
        // With no rows both delete commands return without a question, as the empty message record
        // shows.
        c.btnBorrarClick(); // an empty list asks nothing
        c.btnBorrarTodoClick();
        QVERIFY(msg.registro().isEmpty());

        // First an empty reason is refused in the dialog itself; a reason
        // longer than 50 characters is cut; a time of day is dropped.
        dialogos.responder<TfrmAddPermiso>([&](TfrmAddPermiso& f) {
            f.show();
            QCOMPARE(f.windowTitle(), caption);
            QCOMPARE(f.banner()->Caption(), QStringLiteral(" Agregar permiso"));
            QCOMPARE(f.dtpFecha->date(), kHoy);
            f.botonAceptar()->click();
            QCOMPARE(msg.textos(), QStringList{"Ingrese el motivo del permiso"});
            QVERIFY(f.isVisible() && tieneFoco(f, QStringLiteral("txtMotivo")));
            if (!permisos) captura(f, QStringLiteral("agregar-dia-fuera"));
            f.dtpFecha->setDateTime(QDateTime(martes, QTime(15, 45)));
            QCOMPARE(f.fecha(), FechaHora::codificar(martes, QTime(15, 45))); // the picker keeps the hour
            prueba::teclear(f, "txtMotivo", QString(60, QLatin1Char('m')));
            f.botonAceptar()->click();
            QVERIFY(f.Aceptado);
        });
        prueba::pulsar(c, "btnAgregar");
        // One row, listed as Tuesday with no hour and with the reason cut to 50 characters.
        QCOMPARE(c.barra()->texto(0), QStringLiteral(" 1") + cantidad);
        QCOMPARE(celda(c, 0, 0), QStringLiteral("mar, 11-mar-2025"));
        QCOMPARE(celda(c, 0, 1), QString(50, QLatin1Char('m')));

        // The same day again, at another hour: refused, nothing written.
        msg.limpiar();
        // Tuesday again at 08:00 is still refused, because days match by date and not by time. The
        // count stays at 1.
        responder(QDateTime(martes, QTime(8, 0)), QStringLiteral("otra vez"));
        prueba::pulsar(c, "btnAgregar");
        QCOMPARE(msg.textos(), QStringList{repetido});
        QCOMPARE(c.barra()->texto(0), QStringLiteral(" 1") + cantidad);

        // Cancelled: nothing; then a later day becomes the current row.
        dialogos.responder<TfrmAddPermiso>([](TfrmAddPermiso& f) { f.cancelar(); });
        prueba::pulsar(c, "btnAgregar");
        responder(QDateTime(QDate(2025, 3, 14), QTime(0, 0)), QStringLiteral("trámite"));
        prueba::pulsar(c, "btnAgregar");
        QCOMPARE(c.barra()->texto(0), QStringLiteral(" 2") + cantidad);
        QCOMPARE(c.query().texto(QStringLiteral("motivo")), QStringLiteral("trámite"));
        captura(c, permisos ? QStringLiteral("permisos") : QStringLiteral("dias-fuera"));

        // Borrar: "No" keeps it, "Sí" deletes the current row only.
        msg.limpiar();
        // No keeps both rows. Yes deletes the current row, 14 March, leaving 11 March at row 0.
        msg.responder(false);
        msg.responder(true);
        c.btnBorrarClick();
        c.btnBorrarClick();
        QCOMPARE(msg.textos(), QStringList({borrar, borrar}));
        QCOMPARE(msg.registro().last().titulo, QStringLiteral("Eliminar"));
        QCOMPARE(c.barra()->texto(0), QStringLiteral(" 1") + cantidad);
        QCOMPARE(celda(c, 0, 0), QStringLiteral("mar, 11-mar-2025"));

        // A row deleted behind the list's back: nothing asked, nothing changes.
        {
            // Deletes UNO's rows directly in the table while the calendar still lists one. The
            // scope closes this query before the calendar acts again.
            Query r(dm->db, QStringLiteral("SELECT * FROM %1 WHERE id_emp = %2").arg(tabla).arg(uno));
            r.abrir();
            r.eliminar();
        }
        msg.limpiar();
        // The row is gone from the table, so Borrar asks nothing.
        c.btnBorrarClick();
        QVERIFY(msg.registro().isEmpty());
        // A row added behind the list is only shown once CargarLista reloads it; the count is back
        // to 1.
        prueba::filaDeEmpleado(tabla, uno, dia(QDate(2025, 3, 20)));
        c.CargarLista();
        QCOMPARE(c.barra()->texto(0), QStringLiteral(" 1") + cantidad);

        msg.responder(true);
        c.btnBorrarTodoClick();
        QCOMPARE(msg.ultimoTexto(), borrarTodo);
        QCOMPARE(msg.registro().last().titulo, QStringLiteral("Eliminar"));
        QCOMPARE(c.barra()->texto(0), QStringLiteral(" 0") + cantidad);
        prueba::pulsar(c, "btnCerrar");
    });

    // Opens the calendar class for employee UNO with the quoted label, and the queued script above
    // runs on it.
    if (permisos) CalendarioEmpleado::abrir<TfrmPermisos>(nullptr, uno, QStringLiteral("\"UNO ANA\""));
    else CalendarioEmpleado::abrir<TfrmDiasTrabFuera>(nullptr, uno, QStringLiteral("\"UNO ANA\""));

    // sinUsar 0 means every queued answer was taken, so no scripted step was skipped.
    QCOMPARE(dialogos.sinUsar(), 0);
    QCOMPARE(dialogos.inesperados(), 0);
    QCOMPARE(msg.inesperados(), 0);
    // The other employee's row is untouched.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM %1").arg(tabla)), 1);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM %1 WHERE id_emp = %2").arg(tabla).arg(dos)), 1);
}

void TstFeriados::calculoDelDiaDesdeLosDialogos()
{
    // UNO works 08:00-16:00 from Monday to Friday and marked nothing in the
    // week of 10 March 2025.
    QVariantMap h{{QStringLiteral("nombre"), QStringLiteral("OFICINA")}};
    // Builds keys LunT1 to VieT1, each holding the 08:00-16:00 range; Saturday and Sunday get
    // none.
    for (const char* d : {"Lun", "Mar", "Mie", "Jue", "Vie"})
        h.insert(QString::fromLatin1(d) + QStringLiteral("T1"), QStringLiteral("08:00-16:00"));
    // Returns the new id_horario, which is then written to UNO's employee row.
    const int horario = prueba::agregar(*dm, QStringLiteral("horarios"), h, QStringLiteral("id_horario"));
    {
        Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = :id"));
        q.parametro(QStringLiteral("id"), uno);
        q.abrir();
        q.asignar(QStringLiteral("id_horario"), horario);
        q.grabar();
    }
    const QDate lunes(2025, 3, 10);
    // Reloads the tables on every call so that rows added through the dialogs are seen. It returns
    // the summaries for Monday to Friday, each asked at the day value plus 0.5.
    auto semana = [&] {
        TablasCalculo t;
        t.CargarTablas(dm->db);
        const CalculoDia calculo(t, 10, QStringLiteral("06:00-22:00"));
        QStringList r;
        for (int i = 0; i < 5; ++i) r << resumen(calculo.CalcularDia(uno, dia(lunes.addDays(i)) + 0.5, false));
        return r;
    };
    // With a schedule and no marks, each weekday is an absence without permission: 0 hours worked
    // and 8 not worked.
    const QString falta = QStringLiteral("DAT FSP HT 00:00 HNT 08:00");
    QCOMPARE(semana(), QStringList(5, falta));

    MensajesGuion msg;
    DialogosGuion dialogos;
    // A holiday on Monday, through the holidays list.
    msg.responder(true);
    // The add dialog is scripted without show(); the holiday goes in through the list's Agregar
    // button.
    dialogos.responder<TfrmAddFeriado>([&](TfrmAddFeriado& f) {
        prueba::teclear(f, "txtNombre", QStringLiteral("Carnaval"));
        f.dtpFecha->setDate(lunes);
        f.botonAceptar()->click();
    });
    {
        TfrmFeriados l;
        prueba::pulsar(l, "btnAgregar");
    }

    // From the employees list as the program wires it: a permission on
    // Tuesday and Thursday, a day outside on Wednesday and Thursday.
    auto dias = [&](const QList<int>& desplazamientos) {
        for (int d : desplazamientos)
            dialogos.responder<TfrmAddPermiso>([=](TfrmAddPermiso& f) {
                f.dtpFecha->setDate(lunes.addDays(d));
                prueba::teclear(f, "txtMotivo", QStringLiteral("motivo"));
                f.botonAceptar()->click();
            });
    };
    QStringList abiertos;
    // Each calendar presses Agregar twice. The test relies on answers being taken in queue order:
    // the two queued right after this script (Tuesday, Thursday) go to permissions, and the two
    // after the next one (Wednesday, Thursday) go to days outside.
    dialogos.responder<TfrmPermisos>([&](TfrmPermisos& c) {
        c.show();
        abiertos << c.lblEmpleado->text();
        prueba::pulsar(c, "btnAgregar");
        prueba::pulsar(c, "btnAgregar");
    });
    dias({1, 3});
    dialogos.responder<TfrmDiasTrabFuera>([&](TfrmDiasTrabFuera& c) {
        c.show();
        abiertos << c.lblEmpleado->text();
        prueba::pulsar(c, "btnAgregar");
        prueba::pulsar(c, "btnAgregar");
    });
    dias({2, 3});
    prueba::TerminalFalso terminal;
    {
        TfrmEmpleados l(terminal);
        // Hooks the calendars to the employees list's buttons the way the program does, so
        // btnPermisos and btnTrabFuera open them.
        conectarCalendarios(l);
        // Moves the current row to UNO, so both calendars open for "UNO ANA".
        QVERIFY(l.query().localizar(QStringLiteral("id_emp"), uno));
        prueba::pulsar(l, "btnPermisos");
        prueba::pulsar(l, "btnTrabFuera");
    }
    // Both calendars were opened, one after the other, for the same employee.
    QCOMPARE(abiertos, (QStringList{"\"UNO ANA\"", "\"UNO ANA\""}));
    QCOMPARE(dialogos.sinUsar(), 0);
    QCOMPARE(dialogos.inesperados(), 0);
    QCOMPARE(msg.inesperados(), 0);
    // Both kinds on Thursday are stored.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM permisos WHERE id_emp = %1").arg(uno)), 2);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM diasTrabajadosFuera WHERE id_emp = %1").arg(uno)), 2);

    // The holiday is no day to work and no absence; the permission is an
    // absence with permission; a day outside is credited with its 8 hours,
    // also when a permission falls on it; Friday is still an absence.
    QCOMPARE(semana(), (QStringList{"HT 00:00 HNT 00:00", "DAT FCP HT 00:00 HNT 00:00", "DAT DTF HT 08:00 HNT 00:00",
                                    "DAT DTF HT 08:00 HNT 00:00", falta}));
}

void TstFeriados::menuAbreLosFeriados()
{
    // Set before the main window is built.
    Fullscreen = false;
    // The terminal starts on the fixed clock's time.
    prueba::TerminalDePrueba terminal(reloj.ahora());
    TfrmMain v(terminal.dependencias());
    // Wires the menu actions to their windows; the holidays item is reached through its object
    // name.
    conectarMenu(v);
    DialogosGuion dialogos;
    QStringList vistos;
    // Records the caption and row count of the list that the menu opens, instead of leaving it on
    // screen.
    dialogos.responder<TfrmFeriados>([&](TfrmFeriados& l) { vistos << l.banner()->Caption() << l.barra()->texto(0); });
    QAction* feriados = v.accion(QStringLiteral("smnuFeriados"));
    QCOMPARE(feriados->text(), QStringLiteral("Feriados..."));
    feriados->trigger();
    QCOMPARE(vistos, (QStringList{" Feriados", " 0 feriado(s)"}));
    // Without the right the item is disabled, and then nothing opens.
    feriados->setEnabled(false);
    feriados->trigger();
    // Only the first trigger opened a list; the disabled action opened nothing.
    QCOMPARE(dialogos.abiertos(), 1);
    QCOMPARE(dialogos.inesperados(), 0);
}

QTEST_MAIN(TstFeriados)
#include "tst_feriados.moc"
