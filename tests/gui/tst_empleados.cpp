// The staff list and its add and modify dialogs, driven headless against a
// fresh database: checks and their order, where the list lands after a
// change, countries, deletes, the photo, and the terminal's reload.
#include "admin/TfrmAddEmpleado.h"
#include "admin/TfrmEmpleados.h"
#include "admin/TfrmModEmpleado.h"
#include "controls/JpegCodec.h"
#include "data/Tdm.h"
#include "kit/DialogosGui.h"
#include "kit/Falsos.h"
#include "kit/MensajesGuion.h"
#include "kit/TestSupport.h"
#include "shared/Reloj.h"
#include "terminal/TerminalLogica.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using prueba::contar;
using prueba::DialogosGuion;
using prueba::hijo;
using prueba::MensajesGuion;
using prueba::pulsar;
using prueba::teclear;

namespace {

// The terminal as the dialogs see it, with the real marking logic behind it:
// its cache holds the employees allowed to mark.
class TerminalPrueba : public prueba::TerminalFalso, public VistaTerminal {
public:
    // The view handed to logica is this object itself, and the clock is reloj. Members are built
    // in declaration order, so reloj must stay declared above logica, or logica would receive a
    // clock that has not been constructed yet.
    TerminalPrueba() : logica(*this, reloj)
    {
        // No mark is written anywhere. The id is appended to marcados and an empty ResultadoMarca
        // is returned, so marca can tell whether the logic decided to register by checking whether
        // the list grew.
        logica.setRegistrar([this](int id, TDateTime) {
            marcados << id;
            return ResultadoMarca{};
        });
        // Each reload through the fake terminal opens a new Query on dm->db and gives it to
        // logica.CargarEmpleados. The cache that decides who may mark therefore reflects whatever
        // the database holds at that moment.
        alCargarEmpleados = [this] {
            Query q(dm->db);
            logica.CargarEmpleados(q);
        };
    }
    // The clock is pinned to a single value, so the marks these tests make never depend on the
    // real time.
    RelojFijo reloj{45000.5};
    TerminalLogica logica;
    // Ids that reached the registrar callback, in call order. Only marca reads it, comparing its
    // size before and after a mark.
    QList<int> marcados;

    // Types the PIN on the keypad and presses the mark button.
    bool marca(const QString& pin)
    {
        // The count is taken before clearing and typing, so a true result means this one call
        // registered a mark. Each character goes to agregarDigito as its own string, the same way
        // the keypad would send it.
        const qsizetype antes = marcados.size();
        logica.limpiar();
        for (QChar c : pin) logica.agregarDigito(QString(c));
        logica.marcar();
        return marcados.size() > antes;
    }
    // Returns the logic's cache by reference, so the dialogs see exactly what the last
    // CargarEmpleados loaded. Nothing here refreshes it.
    const QList<TEmpDetRec>& EmpleadosActivos() const override { return logica.empleados(); }
    void LimpiarPin() override { logica.LimpiarPin(); }

    // The screen callbacks are deliberately left empty. The tests judge the terminal only by what
    // ends up in marcados.
    void textoPin(const QString&, bool) override {}
    void MostrarMensaje(const QString&, int) override {}
    void tituloMarcar(const QString&) override {}
    void pitido() override {}
    void avisoBloqueo(const QString&) override {}
    void seleccionarIndice(int) override {}
    void mostrarMisMarcas(int) override {}
};

// Returns the new employee's id as prueba::empleado gives it. The tests compare it with id_emp and
// with the first column of the grid.
int nuevoEmpleado(const QString& apellidos, const QString& nombres, const QString& codigo, const QString& pin,
                  bool activo = true)
{
    return prueba::empleado(apellidos, nombres, codigo, pin, activo);
}

// Fills the four boxes every save requires, each looked up by object name. teclear replaces the
// text already there, which is why the modify tests can overwrite loaded values with it.
void teclearFicha(FichaEmpleado& f, const QString& apellidos, const QString& nombres, const QString& codigo,
                  const QString& pin)
{
    teclear(f, "txtApellidos", apellidos);
    teclear(f, "txtNombres", nombres);
    teclear(f, "txtCodigo", codigo);
    teclear(f, "txtPin", pin);
}

// Builds "id surname names" from the first three columns of the grid's current row. With no
// current row, or when the grid row differs from the query's position, it returns
// "<desincronizada>" instead, so any comparison of row text also catches a grid that has drifted
// from its query.
QString filaActual(TfrmEmpleados& l)
{
    auto* grd = hijo<QTableView>(l, "grd");
    const int fila = grd->currentIndex().row();
    if (fila < 0 || fila != l.query().posicion()) return QStringLiteral("<desincronizada>");
    return grd->model()->index(fila, 0).data().toString() + QLatin1Char(' ') +
           grd->model()->index(fila, 1).data().toString() + QLatin1Char(' ') +
           grd->model()->index(fila, 2).data().toString();
}

// The status label's text, which carries a leading space, as in " 2 empleado(s)".
QString cantidad(TfrmEmpleados& l) { return hijo<QLabel>(l, "pnlEstado1")->text(); }

// Writes a JPEG of size tam to the folder: left half red, right half white, quality 95. The photo
// tests depend on the red and white halves to see whether a picture was stretched or scaled. For
// 460x230, the columns below 230 are red.
QString archivoJpeg(const QTemporaryDir& dir, const QString& nombre, QSize tam)
{
    QImage img(tam, QImage::Format_RGB888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, tam.width() / 2, tam.height(), Qt::red); // left half red
    p.end();
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(JpegCodec::codificar(img, 95));
    return ruta;
}

} // namespace

// init and cleanup wrap every slot, so each test starts with a new database and a new terminal
// whose cache is empty.
class TstEmpleados : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listaMuestraColumnasComandosYCantidad();
    void cajasSiguenSuColumna_data();
    void cajasSiguenSuColumna();
    void validacionesEnOrden_data();
    void validacionesEnOrden();
    void emailConForma_data();
    void emailConForma();
    void modificarSinTocarPinNiCodigoNoLosBusca();
    void agregarGuardaYColocaLaFila();
    void listaSinFilaEnBlancoTrasAgregar();
    void modificarPorDobleClicColocaLaFila();
    void paisNuevoSeAgregaUnaSolaVez();
    void eliminarRechazaConMarcasYBorraHorariosEspeciales();
    void eliminarEsUnaSolaTransaccion();
    void eliminarRechazaLaMarcaGuardadaDuranteLaPregunta();
    void listaVaciaNoHaceNada();
    void calendariosRecibenIdYEncabezado();
    void cancelarAgregarNoDejaRastro();
    void errorDeBaseMantieneElRegistroPendiente_data();
    void errorDeBaseMantieneElRegistroPendiente();
    void servidorPerdidoAlGuardarNoDejaNadaYSeReintenta();
    void fotoSeAjustaA115YSeMuestra();
    void fotoQueNoEsJpegSeRechazaYSeConserva();
    void empleadoActivadoMarcaAlCerrarLaLista();

private:
    // Created first in init and destroyed last in cleanup.
    std::unique_ptr<prueba::BasePrueba> base;
    std::unique_ptr<TerminalPrueba> t;
    TerminalPrueba& terminal() { return *t; }
};

// The database comes first because the terminal's reload hook queries it.
void TstEmpleados::init()
{
    base = std::make_unique<prueba::BasePrueba>();
    t = std::make_unique<TerminalPrueba>();
}

// The terminal is released before the database, so it is never alive when the database it reads
// has already gone.
void TstEmpleados::cleanup()
{
    t.reset();
    base.reset();
}

// ZAPATA is inserted before ACOSTA, so ACOSTA gets id 2 yet appears first. That shows the list is
// sorted by surname, not by id.
void TstEmpleados::listaMuestraColumnasComandosYCantidad()
{
    nuevoEmpleado(QStringLiteral("ZAPATA"), QStringLiteral("LUIS"), QStringLiteral("Z1"), QStringLiteral("1"));
    nuevoEmpleado(QStringLiteral("ACOSTA"), QStringLiteral("EVA"), QStringLiteral("A1"), QStringLiteral("2"));
    TfrmEmpleados l(terminal());

    QStringList comandos;
    // Toolbar commands are compared in the order they appear, not just as a set.
    for (QAction* a : hijo<QToolBar>(l, "tbComandos")->actions()) comandos << a->text();
    QCOMPARE(comandos, QStringList({"Agregar", "Eliminar", "Modificar", "Permisos", "Trab. fuera", "Cerrar"}));

    auto* grd = hijo<QTableView>(l, "grd");
    QStringList titulos;
    QList<int> anchos;
    for (int c = 0; c < grd->model()->columnCount(); ++c) {
        titulos << grd->model()->headerData(c, Qt::Horizontal).toString();
        anchos << grd->columnWidth(c);
    }
    QCOMPARE(titulos, QStringList({"ID", "Apellidos", "Nombres", "Código"}));
    // Column widths in pixels, in the same order as the headers above.
    QCOMPARE(anchos, QList<int>({41, 230, 217, 100}));
    // Only the ID column's alignment is checked: centred horizontally.
    QVERIFY(grd->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHCenter);
    QCOMPARE(grd->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grd->selectionBehavior(), QAbstractItemView::SelectRows);

    // List order is by surname; the first row is current.
    QCOMPARE(filaActual(l), QStringLiteral("2 ACOSTA EVA"));
    QCOMPARE(cantidad(l), QStringLiteral(" 2 empleado(s)"));
}

// For each box: its object name, the longest text it keeps, and whether it converts to upper case.
// The country row has an empty name because its box is the combo's line edit, not a child found by
// name.
void TstEmpleados::cajasSiguenSuColumna_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<bool>("mayusculas");
    QTest::newRow("apellidos") << "txtApellidos" << 50 << true;
    QTest::newRow("nombres") << "txtNombres" << 50 << true;
    QTest::newRow("ci") << "txtCI" << 20 << true;
    QTest::newRow("codigo") << "txtCodigo" << 20 << true;
    QTest::newRow("pin") << "txtPin" << 15 << false;
    QTest::newRow("pais") << "" << 50 << true;
    QTest::newRow("direccion") << "txtDireccion" << 100 << true;
    QTest::newRow("email") << "txtEmail" << 100 << false;
    QTest::newRow("fonos") << "txtFonos" << 30 << false;
    QTest::newRow("contacto") << "txtContacto" << 75 << true;
}

void TstEmpleados::cajasSiguenSuColumna()
{
    QFETCH(QString, caja);
    QFETCH(int, ancho);
    QFETCH(bool, mayusculas);
    TfrmAddEmpleado f;
    f.show();
    // An empty name means the country combo's editor. Every other row is found by object name.
    QLineEdit* e = caja.isEmpty() ? f.cbPais->lineEdit() : hijo<QLineEdit>(f, qPrintable(caja));
    // Typing by key events and inserting as a paste take different paths, so both the length cap
    // and the case conversion are tested on each. For txtPin, "ab", then "ñ", then z's are cut at
    // 15 characters, and the start stays "abñ".
    QTest::keyClicks(e, QStringLiteral("ab"));
    e->insert(QStringLiteral("ñ") + QString(200, QLatin1Char('z'))); // as pasted
    QCOMPARE(e->text().size(), ancho);
    QCOMPARE(e->text().left(3), mayusculas ? QStringLiteral("ABÑ") : QStringLiteral("abñ"));
    f.cancelar();
}

// Each row types the four required boxes into the add or modify dialog; the
// stored employee is inactive, so the uniqueness checks must not care.
void TstEmpleados::validacionesEnOrden_data()
{
    // Every row must produce exactly one message and one focused box. The rows together fix the
    // order of the checks.
    QTest::addColumn<bool>("modificar");
    QTest::addColumn<QString>("apellidos");
    QTest::addColumn<QString>("nombres");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("foco");

    // With everything blank, the names message wins, so names are checked before surname.
    QTest::newRow("todo vacío") << false << ""
                                << ""
                                << ""
                                << ""
                                << "Ingrese el nombre del empleado"
                                << "txtNombres";
    QTest::newRow("sin apellido") << false << ""
                                  << "ana"
                                  << "c9"
                                  << "9"
                                  << "Ingrese el apellido del empleado"
                                  << "txtApellidos";
    // The code is blank as well, but the PIN message appears, so the PIN is checked before the
    // code.
    QTest::newRow("sin pin") << false << "ruiz"
                             << "ana"
                             << ""
                             << ""
                             << "Ingrese el PIN del empleado"
                             << "txtPin";
    QTest::newRow("sin código") << false << "ruiz"
                                << "ana"
                                << ""
                                << "9"
                                << "Ingrese el código del empleado"
                                << "txtCodigo";
    // The stored PIN is "77a". "77A" is still refused, so the PIN comparison ignores letter case.
    // It also counts inactive employees.
    QTest::newRow("pin de un inactivo, otra letra") << false << "ruiz"
                                                    << "ana"
                                                    << "c1"
                                                    << "77A"
                                                    << "El PIN ya existe ingrese otro"
                                                    << "txtPin";
    // Both the code (typed "c1", shown as C1) and the PIN clash. Only the PIN is reported.
    QTest::newRow("pin y código tomados: el pin primero") << false << "ruiz"
                                                          << "ana"
                                                          << "c1"
                                                          << "77a"
                                                          << "El PIN ya existe ingrese otro"
                                                          << "txtPin";
    // The code box converts "c1" to C1, which matches the inactive employee's code.
    QTest::newRow("código de un inactivo") << false << "ruiz"
                                           << "ana"
                                           << "c1"
                                           << "9"
                                           << "El código ya existe ingrese otro"
                                           << "txtCodigo";
    // The modify rows edit the active employee "otro" (C2, PIN 5), so every clash in these rows is
    // with the inactive one.
    QTest::newRow("modificar: vacío") << true << "ruiz"
                                      << ""
                                      << "c9"
                                      << "9"
                                      << "Ingrese el nombre del empleado"
                                      << "txtNombres";
    QTest::newRow("modificar: pin de otro") << true << "ruiz"
                                            << "ana"
                                            << "c9"
                                            << "77A"
                                            << "El PIN ya existe ingrese otro"
                                            << "txtPin";
    QTest::newRow("modificar: código de otro") << true << "ruiz"
                                               << "ana"
                                               << "C1"
                                               << "9"
                                               << "El código ya existe ingrese otro"
                                               << "txtCodigo";
}

void TstEmpleados::validacionesEnOrden()
{
    QFETCH(bool, modificar);
    QFETCH(QString, apellidos);
    QFETCH(QString, nombres);
    QFETCH(QString, codigo);
    QFETCH(QString, pin);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);

    // The inactive holder of C1 and 77a. The uniqueness rows clash with this employee only.
    nuevoEmpleado(QStringLiteral("VIEJO"), QStringLiteral("INACTIVO"), QStringLiteral("C1"), QStringLiteral("77a"),
                  false);
    const int otro =
        nuevoEmpleado(QStringLiteral("OTRO"), QStringLiteral("EMPLEADO"), QStringLiteral("C2"), QStringLiteral("5"));

    MensajesGuion msg;
    std::unique_ptr<FichaEmpleado> f;
    // Both dialogs share the FichaEmpleado base, so one body tests adding and modifying.
    if (modificar) f = std::make_unique<TfrmModEmpleado>(otro);
    else f = std::make_unique<TfrmAddEmpleado>();
    f->show();
    // The checks must bring back the first tab, so the test starts on another one.
    f->tabs->setCurrentIndex(1); // the check must bring "Info 1." back
    teclearFicha(*f, apellidos, nombres, codigo, pin);
    teclear(*f, "txtEmail", QStringLiteral("a@b.c"));

    hijo<QPushButton>(*f, "btnAceptar")->click();

    // Exactly one message, of kind "mostrar", with no icon. No confirmation question is ever
    // asked.
    QCOMPARE(msg.textos(), QStringList({mensaje}));
    QCOMPARE(msg.registro().first().tipo, QStringLiteral("mostrar"));
    QCOMPARE(msg.registro().first().icono, Mensajes::Icono::Ninguno);
    QVERIFY(f->isVisible());
    QVERIFY(!f->Aceptado);
    // Back on the first tab, with focus on the box the row names.
    QCOMPARE(f->tabs->currentIndex(), 0);
    QCOMPARE(f->focusWidget(), hijo<QWidget>(*f, qPrintable(foco)));
    // Everything typed is kept, in upper case where the box asks for it.
    QCOMPARE(f->txtApellidos->text(), apellidos.toUpper());
    QCOMPARE(f->txtCodigo->text(), codigo.toUpper());
    QCOMPARE(f->txtPin->text(), pin);
    QCOMPARE(f->txtEmail->text(), QStringLiteral("a@b.c"));
    // Still only the two employees created above: a refused check writes nothing.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados")), 2);
    f->cancelar();
}

// The address receipts go to: empty, or one address of a plain form.
void TstEmpleados::emailConForma_data()
{
    // The rows mark the edge of the accepted form. Blanks around the address are accepted; ñ, a
    // double dot, a hyphen at the start of the domain, a display name or a second address are not.
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("valido");
    // clang-format off
    QTest::newRow("vacío")               << ""                          << true;
    QTest::newRow("simple")              << "ana.perez@correo.bo"       << true;
    QTest::newRow("con blancos al borde") << " ana+marcas@mi-empresa.com.bo " << true;
    QTest::newRow("sin arroba")          << "ana.correo.bo"             << false;
    QTest::newRow("sin dominio")         << "ana@correo"                << false;
    QTest::newRow("blanco dentro")       << "ana perez@correo.bo"       << false;
    QTest::newRow("dos direcciones")     << "ana@correo.bo; beto@x.bo"  << false;
    QTest::newRow("con nombre")          << "Ana <ana@correo.bo>"       << false;
    QTest::newRow("con eñe")             << "ñandu@correo.bo"           << false;
    QTest::newRow("punto doble")         << "ana..perez@correo.bo"      << false;
    QTest::newRow("guion al borde")      << "ana@-correo.bo"            << false;
    // clang-format on
}

void TstEmpleados::emailConForma()
{
    QFETCH(QString, email);
    QFETCH(bool, valido);
    MensajesGuion msg;
    // A single yes, for the confirmation question that only valid rows reach.
    msg.responder(true);
    TfrmAddEmpleado f;
    f.show();
    teclearFicha(f, QStringLiteral("ruiz"), QStringLiteral("ana"), QStringLiteral("c9"), QStringLiteral("9"));
    f.txtEmail->setText(email);
    hijo<QPushButton>(f, "btnAceptar")->click();
    // A valid address goes straight on to the question and is saved. An invalid one produces only
    // the email message, puts focus on the email box, and leaves the table empty.
    if (valido) {
        QCOMPARE(msg.textos(), QStringList({"¿Desea agregar el empleado?"}));
        QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados")), 1);
        return;
    }
    QCOMPARE(msg.textos(), QStringList({"El email no es válido: escriba una sola dirección, como nombre@empresa.com"}));
    QVERIFY(f.isVisible());
    QCOMPARE(f.focusWidget(), f.txtEmail);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados")), 0);
    f.cancelar();
}

// The employee is created with PIN "ab12" and code R1. The dialog keeps both as they were loaded
// so it can tell whether they were changed.
void TstEmpleados::modificarSinTocarPinNiCodigoNoLosBusca()
{
    const int id =
        nuevoEmpleado(QStringLiteral("ROCA"), QStringLiteral("JUAN"), QStringLiteral("R1"), QStringLiteral("ab12"));

    MensajesGuion msg;
    msg.responder(true);
    TfrmModEmpleado f(id);
    // Loaded back as upper-case "AB12" even though it was created as "ab12".
    QCOMPARE(f.PinInicial, QStringLiteral("AB12"));
    QCOMPARE(f.CodigoInicial, QStringLiteral("R1"));
    f.show();
    // The same PIN in other letters would find the record itself if looked up.
    teclear(f, "txtPin", QStringLiteral("AB12"));
    teclear(f, "txtNombres", QStringLiteral("juan jose"));
    // The photo is cleared as well. The save must still go through.
    f.btnFotoMenos->click();
    hijo<QPushButton>(f, "btnAceptar")->click();

    // Only the confirmation appears. No "already exists" message comes from the record matching
    // itself.
    QCOMPARE(msg.textos(), QStringList({"¿Desea modificar al empleado?"}));
    QCOMPARE(msg.registro().first().titulo, QStringLiteral("Modificar"));
    QVERIFY(f.Aceptado);
    QVERIFY(f.PuedeCerrar);
    QVERIFY(!f.isVisible());
    // The PIN is stored as typed, "AB12", next to the new names.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE pin = 'AB12' AND nombres = 'JUAN JOSE'")), 1);
}

void TstEmpleados::agregarGuardaYColocaLaFila()
{
    nuevoEmpleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("1"));
    nuevoEmpleado(QStringLiteral("ALVAREZ"), QStringLiteral("ROSA"), QStringLiteral("A1"), QStringLiteral("2"));
    TfrmEmpleados l(terminal());
    MensajesGuion msg;
    msg.responder(false); // first question: No, the dialog stays as it was
    // The second yes confirms the second Enter press.
    msg.responder(true);

    DialogosGuion dialogos;
    // The callback runs when the list opens the add dialog. The test drives that dialog from
    // inside it.
    dialogos.responder<TfrmAddEmpleado>([&](TfrmAddEmpleado& f) {
        QCOMPARE(f.banner()->Caption(), QStringLiteral(" Agregar empleado"));
        f.show();
        QCOMPARE(f.focusWidget(), f.txtApellidos);
        teclearFicha(f, QStringLiteral("perez"), QStringLiteral("zoe"), QStringLiteral("p2"), QStringLiteral("3x"));
        teclear(f, "txtCI", QStringLiteral("v-123"));
        f.ckActivo->setChecked(true);
        f.txtNotas->setPlainText(QStringLiteral("línea 1\nlínea 2"));
        // First press: the question gets No, so the dialog stays open and the text typed in is
        // kept.
        QTest::keyClick(f.txtPin, Qt::Key_Return); // Enter is "Aceptar"
        QVERIFY(f.isVisible());
        QCOMPARE(f.txtNombres->text(), QStringLiteral("ZOE"));
        // Enter on the keypad is the second press. It gets yes and the dialog closes.
        QTest::keyClick(f.txtPin, Qt::Key_Enter);
        QVERIFY(!f.isVisible());
    });
    pulsar(l, "btnAgregar");
    QCOMPARE(dialogos.abiertos(), 1);

    QCOMPARE(msg.textos(), QStringList({"¿Desea agregar el empleado?", "¿Desea agregar el empleado?"}));
    QCOMPARE(msg.registro().first().titulo, QStringLiteral("Agregar"));
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE nombres = 'ZOE'"));
    q.abrir();
    QCOMPARE(q.cantidad(), 1);
    QCOMPARE(q.texto(QStringLiteral("apellidos")), QStringLiteral("PEREZ"));
    QCOMPARE(q.texto(QStringLiteral("ci")), QStringLiteral("V-123"));
    QCOMPARE(q.texto(QStringLiteral("pin")), QStringLiteral("3x"));
    QCOMPARE(q.texto(QStringLiteral("notas")), QStringLiteral("línea 1\nlínea 2"));
    QCOMPARE(q.booleano(QStringLiteral("activo")), true);
    // Without a chosen schedule or event, id_horario and uevento are stored as -1. With no photo
    // chosen, foto is null.
    QCOMPARE(q.entero(QStringLiteral("id_horario")), -1);
    QCOMPARE(q.entero(QStringLiteral("uevento")), -1);
    QVERIFY(q.esNulo(QStringLiteral("foto")));

    // The first PEREZ in list order is current, not the new one.
    QCOMPARE(filaActual(l), QStringLiteral("1 PEREZ ANA"));
    QCOMPARE(cantidad(l), QStringLiteral(" 3 empleado(s)"));
    // After saving, the shared employee query is back in browse mode, not left editing.
    QCOMPARE(dm->qryEmpleados.estado(), Query::Estado::Navegar);
}

// The add dialog holds its record itself: behind it the list still shows
// the employee that was current, not an empty row.
void TstEmpleados::listaSinFilaEnBlancoTrasAgregar()
{
    // ALVAREZ sorts first, so ALVAREZ is the current row when the list opens.
    nuevoEmpleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("1"));
    const int id =
        nuevoEmpleado(QStringLiteral("ALVAREZ"), QStringLiteral("ROSA"), QStringLiteral("A1"), QStringLiteral("2"));
    TfrmEmpleados l(terminal());
    l.show();
    const QString actual = QStringLiteral("%1 ALVAREZ ROSA").arg(id);
    QCOMPARE(filaActual(l), actual);
    MensajesGuion msg;
    DialogosGuion dialogos;
    QString detras;
    dialogos.responder<TfrmAddEmpleado>([&](TfrmAddEmpleado& f) {
        f.show();
        teclearFicha(f, QStringLiteral("NUEVO"), QStringLiteral("X"), QStringLiteral("N1"), QStringLiteral("9"));
        // Taken while the add dialog is open, with its boxes already filled.
        detras = filaActual(l);
        f.botonCancelar()->click();
    });
    pulsar(l, "btnAgregar");
    QCOMPARE(detras, actual);
    QCOMPARE(filaActual(l), actual);
    QCOMPARE(cantidad(l), QStringLiteral(" 2 empleado(s)"));
    // Cancelling the add dialog asks no question.
    QCOMPARE(msg.registro().size(), 0);
}

void TstEmpleados::modificarPorDobleClicColocaLaFila()
{
    // MORA sorts before both SOSA rows. ANA gets id 2.
    nuevoEmpleado(QStringLiteral("MORA"), QStringLiteral("BETO"), QStringLiteral("M1"), QStringLiteral("1"));
    nuevoEmpleado(QStringLiteral("SOSA"), QStringLiteral("ANA"), QStringLiteral("S1"), QStringLiteral("2"));
    nuevoEmpleado(QStringLiteral("SOSA"), QStringLiteral("CARLA"), QStringLiteral("S2"), QStringLiteral("3"));
    TfrmEmpleados l(terminal());
    l.show();
    auto* grd = hijo<QTableView>(l, "grd");
    MensajesGuion msg;
    msg.responder(true);

    DialogosGuion dialogos;
    dialogos.responder<TfrmModEmpleado>([&](TfrmModEmpleado& f) {
        QCOMPARE(f.banner()->Caption(), QStringLiteral(" Modificar empleado"));
        QCOMPARE(f.txtApellidos->text(), QStringLiteral("MORA"));
        QCOMPARE(f.txtCodigo->text(), QStringLiteral("M1"));
        teclear(f, "txtApellidos", QStringLiteral("sosa"));
        teclear(f, "txtNombres", QStringLiteral("zulema"));
        f.botonAceptar()->click();
    });
    // Double click on the MORA row, which is the first one.
    const QRect celda = grd->visualRect(grd->model()->index(0, 1));
    // The single click makes row 0 current, so the double-click opens MORA. A double-click event
    // alone is not guaranteed to move the current row.
    QTest::mouseClick(grd->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(grd->viewport(), Qt::LeftButton, {}, celda.center());

    QCOMPARE(dialogos.abiertos(), 1);
    QCOMPARE(msg.textos(), QStringList({"¿Desea modificar al empleado?"}));
    // SOSA ANA, SOSA CARLA, SOSA ZULEMA: the first SOSA is current.
    QCOMPARE(filaActual(l), QStringLiteral("2 SOSA ANA"));
    // MORA became SOSA ZULEMA, so three SOSA rows now exist.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE apellidos = 'SOSA'")), 3);
}

// "uruguay" must already be listed. "narnia" is new. "Narnia" is the same name in other case. The
// empty one names no country. Only one country is added in total, and NARNIA appears once, so the
// existing URUGUAY was not inserted again.
void TstEmpleados::paisNuevoSeAgregaUnaSolaVez()
{
    const int paises = contar(QStringLiteral("SELECT * FROM paises"));
    MensajesGuion msg;
    const QStringList tecleados = {"uruguay", "narnia", "Narnia", ""};
    for (int i = 0; i < tecleados.size(); ++i) {
        // One yes for each dialog's confirmation.
        msg.responder(true);
        TfrmAddEmpleado f;
        f.show();
        // Each dialog offers at least every country that was there before the loop, including ones
        // added in earlier turns.
        QVERIFY(f.cbPais->count() >= paises);
        teclearFicha(f, QStringLiteral("GIL"), QStringLiteral("EMP %1").arg(i), QStringLiteral("G%1").arg(i),
                     QString::number(100 + i));
        f.cbPais->lineEdit()->clear();
        QTest::keyClicks(f.cbPais->lineEdit(), tecleados[i]);
        f.botonAceptar()->click();
        // On failure, the messages shown are joined with '|' into the failure text.
        QVERIFY2(f.Aceptado, qPrintable(msg.textos().join('|')));
    }
    QCOMPARE(contar(QStringLiteral("SELECT * FROM paises")), paises + 1);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM paises WHERE pais = 'NARNIA'")), 1);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE pais = 'URUGUAY'")), 1);

    // The new country is offered next time.
    TfrmAddEmpleado f;
    // A new dialog reloads the countries, so NARNIA is found without showing the dialog.
    QVERIFY(f.cbPais->findText(QStringLiteral("NARNIA")) >= 0);
    f.cancelar();
}

void TstEmpleados::eliminarRechazaConMarcasYBorraHorariosEspeciales()
{
    const int conMarcas =
        nuevoEmpleado(QStringLiteral("ARIAS"), QStringLiteral("UNO"), QStringLiteral("A1"), QStringLiteral("1"));
    const int sinMarcas =
        nuevoEmpleado(QStringLiteral("BRAVO"), QStringLiteral("DOS"), QStringLiteral("B1"), QStringLiteral("2"));
    const int otro =
        nuevoEmpleado(QStringLiteral("CRUZ"), QStringLiteral("TRES"), QStringLiteral("C1"), QStringLiteral("3"));
    // ARIAS has one mark. BRAVO has two special schedules, a permit and a day worked outside. CRUZ
    // has one special schedule, which must survive.
    prueba::filaDeEmpleado(QStringLiteral("marcas"), conMarcas);
    prueba::filaDeEmpleado(QStringLiteral("horariosEsp"), sinMarcas);
    prueba::filaDeEmpleado(QStringLiteral("horariosEsp"), sinMarcas);
    prueba::filaDeEmpleado(QStringLiteral("horariosEsp"), otro);
    prueba::filaDeEmpleado(QStringLiteral("permisos"), sinMarcas);
    prueba::filaDeEmpleado(QStringLiteral("diasTrabajadosFuera"), sinMarcas);

    TfrmEmpleados l(terminal());
    MensajesGuion msg;
    pulsar(l, "btnEliminar"); // ARIAS is current
    QCOMPARE(msg.textos(),
             QStringList({"No puede borrar esta empleado porque tiene marcajes.\r\n"
                          "Para borrar todos sus marcajes vaya al \"Editor de tiempos\" y al boton \"Borrar Todo.\""}));
    QCOMPARE(msg.registro().first().tipo, QStringLiteral("mostrar"));
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados")), 3);

    msg.limpiar();
    // Both the query and the grid are moved to BRAVO. filaActual needs the two to agree.
    l.query().localizar(QStringLiteral("id_emp"), sinMarcas);
    l.grilla()->mostrarFilaActual();
    // A No answer deletes nothing. The yes comes with the next press.
    msg.responder(false);
    pulsar(l, "btnEliminar");
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados")), 3);
    msg.responder(true);
    pulsar(l, "btnEliminar");

    QCOMPARE(msg.textos(), QStringList({"¿Desea eliminar al empleado?", "¿Desea eliminar al empleado?"}));
    QCOMPARE(msg.registro().first().titulo, QStringLiteral("Eliminar"));
    // Deleting the employee removes their special schedules but leaves their permit and
    // days-outside rows in place. CRUZ's schedule is the one left in horariosEsp.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(sinMarcas)), 0);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM horariosEsp WHERE id_emp = %1").arg(sinMarcas)), 0);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM horariosEsp")), 1);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM permisos WHERE id_emp = %1").arg(sinMarcas)), 1);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM diasTrabajadosFuera WHERE id_emp = %1").arg(sinMarcas)), 1);
    QCOMPARE(cantidad(l), QStringLiteral(" 2 empleado(s)"));
    // CRUZ (id 3) becomes the current row, so the row text starts with "3 ".
    QCOMPARE(filaActual(l).left(2), QStringLiteral("%1 ").arg(otro));
}

void TstEmpleados::eliminarEsUnaSolaTransaccion()
{
    const int id =
        nuevoEmpleado(QStringLiteral("DIAZ"), QStringLiteral("UNO"), QStringLiteral("D1"), QStringLiteral("1"));
    prueba::filaDeEmpleado(QStringLiteral("horariosEsp"), id);
    prueba::filaDeEmpleado(QStringLiteral("horariosEsp"), id);
    // Every delete on empleados fails, so the save gets as far as the employee's row and then must
    // undo whatever it had already removed.
    prueba::triggerQueFalla(dm->db, "no_borrar", "BEFORE DELETE ON empleados", "registro bloqueado");

    TfrmEmpleados l(terminal());
    l.show();
    MensajesGuion msg;
    msg.responder(true);
    pulsar(l, "btnEliminar");

    // First the question, then the error.
    QCOMPARE(msg.registro().size(), 2);
    // Spanish only: the engine's words are for the log.
    QCOMPARE(msg.registro().last().texto, QStringLiteral("Los datos no cumplen una regla de la base de datos."));
    QVERIFY(l.isVisible());
    // The special schedules went back with the employee's row.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM horariosEsp")), 2);
    QCOMPARE(cantidad(l), QStringLiteral(" 1 empleado(s)"));
    QCOMPARE(filaActual(l), QStringLiteral("%1 DIAZ UNO").arg(id));
}

// The mark is inserted after the button is pressed, before any answer is given, so a check made
// only before the question would miss it.
void TstEmpleados::eliminarRechazaLaMarcaGuardadaDuranteLaPregunta()
{
    // The employee has no marks when "Eliminar" is pressed, and gets one
    // (another terminal) while the question is on screen.
    class MarcaAlPreguntar : public MensajesGuion {
    public:
        int idEmp = -1;
        // Inserts the mark, then answers from the queue like the base class does.
        bool preguntar(QWidget* w, const QString& texto, const QString& titulo) override
        {
            prueba::filaDeEmpleado(QStringLiteral("marcas"), idEmp);
            return MensajesGuion::preguntar(w, texto, titulo);
        }
    };
    const int id =
        nuevoEmpleado(QStringLiteral("DIAZ"), QStringLiteral("UNO"), QStringLiteral("D1"), QStringLiteral("1"));
    prueba::filaDeEmpleado(QStringLiteral("horariosEsp"), id);

    TfrmEmpleados l(terminal());
    MarcaAlPreguntar msg;
    msg.idEmp = id;
    msg.responder(true);
    pulsar(l, "btnEliminar");

    // The question is followed by the marks refusal, so the marks are checked again after the
    // answer.
    QCOMPARE(msg.textos(),
             QStringList({"¿Desea eliminar al empleado?",
                          "No puede borrar esta empleado porque tiene marcajes.\r\n"
                          "Para borrar todos sus marcajes vaya al \"Editor de tiempos\" y al boton \"Borrar Todo.\""}));
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(id)), 1);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM horariosEsp")), 1);
    // Nothing is deleted and no audit row is written.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM auditoria")), 0);
    QCOMPARE(cantidad(l), QStringLiteral(" 1 empleado(s)"));
    QCOMPARE(filaActual(l), QStringLiteral("%1 DIAZ UNO").arg(id));
}

// With no employees, the four row commands do nothing: no dialog, no message, and neither
// calendar.
void TstEmpleados::listaVaciaNoHaceNada()
{
    TfrmEmpleados l(terminal());
    MensajesGuion msg;
    bool calendario = false;
    // Both callbacks get the same lambda. Either one firing sets the flag.
    l.AbrirPermisos = l.AbrirTrabFuera = [&](int, const QString&) { calendario = true; };
    DialogosGuion dialogos;
    for (const char* c : {"btnEliminar", "btnModificar", "btnPermisos", "btnTrabFuera"}) pulsar(l, c);
    QCOMPARE(dialogos.abiertos(), 0);
    QCOMPARE(msg.registro().size(), 0);
    QVERIFY(!calendario);
    QCOMPARE(cantidad(l), QStringLiteral(" 0 empleado(s)"));
}

void TstEmpleados::calendariosRecibenIdYEncabezado()
{
    nuevoEmpleado(QStringLiteral("ABAD"), QStringLiteral("UNO"), QStringLiteral("A1"), QStringLiteral("1"));
    // The surname contains spaces, and names with spaces reach the header unchanged.
    const int id = nuevoEmpleado(QStringLiteral("DE LA O"), QStringLiteral("ANA MARIA"), QStringLiteral("D1"),
                                 QStringLiteral("2"));
    TfrmEmpleados l(terminal());
    l.show();
    QList<QPair<int, QString>> permisos, fuera;
    l.AbrirPermisos = [&](int i, const QString& e) { permisos.append({i, e}); };
    l.AbrirTrabFuera = [&](int i, const QString& e) { fuera.append({i, e}); };

    auto* grd = hijo<QTableView>(l, "grd");
    // Row 1 is DE LA O, after ABAD. Clicking it makes that row current.
    QTest::mouseClick(grd->viewport(), Qt::LeftButton, {}, grd->visualRect(grd->model()->index(1, 1)).center());
    pulsar(l, "btnPermisos");
    pulsar(l, "btnTrabFuera");

    // Each command passes the current id and "surname names" wrapped in double quotes.
    const QList<QPair<int, QString>> esperado = {{id, QStringLiteral("\"DE LA O ANA MARIA\"")}};
    QCOMPARE(permisos, esperado);
    QCOMPARE(fuera, esperado);
}

void TstEmpleados::cancelarAgregarNoDejaRastro()
{
    QTemporaryDir dir;
    const QString jpg = archivoJpeg(dir, QStringLiteral("cara.jpg"), QSize(200, 200));
    const int paises = contar(QStringLiteral("SELECT * FROM paises"));
    MensajesGuion msg;

    // One turn closes with the Cancel button, the other with Escape. Both must end the same way.
    for (bool escape : {false, true}) {
        // The file path the photo chooser returns in this turn.
        msg.responder(jpg);
        TfrmAddEmpleado f;
        f.show();
        teclearFicha(f, QStringLiteral("NUEVO"), QStringLiteral("X"), QStringLiteral("N1"), QStringLiteral("1"));
        // A country that does not exist yet, so a pending country insert is part of what
        // cancelling must drop.
        QTest::keyClicks(f.cbPais->lineEdit(), QStringLiteral("ATLANTIDA"));
        f.btnFotoMas->click();
        QVERIFY(!f.foto().isEmpty());

        // The close box is refused while the record is pending.
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());

        if (escape) QTest::keyClick(f.txtNombres, Qt::Key_Escape);
        else f.botonCancelar()->click();
        QVERIFY(!f.isVisible());
        QVERIFY(!f.Aceptado);
        QVERIFY(f.PuedeCerrar);
    }
    // No employee and no country are stored. Every message call was answered from the queue.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados")), 0);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM paises")), paises);
    QCOMPARE(msg.inesperados(), 0);
}

// A database failure while saving: the text is shown, nothing is half
// written (the employee waits for its new country), and once the fault is
// gone the same dialog saves.
void TstEmpleados::errorDeBaseMantieneElRegistroPendiente_data()
{
    // Both dialogs run the same failing save.
    QTest::addColumn<bool>("modificar");
    QTest::newRow("agregar") << false;
    QTest::newRow("modificar") << true;
}

void TstEmpleados::errorDeBaseMantieneElRegistroPendiente()
{
    QFETCH(bool, modificar);
    // Every insert into paises fails. Because ATLANTIDA is new, each save must insert it, so the
    // save fails there.
    prueba::triggerQueFalla(dm->db, "sin_paises", "BEFORE INSERT ON paises", "tabla de países llena");
    const int id =
        nuevoEmpleado(QStringLiteral("LOPEZ"), QStringLiteral("ANA"), QStringLiteral("L1"), QStringLiteral("1"));
    MensajesGuion msg;
    // One yes for each click on Aceptar.
    msg.responder(true);
    msg.responder(true);

    std::unique_ptr<FichaEmpleado> f;
    if (modificar) f = std::make_unique<TfrmModEmpleado>(id);
    else f = std::make_unique<TfrmAddEmpleado>();
    f->show();
    teclearFicha(*f, QStringLiteral("LOPEZ"), QStringLiteral("NUEVA"), QStringLiteral("L9"), QStringLiteral("9"));
    f->cbPais->setEditText(QStringLiteral("ATLANTIDA"));
    f->botonAceptar()->click();

    // The question, then the error with the Error icon.
    QCOMPARE(msg.registro().size(), 2);
    QCOMPARE(msg.registro()[1].icono, Mensajes::Icono::Error);
    // Spanish only: the rule's own words are for the log.
    QCOMPARE(msg.registro()[1].texto, QStringLiteral("Los datos no cumplen una regla de la base de datos."));
    QVERIFY(f->isVisible());
    QVERIFY(!f->Aceptado);
    QCOMPARE(f->txtNombres->text(), QStringLiteral("NUEVA"));
    // Nothing from the failed save is stored. When modifying, LOPEZ keeps the name ANA.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE nombres = 'NUEVA'")), 0);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados")), 1);

    // With the trigger gone, the same dialog saves the same text on the second click.
    prueba::quitarTrigger(dm->db, "sin_paises", "paises");
    f->botonAceptar()->click();
    QVERIFY(f->Aceptado);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE nombres = 'NUEVA' AND pais = 'ATLANTIDA'")), 1);
    // Modifying updates LOPEZ in place. Adding creates a second row.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados")), modificar ? 1 : 2);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM paises WHERE pais = 'ATLANTIDA'")), 1);
}

// The server goes away half-way through a save (its session ends between
// the employee's row and the new country's) and does not take connections
// for a while: each click says so in Spanish, naming the server; the server
// rolled the transaction back; the dialog keeps what was typed and saves
// once the server takes connections again.
void TstEmpleados::servidorPerdidoAlGuardarNoDejaNadaYSeReintenta()
{
    // This test needs a PostgreSQL server and is skipped on any other engine.
    if (!prueba::enServidor()) QSKIP("trata del servidor PostgreSQL (TAVIX_MOTOR_PRUEBAS=postgresql)");
    prueba::ServidorPrueba& pg = *base->servidor();
    const QString conexion = pg.conexion().conexion;
    // Host and port are taken from the connection string, because the expected messages end with
    // them.
    const QString host = QRegularExpression(QStringLiteral("\\bhost=(\\S+)")).match(conexion).captured(1);
    const QString puerto = QRegularExpression(QStringLiteral("\\bport=(\\d+)")).match(conexion).captured(1);
    QVERIFY(!host.isEmpty() && !puerto.isEmpty());
    // The suffix every server-loss message is expected to end with.
    const QString servidor = QStringLiteral("\r\nServidor %1, puerto %2.").arg(host, puerto);
    // Switches new connections to the test database on or off. The statement runs through its own
    // psql connection to the server, not through the application's.
    auto admitir = [&](bool si) {
        QString error;
        QVERIFY2(prueba::psql(prueba::conexionServidorPrueba(),
                              QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                                  .arg(pg.nombre(), si ? QStringLiteral("true") : QStringLiteral("false")),
                              nullptr, &error),
                 qPrintable(error));
    };
    nuevoEmpleado(QStringLiteral("LOPEZ"), QStringLiteral("ANA"), QStringLiteral("L1"), QStringLiteral("1"));
    // Inserting a country ends the session running that insert. pg_sleep holds the function so the
    // insert never finishes, and the server rolls back the open transaction, including the
    // employee's row.
    dm->db.ejecutar(
        QStringLiteral("CREATE FUNCTION cortar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(10); RETURN NEW; END $$"));
    dm->db.ejecutar(
        QStringLiteral("CREATE TRIGGER cortar BEFORE INSERT ON paises FOR EACH ROW EXECUTE FUNCTION cortar()"));
    // With connections refused, the application's attempt to reconnect fails too.
    admitir(false);

    MensajesGuion msg;
    msg.responder(true);
    TfrmAddEmpleado f;
    f.show();
    teclearFicha(f, QStringLiteral("ROJAS"), QStringLiteral("NUEVA"), QStringLiteral("R9"), QStringLiteral("9"));
    f.cbPais->setEditText(QStringLiteral("ATLANTIDA"));
    f.botonAceptar()->click();
    QCOMPARE(msg.registro().size(), 2);
    QCOMPARE(msg.registro()[1].icono, Mensajes::Icono::Error);
    QCOMPARE(msg.registro()[1].texto,
             QStringLiteral("Se perdió la conexión con el servidor de la base de datos. Intente de nuevo.") + servidor);
    // No local transaction is left open after the lost session.
    QVERIFY(!dm->db.enTransaccion());

    // Still away: the next click says it cannot reach the server.
    msg.limpiar();
    f.botonAceptar()->click();
    // The second click cannot connect at all, so the message changes from a lost connection to no
    // answer.
    QCOMPARE(msg.textos(), QStringList({QStringLiteral("No se pudo conectar con el servidor de la base de datos: no "
                                                       "responde o no está en marcha.") +
                                        servidor}));
    QVERIFY(f.isVisible());
    QVERIFY(!f.Aceptado);
    QCOMPARE(f.txtApellidos->text(), QStringLiteral("ROJAS"));
    QCOMPARE(f.cbPais->currentText(), QStringLiteral("ATLANTIDA"));

    // Back: the server kept nothing of the save, and the same click saves.
    admitir(true);
    // Checked through psql: the server kept no ROJAS row, and the one employee is still LOPEZ.
    QCOMPARE(pg.psql(QStringLiteral("SELECT count(*) FROM empleados WHERE apellidos = 'ROJAS'")), QStringLiteral("0"));
    QCOMPARE(pg.psql(QStringLiteral("SELECT count(*) FROM empleados")), QStringLiteral("1"));
    // The trigger is dropped before retrying, otherwise the next save would cut the session again.
    pg.psql(QStringLiteral("DROP TRIGGER cortar ON paises"));
    msg.limpiar();
    msg.responder(true);
    f.botonAceptar()->click();
    QCOMPARE(msg.textos(), QStringList({QStringLiteral("¿Desea agregar el empleado?")}));
    QVERIFY(f.Aceptado);
    // psql prints the columns separated by '|'.
    QCOMPARE(pg.psql(QStringLiteral("SELECT apellidos, nombres, pais FROM empleados WHERE codigo = 'R9'")),
             QStringLiteral("ROJAS|NUEVA|ATLANTIDA"));
    QCOMPARE(pg.psql(QStringLiteral("SELECT count(*) FROM paises WHERE pais = 'ATLANTIDA'")), QStringLiteral("1"));
}

void TstEmpleados::fotoSeAjustaA115YSeMuestra()
{
    QTemporaryDir dir;
    const QString ancha = archivoJpeg(dir, QStringLiteral("ancha.jpeg"), QSize(460, 230));
    MensajesGuion msg;
    // Three answers in order: an empty path for the first chooser (cancelled), the wide file for
    // the second, and yes for the save.
    msg.responder(QString()); // chooser cancelled: nothing changes
    msg.responder(ancha);
    msg.responder(true);

    {
        TfrmAddEmpleado f;
        f.show();
        // An empty photo box shows "115x115" as text.
        QCOMPARE(f.imgFoto->text(), QStringLiteral("115x115"));
        f.btnFotoMas->click();
        // The cancelled chooser leaves the photo empty.
        QVERIFY(f.foto().isEmpty());
        f.btnFotoMas->click();
        // The chooser is asked with this filter string. The record keeps the filter as its text.
        QCOMPARE(msg.registro()[0].tipo, QStringLiteral("elegirArchivo"));
        QCOMPARE(msg.registro()[0].texto,
                 QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));

        // Stored: the whole picture stretched onto 115 x 115.
        const QImage guardada = JpegCodec::decodificar(f.foto());
        QCOMPARE(guardada.size(), QSize(115, 115));
        QVERIFY(QColor(guardada.pixel(20, 57)).red() > 200 && QColor(guardada.pixel(20, 57)).green() < 60);
        QVERIFY(QColor(guardada.pixel(95, 57)).green() > 200);
        // Shown: the chosen file, scaled down keeping its proportions.
        QCOMPARE(f.imgFoto->pixmap().size(), QSize(115, 57));

        teclearFicha(f, QStringLiteral("FOTO"), QStringLiteral("CON"), QStringLiteral("F1"), QStringLiteral("1"));
        f.botonAceptar()->click();
        QVERIFY(f.Aceptado);
    }
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados"));
    q.abrir();
    QCOMPARE(JpegCodec::decodificar(q.blob(QStringLiteral("foto"))).size(), QSize(115, 115));

    // On opening, the modify dialog shows the stored photo; "-" and
    // "Cancelar" leave the stored one alone.
    {
        // Opening the dialog loads the stored photo into the box at 115x115.
        TfrmModEmpleado f(q.valor(QStringLiteral("id_emp")));
        QCOMPARE(f.imgFoto->pixmap().size(), QSize(115, 115));
        // The minus button clears both the photo held by the dialog and the shown image. The size
        // text comes back.
        f.btnFotoMenos->click();
        QVERIFY(f.foto().isEmpty());
        QVERIFY(f.imgFoto->pixmap().isNull());
        QCOMPARE(f.imgFoto->text(), QStringLiteral("115x115"));
        f.cancelar();
    }
    // After Cancel, the stored photo is still there.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE foto IS NOT NULL")), 1);
    QCOMPARE(msg.inesperados(), 0);
}

// A file that is not a readable JPEG is refused with a message; the photo
// that was there stays, and so does the stored one after "Aceptar".
void TstEmpleados::fotoQueNoEsJpegSeRechazaYSeConserva()
{
    QTemporaryDir dir;
    const QString jpg = archivoJpeg(dir, QStringLiteral("buena.jpg"), QSize(50, 50));
    const QString png = dir.filePath(QStringLiteral("mala.jpg"));
    // PNG content saved under a .jpg name.
    QImage(40, 40, QImage::Format_RGB32).save(png, "PNG");
    const QString noJpeg = QStringLiteral("El archivo no es una imagen JPEG válida.");

    // A stored photo that cannot be decoded: empty box, record untouched.
    const int raro =
        nuevoEmpleado(QStringLiteral("RARO"), QStringLiteral("UNO"), QStringLiteral("R1"), QStringLiteral("1"));
    const int conFoto =
        nuevoEmpleado(QStringLiteral("CON"), QStringLiteral("FOTO"), QStringLiteral("C1"), QStringLiteral("2"));
    auto fotoDe = [](int id) {
        Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(id));
        q.abrir();
        return q.blob(QStringLiteral("foto"));
    };
    {
        Query q(dm->db, QStringLiteral("SELECT * FROM empleados"));
        q.abrir();
        q.localizar(QStringLiteral("id_emp"), raro);
        q.asignar(QStringLiteral("foto"), QByteArray("no es una foto"));
        q.grabar();
    }
    MensajesGuion msg;
    // Two chooser answers: the PNG, then a path that does not exist.
    msg.responder(png);
    msg.responder(dir.filePath(QStringLiteral("no-existe.jpg")));
    {
        TfrmModEmpleado f(raro);
        QVERIFY(f.imgFoto->pixmap().isNull());
        QCOMPARE(f.imgFoto->text(), QStringLiteral("115x115"));
        f.btnFotoMas->click(); // a PNG behind a .jpg name
        f.btnFotoMas->click(); // gone from the disk
        // Both refusals keep the bytes the dialog loaded, even though those bytes cannot be
        // decoded either.
        QCOMPARE(f.foto(), QByteArray("no es una foto"));
        f.cancelar();
    }
    // Each chooser turn records its filter text, and each refusal records noJpeg, giving four
    // texts.
    QCOMPARE(msg.textos().size(), 4);
    QCOMPARE(msg.textos()[1], noJpeg);
    QCOMPARE(msg.textos()[3], noJpeg);
    QCOMPARE(fotoDe(raro), QByteArray("no es una foto"));

    // A good photo, then a bad file, then "Aceptar": the good one is saved
    // and stays saved.
    msg.limpiar();
    msg.responder(jpg);
    msg.responder(true);
    msg.responder(png);
    msg.responder(true);
    for (int vez = 0; vez < 2; ++vez) {
        TfrmModEmpleado f(conFoto);
        f.show();
        // In turn 1 the PNG is refused, so the photo is still the one saved in turn 0 and loaded
        // on opening.
        f.btnFotoMas->click();
        const QByteArray antes = f.foto();
        QVERIFY(!antes.isEmpty());
        QVERIFY(!f.imgFoto->pixmap().isNull());
        f.botonAceptar()->click();
        QVERIFY(f.Aceptado);
        QCOMPARE(fotoDe(conFoto), antes);
    }
    // The full order: filter, question, filter, refusal, question.
    QCOMPARE(msg.textos(), QStringList({"All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)",
                                        "¿Desea modificar al empleado?",
                                        "All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)", noJpeg,
                                        "¿Desea modificar al empleado?"}));
    QCOMPARE(msg.inesperados(), 0);
}

void TstEmpleados::empleadoActivadoMarcaAlCerrarLaLista()
{
    // Inactive, so loading the terminal's cache leaves this PIN unable to mark.
    nuevoEmpleado(QStringLiteral("VEGA"), QStringLiteral("ANA"), QStringLiteral("V1"), QStringLiteral("4321"), false);
    terminal().CargarEmpleados();
    QVERIFY(!terminal().marca(QStringLiteral("4321")));
    // Reset so the checks below count only the reloads the list causes.
    terminal().recargas = 0;

    TfrmEmpleados l(terminal());
    l.show();
    MensajesGuion msg;
    msg.responder(true);
    msg.responder(true);
    DialogosGuion dialogos;
    // Modify activates VEGA. Add creates an employee with the active box left unchecked.
    dialogos.responder<TfrmModEmpleado>([](TfrmModEmpleado& m) {
        QVERIFY(!m.ckActivo->isChecked());
        m.ckActivo->setChecked(true);
        m.botonAceptar()->click();
    });
    dialogos.responder<TfrmAddEmpleado>([](TfrmAddEmpleado& a) {
        QVERIFY(!a.ckActivo->isChecked());
        teclearFicha(a, QStringLiteral("NUEVO"), QStringLiteral("SIN TILDE"), QStringLiteral("N1"),
                     QStringLiteral("555"));
        a.botonAceptar()->click();
    });
    pulsar(l, "btnModificar");
    pulsar(l, "btnAgregar");
    // The terminal learns nothing until the list closes.
    QCOMPARE(terminal().recargas, 0);
    QVERIFY(!terminal().marca(QStringLiteral("4321")));

    pulsar(l, "btnCerrar");
    QVERIFY(!l.isVisible());
    // Closing the list reloads the terminal exactly once, so VEGA can now mark.
    QCOMPARE(terminal().recargas, 1);
    QVERIFY(terminal().marca(QStringLiteral("4321")));
    // The new employee is saved but inactive, so the reloaded logic refuses its PIN.
    QVERIFY(!terminal().marca(QStringLiteral("555"))); // listed, but not allowed to mark
    // Closing the list also closes the shared employee query.
    QVERIFY(!dm->qryEmpleados.abierta());
}

// Generates the main function that runs every private slot, with init and cleanup around each one.
QTEST_MAIN(TstEmpleados)
#include "tst_empleados.moc"
