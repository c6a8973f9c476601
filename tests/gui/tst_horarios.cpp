// The schedule dialogs driven headless against a fresh database: the turn
// editor, the day editor, the week display, the schedules list with its add,
// modify and view dialogs, schedule assignment and special schedules.
#include "admin/CajaTurno.h"
#include "admin/SemanaHorario.h"
#include "admin/TfrmAddHorario.h"
#include "admin/TfrmAddHorarioEsp.h"
#include "admin/TfrmAsignarHorario2.h"
#include "admin/TfrmAsignarHorarios.h"
#include "admin/TfrmHorarios.h"
#include "admin/TfrmHorariosEsp.h"
#include "admin/TfrmModHorario.h"
#include "admin/TfrmModJornada.h"
#include "admin/TfrmModTurno.h"
#include "admin/VistaHorarios.h"
#include "data/Jornada.h"
#include "data/Tdm.h"
#include "formularios/BarraEstado.h"
#include "formularios/GrillaQuery.h"
#include "kit/DialogosGui.h"
#include "kit/MensajesGuion.h"
#include "kit/TestSupport.h"
#include "shared/Reloj.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using prueba::DialogosGuion;
using prueba::MensajesGuion;
using prueba::pulsar;

namespace {

// Drives the schedule dialogs in-process through their own widgets, while MensajesGuion records
// and answers message boxes and DialogosGuion answers the next dialog of a given type through a
// callback queued before the click that opens it. The helpers in the anonymous namespace write
// rows straight into the database through dm and read them back, so each test checks both what a
// dialog shows and what it stored. init builds a new prueba::BasePrueba before every test and
// cleanup destroys it, so no rows carry over from one test to the next. The last test also runs
// the built tavix-cli on the same folder to compare totals before and after a special schedule.
template <typename T> T* hijo(QObject& padre, const QString& nombre)
{
    // findChild searches the whole tree of children by object name, so a widget nested in group
    // boxes or panels is still found.
    T* w = padre.findChild<T*>(nombre);
    // qFatal stops the whole run here, so callers can use the pointer without checking for null
    // and a renamed widget fails loudly.
    if (!w) qFatal("no se encontró %s", qPrintable(nombre));
    return w;
}

// A box greyed as the schedule dialogs grey an empty turn.
bool gris(const CajaTurno* c)
{
    // The test needs all three conditions: a disabled box whose disabled background and disabled
    // text both take the active button face colour, so the text vanishes into the face.
    const QPalette& p = c->palette();
    const QColor cara = p.color(QPalette::Active, QPalette::Button);
    return !c->isEnabled() && p.color(QPalette::Disabled, QPalette::Base) == cara &&
           p.color(QPalette::Disabled, QPalette::Text) == cara;
}

QStringList textos(TfrmModJornada& f)
{
    // Boxes 1 to 4 in order, greyed and empty ones included, so a list comparison also checks
    // which slots were cleared.
    QStringList t;
    for (int k = 1; k <= 4; ++k) t << f.caja(k)->text();
    return t;
}

// Answers the next turn editor with the given times, or cancels it when
// `turno` is empty.
void responderTurno(DialogosGuion& g, const QString& turno, QString* recibido = nullptr)
{
    // The lambda captures by value because it runs later, when the turn editor opens inside some
    // click, after this function has returned.
    g.responder<TfrmModTurno>([turno, recibido](TfrmModTurno& t) {
        // Read before any change, so `recibido` holds the turn the editor was loaded with, not the
        // answer.
        if (recibido) *recibido = t.turno();
        if (turno.isEmpty()) {
            t.reject();
            return;
        }
        // The turn is "HH:mm-HH:mm": left(5) is the entry and mid(6, 5) the exit, so "07:30-12:00"
        // gives 07:30 and 12:00.
        t.dtpEntrada->setTime(QTime::fromString(turno.left(5), QStringLiteral("HH:mm")));
        t.dtpSalida->setTime(QTime::fromString(turno.mid(6, 5), QStringLiteral("HH:mm")));
        // Clicking Aceptar instead of calling accept() runs the editor's own check of the two
        // times.
        hijo<QPushButton>(t, QStringLiteral("btnAceptar"))->click();
    });
}

// A schedule with the given turn columns ("LunT1" -> "08:00-12:00").
int Horario(const QString& nombre, const QVariantMap& turnos = {})
{
    // The name is inserted after copying, so it overrides any "nombre" key passed in `turnos`;
    // days not named stay empty, that is days off.
    QVariantMap campos = turnos;
    campos.insert(QStringLiteral("nombre"), nombre);
    // Returns the id_horario of the new row, which later tests pass to employees and special
    // schedules.
    return prueba::agregar(*dm, QStringLiteral("horarios"), campos, QStringLiteral("id_horario"));
}

// One value of the first row the statement returns.
QVariant valor(const QString& sql, const QString& columna)
{
    Query q(dm->db, sql);
    q.abrir();
    // On no rows the QVariant is invalid, so toInt() gives 0 and toString() an empty string;
    // callers read a missing employee's schedule as 0, unlike the -1 stored for no schedule.
    return q.vacia() ? QVariant() : q.valor(columna);
}

int horarioDe(int idEmp)
{
    // Employees stripped of their schedule read -1 here, as asignarYQuitar expects.
    return valor(QStringLiteral("SELECT id_horario FROM empleados WHERE id_emp = %1").arg(idEmp),
                 QStringLiteral("id_horario"))
        .toInt();
}

void asignarHorario(int idEmp, int idHorario)
{
    // Writes the row directly, so the setup of a test does not depend on the assignment dialog it
    // may be testing.
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(idEmp));
    q.abrir();
    // editar must come before asignar, and grabar writes the change back to the table.
    q.editar();
    q.asignar(QStringLiteral("id_horario"), idHorario);
    q.grabar();
}

int horarioEspecial(int idEmp, const QDate& desde, const QDate& hasta, int idHorario)
{
    // Dates are stored as FechaHora numbers from desdeFecha, the same encoding rangos and the
    // special-schedule dialogs read back.
    return prueba::agregar(*dm, QStringLiteral("horariosEsp"),
                           {{QStringLiteral("id_emp"), idEmp},
                            {QStringLiteral("desde"), FechaHora::desdeFecha(desde)},
                            {QStringLiteral("hasta"), FechaHora::desdeFecha(hasta)},
                            {QStringLiteral("id_horario"), idHorario}},
                           QStringLiteral("id_horarioEsp"));
}

// The ranges of an employee, "dd/MM-dd/MM" each, by start.
QStringList rangos(int idEmp)
{
    // ORDER BY desde makes the returned list follow start dates, whatever order the rows were
    // added in.
    Query q(dm->db, QStringLiteral("SELECT * FROM horariosEsp WHERE id_emp = :e ORDER BY desde"));
    q.parametro(QStringLiteral("e"), idEmp);
    q.abrir();
    QStringList r;
    // Each row becomes "dd/MM-dd/MM", so 7 to 7 March reads "07/03-07/03"; the year is dropped,
    // which is enough since every test stays inside March 2024.
    for (q.primero(); !q.eof(); q.siguiente())
        r << FechaHora::aFecha(q.real(QStringLiteral("desde"))).toString(QStringLiteral("dd/MM")) + QLatin1Char('-') +
                 FechaHora::aFecha(q.real(QStringLiteral("hasta"))).toString(QStringLiteral("dd/MM"));
    return r;
}

// The grid of the list on the row whose column shows `texto`.
void irAFila(GrillaQuery* grd, int columna, const QString& texto)
{
    for (int i = 0; i < grd->model()->rowCount(); ++i) {
        // Matches the shown text of the given column, so grids sorted by name can be searched
        // without knowing the row.
        if (grd->model()->index(i, columna).data().toString() == texto) {
            // Column 0 of the matching row becomes current; the dialogs under test follow this
            // row, as vistaSigueLaGrilla checks for the week view.
            grd->setCurrentIndex(grd->model()->index(i, 0));
            return;
        }
    }
    // A missing fixture row stops the run instead of leaving the grid on some other row.
    qFatal("no hay fila %s", qPrintable(texto));
}

QStringList comandos(QObject& d)
{
    QStringList r;
    // Action texts in toolbar order, so the comparison checks both the command names and their
    // order.
    for (QAction* a : hijo<QToolBar>(d, QStringLiteral("tbComandos"))->actions()) r << a->text();
    return r;
}

// Answers the day editor of the next "Editar" with the turns of the day.
void responderJornada(DialogosGuion& g, const QStringList& turnos, bool aceptar = true)
{
    g.responder<TfrmModJornada>([turnos, aceptar](TfrmModJornada& j) {
        // setCantidad comes first so the boxes past the count stay grey; an empty list sets count
        // 0, which makes the day a day off.
        j.setCantidad(turnos.size());
        // Box k takes turns[k - 1]; boxes are numbered from 1.
        for (int k = 1; k <= turnos.size(); ++k) j.caja(k)->setText(turnos[k - 1]);
        // The same helper both accepts and cancels, picking the button by object name.
        hijo<QPushButton>(j, QString::fromLatin1(aceptar ? "btnAceptar" : "btnCancelar"))->click();
    });
}

} // namespace

// Each private slot is one test, and slots ending in _data are QtTest data tables for the slot of
// the same name; QtTest calls init before and cleanup after every test.
class TstHorarios : public QObject {
    Q_OBJECT

private slots:
    void turnoCargaYRechaza_data();
    void turnoCargaYRechaza();
    void turnoConOtroTitulo();
    void jornadaMuestraYCuentaTurnos();
    void jornadaCantidadGrisaYVacia();
    void jornadaClicAbreElEditorDeTurno();
    void jornadaAceptarRevisaEnOrden_data();
    void jornadaAceptarRevisaEnOrden();
    void semanaNombresYTotales();

    void init();
    void cleanup();
    void listaYRechazosDeBorrado();
    void agregarRevisaYGuarda();
    void modificarNombres();
    void modificarCanceladoNoGuarda();
    void verBloqueado();
    void asignarYQuitar();
    void asignarSinHorarios();
    void especialesConflictos_data();
    void especialesConflictos();
    void especialesAgregarBorrar();
    void vistaSigueLaGrilla();
    void totalesCambianConHorarioEspecial();

private:
    // Owns the temporary database of the running test; cleanup resets it before the next init
    // makes a new one.
    std::unique_ptr<prueba::BasePrueba> base;
};

void TstHorarios::init() { base = std::make_unique<prueba::BasePrueba>(); }

void TstHorarios::cleanup() { base.reset(); }

void TstHorarios::turnoCargaYRechaza_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<bool>("acepta");
    // Equal times and an exit earlier than the entry are both refused, so a turn cannot run past
    // midnight, as "nocturno" shows; one minute is the shortest accepted turn.
    QTest::newRow("vacio") << "00:00"
                           << "00:00" << false;
    QTest::newRow("nocturno") << "22:00"
                              << "06:00" << false;
    QTest::newRow("iguales") << "08:00"
                             << "08:00" << false;
    QTest::newRow("un minuto") << "08:00"
                               << "08:01" << true;
    QTest::newRow("hasta 23:59") << "07:30"
                                 << "23:59" << true;
}

void TstHorarios::turnoCargaYRechaza()
{
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    QFETCH(bool, acepta);
    MensajesGuion msg;
    TfrmModTurno f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Modificar turno"));
    QVERIFY(!f.findChild<QWidget*>(QStringLiteral("pnlTitulo")));
    QCOMPARE(f.dtpEntrada->displayFormat(), QStringLiteral("HH:mm"));
    // An empty string loads 00:00 for both times, which is where a new turn starts.
    f.CargarTurno(QString());
    QCOMPARE(f.entrada(), QTime(0, 0));
    QCOMPARE(f.salida(), QTime(0, 0));
    // CargarTurno takes the same "HH:mm-HH:mm" text that turno() returns after Aceptar.
    f.CargarTurno(entrada + QLatin1Char('-') + salida);
    QCOMPARE(f.entrada().toString(QStringLiteral("HH:mm")), entrada);
    QCOMPARE(f.salida().toString(QStringLiteral("HH:mm")), salida);
    f.show();
    // Focus starts on Salida so that the refusal branch can prove focus is moved back to Entrada.
    f.dtpSalida->setFocus();
    hijo<QPushButton>(f, QStringLiteral("btnAceptar"))->click();
    // Aceptado is true only when the check passed; a refused click leaves the dialog open with the
    // flag false.
    QCOMPARE(f.Aceptado, acepta);
    if (acepta) {
        QVERIFY(msg.registro().isEmpty());
        QCOMPARE(f.turno(), entrada + QLatin1Char('-') + salida);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    } else {
        // A refused pair shows exactly one message and nothing else.
        QCOMPARE(msg.textos(), QStringList{"La Entrada no puede ser mayor o igual a la Salida"});
        QCOMPARE(f.focusWidget(), f.dtpEntrada);
        QVERIFY(f.isVisible());
    }
    QCOMPARE(msg.inesperados(), 0);
}

void TstHorarios::turnoConOtroTitulo()
{
    MensajesGuion msg;
    // The second argument replaces the window title, so one editor serves other pairs of times;
    // loading and cancelling work as in the default title.
    TfrmModTurno f(nullptr, QStringLiteral("Modificar horas extras diurnas"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Modificar horas extras diurnas"));
    f.CargarTurno(QStringLiteral("08:00-20:00"));
    f.show();
    // Cancelar hides the dialog and leaves Aceptado false, whatever turn was loaded.
    hijo<QPushButton>(f, QStringLiteral("btnCancelar"))->click();
    QVERIFY(!f.Aceptado);
    QVERIFY(!f.isVisible());
}

void TstHorarios::jornadaMuestraYCuentaTurnos()
{
    TfrmModJornada f;
    QCOMPARE(f.banner()->Caption(), QStringLiteral(" Modificar turnos del dia"));
    // cargarDia takes the day name and the four turn strings, one per box.
    f.cargarDia(QStringLiteral("Miércoles"), {"08:00-12:00", "14:00-18:30", "", ""});
    QCOMPARE(hijo<QGroupBox>(f, QStringLiteral("gbDia"))->title(), QStringLiteral("Miércoles"));
    // The count is 2 because the two filled turns are boxes 1 and 2 with no gap.
    QCOMPARE(f.cantidad(), 2);
    // 4:00 from 08:00-12:00 plus 4:30 from 14:00-18:30 gives the 08:30 total.
    QCOMPARE(hijo<QLabel>(f, QStringLiteral("pnlTotal"))->text(), QStringLiteral("08:30"));
    QVERIFY(!gris(f.caja(1)) && !gris(f.caja(2)));
    QVERIFY(gris(f.caja(3)) && gris(f.caja(4)));
    // Boxes are read-only and edited by clicking, hence the hand cursor; text is bold in a
    // fixed-pitch font so the times line up.
    QCOMPARE(f.caja(1)->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(f.caja(1)->isReadOnly());
    QVERIFY(f.caja(1)->font().bold());
    QVERIFY(QFontInfo(f.caja(1)->font()).fixedPitch());

    // A gap written by other means: the count is 4 and every box is in use.
    f.cargarDia(QStringLiteral("Lunes"), {"", "09:00-10:00", "", ""});
    QCOMPARE(f.cantidad(), 4);
    QCOMPARE(textos(f), QStringList({"", "09:00-10:00", "", ""}));
    // With a gap the stored strings are kept as they are, empty boxes included, instead of being
    // packed.
    for (int k = 1; k <= 4; ++k) QVERIFY(f.caja(k)->isEnabled());
}

void TstHorarios::jornadaCantidadGrisaYVacia()
{
    MensajesGuion msg;
    TfrmModJornada f;
    f.cargarDia(QStringLiteral("Lunes"), {"06:00-07:00", "08:00-12:00", "13:00-15:00", ""});
    f.show();
    auto* n = hijo<QSpinBox>(f, QStringLiteral("txtCantidad"));
    // The spin box allows 0 to 4 turns; 0 means a day off.
    QCOMPARE(n->minimum(), 0);
    QCOMPARE(n->maximum(), 4);

    // Lowering the count clears the turns above it, not just greys them, and the total drops to
    // the 01:00 of 06:00-07:00.
    n->setValue(1);
    QCOMPARE(textos(f), QStringList({"06:00-07:00", "", "", ""}));
    QVERIFY(gris(f.caja(2)) && gris(f.caja(3)));
    QCOMPARE(hijo<QLabel>(f, QStringLiteral("pnlTotal"))->text(), QStringLiteral("01:00"));

    // Raised again, the turns come back empty and must be configured.
    n->setValue(3);
    QCOMPARE(textos(f), QStringList({"06:00-07:00", "", "", ""}));
    QVERIFY(f.caja(2)->isEnabled() && !gris(f.caja(3)));
    QVERIFY(gris(f.caja(4)));
    // Aceptar checks the enabled turns in order and stops at the first empty one, turn 2 here,
    // putting focus on its box.
    hijo<QPushButton>(f, QStringLiteral("btnAceptar"))->click();
    QCOMPARE(msg.textos(), QStringList{"Configure la hora de Entrada y Salida del Turno 2"});
    QCOMPARE(f.focusWidget(), f.caja(2));
    QVERIFY(!f.Aceptado);

    // Count 0: a day off.
    msg.limpiar();
    // A count of 0 gives total 00:00 and is accepted with four empty strings.
    n->setValue(0);
    QCOMPARE(hijo<QLabel>(f, QStringLiteral("pnlTotal"))->text(), QStringLiteral("00:00"));
    hijo<QPushButton>(f, QStringLiteral("btnAceptar"))->click();
    QVERIFY(f.Aceptado);
    QCOMPARE(f.turnos(), QStringList({"", "", "", ""}));
    QCOMPARE(msg.inesperados(), 0);
}

void TstHorarios::jornadaClicAbreElEditorDeTurno()
{
    MensajesGuion msg;
    TfrmModJornada f;
    f.cargarDia(QStringLiteral("Lunes"), {"08:00-12:00", "", "", ""});
    f.show();
    // Waits until the window is exposed before sending real mouse clicks to its boxes.
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    DialogosGuion g;
    QString recibido;
    // The answer is queued before the click, because the turn editor opens inside the click and
    // the callback must already be waiting.
    responderTurno(g, QStringLiteral("07:30-12:00"), &recibido);
    QTest::mouseClick(f.caja(1), Qt::LeftButton);
    // The editor receives the box's current text as its starting turn.
    QCOMPARE(recibido, QStringLiteral("08:00-12:00"));
    QCOMPARE(f.caja(1)->text(), QStringLiteral("07:30-12:00"));
    // 07:30-12:00 is 4 hours 30 minutes, so the total follows the edited box at once.
    QCOMPARE(hijo<QLabel>(f, QStringLiteral("pnlTotal"))->text(), QStringLiteral("04:30"));

    // Cancelled: nothing changes.
    responderTurno(g, QString());
    QTest::mouseClick(f.caja(1), Qt::LeftButton);
    QCOMPARE(f.caja(1)->text(), QStringLiteral("07:30-12:00"));

    // A greyed box opens nothing.
    const int abiertos = g.abiertos();
    QTest::mouseClick(f.caja(2), Qt::LeftButton);
    QCOMPARE(g.abiertos(), abiertos);

    // A new box starts from 00:00-00:00 in the turn editor.
    f.setCantidad(2);
    responderTurno(g, QStringLiteral("13:00-17:15"), &recibido);
    QTest::mouseClick(f.caja(2), Qt::LeftButton);
    // A newly enabled box is empty, yet the editor is handed "00:00-00:00" rather than an empty
    // string.
    QCOMPARE(recibido, QStringLiteral("00:00-00:00"));
    QCOMPARE(f.caja(2)->text(), QStringLiteral("13:00-17:15"));
    // 04:30 from box 1 plus 04:15 from 13:00-17:15 gives 08:45.
    QCOMPARE(hijo<QLabel>(f, QStringLiteral("pnlTotal"))->text(), QStringLiteral("08:45"));
    QCOMPARE(msg.inesperados(), 0);
    QCOMPARE(g.inesperados(), 0);
}

void TstHorarios::jornadaAceptarRevisaEnOrden_data()
{
    QTest::addColumn<QStringList>("turnos");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("foco");
    // Rows give the four turns, the count to apply, the one expected message and the box that must
    // get focus; foco is unused when the day is accepted.
    QTest::newRow("turno 1 vacio") << QStringList{"", "", "", ""} << 1
                                   << "Configure la hora de Entrada y Salida del Turno 1" << 1;
    QTest::newRow("turno 4 vacio") << QStringList{"06:00-07:00", "08:00-09:00", "10:00-11:00", ""} << 4
                                   << "Configure la hora de Entrada y Salida del Turno 4" << 4;
    // A turn starting at the very minute the previous one ends counts as an overlap: 12:00-16:00
    // after 08:00-12:00 is refused.
    QTest::newRow("se tocan") << QStringList{"08:00-12:00", "12:00-16:00", "", ""} << 2 << "Error en el Turno 2" << 2;
    QTest::newRow("dentro de otro") << QStringList{"08:00-18:00", "10:00-12:00", "", ""} << 2 << "Error en el Turno 2"
                                    << 2;
    // Turns are checked in order and only the first error is shown: turn 2 overlaps turn 1, so
    // turn 3 is never reported.
    QTest::newRow("cruce entre turnos anteriores")
        << QStringList{"08:00-12:00", "11:00-13:00", "18:00-20:00", ""} << 3 << "Error en el Turno 2" << 2;
    // Each turn is compared with every earlier one, not only the previous: 07:00-07:30 falls
    // inside turn 1, 06:00-08:00.
    QTest::newRow("turno 4 contra turno 1")
        << QStringList{"06:00-08:00", "09:00-10:00", "11:00-12:00", "07:00-07:30"} << 4 << "Error en el Turno 4" << 4;
    // Turns need not be in time order; only overlaps are refused, and the empty message marks the
    // accepting row.
    QTest::newRow("fuera de orden se acepta")
        << QStringList{"14:00-18:00", "08:00-12:00", "", ""} << 2 << QString() << 0;
}

void TstHorarios::jornadaAceptarRevisaEnOrden()
{
    QFETCH(QStringList, turnos);
    QFETCH(int, cantidad);
    QFETCH(QString, mensaje);
    QFETCH(int, foco);
    MensajesGuion msg;
    TfrmModJornada f;
    // cargarDia may set a different count, and setCantidad clears boxes it lowers and leaves
    // raised ones empty, so the texts are written again after it.
    f.cargarDia(QStringLiteral("Lunes"), turnos);
    f.setCantidad(cantidad);
    for (int k = 1; k <= cantidad; ++k) f.caja(k)->setText(turnos[k - 1]);
    f.show();
    hijo<QPushButton>(f, QStringLiteral("btnAceptar"))->click();
    if (mensaje.isEmpty()) {
        QVERIFY(msg.registro().isEmpty());
        QVERIFY(f.Aceptado);
        // turnos() returns all four strings in box order, unsorted, so the out-of-order row comes
        // back as given.
        QCOMPARE(f.turnos(), turnos);
    } else {
        QCOMPARE(msg.textos(), QStringList{mensaje});
        QCOMPARE(f.focusWidget(), f.caja(foco));
        QVERIFY(!f.Aceptado);
        QVERIFY(f.isVisible());
    }
}

void TstHorarios::semanaNombresYTotales()
{
    // ConEditar builds the week with one "Editar" button per day; SoloVer, below, builds none.
    SemanaHorario s(nullptr, SemanaHorario::ConEditar);
    const QStringList dias{"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
    const QStringList pre{"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};
    QStringList etiquetas;
    for (QLabel* l : s.findChildren<QLabel*>()) etiquetas << l->text();
    for (const QString& t : dias + QStringList{"Turno 1", "Turno 2", "Turno 3", "Turno 4", "Total hrs. turno"})
        QVERIFY2(etiquetas.contains(t), qPrintable(t));
    // Widget names are a prefix plus the three-letter day, such as "btnModVie" and "txtVieT4",
    // with days in Lunes to Domingo order.
    for (int d = 0; d < 7; ++d) {
        QCOMPARE(hijo<QPushButton>(s, QStringLiteral("btnMod") + pre[d])->text(), QStringLiteral("Editar"));
        QCOMPARE(hijo<QLabel>(s, QStringLiteral("pnlTot") + pre[d])->text(), QStringLiteral("00:00"));
        QVERIFY(gris(hijo<CajaTurno>(s, QStringLiteral("txt") + pre[d] + QStringLiteral("T4"))));
    }
    // Day index 4 is Friday, following the same Monday-first order as the name prefixes.
    s.mostrarDia(4, {"08:00-12:00", "13:00-17:30", "", ""});
    QCOMPARE(hijo<QLabel>(s, QStringLiteral("pnlTotVie"))->text(), QStringLiteral("08:30"));
    QVERIFY(!gris(hijo<CajaTurno>(s, QStringLiteral("txtVieT2"))));
    QVERIFY(gris(hijo<CajaTurno>(s, QStringLiteral("txtVieT3"))));
    // turnosDia returns the four strings shown for the day, empty boxes included.
    QCOMPARE(s.turnosDia(4), QStringList({"08:00-12:00", "13:00-17:30", "", ""}));

    // "Editar" of Friday edits Friday through the day editor.
    QSignalSpy spy(&s, &SemanaHorario::editarDia);
    hijo<QPushButton>(s, QStringLiteral("btnModVie"))->click();
    QCOMPARE(spy.size(), 1);
    // The editarDia signal carries the day index of the button, 4 for Friday, and the dialog that
    // owns the week opens the day editor.
    QCOMPARE(spy[0][0].toInt(), 4);

    SemanaHorario ver(nullptr, SemanaHorario::SoloVer);
    QVERIFY(!ver.findChild<QPushButton*>(QStringLiteral("btnModLun")));
}

void TstHorarios::listaYRechazosDeBorrado()
{
    // TARDE is given to an employee as the regular schedule, NOCHE only as a special range, and
    // MAÑANA to nobody, one case for each refusal and the allowed delete.
    const int usado = Horario(QStringLiteral("TARDE"));
    const int especial = Horario(QStringLiteral("NOCHE"));
    Horario(QStringLiteral("MAÑANA"));
    const int emp =
        prueba::empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("1"));
    asignarHorario(emp, usado);
    horarioEspecial(emp, QDate(2024, 3, 4), QDate(2024, 3, 8), especial);

    MensajesGuion msg;
    TfrmHorarios l;
    l.show();
    QCOMPARE(l.banner()->Caption(), QStringLiteral(" Horarios"));
    QCOMPARE(comandos(l), QStringList({"Agregar", "Eliminar", "Modificar", "Ver", "Cerrar"}));
    auto* grd = l.grilla();
    QCOMPARE(grd->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    QCOMPARE(grd->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
    // MAÑANA was added last yet is row 0: the list is ordered by name.
    QCOMPARE(grd->model()->index(0, 1).data().toString(), QStringLiteral("MAÑANA"));
    // The status bar shows the row count with a leading space.
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 3 horario(s)"));

    irAFila(grd, 1, QStringLiteral("TARDE"));
    pulsar(l, "btnEliminar");
    irAFila(grd, 1, QStringLiteral("NOCHE"));
    pulsar(l, "btnEliminar");
    // Each kind of use has its own refusal; the special-schedule one adds a second line after
    // "\r\n", and neither asks any question.
    QCOMPARE(msg.textos(), QStringList({"No puede borrar este horario porque esta asignado a algún empleado",
                                        "No puede borrar este horario porque esta asignado a algún empleado\r\n"
                                        "como \"Horario especial\""}));
    QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM horarios")), 3);

    msg.limpiar();
    irAFila(grd, 1, QStringLiteral("MAÑANA"));
    // responder(false) answers No to the next question, and the row stays.
    msg.responder(false);
    pulsar(l, "btnEliminar");
    QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM horarios")), 3);
    msg.responder(true);
    pulsar(l, "btnEliminar");
    // Only the two questions are in the record, so the delete of an unused schedule shows no other
    // message.
    QCOMPARE(msg.registro().size(), 2);
    QCOMPARE(msg.registro()[0].titulo, QStringLiteral("Eliminar"));
    QCOMPARE(msg.registro()[0].texto, QStringLiteral("¿Desea eliminar el horario?"));
    QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM horarios WHERE nombre = 'MAÑANA'")), 0);
    // The status bar count is refreshed after the delete.
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 2 horario(s)"));
    QCOMPARE(msg.inesperados(), 0);

    pulsar(l, "btnCerrar");
    // Closing the list closes dm->qryHorarios, the data module query the list dialog uses.
    QVERIFY(!dm->qryHorarios.abierta());
}

void TstHorarios::agregarRevisaYGuarda()
{
    Horario(QStringLiteral("MAÑANA"));
    MensajesGuion msg;
    DialogosGuion g;
    TfrmHorarios l;
    // The callback runs while the add dialog is open, so the whole session happens inside it; msg
    // and g are captured by reference to keep using them.
    g.responder<TfrmAddHorario>([&](TfrmAddHorario& f) {
        QCOMPARE(f.banner()->Caption(), QStringLiteral(" Agregar nuevo horario"));
        for (const char* p : {"pnlTotLun", "pnlTotDom"})
            QCOMPARE(hijo<QLabel>(f, QLatin1String(p))->text(), QStringLiteral("00:00"));
        // Day 0 turn 1 is disabled: a new schedule starts with every day off.
        QVERIFY(!f.semana->caja(0, 1)->isEnabled());
        f.show();
        // An empty name is refused first, with focus sent to the name box.
        f.botonAceptar()->click();
        QCOMPARE(msg.ultimoTexto(), QStringLiteral("Ingrese el nombre del horario"));
        QCOMPARE(f.focusWidget(), f.txtNombre);
        f.txtNombre->setText(QStringLiteral("mañana")); // typing covers only ASCII
        // The name box turns text into capitals, Ñ included.
        QCOMPARE(f.txtNombre->text(), QStringLiteral("MAÑANA"));
        f.botonAceptar()->click();
        // The capitalized name equals the stored MAÑANA and is refused.
        QCOMPARE(msg.ultimoTexto(), QStringLiteral("El nombre del horario ya existe ingrese otro"));

        prueba::teclear(f, "txtNombre", QStringLiteral("oficina"));
        // The day editor is answered with two turns; Wednesday's Editar opens it.
        responderJornada(g, {"08:00-12:00", "14:00-18:30"});
        hijo<QPushButton>(f, QStringLiteral("btnModMie"))->click();
        QCOMPARE(hijo<QLabel>(f, QStringLiteral("pnlTotMie"))->text(), QStringLiteral("08:30"));
        // Count 2: box 2 enabled and box 3 grey, following the day editor's count.
        QVERIFY(f.semana->caja(2, 2)->isEnabled());
        QVERIFY(!f.semana->caja(2, 3)->isEnabled());
        // A cancelled day editor changes nothing.
        responderJornada(g, {"09:00-10:00"}, false);
        hijo<QPushButton>(f, QStringLiteral("btnModMie"))->click();
        QCOMPARE(f.semana->turnosDia(2), QStringList({"08:00-12:00", "14:00-18:30", "", ""}));

        // A No to the confirming question keeps the dialog open and writes no row.
        msg.responder(false);
        f.botonAceptar()->click();
        QVERIFY(f.isVisible());
        QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM horarios")), 1);
        msg.responder(true);
        f.botonAceptar()->click();
    });
    pulsar(l, "btnAgregar");
    // The last message is the confirming question answered Yes.
    QCOMPARE(msg.registro().last().titulo, QStringLiteral("Agregar"));
    QCOMPARE(msg.registro().last().texto, QStringLiteral("¿Desea agregar el horario?"));
    // After saving, the list's query is positioned on the new row.
    QCOMPARE(l.query().texto(QStringLiteral("nombre")), QStringLiteral("OFICINA"));
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 2 horario(s)"));
    const QString sql = QStringLiteral("SELECT * FROM horarios WHERE nombre = 'OFICINA'");
    // Turns are stored in columns named by day prefix, "T" and turn number; turns and days left
    // unset stay empty strings.
    QCOMPARE(valor(sql, QStringLiteral("MieT1")).toString(), QStringLiteral("08:00-12:00"));
    QCOMPARE(valor(sql, QStringLiteral("MieT2")).toString(), QStringLiteral("14:00-18:30"));
    QVERIFY(valor(sql, QStringLiteral("MieT3")).toString().isEmpty());
    QVERIFY(valor(sql, QStringLiteral("LunT1")).toString().isEmpty());
    QCOMPARE(msg.inesperados(), 0);
    QCOMPARE(g.inesperados(), 0);
}

void TstHorarios::modificarNombres()
{
    // Written by other means in mixed case: the box shows it in capitals.
    Horario(QStringLiteral("Mañana"), {{QStringLiteral("LunT1"), QStringLiteral("08:00-12:00")}});
    Horario(QStringLiteral("TARDE"));
    MensajesGuion msg;
    DialogosGuion g;
    TfrmHorarios l;
    irAFila(l.grilla(), 1, QStringLiteral("Mañana"));
    g.responder<TfrmModHorario>([&](TfrmModHorario& f) {
        QCOMPARE(f.banner()->Caption(), QStringLiteral(" Modificar horario"));
        // NombreInicial holds the stored mixed-case name in capitals.
        QCOMPARE(f.NombreInicial, QStringLiteral("MAÑANA"));
        // Monday's 08:00-12:00 gives 04:00 in the dialog.
        QCOMPARE(hijo<QLabel>(f, QStringLiteral("pnlTotLun"))->text(), QStringLiteral("04:00"));
        f.show();
        prueba::teclear(f, "txtNombre", QString());
        f.botonAceptar()->click();
        QCOMPARE(msg.ultimoTexto(), QStringLiteral("Ingrese el nombre del horario"));
        prueba::teclear(f, "txtNombre", QStringLiteral("tarde"));
        f.botonAceptar()->click();
        // Another schedule's name is refused with a wording different from the add dialog's, and
        // focus goes back to the name box.
        QCOMPARE(msg.ultimoTexto(), QStringLiteral("El horario ya existe ingrese otro"));
        QCOMPARE(f.focusWidget(), f.txtNombre);
        // Only the letter case changes: no lookup, which would find itself.
        f.txtNombre->setText(QStringLiteral("mañana")); // typing covers only ASCII
        msg.responder(true);
        f.botonAceptar()->click();
    });
    pulsar(l, "btnModificar");
    QCOMPARE(msg.registro().last().titulo, QStringLiteral("Modificar"));
    QCOMPARE(msg.registro().last().texto, QStringLiteral("¿Desea modificar el horario?"));
    // Binary collation counts only the exact capital form, so one row proves the mixed-case name
    // was rewritten as MAÑANA rather than a new row added.
    QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM horarios WHERE nombre = 'MAÑANA' COLLATE BINARY")), 1);
    QCOMPARE(l.query().texto(QStringLiteral("nombre")), QStringLiteral("MAÑANA"));
    QCOMPARE(msg.inesperados(), 0);
    QCOMPARE(g.inesperados(), 0);
}

void TstHorarios::modificarCanceladoNoGuarda()
{
    const int id = Horario(QStringLiteral("OFICINA"), {{QStringLiteral("LunT1"), QStringLiteral("08:00-12:00")},
                                                       {QStringLiteral("MarT1"), QStringLiteral("08:00-12:00")}});
    MensajesGuion msg;
    DialogosGuion g;
    TfrmHorarios l;
    g.responder<TfrmModHorario>([&](TfrmModHorario& f) {
        // An empty list makes Monday a day off.
        responderJornada(g, {});
        hijo<QPushButton>(f, QStringLiteral("btnModLun"))->click();
        responderJornada(g, {"07:00-09:00", "10:00-11:00"});
        hijo<QPushButton>(f, QStringLiteral("btnModMar"))->click();
        responderJornada(g, {"13:00-14:00"});
        hijo<QPushButton>(f, QStringLiteral("btnModDom"))->click();
        QCOMPARE(hijo<QLabel>(f, QStringLiteral("pnlTotLun"))->text(), QStringLiteral("00:00"));
        QCOMPARE(hijo<QLabel>(f, QStringLiteral("pnlTotMar"))->text(), QStringLiteral("03:00"));
        prueba::teclear(f, "txtNombre", QStringLiteral("OTRO"));
        // Cancelar discards the new name and the three edited days, and asks nothing, as the empty
        // record confirms.
        f.botonCancelar()->click();
    });
    pulsar(l, "btnModificar");
    const QString sql = QStringLiteral("SELECT * FROM horarios WHERE id_horario = %1").arg(id);
    QCOMPARE(valor(sql, QStringLiteral("nombre")).toString(), QStringLiteral("OFICINA"));
    QCOMPARE(valor(sql, QStringLiteral("LunT1")).toString(), QStringLiteral("08:00-12:00"));
    QCOMPARE(valor(sql, QStringLiteral("MarT1")).toString(), QStringLiteral("08:00-12:00"));
    QVERIFY(valor(sql, QStringLiteral("MarT2")).toString().isEmpty());
    QVERIFY(valor(sql, QStringLiteral("DomT1")).toString().isEmpty());
    QVERIFY(msg.registro().isEmpty());
    QCOMPARE(g.inesperados(), 0);
}

void TstHorarios::verBloqueado()
{
    Horario(QStringLiteral("OFICINA"), {{QStringLiteral("VieT1"), QStringLiteral("08:00-12:00")},
                                        {QStringLiteral("VieT2"), QStringLiteral("13:00-17:00")}});
    MensajesGuion msg;
    DialogosGuion g;
    TfrmHorarios l;
    bool visto = false;
    g.responder<TfrmModHorario>([&](TfrmModHorario& f) {
        visto = true;
        // The view reuses the modify dialog, titled "Ver horario", with Aceptar hidden, Cancelar
        // labelled "Cerrar", a read-only name and disabled "Editar" buttons.
        QCOMPARE(f.windowTitle(), QStringLiteral("Ver horario"));
        QVERIFY(f.botonAceptar()->isHidden());
        QCOMPARE(f.botonCancelar()->text(), QStringLiteral("Cerrar"));
        QVERIFY(f.txtNombre->isReadOnly());
        QVERIFY(!hijo<QPushButton>(f, QStringLiteral("btnModVie"))->isEnabled());
        QCOMPARE(f.semana->turnosDia(4), QStringList({"08:00-12:00", "13:00-17:00", "", ""}));
        // 08:00-12:00 plus 13:00-17:00 gives 08:00.
        QCOMPARE(hijo<QLabel>(f, QStringLiteral("pnlTotVie"))->text(), QStringLiteral("08:00"));
        f.close();
        QVERIFY(!f.isVisible());
    });
    // A double click does what "Ver" does.
    emit l.grilla()->filaDobleClic();
    QVERIFY(visto);
    QVERIFY(msg.registro().isEmpty());
    QCOMPARE(g.inesperados(), 0);
}

void TstHorarios::asignarYQuitar()
{
    const int manana = Horario(QStringLiteral("MAÑANA"));
    const int tarde = Horario(QStringLiteral("TARDE"));
    const int ana =
        prueba::empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("1"));
    const int beto =
        prueba::empleado(QStringLiteral("ALVAREZ"), QStringLiteral("BETO"), QStringLiteral("A1"), QStringLiteral("2"));
    const int caro =
        prueba::empleado(QStringLiteral("ZAPATA"), QStringLiteral("CARO"), QStringLiteral("Z1"), QStringLiteral("3"));
    asignarHorario(beto, manana);

    MensajesGuion msg;
    DialogosGuion g;
    TfrmAsignarHorarios f;
    QCOMPARE(f.banner()->Caption(), QStringLiteral(" Asignar horarios"));
    QCOMPARE(comandos(f), QStringList({"Asignar", "Quitar", "Horarios esp.", "Horarios", "Cerrar"}));
    QTreeWidget* lv = f.lvEmpleados;
    QCOMPARE(lv->headerItem()->text(0), QStringLiteral("ID"));
    QCOMPARE(lv->headerItem()->text(1), QStringLiteral("Empleado"));
    QCOMPARE(lv->headerItem()->text(2), QStringLiteral("Horario"));
    // Rows are ordered by surname then name, so ALVAREZ BETO comes first even though he was added
    // second.
    QCOMPARE(lv->topLevelItemCount(), 3);
    QCOMPARE(lv->topLevelItem(0)->text(0), QString::number(beto));
    QCOMPARE(lv->topLevelItem(0)->text(1), QStringLiteral("ALVAREZ BETO"));
    QCOMPARE(lv->topLevelItem(0)->text(2), QStringLiteral("MAÑANA"));
    // Column 2 shows the schedule name, empty when the employee has none.
    QCOMPARE(lv->topLevelItem(1)->text(2), QString());

    pulsar(f, "btnAsignar");
    pulsar(f, "btnQuitar");
    // With nothing ticked both commands show the same message and open no dialog.
    QCOMPARE(msg.textos(), QStringList({"Marque la casilla de algun empleado", "Marque la casilla de algun empleado"}));
    QCOMPARE(g.abiertos(), 0);

    // The "ID" heading ticks every row; other headings do nothing.
    emit lv->header()->sectionClicked(1);
    QVERIFY(!f.HayMarcados());
    emit lv->header()->sectionClicked(0);
    for (int i = 0; i < 3; ++i) QCOMPARE(lv->topLevelItem(i)->checkState(0), Qt::Checked);
    // The pick dialog chooses the schedule from its grid, TARDE here, before Aceptar.
    g.responder<TfrmAsignarHorario2>([&](TfrmAsignarHorario2& p) {
        QCOMPARE(p.banner()->Caption(), QStringLiteral(" Asignar horario"));
        irAFila(p.vista->grilla(), 1, QStringLiteral("TARDE"));
        hijo<QPushButton>(p, QStringLiteral("btnAceptar"))->click();
    });
    pulsar(f, "btnAsignar");
    // Every ticked employee gets TARDE, Beto too, replacing his MAÑANA.
    for (int id : {ana, beto, caro}) QCOMPARE(horarioDe(id), tarde);
    for (int i = 0; i < 3; ++i) QCOMPARE(lv->topLevelItem(i)->text(2), QStringLiteral("TARDE"));
    // After assigning, the data module query is closed and NotificarHorario is left unset.
    QVERIFY(!dm->qryHorarios.abierta());
    QVERIFY(!dm->NotificarHorario);

    // A cancelled pick changes nothing.
    g.responder<TfrmAsignarHorario2>([](TfrmAsignarHorario2& p) { p.reject(); });
    pulsar(f, "btnAsignar");
    QCOMPARE(horarioDe(ana), tarde);

    // Second click: unticked; then only Zapata and Perez are ticked.
    emit lv->header()->sectionClicked(0);
    QVERIFY(!f.HayMarcados());
    lv->topLevelItem(2)->setCheckState(0, Qt::Checked);
    lv->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // BuscarMarcado gives the row of a ticked employee with that id, 2 for Zapata, and -1 for
    // Alvarez, whose row 0 is unticked.
    QCOMPARE(f.BuscarMarcado(caro), 2);
    QCOMPARE(f.BuscarMarcado(beto), -1);
    msg.limpiar();
    // The first question is answered No and Zapata keeps TARDE; only after Yes are the ticked rows
    // cleared.
    msg.responder(false);
    pulsar(f, "btnQuitar");
    QCOMPARE(horarioDe(caro), tarde);
    msg.responder(true);
    pulsar(f, "btnQuitar");
    QCOMPARE(msg.registro()[0].titulo, QStringLiteral("Quitar horario"));
    QCOMPARE(msg.registro()[0].texto, QStringLiteral("¿Desea quitar el horario de los empleados marcados?"));
    // A removed schedule is stored as -1, and the row's text becomes empty.
    QCOMPARE(horarioDe(caro), -1);
    QCOMPARE(horarioDe(ana), -1);
    // Alvarez was not ticked, so he keeps TARDE.
    QCOMPARE(horarioDe(beto), tarde);
    QCOMPARE(lv->topLevelItem(2)->text(2), QString());
    QCOMPARE(lv->topLevelItem(0)->text(2), QStringLiteral("TARDE"));
    // Taking it from someone who has none leaves -1 and an empty text.
    msg.responder(true);
    pulsar(f, "btnQuitar");
    QCOMPARE(horarioDe(caro), -1);
    QCOMPARE(lv->topLevelItem(2)->text(2), QString());

    // "Horarios esp." of the highlighted row, ticked or not.
    lv->setCurrentItem(lv->topLevelItem(0));
    g.responder<TfrmHorariosEsp>([&](TfrmHorariosEsp& e) {
        QCOMPARE(e.IdEmp, beto);
        // The heading shows the employee's name in quotes.
        QCOMPARE(hijo<QLabel>(e, QStringLiteral("lblEncabezado"))->text(), QStringLiteral("\"ALVAREZ BETO\""));
        e.reject();
    });
    pulsar(f, "btnHorariosEsp");
    g.responder<TfrmHorarios>([](TfrmHorarios& h) { h.reject(); });
    pulsar(f, "btnHorarios");
    QCOMPARE(msg.inesperados(), 0);
    QCOMPARE(g.inesperados(), 0);
    // sinUsar is 0, so every queued answer was used by a dialog.
    QCOMPARE(g.sinUsar(), 0);
}

void TstHorarios::asignarSinHorarios()
{
    prueba::empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("1"));
    MensajesGuion msg;
    DialogosGuion g;
    TfrmAsignarHorarios f;
    f.lvEmpleados->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // With no schedules at all, Asignar shows a message and opens no pick dialog.
    pulsar(f, "btnAsignar");
    QCOMPARE(msg.textos(), QStringList{"No hay horarios para asignar"});
    QVERIFY(!dm->qryHorarios.abierta());

    msg.limpiar();
    TfrmHorariosEsp e;
    e.IdEmp = 1;
    e.CargarLista();
    // The click handler is called directly; the special-schedule dialog refuses with its own
    // wording, "a asignar".
    e.btnAgregarClick();
    QCOMPARE(msg.textos(), QStringList{"No hay horarios a asignar"});
    QCOMPARE(g.abiertos(), 0);
}

void TstHorarios::especialesConflictos_data()
{
    // Stored for the employee: 10-15 and 20-22 March 2024.
    QTest::addColumn<int>("desde");
    QTest::addColumn<int>("hasta");
    QTest::addColumn<QString>("mensaje");
    const QString inicio = QStringLiteral("La fecha de Inicio esta en conflicto con otras fechas");
    const QString fin = QStringLiteral("La fecha de Finalización esta en conflicto con otras fechas");
    // Days of March 2024; an empty message means the range is stored.
    QTest::newRow("un dia libre") << 17 << 17 << QString();
    QTest::newRow("entre los dos") << 16 << 19 << QString();
    // Stored ranges include both ends: starting on the 15th hits 10-15.
    QTest::newRow("empieza el ultimo dia") << 15 << 18 << inicio;
    QTest::newRow("empieza el primer dia") << 20 << 25 << inicio;
    // Ending on the 10th, the first day of 10-15, is a conflict on the end date.
    QTest::newRow("termina el primer dia") << 5 << 10 << fin;
    QTest::newRow("termina el ultimo dia") << 16 << 22 << fin;
    // A range enclosing a stored one, with neither end inside it, is reported with the start-date
    // message.
    QTest::newRow("encierra uno") << 8 << 17 << inicio;
    // 18-25 encloses 20-22 and also gets the start-date message.
    QTest::newRow("encierra el segundo") << 18 << 25 << inicio;
}

void TstHorarios::especialesConflictos()
{
    QFETCH(int, desde);
    QFETCH(int, hasta);
    QFETCH(QString, mensaje);
    const int h1 = Horario(QStringLiteral("MAÑANA"));
    Horario(QStringLiteral("TARDE"));
    const int ana =
        prueba::empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("1"));
    const int otro =
        prueba::empleado(QStringLiteral("ZAPATA"), QStringLiteral("LUIS"), QStringLiteral("Z1"), QStringLiteral("2"));
    horarioEspecial(ana, QDate(2024, 3, 10), QDate(2024, 3, 15), h1);
    horarioEspecial(ana, QDate(2024, 3, 20), QDate(2024, 3, 22), h1);
    // Other employees' ranges never conflict.
    horarioEspecial(otro, QDate(2024, 3, 1), QDate(2024, 3, 31), h1);

    MensajesGuion msg;
    DialogosGuion g;
    // RelojFijo fixes today at 1 March, so the add dialog opens with both dates on that day.
    RelojFijo reloj(FechaHora::desdeFecha(QDate(2024, 3, 1)));
    // The clock is passed to the dialog, which hands today to the add dialog it opens.
    TfrmHorariosEsp f(nullptr, &reloj);
    f.IdEmp = ana;
    // CargarLista reads the ranges of IdEmp, so IdEmp must be set first.
    f.CargarLista();
    g.responder<TfrmAddHorarioEsp>([&](TfrmAddHorarioEsp& a) {
        QCOMPARE(a.dtpDesde->date(), QDate(2024, 3, 1));
        QCOMPARE(a.dtpHasta->date(), QDate(2024, 3, 1));
        a.dtpDesde->setDate(QDate(2024, 3, desde));
        a.dtpHasta->setDate(QDate(2024, 3, hasta));
        // The add dialog picks its schedule from its own grid, TARDE here, while the stored ranges
        // use MAÑANA.
        irAFila(a.vista->grilla(), 1, QStringLiteral("TARDE"));
        hijo<QPushButton>(a, QStringLiteral("btnAceptar"))->click();
    });
    hijo<QPushButton>(f, QStringLiteral("btnAgregar"))->click();
    QStringList esperados{"10/03-15/03", "20/03-22/03"};
    if (mensaje.isEmpty()) {
        QVERIFY(msg.registro().isEmpty());
        // An accepted range sits between the two stored ones, so it goes at index 1; widths pad to
        // two digits, making 17 read "17/03-17/03".
        esperados.insert(
            1, QStringLiteral("%1/03-%2/03").arg(desde, 2, 10, QLatin1Char('0')).arg(hasta, 2, 10, QLatin1Char('0')));
        QCOMPARE(rangos(ana), esperados);
        QCOMPARE(hijo<BarraEstado>(f, QStringLiteral("stbEstado"))->texto(0), QStringLiteral(" 3 horario(s)"));
        // Row 1, the new range, shows its schedule name in column 2.
        QCOMPARE(f.grilla()->model()->index(1, 2).data().toString(), QStringLiteral("TARDE"));
    } else {
        QCOMPARE(msg.textos(), QStringList{mensaje});
        QCOMPARE(rangos(ana), esperados);
    }
    // Whatever the outcome, the data module query is left closed.
    QVERIFY(!dm->qryHorarios.abierta());
    QCOMPARE(g.inesperados(), 0);
}

void TstHorarios::especialesAgregarBorrar()
{
    const int h1 = Horario(QStringLiteral("MAÑANA"));
    const int ana =
        prueba::empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("1"));
    const int otro =
        prueba::empleado(QStringLiteral("ZAPATA"), QStringLiteral("LUIS"), QStringLiteral("Z1"), QStringLiteral("2"));
    horarioEspecial(ana, QDate(2024, 3, 20), QDate(2024, 3, 22), h1);
    horarioEspecial(otro, QDate(2024, 3, 1), QDate(2024, 3, 2), h1);

    MensajesGuion msg;
    DialogosGuion g;
    // Today is fixed at 6 March, so both dates of the add dialog start there.
    RelojFijo reloj(FechaHora::desdeFecha(QDate(2024, 3, 6)));
    TfrmHorariosEsp f(nullptr, &reloj);
    f.IdEmp = ana;
    f.setEncabezado(QStringLiteral("\"PEREZ ANA\""));
    // CargarLista is not called here; showing the dialog loads the list.
    f.show(); // showing loads the list
    QCOMPARE(f.banner()->Caption(), QStringLiteral(" Horarios especiales de un empleado"));
    QCOMPARE(f.grilla()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Desde"));
    QCOMPARE(f.grilla()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Horario"));
    // The "Desde" column is formatted by FechaHora with the pattern "ddd, dd-mmm-yyyy".
    QCOMPARE(f.grilla()->model()->index(0, 0).data().toString(),
             FechaHora::formatear(QStringLiteral("ddd, dd-mmm-yyyy"), FechaHora::desdeFecha(QDate(2024, 3, 20))));
    QCOMPARE(hijo<BarraEstado>(f, QStringLiteral("stbEstado"))->texto(0), QStringLiteral(" 1 horario(s)"));

    // "Hasta:" before "Desde:" is refused in the add dialog itself; the same
    // day for both is one day.
    g.responder<TfrmAddHorarioEsp>([&](TfrmAddHorarioEsp& a) {
        QCOMPARE(a.banner()->Caption(), QStringLiteral(" Asignar horario especial"));
        QCOMPARE(a.dtpDesde->displayFormat(), QStringLiteral("ddd, dd-MMM-yyyy"));
        a.show();
        // Desde set to the 7th with Hasta still on the 6th is refused and focus returns to Desde.
        a.dtpDesde->setDate(QDate(2024, 3, 7));
        hijo<QPushButton>(a, QStringLiteral("btnAceptar"))->click();
        QCOMPARE(msg.ultimoTexto(), QStringLiteral("La fecha de Inicio no puede ser mayor o igual al Final"));
        QCOMPARE(a.focusWidget(), a.dtpDesde);
        QVERIFY(!a.Aceptado);
        // Both dates on 7 March are accepted as a single-day range.
        a.dtpHasta->setDate(QDate(2024, 3, 7));
        hijo<QPushButton>(a, QStringLiteral("btnAceptar"))->click();
    });
    hijo<QPushButton>(f, QStringLiteral("btnAgregar"))->click();
    QCOMPARE(rangos(ana), QStringList({"07/03-07/03", "20/03-22/03"}));
    const QString sql = QStringLiteral("SELECT * FROM horariosEsp WHERE id_emp = %1 ORDER BY desde").arg(ana);
    // The first row by start is the new one; both ends hold the same day number.
    QCOMPARE(valor(sql, QStringLiteral("desde")).toDouble(), FechaHora::desdeFecha(QDate(2024, 3, 7)));
    QCOMPARE(valor(sql, QStringLiteral("hasta")).toDouble(), FechaHora::desdeFecha(QDate(2024, 3, 7)));
    QCOMPARE(valor(sql, QStringLiteral("id_horario")).toInt(), h1);
    QCOMPARE(hijo<BarraEstado>(f, QStringLiteral("stbEstado"))->texto(0), QStringLiteral(" 2 horario(s)"));

    // "Borrar" the current row (the second), after its question.
    msg.limpiar();
    // Row 1 is the 20-22 March range, since the grid lists ranges by start.
    f.grilla()->setCurrentIndex(f.grilla()->model()->index(1, 0));
    msg.responder(false);
    hijo<QPushButton>(f, QStringLiteral("btnBorrar"))->click();
    QCOMPARE(rangos(ana).size(), 2);
    msg.responder(true);
    hijo<QPushButton>(f, QStringLiteral("btnBorrar"))->click();
    // Entry 0 is the question answered No; entry 1 is the one answered Yes.
    QCOMPARE(msg.registro()[1].titulo, QStringLiteral("Eliminar"));
    QCOMPARE(msg.registro()[1].texto, QStringLiteral("¿Desea borrar este horario especial?"));
    QCOMPARE(rangos(ana), QStringList{"07/03-07/03"});
    QCOMPARE(hijo<BarraEstado>(f, QStringLiteral("stbEstado"))->texto(0), QStringLiteral(" 1 horario(s)"));

    msg.limpiar();
    msg.responder(true);
    hijo<QPushButton>(f, QStringLiteral("btnBorrarTodo"))->click();
    QCOMPARE(msg.registro()[0].titulo, QStringLiteral("Eliminar"));
    QCOMPARE(msg.registro()[0].texto, QStringLiteral("¿Desea borrar todos los horarios especiales del empleado?"));
    QVERIFY(rangos(ana).isEmpty());
    QCOMPARE(rangos(otro).size(), 1);
    QCOMPARE(hijo<BarraEstado>(f, QStringLiteral("stbEstado"))->texto(0), QStringLiteral(" 0 horario(s)"));
    // An empty list asks nothing.
    hijo<QPushButton>(f, QStringLiteral("btnBorrar"))->click();
    hijo<QPushButton>(f, QStringLiteral("btnBorrarTodo"))->click();
    // Neither button asks anything on an empty list, so only the earlier question is recorded.
    QCOMPARE(msg.registro().size(), 1);
    QCOMPARE(msg.inesperados(), 0);
    QCOMPARE(g.inesperados(), 0);
}

void TstHorarios::vistaSigueLaGrilla()
{
    Horario(QStringLiteral("A DIA"), {{QStringLiteral("LunT1"), QStringLiteral("08:00-12:00")},
                                      {QStringLiteral("LunT2"), QStringLiteral("13:00-17:30")}});
    Horario(QStringLiteral("B NOCHE"), {{QStringLiteral("SabT1"), QStringLiteral("18:00-23:00")}});
    // The pick dialog reads dm->qryHorarios, opened here ordered by name so "A DIA" is the first
    // row when the dialog opens.
    dm->qryHorarios.setSql(QStringLiteral("SELECT * FROM horarios\nORDER BY nombre ASC"));
    dm->qryHorarios.abrir();
    {
        TfrmAsignarHorario2 p;
        p.show();
        SemanaHorario* s = p.vista->semana();
        // The week inside the pick dialog is view-only, with no buttons.
        QVERIFY(!s->findChild<QPushButton*>());
        QCOMPARE(s->turnosDia(0), QStringList({"08:00-12:00", "13:00-17:30", "", ""}));
        QCOMPARE(s->total(0)->text(), QStringLiteral("08:30"));
        // Saturday, day 5, is a day off in "A DIA", so its first box is disabled.
        QVERIFY(!s->caja(5, 1)->isEnabled());

        irAFila(p.vista->grilla(), 1, QStringLiteral("B NOCHE"));
        // Moving the grid to "B NOCHE" reloads every day: Monday is emptied and greyed, with total
        // 00:00.
        QCOMPARE(s->turnosDia(0), QStringList({"", "", "", ""}));
        QVERIFY(!s->caja(0, 1)->isEnabled());
        QCOMPARE(s->total(0)->text(), QStringLiteral("00:00"));
        QCOMPARE(s->turnosDia(5), QStringList({"18:00-23:00", "", "", ""}));
        QVERIFY(s->caja(5, 1)->isEnabled());
        // 18:00-23:00 gives 05:00.
        QCOMPARE(s->total(5)->text(), QStringLiteral("05:00"));
    }
    // Gone with the dialog: the list's moves are told to nobody.
    QVERIFY(!dm->NotificarHorario);
    // The query opened above is moved back to its first row and closed.
    dm->qryHorarios.primero();
    dm->qryHorarios.cerrar();
}

// tavix-cli totales of the employee over Monday 4 and Tuesday 5 March 2024,
// as "HNT FSP".
static QString totalesCli(const prueba::BasePrueba& base)
{
    // Runs the built tavix-cli on this test's database folder, asking for totals of 4 and 5 March
    // 2024 as CSV.
    QProcess p;
    p.start(prueba::carpetaProgramaCompilado() + QStringLiteral("tavix-cli"),
            {QStringLiteral("--carpeta"), const_cast<prueba::BasePrueba&>(base).carpeta().ruta(),
             QStringLiteral("totales"), QStringLiteral("--desde"), QStringLiteral("2024-03-04"),
             QStringLiteral("--hasta"), QStringLiteral("2024-03-05"), QStringLiteral("--csv")});
    // Waits up to 60 seconds and stops the run if the program has not finished.
    if (!p.waitForFinished(60000)) qFatal("tavix-cli no terminó");
    const QStringList lineas = QString::fromUtf8(p.readAllStandardOutput()).split(QStringLiteral("\r\n"));
    // With fewer than two lines the standard error is returned instead, so the failing comparison
    // prints it.
    if (lineas.size() < 2) return QStringLiteral("sin salida: ") + QString::fromUtf8(p.readAllStandardError());
    const QStringList cab = lineas[0].split(QLatin1Char(','));
    const QStringList fila = lineas[1].split(QLatin1Char(','));
    // Columns are found by header name, so their order does not matter; a missing column gives
    // indexOf -1 and an empty value. The result is HT, HNT and FSP joined by spaces.
    return fila.value(cab.indexOf(QStringLiteral("HT"))) + QLatin1Char(' ') +
           fila.value(cab.indexOf(QStringLiteral("HNT"))) + QLatin1Char(' ') +
           fila.value(cab.indexOf(QStringLiteral("FSP")));
}

void TstHorarios::totalesCambianConHorarioEspecial()
{
    QVariantMap semana;
    // Turn 1 of each of the seven days is set to 08:00-12:00.
    for (int d = 0; d < 7; ++d) semana.insert(columnaTurno(d, 1), QStringLiteral("08:00-12:00"));
    const int usual = Horario(QStringLiteral("MAÑANA"), semana);
    Horario(QStringLiteral("LIBRE")); // every day off
    const int ana =
        prueba::empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("1"));
    asignarHorario(ana, usual);
    // Monday worked from 08:00 to 12:00; Tuesday absent.
    const TDateTime lunes = FechaHora::desdeFecha(QDate(2024, 3, 4));
    // One mark on Monday, entry at 08:00 and exit at 12:00 on the same date, flagged as not
    // edited.
    prueba::agregar(*dm, QStringLiteral("marcas"),
                    {{QStringLiteral("id_emp"), ana},
                     {QStringLiteral("ent"), lunes},
                     {QStringLiteral("hent"), FechaHora::desdeHora(8, 0)},
                     {QStringLiteral("sal"), lunes},
                     {QStringLiteral("hsal"), FechaHora::desdeHora(12, 0)},
                     {QStringLiteral("editado"), false}});
    // 4 hours worked, 4 not worked (Tuesday), one absence without permission.
    QCOMPARE(totalesCli(*base), QStringLiteral("04:00 04:00 1"));

    MensajesGuion msg;
    DialogosGuion g;
    // No clock is given; the dates are set by hand in the add dialog.
    TfrmHorariosEsp f;
    f.IdEmp = ana;
    f.CargarLista();
    // A one-day range on Tuesday 5 March with LIBRE, the schedule with every day off.
    g.responder<TfrmAddHorarioEsp>([](TfrmAddHorarioEsp& a) {
        a.dtpDesde->setDate(QDate(2024, 3, 5));
        a.dtpHasta->setDate(QDate(2024, 3, 5));
        irAFila(a.vista->grilla(), 1, QStringLiteral("LIBRE"));
        hijo<QPushButton>(a, QStringLiteral("btnAceptar"))->click();
    });
    hijo<QPushButton>(f, QStringLiteral("btnAgregar"))->click();
    // Only the new range exists for Ana.
    QCOMPARE(rangos(ana), QStringList{"05/03-05/03"});
    // Tuesday is now a day off: nothing was due, so nothing is missing.
    QCOMPARE(totalesCli(*base), QStringLiteral("04:00 00:00 0"));
    QVERIFY(msg.registro().isEmpty());
}

QTEST_MAIN(TstHorarios)
#include "tst_horarios.moc"
