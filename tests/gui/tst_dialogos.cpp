// The pieces every record dialog is built from: the common look, closing a
// list by any means, the edit dialog's closing rules and lazy checks, the
// binding table, the check builders, a record gone while being edited,
// dialogs opened from dialogs, and the per-employee day calendar.
#include "admin/TfrmAddEmpleado.h"
#include "admin/TfrmAddFeriado.h"
#include "admin/TfrmAddHorario.h"
#include "admin/TfrmEmpleados.h"
#include "admin/TfrmModEmpleado.h"
#include "admin/TfrmModHorario.h"
#include "controls/BannerDialogo.h"
#include "data/Claves.h"
#include "data/Tdm.h"
#include "formularios/BarraEstado.h"
#include "formularios/CajaFoto.h"
#include "formularios/DialogoCalendario.h"
#include "formularios/DialogoEdicion.h"
#include "formularios/Enlaces.h"
#include "kit/DialogosGui.h"
#include "kit/Falsos.h"
#include "kit/MensajesGuion.h"
#include "kit/TestSupport.h"
#include "supervision/TfrmAddMensaje.h"
#include "supervision/TfrmAddUsuario.h"
#include "supervision/TfrmModUsuario.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QtTest>

using prueba::contar;
using prueba::DialogosGuion;
using prueba::MensajesGuion;

namespace {

// The smallest edit dialog: one box, two checks that count their calls.
class DialogoMinimo : public DialogoEdicion {
public:
    // The last two arguments are the title and text of the question asked before saving; the
    // accept path below finds its logged message titled "Agregar".
    explicit DialogoMinimo(bool cierreComoCancelar)
        : DialogoEdicion(nullptr, QStringLiteral("Mínimo"), QStringLiteral("Agregar"), QStringLiteral("¿Seguro?"))
    {
        // Set before any close attempt: with false, close() is refused while the dialog is
        // pending; with true, closing runs descartar() and ends Rejected.
        CierreComoCancelar = cierreComoCancelar;
        txt = new QLineEdit(this);
        // The box is parented to the dialog, which owns and deletes it, and is placed in the
        // dialog's content layout.
        contenido()->addWidget(txt);
    }
    QLineEdit* txt;
    // Read by the tests: how often each check ran, and how often the save and discard hooks were
    // called.
    int primera = 0, segunda = 0, guardados = 0, descartes = 0;

protected:
    // Each entry pairs a predicate that returns true on failure with its message and the widget to
    // focus; the entries are listed in the order they run.
    QList<Validacion> validaciones() override
    {
        // The comma operator counts the call before testing, so each run is counted whether it
        // fails or not. With an empty box, primera becomes 1, "Vacío" is shown and segunda stays
        // 0.
        return {{[this] { return ++primera, txt->text().isEmpty(); }, QStringLiteral("Vacío"), txt},
                {[this] { return ++segunda, txt->text() == QLatin1String("x"); }, QStringLiteral("Equis"), txt}};
    }
    // Reached only after every check passes and the question is answered yes; guardados is then 1.
    void guardar() override { ++guardados; }
    void descartar() override { ++descartes; }
};

// A calendar on `permisos` whose day-and-reason dialog is a scripted answer.
class CalendarioPrueba : public DialogoCalendario {
public:
    // The descriptor gives the banner, title, table "permisos" and its key "id_permiso", the
    // suffix of the status bar count (" 0 permiso(s)"), the duplicate-day message and the two
    // delete questions.
    explicit CalendarioPrueba(int idEmp)
        : DialogoCalendario(nullptr, dm->qryPermisos,
                            {QStringLiteral(" Permisos del empleado"), QStringLiteral("Permisos"),
                             QStringLiteral("permisos"), QStringLiteral("id_permiso"), QStringLiteral(" permiso(s)"),
                             QString(), QStringLiteral("Ya hay un permiso para este día"),
                             QStringLiteral("¿Desea borrar este permiso?"),
                             QStringLiteral("¿Desea borrar todos los permisos del empleado?")})
    {
        // Must be set before show(), which loads the list; only this employee's rows are counted,
        // as the other employee's permission on the same day shows.
        IdEmp = idEmp;
    }
    QList<QPair<TDateTime, QString>> respuestas; // taken in order; none left: cancelled
    // Counts every request, cancelled ones included: one cancelled click leaves it at 1.
    int pedidos = 0;

protected:
    // Replaces the interactive day dialog: false means cancelled, true hands back the next
    // scripted day and reason through the out-parameters.
    bool pedirDia(TDateTime& fecha, QString& motivo) override
    {
        ++pedidos;
        // Checked before takeFirst(), which must not be called on an empty list.
        if (respuestas.isEmpty()) return false;
        const auto r = respuestas.takeFirst();
        fecha = r.first;
        motivo = r.second;
        return true;
    }
};

} // namespace

class TstDialogos : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aspectoComun_data();
    void aspectoComun();
    void listaCierraPorCualquierVia_data();
    void listaCierraPorCualquierVia();
    void edicionCierreYValidacionesPerezosas();
    void enlacesLeenYEscribenCadaTipo();
    void comprobaciones();
    void blancosAlrededorNoCuentan();
    void registroBorradoAlGuardar();
    void dialogosAnidadosPorElGuion();
    void calendarioPorEmpleado();

private:
    // Recreated in init() and released in cleanup(), so each test function starts from fresh data.
    std::unique_ptr<prueba::BasePrueba> base;
    // Reassigned in init() so counters such as recargas start at zero for each test.
    prueba::TerminalFalso terminal;
    // Ids of the two employees that init() inserts.
    int uno = 0, dos = 0;
};

void TstDialogos::init()
{
    // The fixture must exist before the employees are inserted into it.
    base = std::make_unique<prueba::BasePrueba>();
    terminal = prueba::TerminalFalso();
    // Arguments are surname, names, code and PIN: UNO gets code U1 and PIN 1, DOS code D1 and PIN
    // 2.
    uno = prueba::empleado(QStringLiteral("UNO"), QStringLiteral("X"), QStringLiteral("U1"), QStringLiteral("1"));
    dos = prueba::empleado(QStringLiteral("DOS"), QStringLiteral("X"), QStringLiteral("D1"), QStringLiteral("2"));
}

// Dropping the fixture here keeps one test's rows from reaching the next.
void TstDialogos::cleanup() { base.reset(); }

void TstDialogos::aspectoComun_data()
{
    // "cual" picks the dialog: 0 the employee list, 1 the add dialog, 2 the modify dialog;
    // "banner" is its caption, leading blank included.
    QTest::addColumn<int>("cual");
    QTest::addColumn<QString>("banner");
    QTest::newRow("lista") << 0 << " Empleados";
    QTest::newRow("agregar") << 1 << " Agregar empleado";
    QTest::newRow("modificar") << 2 << " Modificar empleado";
}

void TstDialogos::aspectoComun()
{
    QFETCH(int, cual);
    QFETCH(QString, banner);
    std::unique_ptr<DialogoTavix> d;
    if (cual == 0) d = std::make_unique<TfrmEmpleados>(terminal);
    else if (cual == 1) d = std::make_unique<TfrmAddEmpleado>();
    else d = std::make_unique<TfrmModEmpleado>(uno);
    d->show();
    // Waiting for exposure makes the frame geometry and screen real before they are measured.
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));

    QCOMPARE(d->windowTitle(), QStringLiteral("Tavix..."));
    QVERIFY(d->isModal());
    QCOMPARE(d->font().pixelSize(), 12);
    // QFontInfo reports the family actually resolved, so either of these two families is accepted.
    QVERIFY(QStringList({"Arial", "Liberation Sans"}).contains(QFontInfo(d->font()).family()));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(d->minimumSize(), d->maximumSize());
    const QPoint centro = d->screen()->availableGeometry().center();
    // Centred on the screen's available area within two pixels (Manhattan distance); on failure
    // the actual centre is printed.
    QVERIFY2(
        (d->frameGeometry().center() - centro).manhattanLength() <= 2,
        qPrintable(QStringLiteral("%1,%2").arg(d->frameGeometry().center().x()).arg(d->frameGeometry().center().y())));

    // The banner is looked up by object name and must be a TitPanel.
    auto* b = d->findChild<TitPanel*>(QLatin1String(kNombreBanner));
    QVERIFY(b);
    QCOMPARE(b->Caption(), banner);
    // The banner spans the whole width at the top, kAltoBanner high.
    QCOMPARE(b->geometry(), QRect(0, 0, d->width(), kAltoBanner));
    // Nothing hides under the banner.
    for (QWidget* w : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != b && w->isVisible()) QVERIFY2(w->y() >= kAltoBanner, qPrintable(w->objectName()));

    // Edit dialogs are ended through cancelar() before the unique_ptr destroys them; the list
    // dialog needs no such step.
    if (auto* e = qobject_cast<DialogoEdicion*>(d.get())) e->cancelar();
}

void TstDialogos::listaCierraPorCualquierVia_data()
{
    // Rows 0, 1 and 2 close by the Cerrar action, by Escape, and by close() as the window's close
    // box would.
    QTest::addColumn<int>("via");
    QTest::newRow("Cerrar") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("caja de cierre") << 2;
}

void TstDialogos::listaCierraPorCualquierVia()
{
    QFETCH(int, via);
    TfrmEmpleados l(terminal);
    l.show();
    // Showing the list opens the shared employee query.
    QVERIFY(dm->qryEmpleados.abierta());
    switch (via) {
    case 0:
        // Cerrar is a QAction, found by object name and triggered directly.
        l.findChild<QAction*>(QStringLiteral("btnCerrar"))->trigger();
        break;
    case 1:
        // Escape goes to the grid, the focused child, so it must reach the dialog from there.
        QTest::keyClick(l.findChild<QTableView*>(QStringLiteral("grd")), Qt::Key_Escape);
        break;
    default:
        QVERIFY(l.close());
    }
    QVERIFY(!l.isVisible());
    // Whichever way it closes, the list asks the terminal to reload exactly once and closes the
    // shared query.
    QCOMPARE(terminal.recargas, 1);
    QVERIFY(!dm->qryEmpleados.abierta());
}

void TstDialogos::edicionCierreYValidacionesPerezosas()
{
    MensajesGuion msg;
    {
        DialogoMinimo d(false);
        d.show();
        QVERIFY(!d.close()); // refused while pending
        // Accepting runs the checks in order and stops at the first failure.
        d.botonAceptar()->click();
        QCOMPARE(msg.textos(), QStringList({"Vacío"}));
        QCOMPARE(d.primera, 1);
        QCOMPARE(d.segunda, 0); // a later check never runs after a failure
        // A failed check gives focus to the widget named in its Validacion.
        QCOMPARE(d.focusWidget(), d.txt);

        d.txt->setText(QStringLiteral("y"));
        // A queued yes for the confirmation question.
        msg.responder(true);
        d.botonAceptar()->click();
        QCOMPARE(msg.registro().last().titulo, QStringLiteral("Agregar"));
        QCOMPARE(d.guardados, 1);
        // A successful save sets both flags and ends the dialog Accepted, without calling
        // descartar().
        QVERIFY(d.Aceptado && d.PuedeCerrar);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.descartes, 0);
    }
    {
        // A dialog that lets its close box cancel.
        DialogoMinimo d(true);
        d.show();
        QVERIFY(d.close());
        QCOMPARE(d.descartes, 1);
        QVERIFY(!d.Aceptado);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    QCOMPARE(msg.inesperados(), 0);
}

// One form with a widget of every kind on `empleados`: written into a new
// row, stored as each kind is stored, and read back the same.
void TstDialogos::enlacesLeenYEscribenCadaTipo()
{
    QWidget w;
    auto* apellidos = new QLineEdit(&w);
    auto* pais = new QComboBox(&w);
    pais->setEditable(true);
    auto* email = new QLineEdit(&w);
    auto* activo = new QCheckBox(&w);
    auto* notas = new QPlainTextEdit(&w);
    auto* foto = new CajaFoto(&w);
    auto* ent = new QDateEdit(&w);
    auto* sal = new QTimeEdit(&w);
    auto* horario = new QLineEdit(&w);
    auto* uevento = new QSpinBox(&w);
    // The range holds the values uevento can take here.
    uevento->setRange(-1, 1);
    using T = TipoCampo;
    // Each binding ties a widget to a column of empleados with a kind; building the set applies
    // the columns' lengths and upper-case typing to the boxes, as the next checks show.
    const Enlaces e(QStringLiteral("empleados"), {{apellidos, QStringLiteral("apellidos"), T::Mayusculas},
                                                  {pais, QStringLiteral("pais"), T::Mayusculas},
                                                  {email, QStringLiteral("email"), T::Texto},
                                                  {activo, QStringLiteral("activo"), T::SiNo},
                                                  {notas, QStringLiteral("notas"), T::Memo},
                                                  {foto, QStringLiteral("foto"), T::Foto},
                                                  {ent, QStringLiteral("ent"), T::Fecha},
                                                  {sal, QStringLiteral("sal"), T::Hora},
                                                  {horario, QStringLiteral("id_horario"), T::Numero},
                                                  {uevento, QStringLiteral("uevento"), T::Numero}});
    // The limits of the columns, and upper case as typed.
    QCOMPARE(apellidos->maxLength(), 50);
    QCOMPARE(pais->lineEdit()->maxLength(), 50);
    QCOMPARE(email->maxLength(), 100);
    apellidos->insert(QStringLiteral("núñez")); // as typed or pasted
    pais->lineEdit()->insert(QStringLiteral("perú"));
    QCOMPARE(apellidos->text(), QStringLiteral("NÚÑEZ"));
    activo->setChecked(true);
    notas->setPlainText(QStringLiteral("a\nb"));
    foto->setFoto(QByteArray("bytes"));
    ent->setDate(QDate(2024, 3, 5));
    sal->setTime(QTime(8, 30));
    uevento->setValue(1);

    // No row has id -1, so the query opens empty and serves only to append a new row.
    Query r(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = -1"));
    r.abrir();
    r.agregar();
    // escribir copies every bound widget into the current row; grabar stores it and the new id is
    // read back.
    e.escribir(r);
    r.grabar();
    const int id = r.entero(QStringLiteral("id_emp"));
    // A fresh query by id proves the values came from the database, not from the buffer of the
    // first query.
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(id));
    q.abrir();
    QCOMPARE(q.valor(QStringLiteral("apellidos")).toString(), QStringLiteral("NÚÑEZ"));
    QCOMPARE(q.valor(QStringLiteral("pais")).toString(), QStringLiteral("PERÚ"));
    QVERIFY(q.esNulo(QStringLiteral("email"))); // empty box: no value
    QVERIFY(q.esNulo(QStringLiteral("id_horario")));
    QCOMPARE(q.valor(QStringLiteral("activo")).toInt(), 1);
    QCOMPARE(q.texto(QStringLiteral("notas")), QStringLiteral("a\nb"));
    QCOMPARE(q.blob(QStringLiteral("foto")), QByteArray("bytes"));
    QCOMPARE(q.real(QStringLiteral("ent")), 45356.0);  // 5 March 2024, midnight
    QCOMPARE(q.real(QStringLiteral("sal")), 8.5 / 24); // 08:30, no day
    QCOMPARE(q.entero(QStringLiteral("uevento")), 1);

    // Clearing and unchecking first proves that leer() restores each value.
    for (auto* t : {apellidos, email}) t->clear();
    activo->setChecked(false);
    e.leer(q);
    QCOMPARE(apellidos->text(), QStringLiteral("NÚÑEZ"));
    QCOMPARE(pais->currentText(), QStringLiteral("PERÚ"));
    QVERIFY(activo->isChecked());
    QCOMPARE(ent->date(), QDate(2024, 3, 5));
    QCOMPARE(sal->time(), QTime(8, 30));
    // An empty email box reads as a null QVariant, matching the null stored for it.
    QCOMPARE(e.valor(QStringLiteral("email")), QVariant());
}

void TstDialogos::comprobaciones()
{
    QLineEdit caja;
    // The PIN "1" belongs to UNO. Looked up ignoring case; with the stored
    // value in upper case as `inicial`, only a real change is looked up.
    prueba::empleado(QStringLiteral("TRES"), QStringLiteral("X"), QStringLiteral("T1"), QStringLiteral("ab"));
    // Without an initial value, any existing match fails.
    const Validacion nuevo = unico(QStringLiteral("empleados"), QStringLiteral("pin"), &caja, QStringLiteral("m"));
    // With "AB" as the initial value, text equal to it ignoring case is not looked up and passes:
    // "ab" fails when adding, passes when modifying.
    const Validacion propio =
        unico(QStringLiteral("empleados"), QStringLiteral("pin"), &caja, QStringLiteral("m"), QStringLiteral("AB"));
    const QList<std::tuple<QString, bool, bool>> casos = {
        // typed, fails when adding, fails when modifying the "ab" record
        {QStringLiteral("AB"), true, false},
        {QStringLiteral("ab"), true, false},
        {QStringLiteral("1"), true, true},
        {QStringLiteral("9"), false, false}};
    for (const auto& [texto, alAgregar, alModificar] : casos) {
        caja.setText(texto);
        QVERIFY2(nuevo.falla() == alAgregar, qPrintable(texto));
        QVERIFY2(propio.falla() == alModificar, qPrintable(texto));
    }
    caja.clear();
    // An empty box fails the required check.
    QVERIFY(requerido(&caja, QString()).falla());

    QDateEdit desde, hasta;
    // Fails only when desde is after hasta; equal dates pass, and focus goes to desde.
    const Validacion rango = rangoFechas(&desde, &hasta, QStringLiteral("r"));
    desde.setDate(QDate(2024, 3, 5));
    hasta.setDate(QDate(2024, 3, 5));
    QVERIFY(!rango.falla());
    hasta.setDate(QDate(2024, 3, 4));
    QVERIFY(rango.falla());
    QCOMPARE(rango.foco, &desde);

    // An empty box passes; otherwise two-digit HH:MM-HH:MM with hours below 24, minutes below 60,
    // and the start not after the end; "00:00-00:00" passes.
    const Validacion turno = textoTurno(&caja, QStringLiteral("t"));
    for (const char* bueno : {"", "06:00-22:00", "00:00-00:00"}) {
        caja.setText(QLatin1String(bueno));
        QVERIFY2(!turno.falla(), bueno);
    }
    for (const char* malo : {"6:00-22:00", "06:00-24:00", "06:60-22:00", "22:00-06:00", "06.00-22.00"}) {
        caja.setText(QLatin1String(malo));
        QVERIFY2(turno.falla(), malo);
    }
}

// Blanks around a code or a name are not part of it: "U1 " is the code "U1"
// that UNO has, " tarde " the schedule "TARDE". Every record dialog refuses
// them as taken, and stores a new value without its blanks. Password boxes
// keep theirs, and so do the rotating messages.
void TstDialogos::blancosAlrededorNoCuentan()
{
    // Given a key column, agregar returns the new row's id, used to open the modify dialog on
    // TARDE.
    const int tarde = prueba::agregar(*dm, QStringLiteral("horarios"), {{QStringLiteral("nombre"), "TARDE"}},
                                      QStringLiteral("id_horario"));
    // NOCHE exists so renaming TARDE to "NOCHE " collides.
    prueba::agregar(*dm, QStringLiteral("horarios"), {{QStringLiteral("nombre"), "NOCHE"}});
    prueba::agregar(*dm, QStringLiteral("feriados"), {{QStringLiteral("nombre"), "Navidad"}, {"fecha", 45651.0}});
    // ana exists so the modify-user case opens on a real record.
    prueba::agregar(*dm, QStringLiteral("usuarios"), {{QStringLiteral("usuario"), "ana"}, {"flags", "1"}});

    struct Caso {
        const char* nombre;
        std::function<DialogoEdicion*()> crear;
        QList<QPair<const char*, QString>> tecleado;
        QString refusal;  // the message, or "" when it saves
        QString guardado; // a query that finds the saved row once
    };
    const QString empleado = QStringLiteral("El código ya existe ingrese otro");
    const QList<Caso> casos = {
        {"empleado: código",
         [] { return new TfrmAddEmpleado; },
         {{"txtApellidos", "TRES"}, {"txtNombres", "X"}, {"txtPin", "3"}, {"txtCodigo", "U1 "}},
         empleado,
         {}},
        {"empleado: PIN",
         [] { return new TfrmAddEmpleado; },
         {{"txtApellidos", "TRES"}, {"txtNombres", "X"}, {"txtPin", " 1"}, {"txtCodigo", "T1"}},
         QStringLiteral("El PIN ya existe ingrese otro"),
         {}},
        {"empleado: guarda",
         [] { return new TfrmAddEmpleado; },
         {{"txtApellidos", " TRES "},
          {"txtNombres", "X "},
          {"txtPin", " 3 "},
          {"txtCodigo", " t1"},
          {"txtCI", "4711 "}},
         {},
         "SELECT * FROM empleados WHERE apellidos = 'TRES' AND nombres = 'X' AND pin = '3' AND codigo = 'T1' "
         "AND ci = '4711'"},
        {"modificar empleado: código",
         [this] { return new TfrmModEmpleado(dos); },
         {{"txtCodigo", " u1"}},
         empleado,
         {}},
        {"horario",
         [] { return new TfrmAddHorario; },
         {{"txtNombre", " tarde "}},
         QStringLiteral("El nombre del horario ya existe ingrese otro"),
         {}},
        {"horario: guarda",
         [] { return new TfrmAddHorario; },
         {{"txtNombre", " manana "}},
         {},
         "SELECT * FROM horarios WHERE nombre = 'MANANA'"},
        {"modificar horario",
         [tarde] { return new TfrmModHorario(tarde); },
         {{"txtNombre", "NOCHE "}},
         QStringLiteral("El horario ya existe ingrese otro"),
         {}},
        {"feriado",
         [] { return new TfrmAddFeriado; },
         {{"txtNombre", "navidad "}},
         QStringLiteral("El nombre del feriado ya existe ingrese otro"),
         {}},
        {"feriado: guarda",
         [] { return new TfrmAddFeriado; },
         {{"txtNombre", " Dia del trabajo "}},
         {},
         "SELECT * FROM feriados WHERE nombre = 'Dia del trabajo'"},
        {"usuario",
         [] { return new TfrmAddUsuario; },
         {{"txtUsuario", "admin "}},
         QStringLiteral("El Usuario ya existe ingrese otro"),
         {}},
        {"modificar usuario",
         [] { return new TfrmModUsuario(QStringLiteral("ana")); },
         {{"txtUsuario", " ADMIN"}},
         QStringLiteral("El Usuario ya existe ingrese otro"),
         {}},
        {"usuario: guarda",
         [] { return new TfrmAddUsuario; },
         {{"txtUsuario", " eva "}, {"txtClave", " x "}, {"txtClave2", " x "}},
         {},
         "SELECT * FROM usuarios WHERE usuario = 'eva'"},
        {"mensaje: como se tecleó",
         [] { return new TfrmAddMensaje; },
         {{"txtMsg1", "  Hola "}},
         {},
         "SELECT * FROM mensajes WHERE msg1 = '  Hola '"},
    };
    // Each case gets its own message script, so textos() holds only that case's messages.
    for (const Caso& c : casos) {
        MensajesGuion msg;
        msg.responder(true); // the question, when it comes to that
        // The dialog is owned here and deleted at the end of each pass.
        std::unique_ptr<DialogoEdicion> d(c.crear());
        d->show();
        // Each box is found by object name and typed into.
        for (const auto& [caja, texto] : c.tecleado) prueba::teclear(*d, caja, texto);
        d->botonAceptar()->click();
        // A refused save leaves the dialog open and not accepted, so it is cancelled before the
        // next case.
        if (!c.refusal.isEmpty()) {
            QVERIFY2(msg.textos() == QStringList{c.refusal}, c.nombre);
            QVERIFY2(!d->Aceptado, c.nombre);
            d->cancelar();
        } else {
            // On failure, the case name and every message shown are printed.
            QVERIFY2(d->Aceptado, qPrintable(QString::fromUtf8(c.nombre) + QLatin1Char(' ') + msg.textos().join('|')));
            // The query must find the saved row exactly once, with its blanks gone.
            QVERIFY2(contar(c.guardado) == 1, c.nombre);
        }
    }
    // The password is stored with its blanks: only " x " opens it.
    Query q(dm->db, QStringLiteral("SELECT * FROM usuarios WHERE usuario = 'eva'"));
    q.abrir();
    // The stored clave accepts only the password typed with its blanks.
    QVERIFY(Claves::verificar(QStringLiteral(" x "), q.texto(QStringLiteral("clave"))));
    QVERIFY(!Claves::verificar(QStringLiteral("x"), q.texto(QStringLiteral("clave"))));
}

// The record is read once on opening; if someone deletes it meanwhile the
// save says so and nothing is written anywhere.
void TstDialogos::registroBorradoAlGuardar()
{
    MensajesGuion msg;
    // Answers yes to "¿Desea modificar al empleado?" so the save goes ahead.
    msg.responder(true);
    TfrmModEmpleado f(uno);
    // The constructor reads the record before the dialog is shown.
    QCOMPARE(f.txtApellidos->text(), QStringLiteral("UNO"));
    f.show();
    {
        // The row is deleted through a separate query, closed at the end of this scope, before the
        // save.
        Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(uno));
        q.abrir();
        q.eliminar();
    }
    f.botonAceptar()->click();
    QCOMPARE(msg.textos(), QStringList({"¿Desea modificar al empleado?", "El registro ya no existe."}));
    // After the refusal the dialog stays open and not accepted; only DOS remains in the table.
    QVERIFY(f.isVisible());
    QVERIFY(!f.Aceptado);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados")), 1);
    f.cancelar();

    // Opening on a record that is gone is an error of the opening command.
    msg.limpiar();
    // Opening through abrir<> fails and shows the message once, instead of opening an empty
    // dialog.
    QVERIFY(!abrir<TfrmModEmpleado>(nullptr, QVariant(uno)));
    QCOMPARE(msg.textos(), QStringList({"El registro ya no existe."}));
}

// The runner reaches a dialog opened from a dialog opened from the list,
// and a dialog nobody expected is closed and counted.
void TstDialogos::dialogosAnidadosPorElGuion()
{
    TfrmEmpleados l(terminal);
    MensajesGuion msg;
    DialogosGuion dialogos;
    QString anidado;
    // The add dialog's script opens a modify dialog on DOS as its child and waits for it modally.
    dialogos.responder<TfrmAddEmpleado>([&](TfrmAddEmpleado& f) {
        // A dialog of its own, opened the way any dialog opens another.
        TfrmModEmpleado m(dos, &f);
        // ejecutarModal returns the dialog's result; the second script below answers it.
        QCOMPARE(ejecutarModal(m), int(QDialog::Accepted));
        QVERIFY(m.Aceptado);
        anidado = m.txtNombres->text();
    });
    // Sets the names box and accepts, which writes "ANIDADO" into DOS's record.
    dialogos.responder<TfrmModEmpleado>([](TfrmModEmpleado& m) {
        m.txtNombres->setText(QStringLiteral("ANIDADO"));
        m.botonAceptar()->click();
    });
    msg.responder(true);
    // The add dialog is answered by the first script; the two scripts together count two dialogs
    // reached.
    prueba::pulsar(l, "btnAgregar");
    QCOMPARE(anidado, QStringLiteral("ANIDADO"));
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE nombres = 'ANIDADO'")), 1);
    QCOMPARE(dialogos.abiertos(), 2);
    QCOMPARE(dialogos.inesperados(), 0);

    // No script left: the dialog is rejected, nothing is added.
    QTest::ignoreMessage(QtWarningMsg, "diálogo no previsto: TfrmAddEmpleado");
    prueba::pulsar(l, "btnAgregar");
    QCOMPARE(dialogos.inesperados(), 1);
    // Still two employees: the rejected add dialog stored nothing.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados")), 2);
    QCOMPARE(msg.inesperados(), 0);
}

void TstDialogos::calendarioPorEmpleado()
{
    // A time of day on purpose: the permission is stored at midnight of that day.
    const TDateTime martes = FechaHora::codificar(QDate(2024, 3, 5), QTime(15, 45));
    const TDateTime lunes = FechaHora::desdeFecha(QDate(2024, 3, 4));
    // DOS's permission on the same Tuesday must not block UNO's.
    prueba::filaDeEmpleado(QStringLiteral("permisos"), dos, FechaHora::dia(martes));
    MensajesGuion msg;

    CalendarioPrueba c(uno);
    c.lblEmpleado->setText(QStringLiteral("\"UNO X\""));
    c.show(); // loads the list
    // The count in the status bar uses the descriptor's suffix.
    QCOMPARE(c.barra()->texto(0), QStringLiteral(" 0 permiso(s)"));
    c.btnBorrarClick(); // empty: nothing, no question
    // Deleting all on an empty list asks nothing either.
    c.btnBorrarTodoClick();
    c.btnAgregarClick(); // cancelled
    QCOMPARE(c.pedidos, 1);

    c.respuestas = {{martes, QStringLiteral("médico")},
                    {lunes, QStringLiteral("trámite")},
                    {FechaHora::desdeFecha(QDate(2024, 3, 5)), QStringLiteral("otra vez")}};
    // Tuesday and Monday are stored; the third answer is Tuesday again at midnight and is refused.
    for (int i = 0; i < 3; ++i) c.btnAgregarClick();
    // The day at midnight; the same day again is refused; the other
    // employee's permission on that day did not count.
    QCOMPARE(msg.textos(), QStringList({"Ya hay un permiso para este día"}));
    // 45356 is 5 March 2024 at midnight, the value the bindings test stores for that date.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM permisos WHERE id_emp = %1 AND fecha = 45356").arg(uno)), 1);
    QCOMPARE(c.barra()->texto(0), QStringLiteral(" 2 permiso(s)"));
    // The current row moves to the day last added.
    QCOMPARE(c.query().texto(QStringLiteral("motivo")), QStringLiteral("trámite")); // the day just added

    msg.limpiar();
    // The first question is answered no and the second yes, so one of the two clicks deletes: two
    // permissions become one.
    msg.responder(false);
    msg.responder(true);
    c.btnBorrarClick();
    c.btnBorrarClick();
    QCOMPARE(msg.textos(), QStringList({"¿Desea borrar este permiso?", "¿Desea borrar este permiso?"}));
    QCOMPARE(msg.registro().last().titulo, QStringLiteral("Eliminar"));
    QCOMPARE(c.barra()->texto(0), QStringLiteral(" 1 permiso(s)"));

    // Deleting all removes only UNO's rows; DOS's permission remains.
    msg.responder(true);
    c.btnBorrarTodoClick();
    QCOMPARE(msg.ultimoTexto(), QStringLiteral("¿Desea borrar todos los permisos del empleado?"));
    QCOMPARE(c.barra()->texto(0), QStringLiteral(" 0 permiso(s)"));
    QCOMPARE(contar(QStringLiteral("SELECT * FROM permisos")), 1); // the other employee's
    QCOMPARE(msg.inesperados(), 0);
}

// Builds the application and runs each private slot in order, with init() and cleanup() around
// each; the moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TstDialogos)
#include "tst_dialogos.moc"
