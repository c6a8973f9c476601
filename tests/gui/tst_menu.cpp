// The menu commands as the program wires them: a supervisor with the right
// opens the employees list from the terminal's menu and adds an employee
// through it; without the right the command opens nothing.
// Before the dialogs: DialogoLista.h uses Query without including it.
#include "data/Query.h"

#include "admin/TfrmAddEmpleado.h"
#include "admin/TfrmEmpleados.h"
#include "app/Menu.h"
#include "app/Sesion.h"
#include "data/Tdm.h"
#include "listados/TfrmListadoEstadoEmpleados.h"
#include "listados/TfrmListadoUEventoEmpleadoDias.h"
#include "listados/TfrmRepEmpMarcasDiaFoto.h"
#include "listados/TfrmReporteEmpleadoDia.h"
#include "kit/DialogosGui.h"
#include "kit/MensajesGuion.h"
#include "kit/TerminalDePrueba.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"
#include "supervision/TfrmLogin.h"
#include "terminal/Camara.h"
#include "terminal/Sonidos.h"
#include "terminal/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Runs `accion` on the first modal dialog of type T to come up, from inside
// its event loop; gives up after about five seconds or when `sigue` says so.
// (Dialogs opened by a menu command run their own exec: they are reached
// through the active modal widget.)
template <class T>
void cuandoAparezca(std::function<void(T&)> accion, std::shared_ptr<bool> sigue = nullptr, int intentos = 500)
{
    QTimer::singleShot(10, qApp, [accion, sigue, intentos] {
        if (sigue && !*sigue) return;
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            accion(*d);
            return;
        }
        if (intentos > 0) cuandoAparezca<T>(accion, sigue, intentos - 1);
    });
}

void teclear(QWidget& d, const char* caja, const QString& texto)
{
    auto* e = d.findChild<QLineEdit*>(QLatin1String(caja));
    QVERIFY2(e, caja);
    e->clear();
    QTest::keyClicks(e, texto);
}

// The login dialog answered with a name and a password.
MostrarLoginFn entrar(const QString& usuario, const QString& clave)
{
    return [usuario, clave](TfrmLogin& d) -> int {
        d.show();
        QTest::keyClicks(d.txtUsuario(), usuario);
        QTest::keyClicks(d.txtClave(), clave);
        QTest::mouseClick(d.btnAceptar(), Qt::LeftButton);
        if (d.isVisible()) QTest::mouseClick(d.btnCancelar(), Qt::LeftButton);
        return d.result();
    };
}

} // namespace

class TstMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void empleadosDesdeElMenuAgregaUnEmpleado();
    void sinElDerechoNoAbreNada();
    void listadosDelDiaAbrenSusVentanas();

private:
    // The terminal wired as the program wires it, logged in as `usuario` (v_).
    void arrancar(const QString& usuario);

    std::unique_ptr<prueba::BasePrueba> base_;
    prueba::TerminalDePrueba terminal_;
    std::unique_ptr<TfrmMain> v_;
};

void TstMenu::initTestCase()
{
    Fullscreen = false;
    base_ = std::make_unique<prueba::BasePrueba>();
    terminal_.reloj.fijar(FechaHora::codificar(QDate(2025, 3, 12), QTime(9, 0)));
    // Two supervisors with admin's password (its hash copied): one may see
    // the employees (position 3), the other may not.
    Query q(dm->db, QStringLiteral("select * from usuarios"));
    q.abrir();
    const QString hash = q.texto(QStringLiteral("clave"));
    for (const auto& [usuario, flags] :
         {std::pair{"supervisor", "111111111111"}, std::pair{"portero", "110111111111"}}) {
        q.agregar();
        q.asignar(QStringLiteral("usuario"), QString::fromLatin1(usuario));
        q.asignar(QStringLiteral("clave"), hash);
        q.asignar(QStringLiteral("flags"), QString::fromLatin1(flags));
        q.grabar();
    }
    prueba::agregar(*dm, QStringLiteral("empleados"),
                    {{QStringLiteral("apellidos"), QStringLiteral("ARIAS")},
                     {QStringLiteral("nombres"), QStringLiteral("ANA")},
                     {QStringLiteral("pin"), QStringLiteral("11")},
                     {QStringLiteral("codigo"), QStringLiteral("A1")},
                     {QStringLiteral("activo"), true}});
}

void TstMenu::cleanup() { v_.reset(); }

void TstMenu::arrancar(const QString& usuario)
{
    v_ = std::make_unique<TfrmMain>(terminal_.dependencias());
    conectarSesion(*v_, entrar(usuario, QStringLiteral("admin")));
    conectarMenu(*v_);
    v_->show();
    QTRY_VERIFY_WITH_TIMEOUT(!v_->LoginPendiente, 5000);
}

void TstMenu::empleadosDesdeElMenuAgregaUnEmpleado()
{
    prueba::MensajesGuion msg;
    msg.responder(true); // "¿Desea agregar el empleado?"
    arrancar(QStringLiteral("supervisor"));
    TfrmMain* v = v_.get();
    QCOMPARE(v->UsuarioActual, QStringLiteral("supervisor"));
    QCOMPARE(v->EmpleadosActivos().size(), 1);
    QAction* empleados = v->accion(QStringLiteral("smnuEmpleados"));
    QVERIFY(empleados->isEnabled());

    QStringList vistos;
    cuandoAparezca<TfrmEmpleados>([&vistos](TfrmEmpleados& lista) {
        vistos << lista.banner()->Caption();
        cuandoAparezca<TfrmAddEmpleado>([&vistos](TfrmAddEmpleado& f) {
            vistos << f.banner()->Caption();
            teclear(f, "txtApellidos", QStringLiteral("nunez"));
            teclear(f, "txtNombres", QStringLiteral("zoe"));
            teclear(f, "txtCodigo", QStringLiteral("N1"));
            teclear(f, "txtPin", QStringLiteral("22"));
            f.findChild<QCheckBox*>(QStringLiteral("ckActivo"))->setChecked(true);
            QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("btnAceptar")), Qt::LeftButton);
        });
        lista.findChild<QAction*>(QStringLiteral("btnAgregar"))->trigger(); // the nested dialog's own loop
        vistos << QString::number(lista.query().cantidad());
        lista.findChild<QAction*>(QStringLiteral("btnCerrar"))->trigger();
    });
    empleados->trigger();

    QCOMPARE(vistos, (QStringList{" Empleados", " Agregar empleado", "2"}));
    QCOMPARE(msg.textos(), QStringList{"¿Desea agregar el empleado?"});
    QCOMPARE(msg.inesperados(), 0);
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE pin = '22'"));
    q.abrir();
    QCOMPARE(q.cantidad(), 1);
    QCOMPARE(q.texto(QStringLiteral("apellidos")), QStringLiteral("NUNEZ"));
    // Closing the list reloaded the terminal's cache and list.
    QCOMPARE(v->EmpleadosActivos().size(), 2);
    auto* lbEmps = v->findChild<QListWidget*>(QStringLiteral("lbEmps"));
    QCOMPARE(lbEmps->count(), 2);
    QCOMPARE(lbEmps->item(1)->text(), QStringLiteral("NUNEZ ZOE"));
}

void TstMenu::sinElDerechoNoAbreNada()
{
    prueba::MensajesGuion msg;
    arrancar(QStringLiteral("portero"));
    TfrmMain* v = v_.get();
    QAction* empleados = v->accion(QStringLiteral("smnuEmpleados"));
    QVERIFY(!empleados->isEnabled());
    QVERIFY(v->accion(QStringLiteral("smnuUsuarios"))->isEnabled());

    // Whatever opens is closed again and counted; nothing must.
    int abiertos = 0;
    auto sigue = std::make_shared<bool>(true);
    cuandoAparezca<QDialog>(
        [&abiertos](QDialog& d) {
            ++abiertos;
            d.reject();
        },
        sigue);
    empleados->trigger();
    QTest::keyClick(v, Qt::Key_E, Qt::ControlModifier);
    *sigue = false;
    QCOMPARE(abiertos, 0);
    QVERIFY(msg.registro().isEmpty());
}

void TstMenu::listadosDelDiaAbrenSusVentanas()
{
    prueba::MensajesGuion msg;
    arrancar(QStringLiteral("portero")); // not guarded by rights
    TfrmMain* v = v_.get();
    prueba::DialogosGuion dialogos;
    QStringList titulos;
    auto anotar = [&titulos](DialogoTavix& d) { titulos << d.windowTitle() + d.banner()->Caption(); };
    dialogos.responder<TfrmReporteEmpleadoDia>(anotar);
    dialogos.responder<TfrmRepEmpMarcasDiaFoto>(anotar);
    dialogos.responder<TfrmListadoEstadoEmpleados>(anotar);
    dialogos.responder<TfrmListadoUEventoEmpleadoDias>(anotar);
    for (const char* a : {"smnuDetalladoEmpleado", "smnuMarcasEmpXDiaFoto", "Estadodeempleados1",
                          "Ultimoeventode1empleadodevariosdas1"})
        v->accion(QString::fromLatin1(a))->trigger();
    QCOMPARE(titulos, (QStringList{"Tavix... Marcajes de un empleado de un determinado día",
                                   "Tavix Marcajes de un empleado de un determinado día",
                                   "Tavix... Listado del estado de los empleados de un día",
                                   "Tavix... Ultimo evento de un empleado"}));
    QCOMPARE(dialogos.inesperados(), 0);
    QVERIFY(msg.registro().isEmpty());
}

QTEST_MAIN(TstMenu)
#include "tst_menu.moc"
