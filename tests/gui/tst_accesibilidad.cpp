// What assistive technology sees of the painted controls, the dialog banners,
// the grids and the terminal: roles, names, states, the press action of the
// bitmap button, and the events of the live texts.
#include "admin/CajaTurno.h"
#include "admin/TfrmAddEmpleado.h"
#include "admin/TfrmAddHorario.h"
#include "admin/TfrmAddHorarioEsp.h"
#include "admin/TfrmAsignarHorario2.h"
#include "admin/TfrmAsignarHorarios.h"
#include "admin/TfrmHorariosEsp.h"
#include "admin/TfrmModEmpleado.h"
#include "admin/TfrmModJornada.h"
#include "admin/TfrmModTurno.h"
#include "listados/TfrmSelEmpleado.h"
#include "listados/TfrmSelEmpleadosReporte.h"
#include "supervision/TfrmAddUsuario.h"
#include "supervision/TfrmLogin.h"
#include "supervision/TfrmModUsuario.h"
#include "app/Menu.h"
#include "controls/Accesibilidad.h"
#include "controls/BannerDialogo.h"
#include "controls/TBitmapButton.h"
#include "controls/TitLabel.h"
#include "controls/TitPanel.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "formularios/DialogoLista.h"
#include "formularios/DialogoTavix.h"
#include "formularios/GrillaQuery.h"
#include "kit/DialogosGui.h"
#include "kit/Falsos.h"
#include "kit/MensajesGuion.h"
#include "kit/TerminalDePrueba.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"
#include "terminal/TfrmMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace prueba {

// One event as the bus would have received it.
struct Evento {
    QAccessible::Event tipo;
    QObject* objeto;
    QString quitado;
    QString puesto;
};

// Records the accessibility events instead of sending them to a bus.
QList<Evento> eventos;

void registrar(QAccessibleEvent* e)
{
    Evento ev{e->type(), e->object(), {}, {}};
    if (e->type() == QAccessible::TextUpdated) {
        auto* t = static_cast<QAccessibleTextUpdateEvent*>(e);
        ev.quitado = t->textRemoved();
        ev.puesto = t->textInserted();
    }
    eventos.append(ev);
}

QList<Evento> de(QObject* o, QAccessible::Event tipo)
{
    QList<Evento> r;
    for (const Evento& e : eventos)
        if (e.objeto == o && e.tipo == tipo) r << e;
    return r;
}

QAccessibleInterface* interfaz(QObject* o)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    if (!i) qFatal("no accessible interface");
    return i;
}

// A list dialog as the record lists build theirs: two commands before "Cerrar".
class ListaPrueba : public DialogoLista {
public:
    explicit ListaPrueba(Query& q)
        : DialogoLista(nullptr, QStringLiteral(" Feriados"), q,
                       {{QStringLiteral("nombre"), QStringLiteral("Nombre"), 200}}, QStringLiteral(" feriado(s)"))
    {
        agregarComando(QStringLiteral("btnAgregar"), QStringLiteral("Agregar"), [this] { ++agregados; });
        agregarComando(QStringLiteral("btnEliminar"), QStringLiteral("Eliminar"), [] {});
    }
    int agregados = 0;
};

// Names of the widgets the Tab key visits from the first one, once round.
QStringList cadenaTab(QWidget* ventana)
{
    QStringList visitados;
    QWidget* primero = QApplication::focusWidget();
    QWidget* w = primero;
    do {
        if (!w) return visitados << QStringLiteral("(sin foco)");
        const QString n = w->objectName().isEmpty() ? interfaz(w)->text(QAccessible::Name) : w->objectName();
        visitados << n;
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
    } while (w != primero && visitados.size() < 20 && w && w->window() == ventana);
    return visitados;
}

// Controls a keyboard user must be able to reach with Tab that cannot:
// buttons, editable boxes, pickers and lists, shown and enabled.
QStringList fueraDelTeclado(QWidget* ventana)
{
    QStringList fuera;
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(ventana) || !w->isEnabled()) continue;
        const auto* caja = qobject_cast<QLineEdit*>(w);
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                             (caja && !caja->isReadOnly());
        // Parts of a picker, a combo or a grid (its headers) are reached through it.
        QWidget* padre = w->parentWidget();
        if (!control || qobject_cast<QAbstractSpinBox*>(padre) || qobject_cast<QComboBox*>(padre) ||
            qobject_cast<QAbstractItemView*>(padre))
            continue;
        if (!(w->focusPolicy() & Qt::TabFocus))
            fuera << (w->objectName().isEmpty() ? interfaz(w)->text(QAccessible::Name) : w->objectName()) +
                         QLatin1Char('/') + QLatin1String(w->metaObject()->className());
    }
    return fuera;
}

// What keeps a dialog from a screen-reader or keyboard user: captioned
// "Tavix..." with no banner to tell it apart, an accessible description
// other than the banner's title, controls out of the Tab chain. (The turn
// editor has no banner but a caption of its own.)
QStringList revisarDialogo(QDialog* d)
{
    QStringList faltas;
    auto* banner = d->findChild<TitPanel*>(QLatin1String(kNombreBanner));
    if (!banner && d->windowTitle() == QLatin1String("Tavix...")) faltas << QStringLiteral("sin banner");
    else if (banner && interfaz(d)->text(QAccessible::Description) != banner->Caption().trimmed())
        faltas << QStringLiteral("descripción \"%1\"").arg(interfaz(d)->text(QAccessible::Description));
    const QStringList fuera = fueraDelTeclado(d);
    if (!fuera.isEmpty()) faltas << QStringLiteral("fuera del tabulador ") + fuera.join(u',');
    return faltas;
}

// Controls a screen reader would announce as a bare role ("texto", "botón"):
// every input control and every control that takes the focus, shown in the
// window, without an accessible name. A read-only box that is announced as
// editable counts too.
QStringList sinNombre(QWidget* ventana)
{
    QStringList faltas;
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(ventana)) continue;
        const bool entrada = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QLineEdit*>(w);
        // A container that hands its focus on (a tab widget to its tabs) is not what is announced.
        if ((!entrada && w->focusPolicy() == Qt::NoFocus) || w->focusProxy()) continue;
        // Parts of a picker, a combo or a grid are announced through it.
        QWidget* padre = w->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(padre) || qobject_cast<QComboBox*>(padre) ||
            qobject_cast<QAbstractItemView*>(padre) ||
            (padre && qobject_cast<QAbstractItemView*>(padre->parentWidget())))
            continue;
        QAccessibleInterface* i = interfaz(w);
        const QString quien = (w->objectName().isEmpty() ? QStringLiteral("?") : w->objectName()) + QLatin1Char('/') +
                              QLatin1String(w->metaObject()->className());
        if (i->text(QAccessible::Name).trimmed().isEmpty()) faltas << quien + QStringLiteral(" sin nombre");
        if (auto* e = qobject_cast<QLineEdit*>(w);
            e && e->isReadOnly() && (i->state().editable || !i->state().readOnly))
            faltas << quien + QStringLiteral(" editable");
    }
    return faltas;
}

// Opens every dialog the terminal's menu opens and, recursively, every
// dialog those open, through the modal seam: each one is checked with
// SinNombre, and each class once has every command pressed that does not
// close it. Questions are answered "No" (the message script's default), so
// nothing is deleted. Dialogs shown with a loop of their own (not through
// the seam) are checked by a timer and closed.
class Barrido {
public:
    Barrido()
    {
        dialogos_.siempre([this](QDialog& d) { revisar(d); });
        vigia_.setInterval(20);
        QObject::connect(&vigia_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || propios_.contains(d)) return;
            propios_.insert(d);
            revisar(*d);
            d->reject();
        });
        vigia_.start();
    }

    QStringList faltas;
    QStringList vistos; // classes, in the order they opened

    void revisar(QDialog& d)
    {
        propios_.insert(&d);
        d.show();
        const QString clase = QLatin1String(d.metaObject()->className());
        if (!vistos.contains(clase)) vistos << clase;
        for (const QString& f : sinNombre(&d)) faltas << clase + QStringLiteral(": ") + f;
        if (explorados_.contains(clase) || profundidad_ > 6) return;
        explorados_.insert(clase);
        // Commands on "the ticked employees" or the current row need one.
        for (QTreeWidget* lista : d.findChildren<QTreeWidget*>()) {
            if (lista->topLevelItemCount() == 0) continue;
            QTreeWidgetItem* fila = lista->topLevelItem(0);
            if (fila->flags() & Qt::ItemIsUserCheckable) fila->setCheckState(0, Qt::Checked);
            lista->setCurrentItem(fila);
        }
        ++profundidad_;
        for (QObject* c : comandos(d)) {
            if (!d.isVisible()) break;
            if (auto* a = qobject_cast<QAction*>(c)) {
                if (a->isEnabled()) a->trigger();
            } else if (auto* caja = qobject_cast<CajaTurno*>(c)) {
                if (caja->isEnabled() && caja->isVisible()) QTest::mouseClick(caja, Qt::LeftButton);
            } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                if (b->isEnabled() && b->isVisibleTo(&d)) b->click();
            }
        }
        --profundidad_;
    }

private:
    // What may open another dialog: the toolbar commands, the push buttons
    // but those that close or confirm, and the first turn box of each kind.
    static QList<QObject*> comandos(QDialog& d)
    {
        static const QStringList cierran = {"btnAceptar", "btnCancelar", "btnCerrar",   "btnClose",
                                            "btnOk",      "btnCancel",   "btnImprimir", "btnExportar"};
        QList<QObject*> r;
        for (QAction* a : d.findChildren<QAction*>())
            if (!a->objectName().isEmpty() && !cierran.contains(a->objectName()) && !a->menu()) r << a;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (!cierran.contains(b->objectName())) r << b;
        if (auto* c = d.findChild<CajaTurno*>(QStringLiteral("txtTurno1"))) r << c;
        return r;
    }

    DialogosGuion dialogos_;
    QTimer vigia_;
    QSet<QDialog*> propios_;
    QSet<QString> explorados_;
    int profundidad_ = 0;
};

} // namespace prueba

using namespace prueba;

class TstAccesibilidad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { eventos.clear(); }

    void etiquetaEsTextoConNombre_data();
    void etiquetaEsTextoConNombre();
    void etiquetaAnunciaSusCambios();
    void panelYBanner();
    void dialogosSeDistinguenPorSuBanner();
    void botonRolEstadoYPulsar();
    void botonDeshabilitadoNoSePulsa();
    void grillaEsUnaTabla();
    void listaSeUsaConTeclado();
    void asignarHorariosSeUsaConTeclado();
    void dialogosDelMenu();
    void dialogosAbiertosDesdeOtros();
    void todoDialogoNombraSusControles();
    void terminalSeUsaPorElBus();
};

void TstAccesibilidad::initTestCase()
{
    // As when a screen reader listens, but the events come here (Qt's own
    // accessibility tests switch it on the same way).
    QAccessible::installUpdateHandler(registrar);
    QPlatformAccessibility* plataforma = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(plataforma);
    plataforma->setActive(true);
    QVERIFY2(QAccessible::isActive(), "accessibility could not be switched on");
}

void TstAccesibilidad::etiquetaEsTextoConNombre_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("atajos");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("blanks trimmed") << " ULTIMO EVENTO: " << false << "ULTIMO EVENTO:";
    QTest::newRow("accelerator dropped") << "&Nombre" << true << "Nombre";
    QTest::newRow("double ampersand") << "A && B" << true << "A & B";
    QTest::newRow("literal ampersand") << "A & B" << false << "A & B";
    QTest::newRow("empty") << "" << true << "";
}

void TstAccesibilidad::etiquetaEsTextoConNombre()
{
    QFETCH(QString, caption);
    QFETCH(bool, atajos);
    QFETCH(QString, nombre);
    TitLabel l;
    l.setShowAccelChar(atajos);
    l.setCaption(caption);
    QAccessibleInterface* i = interfaz(&l);
    QCOMPARE(i->role(), QAccessible::StaticText);
    QCOMPARE(i->text(QAccessible::Name), nombre);
    QVERIFY(i->textInterface());
    QCOMPARE(i->textInterface()->text(0, -1), nombre);
    QCOMPARE(i->textInterface()->characterCount(), nombre.size());
    QVERIFY(!i->state().disabled);
    l.setEnabled(false);
    QVERIFY(i->state().disabled);
    // A name given by hand wins over the caption.
    l.setAccessibleName(QStringLiteral("Hora"));
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Hora"));
}

void TstAccesibilidad::etiquetaAnunciaSusCambios()
{
    TitLabel l(QStringLiteral("8:00 am"));
    eventos.clear();
    l.setCaption(QStringLiteral("8:01 am"));
    const auto textos = de(&l, QAccessible::TextUpdated);
    QCOMPARE(textos.size(), 1);
    QCOMPARE(textos[0].quitado, QStringLiteral("8:00 am"));
    QCOMPARE(textos[0].puesto, QStringLiteral("8:01 am"));
    QCOMPARE(de(&l, QAccessible::NameChanged).size(), 1);

    // The clock sets its caption every second: an unchanged text is no news.
    eventos.clear();
    l.setCaption(QStringLiteral("8:01 am"));
    QVERIFY(eventos.isEmpty());
}

void TstAccesibilidad::panelYBanner()
{
    QDialog d;
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(new QLineEdit(&d));
    TitPanel* banner = crearBanner(&d, QStringLiteral(" Feriados"));
    QAccessibleInterface* i = interfaz(banner);
    QCOMPARE(i->role(), QAccessible::Heading);
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Feriados"));
    QCOMPARE(d.accessibleDescription(), QStringLiteral("Feriados"));
    // The banner is a child of the dialog's accessible tree.
    QCOMPARE(i->parent()->object(), &d);
    eventos.clear();
    banner->setCaption(QStringLiteral(" Feriados 2024"));
    QCOMPARE(interfaz(&d)->text(QAccessible::Description), QStringLiteral("Feriados 2024"));
    QCOMPARE(de(banner, QAccessible::NameChanged).size(), 1);

    // Any other panel is a pane, and says nothing about its window.
    QWidget w;
    TitPanel p(&w);
    p.setCaption(QStringLiteral("Datos"));
    QCOMPARE(interfaz(&p)->role(), QAccessible::Pane);
    QCOMPARE(interfaz(&p)->text(QAccessible::Name), QStringLiteral("Datos"));
    QVERIFY(w.accessibleDescription().isEmpty());
    p.setEnabled(false);
    QVERIFY(interfaz(&p)->state().disabled);
    // Named as a banner after a tool already asked: a heading from then on.
    p.setObjectName(QLatin1String(kNombreBanner));
    QCOMPARE(interfaz(&p)->role(), QAccessible::Heading);
}

void TstAccesibilidad::dialogosSeDistinguenPorSuBanner()
{
    DialogoTavix a(nullptr, QStringLiteral(" Empleados"));
    DialogoTavix b(nullptr, QStringLiteral("Usuarios"));
    QCOMPARE(interfaz(&a)->text(QAccessible::Name), interfaz(&b)->text(QAccessible::Name));
    QCOMPARE(interfaz(&a)->text(QAccessible::Description), QStringLiteral("Empleados"));
    QCOMPARE(interfaz(&b)->text(QAccessible::Description), QStringLiteral("Usuarios"));
}

void TstAccesibilidad::botonRolEstadoYPulsar()
{
    QWidget w;
    auto* b = new TBitmapButton(&w);
    b->setGeometry(10, 10, 80, 40);
    b->setCaption(QStringLiteral("7"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAccessibleInterface* i = interfaz(b);
    QCOMPARE(i->role(), QAccessible::Button);
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("7"));
    QVERIFY(i->actionInterface());
    QVERIFY(i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // The mouse held down shows as "pressed", and the change is announced.
    QVERIFY(!i->state().pressed);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 20));
    QVERIFY(i->state().pressed);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 20));
    QVERIFY(!i->state().pressed);
    QCOMPARE(de(b, QAccessible::StateChanged).size(), 2);

    // The press action is a click: one clicked, the faces back to normal.
    QSignalSpy clics(b, &TBitmapButton::clicked);
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clics.size(), 1);
    QVERIFY(!b->presionado());
    QVERIFY(!b->ratonEncima());

    eventos.clear();
    b->setCaption(QStringLiteral("MARCAR PIN"));
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("MARCAR PIN"));
    QCOMPARE(de(b, QAccessible::NameChanged).size(), 1);
}

void TstAccesibilidad::botonDeshabilitadoNoSePulsa()
{
    TBitmapButton b;
    b.setCaption(QStringLiteral("1"));
    b.setEnabled(false);
    QAccessibleInterface* i = interfaz(&b);
    QVERIFY(i->state().disabled);
    QVERIFY(!i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clics(&b, &TBitmapButton::clicked);
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clics.size(), 0);
}

void TstAccesibilidad::grillaEsUnaTabla()
{
    BasePrueba base;
    empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("11"));
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados ORDER BY apellidos"));
    GrillaQuery g(q, {{QStringLiteral("apellidos"), QStringLiteral("Apellidos"), 120},
                      {QStringLiteral("codigo"), QStringLiteral("Código"), 60}});
    q.abrir();
    g.recargar();
    QAccessibleInterface* i = interfaz(&g);
    QCOMPARE(i->role(), QAccessible::Table);
    QAccessibleTableInterface* t = i->tableInterface();
    QVERIFY(t);
    QCOMPARE(t->rowCount(), 1);
    QCOMPARE(t->columnCount(), 2);
    QCOMPARE(t->columnDescription(1), QStringLiteral("Código"));
    QCOMPARE(t->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("PEREZ"));
    QCOMPARE(t->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("P1"));
}

void TstAccesibilidad::listaSeUsaConTeclado()
{
    BasePrueba base;
    Query q(dm->db, QStringLiteral("SELECT * FROM feriados"));
    ListaPrueba l(q);
    l.show();
    QApplication::setActiveWindow(&l);
    QVERIFY(QTest::qWaitForWindowActive(&l));
    l.findChild<QWidget*>(QStringLiteral("grd"))->setFocus();
    // The toolbar's commands in their order, then the grid, and round again.
    QCOMPARE(cadenaTab(&l), QStringList({"grd", "Agregar", "Eliminar", "Cerrar"}));

    // A command reached by Tab runs with the space bar.
    QWidget* w = QApplication::focusWidget();
    while (interfaz(w)->text(QAccessible::Name) != QLatin1String("Agregar")) {
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
    }
    // A picture of the list with the focus on "Agregar", when asked.
    if (const QString r = qEnvironmentVariable("TAVIX_CAPTURA_LISTA"); !r.isEmpty()) l.grab().save(r);
    QTest::keyClick(w, Qt::Key_Space);
    QCOMPARE(l.agregados, 1);
}

void TstAccesibilidad::asignarHorariosSeUsaConTeclado()
{
    BasePrueba base;
    RelojFijo reloj(FechaHora::codificar(QDate(2024, 3, 5), QTime(8, 0, 0)));
    TfrmAsignarHorarios d(nullptr, &reloj);
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.findChild<QWidget*>(QStringLiteral("lvEmpleados"))->setFocus();
    QCOMPARE(cadenaTab(&d), QStringList({"lvEmpleados", "Asignar", "Quitar", "Horarios esp.", "Horarios", "Cerrar"}));
}

// Every dialog the terminal's menu opens: told apart by its banner's title,
// and every control of it reachable with Tab.
void TstAccesibilidad::dialogosDelMenu()
{
    BasePrueba base;
    empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("4711"));
    MensajesGuion msg; // whatever a dialog asks on opening is answered and let be
    prueba::TerminalDePrueba terminal(FechaHora::codificar(QDate(2024, 3, 5), QTime(8, 0, 0)));
    TfrmMain v(terminal.dependencias());
    v.PermisosUsuario = QStringLiteral("111111111111");
    conectarMenu(v);
    v.IniciarTerminal();

    QStringList abiertos, faltas;
    for (QAction* a : v.findChildren<QAction*>()) {
        const QString n = a->objectName();
        if (!n.startsWith(QLatin1String("smnu")) || n == QLatin1String("smnuSalir") ||
            n == QLatin1String("smnuMinimizar") || n == QLatin1String("smnuCambiarUsuario"))
            continue;
        auto sigue = std::make_shared<bool>(true);
        std::function<void(int)> mirar;
        mirar = [&, sigue](int intentos) {
            QTimer::singleShot(10, qApp, [&, sigue, intentos] {
                if (!*sigue) return;
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d) {
                    if (intentos > 0) mirar(intentos - 1);
                    return;
                }
                abiertos << n;
                for (const QString& f : revisarDialogo(d)) faltas << n + QStringLiteral(": ") + f;
                d->reject();
            });
        };
        mirar(300);
        a->trigger();
        *sigue = false;
        QTest::qWait(20);
    }
    QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QStringLiteral("; "))));
    qInfo() << "dialogs checked:" << abiertos;
    // The sweep did see dialogs (the commands still without one open nothing).
    for (const char* n : {"smnuEmpleados", "smnuUsuarios", "smnuAsignarHorarios", "smnuAcercaDe"})
        QVERIFY2(abiertos.contains(QLatin1String(n)), n);
}

// The dialogs that other dialogs open, built directly.
void TstAccesibilidad::dialogosAbiertosDesdeOtros()
{
    BasePrueba base;
    const int id =
        empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("4711"));
    MensajesGuion msg;
    const QList<std::pair<const char*, std::function<QDialog*()>>> dialogos = {
        {"TfrmAddEmpleado", [] { return new TfrmAddEmpleado; }},
        {"TfrmModEmpleado", [id] { return new TfrmModEmpleado(id); }},
        {"TfrmAddHorario", [] { return new TfrmAddHorario; }},
        {"TfrmAddHorarioEsp", [] { return new TfrmAddHorarioEsp(nullptr, QDate(2024, 3, 5)); }},
        {"TfrmAsignarHorario2", [] { return new TfrmAsignarHorario2; }},
        {"TfrmHorariosEsp", [] { return new TfrmHorariosEsp; }},
        {"TfrmModJornada", [] { return new TfrmModJornada; }},
        {"TfrmModTurno", [] { return new TfrmModTurno; }},
        {"TfrmAddUsuario", [] { return new TfrmAddUsuario; }},
        {"TfrmModUsuario", [] { return new TfrmModUsuario(QStringLiteral("admin")); }},
        {"TfrmLogin", [] { return new TfrmLogin; }},
        {"TfrmSelEmpleado", [] { return new TfrmSelEmpleado; }},
        {"TfrmSelEmpleadosReporte", [] { return new TfrmSelEmpleadosReporte; }},
        {"TfrmCambiarDesdeHasta", [] { return new TfrmCambiarDesdeHasta(QDate(2024, 3, 1), QDate(2024, 3, 5)); }},
    };
    QStringList faltas;
    for (const auto& [nombre, crear] : dialogos) {
        std::unique_ptr<QDialog> d(crear());
        d->show();
        for (const QString& f : revisarDialogo(d.get())) faltas << QLatin1String(nombre) + QStringLiteral(": ") + f;
        d->reject();
    }
    QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QStringLiteral("; "))));
}

// Every dialog the menu opens and every dialog opened from those, down to the
// turn editor: no control a screen reader would announce without a name.
void TstAccesibilidad::todoDialogoNombraSusControles()
{
    BasePrueba base;
    const int horario =
        prueba::agregar(*dm, QStringLiteral("horarios"),
                        {{QStringLiteral("nombre"), "MAÑANA"}, {"LunT1", "08:00-12:00"}}, QStringLiteral("id_horario"));
    const int id =
        empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("4711"));
    Query e(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(id));
    e.abrir();
    e.editar();
    e.asignar(QStringLiteral("id_horario"), horario);
    e.grabar();
    prueba::agregar(*dm, QStringLiteral("feriados"), {{QStringLiteral("nombre"), "Navidad"}, {"fecha", 45651.0}});
    const TDateTime lunes = FechaHora::desdeFecha(QDate(2024, 3, 4));
    prueba::agregarMarca(*dm, id, lunes + 8.0 / 24, lunes + 12.0 / 24);

    MensajesGuion msg; // every question answered "No"
    RelojFijo reloj(FechaHora::codificar(QDate(2024, 3, 5), QTime(8, 0, 0)));
    SonidosFalsos sonidos;
    CamaraFalsa camara;
    TfrmMain v(TfrmMain::Dependencias{&reloj, &sonidos, &camara});
    v.PermisosUsuario = QStringLiteral("111111111111");
    conectarMenu(v);
    v.IniciarTerminal();
    // The preferences as with Shift and Ctrl held: with "Excepciones".
    const auto teclas = std::exchange(TeclasPulsadas, [] { return Qt::ShiftModifier | Qt::ControlModifier; });

    Barrido barrido;
    for (QAction* a : v.findChildren<QAction*>()) {
        const QString n = a->objectName();
        if (n.isEmpty() || a->menu() || n == QLatin1String("smnuSalir") || n == QLatin1String("smnuMinimizar") ||
            n == QLatin1String("smnuCambiarUsuario"))
            continue;
        a->trigger();
        QTest::qWait(30); // a dialog with a loop of its own is closed by the timer
    }
    TeclasPulsadas = teclas;
    qInfo() << "dialogs checked:" << barrido.vistos;
    for (const QString& f : barrido.faltas) qInfo().noquote() << f;

    QVERIFY2(barrido.faltas.isEmpty(), qPrintable(barrido.faltas.join(QStringLiteral("\n"))));
    // The sweep reached the dialogs two levels down and more.
    for (const char* n : {"TfrmEmpleados",
                          "TfrmModEmpleado",
                          "TfrmPermisos",
                          "TfrmModHorario",
                          "TfrmModJornada",
                          "TfrmModTurno",
                          "TfrmHorariosEsp",
                          "TfrmAddHorarioEsp",
                          "TfrmAsignarHorario2",
                          "TfrmEditarTiempos",
                          "TfrmAddMarca",
                          "TfrmBorrarIntervalo",
                          "TfrmMarcarEntrada",
                          "TfrmAddUsuario",
                          "TfrmModUsuario",
                          "TfrmPreferencias",
                          "TfrmExcepciones",
                          "TfrmCambiarDesdeHasta",
                          "TfrmSelEmpleadosReporte",
                          "TfrmListarReporteEmpleados",
                          "TfrmSelEmpleado",
                          "TfrmReporteEmpleado",
                          "TfrmReporteEmpleadoDia",
                          "TfrmRepEmpMarcasDiaFoto",
                          "TfrmListadoEstadoEmpleados",
                          "TfrmListadoUEventoEmpleadoDias"})
        QVERIFY2(barrido.vistos.contains(QLatin1String(n)), n);
}

// The road of a mark without mouse or keyboard: the keypad keys and
// btnMarcar pressed through their accessible actions, the answer read from
// the message label.
void TstAccesibilidad::terminalSeUsaPorElBus()
{
    BasePrueba base;
    const int id =
        empleado(QStringLiteral("PEREZ"), QStringLiteral("ANA"), QStringLiteral("P1"), QStringLiteral("4711"));
    prueba::TerminalDePrueba terminal(FechaHora::codificar(QDate(2024, 3, 5), QTime(8, 0, 0)));
    TfrmMain v(terminal.dependencias());
    v.IniciarTerminal();

    auto pulsar = [&](const char* nombre) {
        auto* b = v.findChild<TBitmapButton*>(QString::fromLatin1(nombre));
        QVERIFY2(b, nombre);
        interfaz(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    for (const char* tecla : {"btn4", "btn7", "btn1", "btn1"}) pulsar(tecla);
    QCOMPARE(v.findChild<QLabel*>("lblPin")->text().size(), 4);
    eventos.clear();
    pulsar("btnMarcar");

    auto* mensaje = v.findChild<QLabel*>("lblPin1");
    QCOMPARE(interfaz(mensaje)->text(QAccessible::Name), QStringLiteral("MARCO ENTRADA"));
    QCOMPARE(de(mensaje, QAccessible::NameChanged).size(), 1);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE uevento = 1 AND id_emp = %1").arg(id)), 1);

    // The blink does not repeat the message to the reader.
    eventos.clear();
    for (int k = 0; k < 4; ++k) v.tmrErrorTimer();
    QVERIFY(de(mensaje, QAccessible::NameChanged).isEmpty());
    QCOMPARE(interfaz(mensaje)->text(QAccessible::Name), QStringLiteral("MARCO ENTRADA"));

    // The last event tells its new text.
    auto* ue = v.findChild<TitLabel*>("lblUE");
    QVERIFY(ue->Caption().startsWith(QStringLiteral("ENTRADA - ")));
    QCOMPARE(interfaz(ue)->text(QAccessible::Name), ue->Caption());

    QCOMPARE(interfaz(v.findChild<QLabel*>("imgFotoEmp"))->text(QAccessible::Name),
             QStringLiteral("Foto del empleado"));
    QCOMPARE(interfaz(v.findChild<QLabel*>("imgLogotipo"))->text(QAccessible::Name), QStringLiteral("Logotipo"));
}

QTEST_MAIN(TstAccesibilidad)
#include "tst_accesibilidad.moc"
