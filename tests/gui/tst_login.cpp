// Logging in at the terminal: the login dialog, the default user tried once
// per run, and, on the terminal window wired as the program wires it, the
// rights string applied to the menu, minimizing, the close rule, the start-up
// login and the change of user.
#include "app/Sesion.h"
#include "terminal/Camara.h"
#include "shared/Compartido.h"
#include "supervision/ControlAcceso.h"
#include "kit/Falsos.h"
#include "kit/TerminalDePrueba.h"
#include "kit/MensajesGuion.h"
#include "data/Claves.h"
#include "data/Query.h"
#include "shared/Reloj.h"
#include "terminal/Sonidos.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"
#include "supervision/TfrmLogin.h"
#include "terminal/TfrmMain.h"
#include "controls/TitPanel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// A password as long as the boxes take.
const QString kClaveLarga = QString(60, QLatin1Char('x')) + QStringLiteral("ÑAND");

// Answers the login dialog by typing a name and a password and pressing
// "Aceptar"; a dialog still open after that is cancelled. No name: cancel.
MostrarLoginFn teclear(const QString& usuario, const QString& clave)
{
    return [usuario, clave](TfrmLogin& d) -> int {
        d.show();
        if (!usuario.isEmpty()) {
            QTest::keyClicks(d.txtUsuario(), usuario);
            QTest::keyClicks(d.txtClave(), clave);
            QTest::mouseClick(d.btnAceptar(), Qt::LeftButton);
        }
        if (d.isVisible()) QTest::mouseClick(d.btnCancelar(), Qt::LeftButton);
        return d.result();
    };
}

// The terminal window with its session wired as the program wires it;
// `mostrar` answers its login dialogs.
struct Terminal {
    prueba::TerminalDePrueba falsos;
    MostrarLoginFn mostrar = teclear({}, {});
    std::unique_ptr<TfrmMain> v;

    Terminal()
    {
        v = std::make_unique<TfrmMain>(falsos.dependencias());
        conectarSesion(*v, [this](TfrmLogin& d) { return mostrar(d); });
    }

    QList<QAction*> guardados() { return accionesConPermiso(v.get()); }
    // Enabled state of the fourteen guarded items as "1"/"0", in rights order.
    QString estadoMenu()
    {
        QString r;
        for (QAction* a : guardados()) r += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return r;
    }
    // Shows the window and waits for its deferred start-up (the login).
    void arrancar()
    {
        v->show();
        QTRY_VERIFY(!v->LoginPendiente);
    }
};

} // namespace

class TstLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void dialogo();
    void validar_data();
    void validar();
    void loginAutomatico_data();
    void loginAutomatico();
    void loginAutomaticoConClaveLarga();
    void aplicarPermisos_data();
    void aplicarPermisos();
    void cadaPosicionSuComando_data();
    void cadaPosicionSuComando();
    void reglaCierre_data();
    void reglaCierre();
    void usuarioSinMinimizarNiSalir();
    void loginInicialCancelado();
    void cambiarUsuario();

private:
    std::unique_ptr<prueba::BasePrueba> base_;
};

void TstLogin::initTestCase()
{
    base_ = std::make_unique<prueba::BasePrueba>();
    // Two more users with admin's password (its hash copied: no more hashing).
    Query q(dm->db, QStringLiteral("select * from usuarios"));
    q.abrir();
    const QString hash = q.texto(QStringLiteral("clave"));
    const QList<QPair<QString, QString>> usuarios = {
        {QStringLiteral("portero"), QStringLiteral("111111111101")}, // no minimize, no exit
        {QStringLiteral("jefe"), QStringLiteral("11111111111")},     // eleven characters
        {QStringLiteral("largo"), QStringLiteral("111111111111")},   // password kClaveLarga
    };
    for (const auto& u : usuarios) {
        q.agregar();
        q.asignar(QStringLiteral("usuario"), u.first);
        q.asignar(QStringLiteral("clave"), u.first == QLatin1String("largo") ? Claves::hash(kClaveLarga) : hash);
        q.asignar(QStringLiteral("flags"), u.second);
        q.grabar();
    }
}

void TstLogin::init()
{
    Fullscreen = false;
    LoginAutomaticoPendiente = true;
    bIniciarConUsuario = false;
    sUsuarioNombreDef.clear();
    sUsuarioPassowordDef.clear();
}

void TstLogin::cleanupTestCase() { base_.reset(); }

void TstLogin::dialogo()
{
    TfrmLogin d;
    QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
    auto* banner = d.findChild<TitPanel*>(QStringLiteral("pnlTitulo"));
    QVERIFY(banner);
    QCOMPARE(banner->Caption(), QStringLiteral(" Login"));
    QCOMPARE(d.txtUsuario()->maxLength(), 15);
    QCOMPARE(d.txtClave()->maxLength(), 64);
    QCOMPARE(d.btnAceptar()->text(), QStringLiteral("Aceptar"));
    QCOMPARE(d.btnCancelar()->text(), QStringLiteral("Cancelar"));
    QVERIFY(d.btnAceptar()->isDefault());

    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The frame: two black pixels on every side, then the banner.
    const QImage img = d.grab().toImage();
    for (const QPoint& p :
         {QPoint(0, 0), QPoint(1, 1), QPoint(d.width() - 1, d.height() / 2), QPoint(d.width() / 2, d.height() - 2)})
        QCOMPARE(QColor(img.pixel(p)), QColor(Qt::black));
    QCOMPARE(banner->mapTo(&d, QPoint(0, 0)), QPoint(2, 2));

    // Enter presses "Aceptar"; the password shows as asterisks; no user by
    // that name: the dialog stays open, the name box gets the focus back.
    QTest::keyClicks(d.txtUsuario(), QStringLiteral("nadie"));
    d.txtClave()->setFocus();
    QTest::keyClicks(d.txtClave(), QStringLiteral("abc"));
    QCOMPARE(d.txtClave()->displayText(), QStringLiteral("***"));
    QCOMPARE(d.focusWidget(), d.txtClave());
    QTest::keyClick(d.txtClave(), Qt::Key_Return);
    QVERIFY(d.isVisible());
    QCOMPARE(d.focusWidget(), d.txtUsuario());

    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void TstLogin::validar_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("entra");
    QTest::addColumn<QString>("permisos");

    QTest::newRow("correcto") << "admin"
                              << "admin" << true << "111111111111";
    QTest::newRow("otro usuario") << "portero"
                                  << "admin" << true << "111111111101";
    QTest::newRow("nombre con mayúscula") << "Admin"
                                          << "admin" << false << "";
    QTest::newRow("clave con mayúscula") << "admin"
                                         << "Admin" << false << "";
    QTest::newRow("clave vacía") << "admin"
                                 << "" << false << "";
    QTest::newRow("nombre vacío") << ""
                                  << "admin" << false << "";
    QTest::newRow("clave de 64") << "largo" << kClaveLarga << true << "111111111111";
    QTest::newRow("clave de 64 sin la última") << "largo" << kClaveLarga.chopped(1) << false << "";
}

void TstLogin::validar()
{
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(bool, entra);
    QFETCH(QString, permisos);
    prueba::MensajesGuion guion;

    TfrmLogin d;
    d.show();
    d.txtUsuario()->setText(usuario);
    d.txtClave()->setText(clave);
    d.txtClave()->setFocus();
    QTest::mouseClick(d.btnAceptar(), Qt::LeftButton);

    QCOMPARE(d.isVisible(), !entra);
    QCOMPARE(d.result(), entra ? int(QDialog::Accepted) : 0);
    QCOMPARE(d.Permisos(), permisos);
    QCOMPARE(d.usuario(), usuario);
    if (!entra) QCOMPARE(d.focusWidget(), d.txtUsuario());
    // A failed login says nothing.
    QVERIFY(guion.registro().isEmpty());
}

// Each row is a run of the program showing login dialogs one after another;
// per dialog: whether the setting is on, the default password, and what the
// dialog does by itself once shown.
void TstLogin::loginAutomatico_data()
{
    QTest::addColumn<QList<bool>>("activado");
    QTest::addColumn<QStringList>("claveDef");
    QTest::addColumn<QStringList>("esperado");

    // "entra": logged in by itself; "falla": tried, left open for typing;
    // "nada": no attempt.
    // clang-format off
    QTest::newRow("una sola vez")               << QList<bool>{true, true}        << QStringList{"admin", "admin"}          << QStringList{"entra", "nada"};
    QTest::newRow("clave errónea no se repite") << QList<bool>{true, true}        << QStringList{"mala", "admin"}           << QStringList{"falla", "nada"};
    QTest::newRow("activado más tarde")         << QList<bool>{false, true, true} << QStringList{"admin", "admin", "admin"} << QStringList{"nada", "entra", "nada"};
    // clang-format on
}

void TstLogin::loginAutomatico()
{
    QFETCH(QList<bool>, activado);
    QFETCH(QStringList, claveDef);
    QFETCH(QStringList, esperado);
    prueba::MensajesGuion guion;
    sUsuarioNombreDef = QStringLiteral("admin");

    for (int i = 0; i < esperado.size(); ++i) {
        bIniciarConUsuario = activado[i];
        sUsuarioPassowordDef = claveDef[i];
        QString visto, nombre, clave;
        bool focoEnNombre = false;
        auto mirar = [&](TfrmLogin& d) -> int {
            d.show();
            // The attempt is posted once the dialog is shown.
            QCoreApplication::processEvents();
            visto = !d.isVisible()          ? QStringLiteral("entra")
                    : d.intentoAutomatico() ? QStringLiteral("falla")
                                            : QStringLiteral("nada");
            nombre = d.txtUsuario()->text();
            clave = d.txtClave()->text();
            focoEnNombre = d.focusWidget() == d.txtUsuario();
            if (d.isVisible()) QTest::mouseClick(d.btnCancelar(), Qt::LeftButton);
            return d.result();
        };
        QString usuario = QStringLiteral("?"), permisos = QStringLiteral("?");
        const bool entro = PedirLogin(nullptr, usuario, permisos, mirar);
        QCOMPARE(visto, esperado[i]);
        QCOMPARE(entro, visto == QLatin1String("entra"));
        // The outputs are always written: the name typed, the rights only on success.
        QCOMPARE(usuario, nombre);
        QCOMPARE(permisos, entro ? QStringLiteral("111111111111") : QString());
        if (visto == QLatin1String("falla")) {
            // Left for typing, the default name still there.
            QCOMPARE(nombre, QStringLiteral("admin"));
            QVERIFY(focoEnNombre);
        } else if (visto == QLatin1String("nada")) {
            QVERIFY(nombre.isEmpty());
            QVERIFY(clave.isEmpty());
        }
    }
    QVERIFY(guion.registro().isEmpty());
}

// The default user's password of the settings may be as long as a typed one.
void TstLogin::loginAutomaticoConClaveLarga()
{
    bIniciarConUsuario = true;
    sUsuarioNombreDef = QStringLiteral("largo");
    sUsuarioPassowordDef = kClaveLarga;
    bool solo = false;
    QString usuario, permisos;
    const bool entro = PedirLogin(nullptr, usuario, permisos, [&solo](TfrmLogin& d) -> int {
        d.show();
        QCoreApplication::processEvents();
        solo = !d.isVisible();
        if (d.isVisible()) d.reject();
        return d.result();
    });
    QVERIFY(solo);
    QVERIFY(entro);
    QCOMPARE(usuario, QStringLiteral("largo"));
}

void TstLogin::aplicarPermisos_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("menu"); // the fourteen items in rights order

    QTest::newRow("todo") << "111111111111"
                          << "11111111111111";
    QTest::newRow("once caracteres: sin Ayuda") << "11111111111"
                                                << "11111111111101";
    QTest::newRow("nada") << "000000000000"
                          << "00000000000000";
    QTest::newRow("vacío") << ""
                           << "00000000000000";
    QTest::newRow("sólo el primero") << "1"
                                     << "10000000000000";
    QTest::newRow("posición 11 son dos ítems") << "000000000010"
                                               << "00000000001100";
    QTest::newRow("salteados") << "010100000101"
                               << "01010000010010";
    QTest::newRow("otros caracteres no permiten") << "x1 1Y1111111"
                                                  << "01010111111111";
}

void TstLogin::aplicarPermisos()
{
    QFETCH(QString, flags);
    QFETCH(QString, menu);
    Terminal t;
    QVERIFY(!t.guardados().contains(nullptr));

    // Whatever the menu showed before, the new rights decide every item.
    QString permisos = QStringLiteral("1111111111111");
    AplicarPermisos(permisos, t.guardados());
    permisos = flags;
    AplicarPermisos(permisos, t.guardados());
    QCOMPARE(t.estadoMenu(), menu);
    QCOMPARE(permisos, flags + QStringLiteral("000000000000"));

    // Items the rights do not guard are never touched.
    for (const char* libre : {"smnuDetalladoEmpleado", "smnuMarcasEmpXDiaFoto", "Estadodeempleados1",
                              "Ultimoeventode1empleadodevariosdas1", "smnuAcercaDe"})
        QVERIFY2(t.v->accion(QLatin1String(libre))->isEnabled(), libre);
    for (const char* raiz : {"mnuArchivo", "mnuRegistros", "mnuOperaciones", "mnuListados"})
        QVERIFY2(t.v->findChild<QMenu*>(QLatin1String(raiz))->menuAction()->isEnabled(), raiz);
}

// The rights table of the user dialogs, written out by hand: a rights string
// with one position set enables that position's command and no other. Read
// through the menu's own object names, not through the program's list of
// guarded items, so two commands swapped in that list are caught.
void TstLogin::cadaPosicionSuComando_data()
{
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QStringList>("comandos");
    QTest::newRow("1 Cambiar usuario") << 1 << QStringList{"smnuCambiarUsuario"};
    QTest::newRow("2 Preferencias") << 2 << QStringList{"smnuPreferencias"};
    QTest::newRow("3 Ver Empleados") << 3 << QStringList{"smnuEmpleados"};
    QTest::newRow("4 Ver Horarios") << 4 << QStringList{"smnuHorarios"};
    QTest::newRow("5 Ver Feriados") << 5 << QStringList{"smnuFeriados"};
    QTest::newRow("6 Ver Usuarios") << 6 << QStringList{"smnuUsuarios"};
    QTest::newRow("7 Asignar horarios") << 7 << QStringList{"smnuAsignarHorarios"};
    QTest::newRow("8 Editar tiempos") << 8 << QStringList{"smnuEditarTiempos"};
    QTest::newRow("9 Listado de varios empleados")
        << 9 << QStringList{"smnuListarVariosEmpleados", "smnuRegistroJornada"};
    QTest::newRow("10 Listado de un empleado") << 10 << QStringList{"smnuListarUnEmpleado"};
    QTest::newRow("11 Minimizar y salir") << 11 << QStringList{"smnuMinimizar", "smnuSalir"};
    QTest::newRow("12 Menu ayuda") << 12 << QStringList{"mnuAyuda"};
}

void TstLogin::cadaPosicionSuComando()
{
    QFETCH(int, posicion);
    QFETCH(QStringList, comandos);
    const QStringList guardados = {"smnuCambiarUsuario",
                                   "smnuPreferencias",
                                   "smnuEmpleados",
                                   "smnuHorarios",
                                   "smnuFeriados",
                                   "smnuUsuarios",
                                   "smnuAsignarHorarios",
                                   "smnuEditarTiempos",
                                   "smnuListarVariosEmpleados",
                                   "smnuListarUnEmpleado",
                                   "smnuMinimizar",
                                   "smnuSalir",
                                   "mnuAyuda",
                                   "smnuRegistroJornada"};
    Terminal t;
    QString flags(12, QLatin1Char('0'));
    flags[posicion - 1] = QLatin1Char('1');
    t.v->PermisosUsuario = flags;
    t.v->AplicarPermisos(*t.v); // as a login applies them

    for (const QString& nombre : guardados) {
        QAction* a = t.v->findChild<QAction*>(nombre);
        if (!a)
            if (auto* m = t.v->findChild<QMenu*>(nombre)) a = m->menuAction();
        QVERIFY2(a, qPrintable(nombre));
        QVERIFY2(a->isEnabled() == comandos.contains(nombre), qPrintable(nombre));
    }
}

void TstLogin::reglaCierre_data()
{
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<QString>("permisos");
    QTest::addColumn<QVariant>("respuesta"); // invalid: no question expected
    QTest::addColumn<bool>("cierra");

    const QVariant ninguna;
    QTest::newRow("login inicial fallido") << false << "111111111101000000000000" << ninguna << true;
    QTest::newRow("sin permisos") << true << "" << ninguna << true;
    QTest::newRow("diez caracteres") << true << "1111111111" << ninguna << true;
    QTest::newRow("pregunta: sí") << true << "11111111111" << QVariant(true) << true;
    QTest::newRow("pregunta: no") << true << "111111111111000000000000" << QVariant(false) << false;
    QTest::newRow("posición 11 en 0") << true << "111111111101000000000000" << ninguna << false;
}

void TstLogin::reglaCierre()
{
    QFETCH(bool, confirmar);
    QFETCH(QString, permisos);
    QFETCH(QVariant, respuesta);
    QFETCH(bool, cierra);
    prueba::MensajesGuion guion;
    if (respuesta.isValid()) guion.responder(respuesta);

    Terminal t;
    t.v->LoginPendiente = false; // no login for this one
    t.v->show();
    t.v->ConfirmarSalida = confirmar;
    t.v->PermisosUsuario = permisos;
    QCOMPARE(t.v->close(), cierra);
    QCOMPARE(t.v->isVisible(), !cierra);

    if (respuesta.isValid()) {
        QCOMPARE(guion.registro().size(), 1);
        QCOMPARE(guion.registro()[0].tipo, QStringLiteral("preguntar"));
        QCOMPARE(guion.registro()[0].texto, QStringLiteral("¿Desea salir del sistema?"));
        QCOMPARE(guion.registro()[0].titulo, QStringLiteral("Salir"));
    } else {
        QVERIFY(guion.registro().isEmpty());
    }
}

void TstLogin::usuarioSinMinimizarNiSalir()
{
    prueba::MensajesGuion guion;
    Terminal t;
    t.mostrar = teclear(QStringLiteral("portero"), QStringLiteral("admin"));
    t.arrancar();
    QCOMPARE(t.v->UsuarioActual, QStringLiteral("portero"));
    QCOMPARE(t.estadoMenu(), QStringLiteral("11111111110011"));

    // Neither the command nor the window's own minimize minimizes.
    t.v->smnuMinimizarClick();
    QVERIFY(!t.v->isMinimized());
    t.v->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!t.v->isMinimized());

    // Closing is refused, silently.
    QVERIFY(!t.v->close());
    QVERIFY(t.v->isVisible());
    QVERIFY(guion.registro().isEmpty());

    // Once someone allowed to is logged in, both minimize.
    t.mostrar = teclear(QStringLiteral("admin"), QStringLiteral("admin"));
    t.v->accion(QStringLiteral("smnuCambiarUsuario"))->trigger();
    QCOMPARE(t.v->UsuarioActual, QStringLiteral("admin"));
    t.v->smnuMinimizarClick();
    QVERIFY(t.v->isMinimized());
    t.v->showNormal();
    t.v->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    QVERIFY(t.v->isMinimized());
}

void TstLogin::loginInicialCancelado()
{
    prueba::MensajesGuion guion;
    Terminal t;
    int dialogos = 0;
    t.mostrar = [&dialogos](TfrmLogin& d) -> int {
        ++dialogos;
        return teclear({}, {})(d);
    };
    t.v->show();
    QTRY_VERIFY(!t.v->isVisible());
    QVERIFY(!t.v->ConfirmarSalida);
    QCOMPARE(t.v->PermisosUsuario, QString());
    QCOMPARE(dialogos, 1);
    // No exit question, no message of any kind.
    QVERIFY(guion.registro().isEmpty());
}

void TstLogin::cambiarUsuario()
{
    prueba::MensajesGuion guion;
    Terminal t;
    t.mostrar = teclear(QStringLiteral("admin"), QStringLiteral("admin"));
    t.arrancar();
    QCOMPARE(t.estadoMenu(), QStringLiteral("11111111111111"));
    QAction* cambiar = t.v->accion(QStringLiteral("smnuCambiarUsuario"));

    // Another user: the menu follows the new rights.
    t.mostrar = teclear(QStringLiteral("jefe"), QStringLiteral("admin"));
    cambiar->trigger();
    QCOMPARE(t.v->UsuarioActual, QStringLiteral("jefe"));
    QCOMPARE(t.estadoMenu(), QStringLiteral("11111111111101"));

    // A change that fails (wrong password, then cancelled) keeps the menu,
    // but nothing is allowed any more: no minimizing, closing without a question.
    t.mostrar = teclear(QStringLiteral("admin"), QStringLiteral("otra"));
    cambiar->trigger();
    QCOMPARE(t.estadoMenu(), QStringLiteral("11111111111101"));
    QCOMPARE(t.v->PermisosUsuario, QString());
    QCOMPARE(t.v->UsuarioActual, QStringLiteral("admin"));
    t.v->smnuMinimizarClick();
    QVERIFY(!t.v->isMinimized());
    QVERIFY(t.v->close());
    QVERIFY(guion.registro().isEmpty());
}

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
