// The time mark editor and its four small dialogs, on a real terminal (its
// recorder and cache) with a fake camera and a clock that stands still.
#include "admin/TfrmEmpleados.h"
#include "data/Auditoria.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "formularios/BarraEstado.h"
#include "formularios/GrillaQuery.h"
#include "kit/DialogosGui.h"
#include "kit/Falsos.h"
#include "kit/MensajesGuion.h"
#include "kit/TerminalDePrueba.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"
#include "supervision/TfrmAddMarca.h"
#include "supervision/TfrmBorrarIntervalo.h"
#include "supervision/TfrmEditarTiempos.h"
#include "supervision/TfrmMarcarEntrada.h"
#include "supervision/TfrmMarcarSalida.h"
#include "supervision/TfrmUsuarios.h"
#include "terminal/RegistradorMarcas.h"
#include "terminal/TfrmMain.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolBar>
#include <QtTest>

using prueba::DialogosGuion;
using prueba::MensajesGuion;
using prueba::pulsar;

namespace {

// Every date in these tests is a day offset from this one, so the fixed clock, the date pickers
// and the expected grid text such as "mié, 04-mar-2026" all agree.
const QDate kHoy(2026, 3, 4); // a Wednesday

// Adds a date part and a time-of-day part: en(-1, 22, 5) is 3 March at 22:05. The tests multiply
// these values by 1440 and round, so two instants compare equal when they fall in the same minute.
TDateTime en(int dia, int h, int m) { return FechaHora::desdeFecha(kHoy.addDays(dia)) + FechaHora::desdeHora(h, m); }

// Inserts a mark straight into the database through the shared data module and returns its id,
// which the grid shows in its first column; an edited mark shows "SI" in the last column.
int marca(int emp, TDateTime ent, TDateTime sal, bool editado = false)
{
    return prueba::agregarMarca(*dm, emp, ent, sal, editado);
}

// Writes the given columns onto the employee's row in the table only; the tests that need the
// terminal's cache to match call CargarEmpleados afterwards.
void fijarEmpleado(int emp, const QVariantMap& campos)
{
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(emp));
    q.abrir();
    q.editar();
    for (auto i = campos.begin(); i != campos.end(); ++i) q.asignar(i.key(), i.value());
    q.grabar();
}

// Reads one column from the first row of the query; with no row it returns a null QVariant, which
// toInt turns into 0.
QVariant campo(const QString& sql, const char* columna)
{
    Query q(dm->db, sql);
    q.abrir();
    return q.eof() ? QVariant() : q.valor(QLatin1String(columna));
}

// Returns the text a grid cell shows, read from its model rather than from the painted view.
QString celda(GrillaQuery* g, int fila, int columna)
{
    return g->model()->data(g->model()->index(fila, columna)).toString();
}

// Lists the grid's horizontal header captions in column order, so a test can check their names and
// order together.
QStringList cabeceras(GrillaQuery* g)
{
    QStringList r;
    for (int c = 0; c < g->model()->columnCount(); ++c) r << g->model()->headerData(c, Qt::Horizontal).toString();
    return r;
}

// Collects the text of every QLabel under the widget; callers only test membership, so the order
// does not matter.
QStringList textos(const QWidget& w)
{
    QStringList r;
    for (QLabel* l : w.findChildren<QLabel*>()) r << l->text();
    return r;
}

// Reads the audit records back. The tests index the result by position and so expect the records
// in the order they were written.
QList<RegistroAuditoria> registro() { return Auditor::listar(dm->db, 0, 200000); }

} // namespace

// Each slot runs on a fresh database and terminal. init builds them and cleanup tears them down,
// so marks, audit rows and photos never carry over from one test to the next.
class TstEditorTiempos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowListsTheDayAndReloadsOnlyOnVerOrDate();
    void addRefusesBadAndMeetingMarks();
    void openEntryGuardsChangesButNotTheExit();
    void neverMarkedEmployeeGetsAManualEntry();
    void deleteIntervalAndDeleteAll();
    void manualMarksReachTheCacheAndTheDailyReport();
    void databaseErrorIsShownAndLeavesNothing();
    void employeesAndUsersDeletesAreRecorded();
    void screenshots();
    void nameWithLineBreakStaysOnOneLine();

private:
    TfrmEditarTiempos& abrir();
    const TEmpDetRec* enCache(int id) const;

    // Holds the test database; it must outlive the terminal and the editor, and cleanup resets it
    // last.
    std::unique_ptr<prueba::BasePrueba> base;
    // Points into base and is only valid until base is reset.
    prueba::CarpetaPrograma* carpeta = nullptr;
    std::unique_ptr<TfrmMain> terminal;
    std::unique_ptr<TfrmEditarTiempos> editor;
    // Holds the fake clock and camera passed to the terminal; the two references below let tests
    // change them in place.
    prueba::TerminalDePrueba falsos;
    RelojFijo& reloj = falsos.reloj;
    prueba::CamaraFalsa& camara = falsos.camara;
    // Employee ids assigned in init.
    int ana = 0, beto = 0;
};

// Runs once before every test; the Spanish day and month names in the mark grid and the dialogs
// come from this default locale.
void TstEditorTiempos::initTestCase()
{
    // As start-up does on a system without a language: pickers in Spanish.
    QLocale::setDefault(FechaHora::localeNombres());
}

void TstEditorTiempos::init()
{
    base = std::make_unique<prueba::BasePrueba>();
    carpeta = &base->carpeta();
    // The recorder files photos in this folder, so it has to exist before any entry or exit is
    // marked.
    QDir().mkpath(rutaCapturas());
    // Stops the clock at 09:30 on the test day. That instant is what the editor opens on, and it
    // is the time stamped on each audit record.
    reloj.fijar(en(0, 9, 30));
    // Resets every camera field so that a change made by an earlier test cannot leak into this
    // one.
    camara = prueba::CamaraFalsa();
    camara.activa = true;
    // Gives the camera a small solid frame, so that each marked entry or exit has a picture to
    // save.
    camara.frame = QImage(32, 24, QImage::Format_RGB888);
    camara.frame.fill(Qt::red);
    terminal = std::make_unique<TfrmMain>(falsos.dependencias());
    // This user name is what the audit records carry for actions taken in the editor.
    terminal->UsuarioActual = QStringLiteral("supervisora");
    // In the grid by surnames: PEREZ first.
    beto = prueba::empleado("ROJAS", "BETO", "R1", "2");
    ana = prueba::empleado("PEREZ", "ANA", "P1", "1");
    // Loads the new employees into the terminal's cache, which enCache and the editor's guards
    // read from.
    terminal->CargarEmpleados();
}

// The editor is built on the terminal and the terminal on the database, so they are released in
// that order.
void TstEditorTiempos::cleanup()
{
    editor.reset();
    terminal.reset();
    base.reset();
}

// Replaces any earlier editor. Passing the fixed clock is what makes the date picker open on kHoy.
TfrmEditarTiempos& TstEditorTiempos::abrir()
{
    editor = std::make_unique<TfrmEditarTiempos>(*terminal, nullptr, &reloj);
    editor->show();
    return *editor;
}

// Searches the terminal's active employees one by one. The returned pointer points into that list,
// so it is only good until the list is reloaded, and it is null when the id is not active.
const TEmpDetRec* TstEditorTiempos::enCache(int id) const
{
    for (const TEmpDetRec& e : terminal->EmpleadosActivos())
        if (e.id_emp == id) return &e;
    return nullptr;
}

void TstEditorTiempos::windowListsTheDayAndReloadsOnlyOnVerOrDate()
{
    // Sets up two marks today, the second one flagged as edited, and one tomorrow that must not
    // show in today's list.
    const int a = marca(ana, en(0, 8, 0), en(0, 12, 0));
    const int b = marca(ana, en(0, 13, 0), en(0, 17, 30), true);
    marca(ana, en(1, 8, 0), en(1, 12, 0));
    MensajesGuion msg;
    TfrmEditarTiempos& e = abrir();

    QCOMPARE(e.windowTitle(), QString("Tavix..."));
    QCOMPARE(e.banner()->Caption(), QString(" Editor de marcajes"));
    QCOMPARE(e.size(), QSize(720, 470));
    QCOMPARE(e.dtpFecha()->date(), kHoy);
    QStringList barra;
    // Separators and actions without text are skipped, so only the visible command captions are
    // compared.
    for (QAction* x : e.findChild<QToolBar*>("tbComandos")->actions())
        if (!x->isSeparator() && !x->text().isEmpty()) barra << x->text();
    QCOMPARE(barra, (QStringList{"Ver", "Agregar", "Borrar", "Borrar intervalo", "Borrar dia", "Borrar todo",
                                 "Marcar Entrada", "Marcar Salida", "Cerrar"}));

    QCOMPARE(cabeceras(e.grdEmpleados()), (QStringList{"ID", "Apellidos", "Nombres", "Código"}));
    QCOMPARE(celda(e.grdEmpleados(), 0, 1), QString("PEREZ"));
    QCOMPARE(celda(e.grdEmpleados(), 1, 1), QString("ROJAS"));
    // The label holds the surname, then the given names, in quotes, for the first row in surname
    // order.
    QCOMPARE(e.lblNombre()->text(), QString(" \"PEREZ ANA\""));
    QCOMPARE(cabeceras(e.grdMarcas()), (QStringList{"ID", "Fecha entrada", "Hora", "Fecha salida", "Hora", "Editado"}));
    // Only today's two marks are listed; tomorrow's is left out.
    QCOMPARE(e.grdMarcas()->model()->rowCount(), 2);
    QCOMPARE(celda(e.grdMarcas(), 0, 0), QString::number(a));
    QCOMPARE(celda(e.grdMarcas(), 0, 1), QString("mié, 04-mar-2026"));
    QCOMPARE(celda(e.grdMarcas(), 0, 2), QString("08:00"));
    QCOMPARE(celda(e.grdMarcas(), 1, 0), QString::number(b));
    QCOMPARE(celda(e.grdMarcas(), 1, 4), QString("17:30"));
    // A mark that is not edited shows an empty cell, and an edited one shows "SI".
    QCOMPARE(celda(e.grdMarcas(), 0, 5), QString());
    QCOMPARE(celda(e.grdMarcas(), 1, 5), QString("SI"));
    QCOMPARE(e.barra()->texto(0), QString(" 2 marca(s)"));

    // Moving to another employee reloads nothing...
    e.grdEmpleados()->selectRow(1);
    // Selecting a row moves the employee query's cursor, but the marks and the label keep showing
    // the previous employee.
    QCOMPARE(dm->qryEmpleados.entero("id_emp"), beto);
    QCOMPARE(e.lblNombre()->text(), QString(" \"PEREZ ANA\""));
    QCOMPARE(e.barra()->texto(0), QString(" 2 marca(s)"));
    // ...until "Ver", or a new date.
    pulsar(e, "btnVer");
    QCOMPARE(e.lblNombre()->text(), QString(" \"ROJAS BETO\""));
    QCOMPARE(e.barra()->texto(0), QString(" 0 marca(s)"));
    e.grdEmpleados()->selectRow(0);
    // A new date reloads the list for whichever row is selected, here ANA's single mark tomorrow.
    e.dtpFecha()->setDate(kHoy.addDays(1));
    QCOMPARE(e.lblNombre()->text(), QString(" \"PEREZ ANA\""));
    QCOMPARE(e.barra()->texto(0), QString(" 1 marca(s)"));

    // "Borrar dia" deletes the listed marks, and only them.
    e.dtpFecha()->setDate(kHoy);
    // Queues a "yes" to the confirmation box that the delete asks for.
    msg.responder(true);
    pulsar(e, "btnClear");
    QCOMPARE(msg.ultimoTexto(), QString("¿Desea eliminar todas las Entradas y Salidas del empleado\r\nde este día?"));
    QCOMPARE(msg.registro().last().titulo, QString("Eliminar"));
    QCOMPARE(e.barra()->texto(0), QString(" 0 marca(s)"));
    // Only tomorrow's mark is left in the table.
    QCOMPARE(prueba::contar("SELECT * FROM marcas"), 1);
    const QList<RegistroAuditoria> r = registro();
    // One audit record is written per deleted mark, in list order. Each record keeps the entry and
    // exit from before the delete.
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].accion, QString("BORRAR DIA"));
    QCOMPARE((QList<int>{r[0].idMarca, r[1].idMarca}), (QList<int>{a, b}));
    QCOMPARE(qRound64(*r[1].entAntes * 1440), qRound64(en(0, 13, 0) * 1440));
    QCOMPARE(qRound64(*r[1].salAntes * 1440), qRound64(en(0, 17, 30) * 1440));
    QCOMPARE(msg.inesperados(), 0);
}

void TstEditorTiempos::addRefusesBadAndMeetingMarks()
{
    marca(ana, en(0, 9, 0), en(0, 12, 0));
    MensajesGuion msg;
    DialogosGuion dialogos;
    TfrmEditarTiempos& e = abrir();
    // Queues a script for the next TfrmAddMarca and then presses Agregar. dia and diaSalida are
    // day offsets for the entry and exit dates, and both pickers are expected to open on the
    // editor's date.
    auto agregar = [&](QTime ent, QTime sal, int diaSalida = 0, int dia = 0) {
        dialogos.responder<TfrmAddMarca>([=](TfrmAddMarca& f) {
            QCOMPARE(f.banner()->Caption(), QString(" Agregar marcaje"));
            QCOMPARE(f.dtpFechaEntrada->date(), kHoy);
            QCOMPARE(f.dtpFechaSalida->date(), kHoy);
            f.dtpFechaEntrada->setDate(kHoy.addDays(dia));
            f.dtpHoraEntrada->setTime(ent);
            f.dtpFechaSalida->setDate(kHoy.addDays(diaSalida));
            f.dtpHoraSalida->setTime(sal);
            prueba::hijo<QPushButton>(f, "btnAceptar")->click();
        });
        pulsar(e, "btnAdd");
    };

    // The dialog keeps an exit that is not after the entry.
    agregar(QTime(14, 0), QTime(14, 0));
    QCOMPARE(msg.textos(), QStringList{"La Entrada no puede ser igual o mayor a la Salida"});
    msg.limpiar();
    // A mark starting on the stored exit, and one around the stored mark.
    agregar(QTime(12, 0), QTime(13, 0));
    agregar(QTime(8, 0), QTime(18, 0));
    QCOMPARE(msg.textos(),
             (QStringList{"Hay un conflicto con otra Marca anterior", "Hay un conflicto con otra Marca anterior"}));
    // A refused add leaves neither a mark nor an audit record behind.
    QCOMPARE(prueba::contar("SELECT * FROM marcas"), 1);
    QCOMPARE(registro().size(), 0);
    // Another day: stored, and not in the day's list.
    msg.limpiar();
    // The same hours on the next day do not clash. The mark is saved as edited, but today's count
    // stays at 1.
    agregar(QTime(9, 0), QTime(12, 0), 1, 1);
    QCOMPARE(msg.textos(), QStringList());
    QCOMPARE(prueba::contar("SELECT * FROM marcas WHERE editado = 1"), 1);
    QCOMPARE(e.barra()->texto(0), QString(" 1 marca(s)"));
    QCOMPARE(registro().size(), 1);
    QCOMPARE(registro()[0].usuario, QString("supervisora"));
    QCOMPARE(registro()[0].accion, QString("AGREGAR MARCA"));
    QCOMPARE(dialogos.inesperados(), 0);
    QCOMPARE(msg.inesperados(), 0);
}

void TstEditorTiempos::openEntryGuardsChangesButNotTheExit()
{
    // Sets up an old closed mark, 00:10 to 02:00. The open entry at 08:00 is kept only on the
    // employee row, as uevento 1 plus ent.
    const int vieja = marca(ana, en(0, 0, 10), en(0, 2, 0));
    fijarEmpleado(ana, {{"uevento", 1}, {"ent", en(0, 8, 0)}});
    MensajesGuion msg;
    DialogosGuion dialogos;
    TfrmEditarTiempos& e = abrir();

    const QString guardia = "Primero marque la Salida del empleado";
    // While an entry is open, each of these five commands is refused with the same message, and
    // none of them opens a dialog.
    for (const char* c : {"btnAdd", "btnDel", "btnClear", "btnDelIntervalo", "ToolButton3"}) pulsar(e, c);
    QCOMPARE(msg.textos(), QStringList(5, guardia));
    pulsar(e, "btnMarcarEntrada");
    QCOMPARE(msg.ultimoTexto(), QString("Este empleado ya marco ENTRADA, marque su SALIDA primero."));
    QCOMPARE(dialogos.abiertos(), 0);
    QCOMPARE(prueba::contar("SELECT * FROM marcas"), 1);

    // The exit: equal to the open entry is kept open, a minute later goes.
    msg.limpiar();
    // At 08:00 the exit equals the entry: the dialog is refused and stays open without being
    // accepted. Changing it to 08:01 is accepted.
    dialogos.responder<TfrmMarcarSalida>([](TfrmMarcarSalida& f) {
        QCOMPARE(f.windowTitle(), QString("Marcar Salida"));
        const QStringList t = textos(f);
        for (const char* s :
             {"EL EMPLEADO", "ANA PEREZ", "MARCO ENTRADA EL:", "04-mar-2026 08:00 AM",
              "Ingresa la fecha y hora de SALIDA.", "FECHA                                    HORA       MIN"})
            QVERIFY2(t.contains(s), s);
        f.seHora->setValue(8);
        prueba::hijo<QPushButton>(f, "btnAceptar")->click();
        QVERIFY(!f.Aceptado);
        f.seMin->setValue(1);
        prueba::hijo<QPushButton>(f, "btnAceptar")->click();
    });
    pulsar(e, "btnMarcarSalida");
    QCOMPARE(msg.textos(), QStringList{"La fecha y hora de SALIDA debe ser mayor a la ENTRADA"});
    // The newest id is the mark that the exit created from the open entry plus the chosen exit
    // time.
    const int id = campo("SELECT max(id_marca) AS n FROM marcas", "n").toInt();
    QVERIFY(id != vieja);
    const QString sql = QStringLiteral("SELECT * FROM marcas WHERE id_marca = %1").arg(id);
    // hsal holds the time of day alone, so 08:01 reads back as 481 minutes.
    QCOMPARE(qRound(campo(sql, "hsal").toDouble() * 1440), 8 * 60 + 1);
    // The recorder marks this mark as not edited, even though the supervisor entered it by hand.
    QCOMPARE(campo(sql, "editado").toInt(), 0);
    // Closing the entry resets uevento to 0 both in the table and in the cache.
    QCOMPARE(campo(QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(ana), "uevento").toInt(), 0);
    QCOMPARE(enCache(ana)->uevento, 0);
    // Today now lists the old 00:10 mark and the new 08:00 to 08:01 one.
    QCOMPARE(e.barra()->texto(0), QString(" 2 marca(s)"));
    const QList<RegistroAuditoria> r = registro();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].accion, QString("MARCAR SALIDA"));
    QCOMPARE(r[0].usuario, QString("supervisora"));
    QCOMPARE(r[0].idMarca, id);
    QCOMPARE(qRound64(*r[0].entDespues * 1440), qRound64(en(0, 8, 0) * 1440));
    QCOMPARE(qRound64(*r[0].salDespues * 1440), qRound64(en(0, 8, 1) * 1440));

    // The exit filed its photo under the new mark (the entry was marked
    // without one); deleting the mark leaves it.
    const QString foto = rutaCapturas() + QString::number(id) + "s.jpg";
    // Photos are written in the background, so the test waits for them before checking the folder.
    terminal->registrador().esperarFotos();
    QVERIFY(QFile::exists(foto));
    msg.responder(true);
    // Row 1 is the newer mark, because it starts later than the 00:10 one.
    e.grdMarcas()->selectRow(1);
    pulsar(e, "btnDel");
    QCOMPARE(msg.ultimoTexto(), QString("¿Desea eliminar la Entrada y Salida del empleado?"));
    QCOMPARE(msg.registro().last().titulo, QString("Eliminar"));
    QCOMPARE(prueba::contar(sql), 0);
    QCOMPARE(prueba::contar("SELECT * FROM marcas"), 1);
    // Deleting the mark leaves its photo file in place.
    QVERIFY(QFile::exists(foto));
    QCOMPARE(registro().size(), 2);
    QCOMPARE(registro()[1].accion, QString("BORRAR MARCA"));
    QCOMPARE(registro()[1].idMarca, id);
    QCOMPARE(msg.inesperados(), 0);
}

void TstEditorTiempos::neverMarkedEmployeeGetsAManualEntry()
{
    MensajesGuion msg;
    DialogosGuion dialogos;
    TfrmEditarTiempos& e = abrir();
    // An employee who has never marked is treated as already out, so the exit is refused.
    pulsar(e, "btnMarcarSalida");
    QCOMPARE(msg.textos(), QStringList{"Este empleado ya marco SALIDA, marque su ENTRADA primero."});
    // Checks the defaults (the editor's date, hour 0) and the ranges (0–23, 0–59), then enters
    // yesterday at 22:05.
    dialogos.responder<TfrmMarcarEntrada>([](TfrmMarcarEntrada& f) {
        QCOMPARE(f.windowTitle(), QString("frmMarcarEntrada"));
        const QStringList t = textos(f);
        for (const char* s : {"EMPLEADO", "ANA PEREZ", "Ingresa la fecha y hora de ENTRADA."})
            QVERIFY2(t.contains(s), s);
        QCOMPARE(f.dtpFecha->date(), kHoy);
        QCOMPARE(f.seHora->value(), 0);
        QCOMPARE(f.seHora->maximum(), 23);
        QCOMPARE(f.seMin->maximum(), 59);
        f.dtpFecha->setDate(kHoy.addDays(-1));
        f.seHora->setValue(22);
        f.seMin->setValue(5);
        prueba::hijo<QPushButton>(f, "btnAceptar")->click();
    });
    pulsar(e, "btnMarcarEntrada");
    const QString sql = QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(ana);
    // An entry is stored only on the employee row; no mark exists until an exit closes it.
    QCOMPARE(campo(sql, "uevento").toInt(), 1);
    QCOMPARE(qRound64(campo(sql, "ent").toDouble() * 1440), qRound64(en(-1, 22, 5) * 1440));
    QCOMPARE(prueba::contar("SELECT * FROM marcas"), 0);
    QCOMPARE(enCache(ana)->uevento, 1);
    // The entry photo waits under the employee for the exit.
    terminal->registrador().esperarFotos();
    // The entry photo already exists, filed under the employee until an exit gives it a mark id.
    QVERIFY(!QDir(rutaCapturas()).entryList(QDir::Files).isEmpty());
    QCOMPARE(registro().size(), 1);
    QCOMPARE(registro()[0].accion, QString("MARCAR ENTRADA"));
    QCOMPARE(registro()[0].idEmp, ana);
    QCOMPARE(qRound64(*registro()[0].entDespues * 1440), qRound64(en(-1, 22, 5) * 1440));
    // The list stays on the employee.
    QCOMPARE(dm->qryEmpleados.entero("id_emp"), ana);
    QCOMPARE(dialogos.inesperados(), 0);
}

void TstEditorTiempos::deleteIntervalAndDeleteAll()
{
    // Sets up ANA's marks from two days ago through tomorrow, plus one mark for BETO today. BETO's
    // mark must survive every delete in this test.
    for (int d : {-2, -1, 0, 1}) marca(ana, en(d, 8, 0), en(d, 12, 0));
    const int deBeto = marca(beto, en(0, 8, 0), en(0, 12, 0));
    // Sets both employees to uevento 0 so the open-entry guard does not block the deletes, then
    // reloads the cache.
    fijarEmpleado(ana, {{"uevento", 0}});
    fijarEmpleado(beto, {{"uevento", 0}});
    terminal->CargarEmpleados();
    MensajesGuion msg;
    DialogosGuion dialogos;
    TfrmEditarTiempos& e = abrir();

    // With Desde set to tomorrow, which is after Hasta, the dialog is refused and stays open. The
    // range from two days ago to yesterday is then accepted and deletes two marks.
    dialogos.responder<TfrmBorrarIntervalo>([](TfrmBorrarIntervalo& f) {
        QCOMPARE(f.banner()->Caption(), QString(" Borrar marcajes entre un intervalo de fechas"));
        QCOMPARE(f.dtpDesde->date(), kHoy);
        f.dtpDesde->setDate(kHoy.addDays(1));
        prueba::hijo<QPushButton>(f, "btnAceptar")->click(); // "Hasta" before "Desde"
        QVERIFY(!f.Aceptado);
        f.dtpDesde->setDate(kHoy.addDays(-2));
        f.dtpHasta->setDate(kHoy.addDays(-1));
        prueba::hijo<QPushButton>(f, "btnAceptar")->click();
    });
    pulsar(e, "btnDelIntervalo");
    QCOMPARE(msg.textos(), QStringList{"La fecha de inicio no puede ser mayor a la fecha de finalización"});
    // Today's and tomorrow's marks remain.
    QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM marcas WHERE id_emp = %1").arg(ana)), 2);

    msg.limpiar();
    msg.responder(true);
    pulsar(e, "ToolButton3");
    QCOMPARE(msg.textos(),
             QStringList{"¿Desea eliminar todas las Entradas y Salidas del empleado\r\nde la base de datos?"});
    QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM marcas WHERE id_emp = %1").arg(ana)), 0);
    // After all of ANA's marks are gone the cache holds -1 for her, while BETO keeps 0.
    QCOMPARE(enCache(ana)->uevento, -1);
    QCOMPARE(enCache(beto)->uevento, 0);
    QCOMPARE(prueba::contar("SELECT * FROM marcas"), 1);
    QCOMPARE(campo("SELECT id_marca FROM marcas", "id_marca").toInt(), deBeto);
    // The employee cursor stays on ANA after the delete.
    QCOMPARE(dm->qryEmpleados.entero("id_emp"), ana);
    QCOMPARE(e.barra()->texto(0), QString(" 0 marca(s)"));
    // Two by the interval; the last event and two marks by "Borrar todo".
    QStringList acciones;
    for (const RegistroAuditoria& r : registro()) acciones << r.accion;
    QCOMPARE(acciones,
             (QStringList{"BORRAR INTERVALO", "BORRAR INTERVALO", "BORRAR TODO", "BORRAR TODO", "BORRAR TODO"}));
}

void TstEditorTiempos::manualMarksReachTheCacheAndTheDailyReport()
{
    // Adds a schedule of 08:00–12:00 on every day of the week, so a four-hour day counts as
    // complete.
    QVariantMap h{{"nombre", "MAÑANA"}};
    for (const char* n : {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"}) h.insert(QString(n) + "T1", "08:00-12:00");
    const int horario = prueba::agregar(*dm, "horarios", h, "id_horario");
    fijarEmpleado(ana, {{"id_horario", horario}});
    MensajesGuion msg;
    DialogosGuion dialogos;
    TfrmEditarTiempos& e = abrir();
    // Both dialogs share FichaMarcaManual. Only the hour is set here, so the date stays on today
    // and the minutes stay at 0.
    auto marcar = [&](bool entrada, int hora) {
        auto llenar = [hora](FichaMarcaManual& f) {
            f.seHora->setValue(hora);
            prueba::hijo<QPushButton>(f, "btnAceptar")->click();
        };
        if (entrada) dialogos.responder<TfrmMarcarEntrada>(llenar);
        else dialogos.responder<TfrmMarcarSalida>(llenar);
        pulsar(e, entrada ? "btnMarcarEntrada" : "btnMarcarSalida");
    };
    // The entry changes only the cache and the employee row; the exit then turns it into a mark
    // listed for today.
    marcar(true, 8);
    QCOMPARE(enCache(ana)->uevento, 1);
    QCOMPARE(enCache(ana)->ent, en(0, 8, 0));
    marcar(false, 12);
    QCOMPARE(enCache(ana)->uevento, 0);
    QCOMPARE(enCache(ana)->sal, en(0, 12, 0));
    QCOMPARE(e.barra()->texto(0), QString(" 1 marca(s)"));
    QCOMPARE(celda(e.grdMarcas(), 0, 5), QString()); // made by the recorder: not edited
    QCOMPARE(msg.inesperados(), 0);
    // Both photos filed under the new mark.
    const QString id = celda(e.grdMarcas(), 0, 0);
    terminal->registrador().esperarFotos();
    // Once the exit gives the mark an id, the entry photo is filed under that id next to the exit
    // photo.
    QCOMPARE(QDir(rutaCapturas()).entryList(QDir::Files), (QStringList{id + "e.jpg", id + "s.jpg"}));

    // The same database the window wrote: the folder's file, or the server's.
    QStringList cli{"--carpeta", carpeta->ruta()};
    if (base->servidor()) cli << "--servidor" << base->servidor()->conexion().conexion;
    QProcess p;
    p.start(prueba::carpetaProgramaCompilado() + "tavix-cli",
            cli + QStringList{"diario", "--codigo", "P1", "--desde", "2026-03-04", "--hasta", "2026-03-04", "--csv"});
    QVERIFY(p.waitForFinished(60000));
    // Any text on stderr fails the test, whatever the exit code.
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    const QStringList lineas = QString::fromUtf8(p.readAllStandardOutput()).split("\r\n", Qt::SkipEmptyParts);
    // The output is a header, one row for the day, and a totals row.
    QCOMPARE(lineas.size(), 3);
    // Header, the day, the totals (no comma inside their first field): one
    // day worked, four hours, none missing.
    const QStringList cab = lineas[0].split(','), tot = lineas[2].split(',');
    QCOMPARE(tot.value(cab.indexOf("DTD")), QString("1"));
    QCOMPARE(tot.value(cab.indexOf("HT")), QString("04:00"));
    QCOMPARE(tot.value(cab.indexOf("HNT")), QString("00:00"));

    // The record, as tavix-cli lists it.
    p.start(prueba::carpetaProgramaCompilado() + "tavix-cli",
            cli + QStringList{"auditoria", "--desde", "2026-03-04", "--hasta", "2026-03-04", "--csv"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList reg = QString::fromUtf8(p.readAllStandardOutput()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(reg.size(), 3);
    // The record's time is the fixed clock's 09:30, while the entry value it stores is 08:00.
    QVERIFY2(reg[1].startsWith("2026-03-04 09:30:00,supervisora,MARCAR ENTRADA," + QString::number(ana) +
                               ",,,,2026-03-04 08:00,,"),
             qPrintable(reg[1]));
    QVERIFY2(reg[2].contains(",MARCAR SALIDA,") && reg[2].contains(",2026-03-04 08:00,2026-03-04 12:00,"),
             qPrintable(reg[2]));
}

void TstEditorTiempos::databaseErrorIsShownAndLeavesNothing()
{
    // Sets up one closed mark and an open entry, and reloads the cache so the exit dialog has an
    // entry to close.
    const int m = marca(ana, en(0, 1, 0), en(0, 2, 0));
    fijarEmpleado(ana, {{"uevento", 1}, {"ent", en(0, 8, 0)}});
    terminal->CargarEmpleados();
    // From here on every insert into the audit table fails, so any action that writes an audit
    // record fails as well.
    prueba::triggerQueFalla(dm->db, "falla", "BEFORE INSERT ON auditoria", "disco lleno");
    MensajesGuion msg;
    DialogosGuion dialogos;
    TfrmEditarTiempos& e = abrir();
    dialogos.responder<TfrmMarcarSalida>([](TfrmMarcarSalida& f) {
        f.seHora->setValue(12);
        prueba::hijo<QPushButton>(f, "btnAceptar")->click();
    });
    // The exit at 12:00 fails when its audit record is written.
    pulsar(e, "btnMarcarSalida");
    QCOMPARE(msg.registro().size(), 1);
    // The rule's own words stay in the log; the box is Spanish.
    QCOMPARE(msg.ultimoTexto(), QString("Los datos no cumplen una regla de la base de datos."));
    // Nothing changes: the entry stays open in both the table and the cache, no mark is added, and
    // no transaction is left open.
    QCOMPARE(campo(QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(ana), "uevento").toInt(), 1);
    QCOMPARE(prueba::contar("SELECT * FROM marcas"), 1);
    QCOMPARE(enCache(ana)->uevento, 1);
    QVERIFY(!dm->db.enTransaccion());

    // And a delete that fails keeps the mark.
    fijarEmpleado(ana, {{"uevento", 0}});
    msg.limpiar();
    msg.responder(true);
    pulsar(e, "btnDel");
    // Two boxes are shown, the confirmation and then the error.
    QCOMPARE(msg.registro().size(), 2);
    QCOMPARE(msg.ultimoTexto(), QString("Los datos no cumplen una regla de la base de datos."));
    // The failed delete keeps the mark, and no audit record survives.
    QCOMPARE(campo("SELECT id_marca FROM marcas", "id_marca").toInt(), m);
    QCOMPARE(registro().size(), 0);
}

void TstEditorTiempos::employeesAndUsersDeletesAreRecorded()
{
    MensajesGuion msg;
    {
        // An employee with marks is refused: no record; one without goes with one.
        marca(beto, en(0, 8, 0), en(0, 12, 0));
        // Each form lives in its own scope, so it is gone before the audit records are read.
        TfrmEmpleados l(*terminal);
        l.query().localizar("id_emp", beto);
        l.btnEliminarClick();
        QCOMPARE(registro().size(), 0);
        msg.responder(true);
        l.query().localizar("id_emp", ana);
        // ANA has no marks. Once confirmed she is deleted, with one record under the terminal's
        // user and her name in the detail.
        l.btnEliminarClick();
    }
    prueba::agregar(*dm, "usuarios", {{"usuario", "cajero"}, {"clave", "x"}, {"flags", "000000000000"}});
    {
        // The name passed in here is the user that the deletion record carries.
        TfrmUsuarios l(QStringLiteral("jefa"));
        l.query().localizar("usuario", "cajero");
        msg.responder(true);
        l.btnEliminarClick();
    }
    const QList<RegistroAuditoria> r = registro();
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].accion, QString("ELIMINAR EMPLEADO"));
    QCOMPARE(r[0].usuario, QString("supervisora"));
    QCOMPARE(r[0].idEmp, ana);
    QVERIFY2(r[0].detalle.contains("PEREZ ANA"), qPrintable(r[0].detalle));
    QCOMPARE(r[1].accion, QString("ELIMINAR USUARIO"));
    QCOMPARE(r[1].usuario, QString("jefa"));
    QVERIFY(r[1].detalle.contains("cajero"));
    QCOMPARE(prueba::contar("SELECT * FROM usuarios WHERE usuario = 'cajero'"), 0);
}

// Pictures of the editor and its dialogs for a person to look at; written
// only when TAVIX_CAPTURAS names a folder.
void TstEditorTiempos::nameWithLineBreakStaysOnOneLine()
{
    // The newline and the tab in the given names each become a single space in the label.
    fijarEmpleado(ana, {{"nombres", "ANA\nMARIA\tLUZ"}});
    TfrmEditarTiempos& e = abrir();
    QCOMPARE(e.lblNombre()->text(), QString(" \"PEREZ ANA MARIA LUZ\""));
}

void TstEditorTiempos::screenshots()
{
    // Without the variable the test is skipped, and nothing is written.
    const QString dir = qEnvironmentVariable("TAVIX_CAPTURAS");
    if (dir.isEmpty()) QSKIP("TAVIX_CAPTURAS no está definida");
    marca(ana, en(0, 8, 2), en(0, 12, 31));
    marca(ana, en(0, 13, 30), en(0, 18, 5), true);
    // Sets an open entry for tomorrow at 07:58, so the editor shows an employee who is in.
    fijarEmpleado(ana, {{"uevento", 1}, {"ent", en(1, 7, 58)}});
    for (const auto& n : {std::pair{"GONZÁLEZ ECHEVERRÍA", "MARÍA JOSÉ"}, {"ZAPATA", "LUIS"}, {"ARIAS", "TERESA"}})
        prueba::empleado(n.first, n.second, "X", "9");
    TfrmEditarTiempos& e = abrir();
    // In surname order (ARIAS, GONZÁLEZ, PEREZ, ...) row 2 is ANA, who has the sample marks.
    e.grdEmpleados()->selectRow(2);
    pulsar(e, "btnVer");
    // Gives the window time to paint before it is captured.
    QTest::qWait(50);
    e.grab().save(dir + "/editor-editor.png");
    auto guardar = [&](QWidget& w, const char* nombre) {
        w.show();
        QTest::qWait(50);
        w.grab().save(dir + "/editor-" + nombre + ".png");
    };
    // The dialogs are built on their own with the test day, not opened through the editor.
    TfrmAddMarca a(nullptr, kHoy);
    guardar(a, "agregar");
    TfrmBorrarIntervalo b(nullptr, kHoy);
    guardar(b, "intervalo");
    TfrmMarcarEntrada me(nullptr, "ANA PEREZ", kHoy);
    guardar(me, "entrada");
    // The exit dialog shows this instant as the entry it closes.
    TfrmMarcarSalida ms(nullptr, "ANA PEREZ", en(0, 15, 58), kHoy);
    guardar(ms, "salida");
}

// Creates the application and runs each private slot, with init before it and cleanup after it.
QTEST_MAIN(TstEditorTiempos)
#include "tst_editor_tiempos.moc"
