// "Listados" > "Registro de jornada...": enabled by the several-employee
// report right, its dialog through the modal seam (range, all employees or
// the chosen ones, then a folder), the pack it writes, and its refusals.
#include "data/Query.h"

#include "app/Menu.h"
#include "app/Sesion.h"
#include "data/RegistroMarca.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "kit/DialogosGui.h"
#include "kit/MensajesGuion.h"
#include "kit/TerminalDePrueba.h"
#include "kit/TestSupport.h"
#include "listados/BuscadorEmpleados.h"
#include "listados/TfrmRegistroJornada.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"
#include "supervision/TfrmLogin.h"
#include "terminal/TfrmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the login callback used at start-up. It shows the dialog, types the given user with the
// password "admin" and presses Accept. If the dialog is still visible, the login was refused, so
// Cancel is pressed; otherwise the modal dialog would keep the test waiting. It returns the
// dialog's result code.
MostrarLoginFn entrar(const QString& usuario)
{
    return [usuario](TfrmLogin& d) -> int {
        d.show();
        QTest::keyClicks(d.txtUsuario(), usuario);
        QTest::keyClicks(d.txtClave(), QStringLiteral("admin"));
        QTest::mouseClick(d.btnAceptar(), Qt::LeftButton);
        // Still visible after Accept means the credentials were rejected. Cancel ends the dialog
        // so the call returns.
        if (d.isVisible()) QTest::mouseClick(d.btnCancelar(), Qt::LeftButton);
        return d.result();
    };
}

// With TAVIX_CAPTURAS=folder, a picture of the window for looking at.
void captura(QWidget& w, const QString& nombre)
{
    // Without the variable the helper returns at once and draws nothing. A failed QVERIFY here
    // only leaves this helper, not the calling test.
    const QString carpeta = qEnvironmentVariable("TAVIX_CAPTURAS");
    if (carpeta.isEmpty()) return;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grab().save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}

} // namespace

// The window `v_` is rebuilt by `arrancar` in each test that needs the menu and dropped in
// `cleanup`. The database, clock and output folder live for the whole test case.
class TstRegistroJornadaDialogo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void menuConElDerechoEscribeElPaquete();
    void sinElDerechoDeshabilitado();
    void soloLosElegidosYRechazos();

private:
    void arrancar(const QString& usuario);

    // Test database, created once in `initTestCase` and shared by all three tests.
    std::unique_ptr<prueba::BasePrueba> base_;
    prueba::TerminalDePrueba terminal_;
    // Holds the terminal's fixed clock in place while the object lives. The window's defaults
    // depend on that clock.
    std::unique_ptr<RelojInstalado> reloj_;
    std::unique_ptr<TfrmMain> v_;
    // Every test writes into this one folder. The tests use different date ranges, so their pack
    // folders do not collide, except where a test means to collide.
    QTemporaryDir salida_;
};

void TstRegistroJornadaDialogo::initTestCase()
{
    // Windowed mode, so the main window behaves like an ordinary top-level window under the test.
    Fullscreen = false;
    QVERIFY(salida_.isValid());
    base_ = std::make_unique<prueba::BasePrueba>();
    // 9:00 on 12 March 2026. The dialog derives its default range from this: the 1st of the month
    // to today, i.e. 2026-03-01..2026-03-12.
    terminal_.reloj.fijar(QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
    reloj_ = std::make_unique<RelojInstalado>(terminal_.reloj);
    // Two supervisors with admin's password: one with every right, one
    // without the several-employee report (position 9).
    Query q(dm->db, QStringLiteral("select * from usuarios"));
    // The first stored user's password hash is copied to both new users, so they log in with the
    // same password "admin" that `entrar` types.
    q.abrir();
    const QString hash = q.texto(QStringLiteral("clave"));
    for (const auto& [usuario, flags] :
         {std::pair{"supervisor", "111111111111"}, std::pair{"portero", "111111110111"}}) {
        // Flag strings are one character per right. "portero" has '0' in the ninth place, the
        // several-employee report, and '1' everywhere else.
        q.agregar();
        q.asignar(QStringLiteral("usuario"), QString::fromLatin1(usuario));
        q.asignar(QStringLiteral("clave"), hash);
        q.asignar(QStringLiteral("flags"), QString::fromLatin1(flags));
        q.grabar();
    }
    for (const auto& [apellido, codigo] : {std::pair{"ARIAS", "A1"}, std::pair{"BRAVO", "B1"}}) {
        // `codigo` names the files of the pack, as in A1_2026-03.csv. `id_horario` and `uevento`
        // are -1 and `activo` is true, so each employee is a plain active worker.
        const int id = prueba::agregar(*dm, QStringLiteral("empleados"),
                                       {{QStringLiteral("apellidos"), QString::fromLatin1(apellido)},
                                        {QStringLiteral("nombres"), QStringLiteral("ANA")},
                                        {QStringLiteral("pin"), QString::fromLatin1(codigo)},
                                        {QStringLiteral("codigo"), QString::fromLatin1(codigo)},
                                        {QStringLiteral("id_horario"), -1},
                                        {QStringLiteral("uevento"), -1},
                                        {QStringLiteral("activo"), true}},
                                       QStringLiteral("id_emp"));
        // Each employee gets an entry at 8:00 and an exit at 12:00 on 2 March. Two employees make
        // the 4 events the summary message reports.
        for (int h : {8, 12}) {
            RegistroMarca::Pedido p;
            p.idEmp = id;
            p.instante = FechaHora::desdeQDateTime(QDateTime(QDate(2026, 3, 2), QTime(h, 0)));
            p.entrada = h == 8;
            RegistroMarca::registrar(dm->db, p);
        }
    }
}

// Destroying the window here lets the next test's `arrancar` go through a fresh login.
void TstRegistroJornadaDialogo::cleanup() { v_.reset(); }

void TstRegistroJornadaDialogo::arrancar(const QString& usuario)
{
    // Session and menu hooks are connected before `show`, because showing the window starts the
    // login. The wait ends once that login has been dealt with.
    v_ = std::make_unique<TfrmMain>(terminal_.dependencias());
    conectarSesion(*v_, entrar(usuario));
    conectarMenu(*v_);
    v_->show();
    QTRY_VERIFY_WITH_TIMEOUT(!v_->LoginPendiente, 5000);
}

void TstRegistroJornadaDialogo::menuConElDerechoEscribeElPaquete()
{
    prueba::MensajesGuion msg;
    // First scripted answer: the folder chooser returns the temporary folder.
    msg.responder(salida_.path()); // the folder
    arrancar(QStringLiteral("supervisor"));
    QAction* a = v_->accion(QStringLiteral("smnuRegistroJornada"));
    QVERIFY(a);
    QCOMPARE(a->text(), QStringLiteral("Registro de jornada..."));
    QVERIFY(a->isEnabled());

    prueba::DialogosGuion dialogos;
    QString titulo;
    // The handler runs when the menu opens the dialog. It checks the defaults taken from the fixed
    // clock, then presses Generate so the modal call returns.
    dialogos.responder<TfrmRegistroJornada>([&](TfrmRegistroJornada& f) {
        titulo = f.windowTitle() + f.banner()->Caption();
        // The month so far, every employee.
        QCOMPARE(f.dtpDesde->date(), QDate(2026, 3, 1));
        QCOMPARE(f.dtpHasta->date(), QDate(2026, 3, 12));
        QVERIFY(f.ckTodos->isChecked());
        QVERIFY(!f.grd->isEnabled());
        captura(f, QStringLiteral("TfrmRegistroJornada"));
        // Generating asks for the folder through the scripted messages and writes the pack before
        // the dialog closes.
        f.btnGenerar->click();
    });
    a->trigger();
    // No dialog opened other than the one handled above.
    QCOMPARE(dialogos.inesperados(), 0);
    QCOMPARE(titulo, QStringLiteral("Tavix... Registro de jornada"));

    // The pack folder is named after the range, inside the chosen folder.
    const QString carpeta = salida_.filePath(QStringLiteral("registro-jornada_2026-03-01_2026-03-12"));
    // Two files per employee (CSV and PDF for the month) plus the manifest and the checksum list.
    // `entryList` sorts by name, which gives this order.
    QCOMPARE(QDir(carpeta).entryList(QDir::Files), QStringList({"A1_2026-03.csv", "A1_2026-03.pdf", "B1_2026-03.csv",
                                                                "B1_2026-03.pdf", "MANIFIESTO.txt", "SHA256SUMS"}));
    // Exactly two messages: the folder request, then the summary with the folder path, file and
    // worker counts, and the event count with its range.
    QCOMPARE(msg.registro().size(), 2);
    QCOMPARE(msg.registro()[0].tipo, QStringLiteral("elegirCarpeta"));
    QCOMPARE(msg.registro()[1].texto,
             QStringLiteral("Registro de jornada escrito en %1: 6 archivos de 2 trabajadores.\n\n"
                            "Registro íntegro: 4 eventos, del 2026-03-01 al 2026-03-12")
                 .arg(carpeta));
    QCOMPARE(msg.inesperados(), 0);
    // Runs the system `sha256sum` over SHA256SUMS in the pack folder. Exit code 0 means every
    // listed file matches its hash.
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(QStringLiteral("sha256sum"),
            {QStringLiteral("-c"), QStringLiteral("--quiet"), QStringLiteral("SHA256SUMS")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
}

void TstRegistroJornadaDialogo::sinElDerechoDeshabilitado()
{
    prueba::MensajesGuion msg;
    // "portero" lacks only the several-employee right.
    arrancar(QStringLiteral("portero"));
    QAction* a = v_->accion(QStringLiteral("smnuRegistroJornada"));
    QVERIFY(!a->isEnabled());
    // The one-employee report stays enabled, so the right is checked report by report rather than
    // for the whole menu.
    QVERIFY(v_->accion(QStringLiteral("smnuListarUnEmpleado"))->isEnabled());
    prueba::DialogosGuion dialogos;
    // Triggering a disabled QAction emits nothing, so no dialog and no message can appear.
    a->trigger();
    QCOMPARE(dialogos.abiertos(), 0);
    QVERIFY(msg.registro().isEmpty());
}

void TstRegistroJornadaDialogo::soloLosElegidosYRechazos()
{
    prueba::MensajesGuion msg;
    // The dialog is built directly, not through the menu. Each Generate click returns after its
    // refusal message, and the script records the messages in order.
    TfrmRegistroJornada f;
    // Range the wrong way round.
    f.dtpDesde->setDate(QDate(2026, 3, 5));
    // Start 5 March after end 1 March: Generate refuses with the date message.
    f.dtpHasta->setDate(QDate(2026, 3, 1));
    f.btnGenerar->click();
    // Nobody chosen.
    f.dtpDesde->setDate(QDate(2026, 3, 2));
    f.dtpHasta->setDate(QDate(2026, 3, 2));
    // With "all employees" unchecked the employee grid becomes usable, and an empty choice list is
    // refused.
    f.ckTodos->setChecked(false);
    QVERIFY(f.grd->isEnabled());
    f.btnGenerar->click();
    QCOMPARE(msg.textos(), QStringList({"La fecha de Inicio no puede ser mayor a la fecha de FIN",
                                        "Elija uno o más empleados, o marque \"Todos los empleados\"."}));
    msg.limpiar();

    // BRAVO chosen (twice: kept once); the folder chooser cancelled writes nothing.
    QVERIFY(f.qryEmps.localizar(QStringLiteral("apellidos"), QStringLiteral("BRAVO")));
    f.grd->mostrarFilaActual();
    f.btnAgregar->click();
    f.btnAgregar->click();
    // The second Add of the same employee is ignored, so the list holds one entry.
    QCOMPARE(f.lbElegidos->count(), 1);
    QCOMPARE(f.lbElegidos->item(0)->text(), QStringLiteral("BRAVO ANA"));
    // An empty answer stands for a cancelled folder chooser. Generation stops before any folder is
    // created.
    msg.responder(QString());
    f.btnGenerar->click();
    const QString carpeta = salida_.filePath(QStringLiteral("registro-jornada_2026-03-02_2026-03-02"));
    QVERIFY(!QFileInfo::exists(carpeta));

    msg.responder(salida_.path());
    f.btnGenerar->click();
    // The range covers only 2 March and only BRAVO was chosen, so a single PDF is written, named
    // for the month.
    QCOMPARE(QDir(carpeta).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList{"B1_2026-03.pdf"});
    // Once more over the same range: a folder of its own beside the first.
    msg.responder(salida_.path());
    f.btnGenerar->click();
    QVERIFY(QFileInfo::exists(carpeta + QStringLiteral("_2/SHA256SUMS")));
    QCOMPARE(msg.inesperados(), 0);
}

QTEST_MAIN(TstRegistroJornadaDialogo)
#include "tst_registro_jornada_dialogo.moc"
