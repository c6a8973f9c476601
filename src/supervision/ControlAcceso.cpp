#include "ControlAcceso.h"

#include "Mensajes.h"
#include "Permisos.h"
#include "TfrmLogin.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <exception>

const char* const kNombresAccionesConPermiso[kAccionesConPermiso] = {
    "smnuCambiarUsuario",        // 1
    "smnuPreferencias",          // 2
    "smnuEmpleados",             // 3
    "smnuHorarios",              // 4
    "smnuFeriados",              // 5
    "smnuUsuarios",              // 6
    "smnuAsignarHorarios",       // 7
    "smnuEditarTiempos",         // 8
    "smnuListarVariosEmpleados", // 9
    "smnuListarUnEmpleado",      // 10
    "smnuMinimizar",             // 11
    "smnuSalir",                 // 11
    "mnuAyuda",                  // 12
};

int PosicionDeAccion(int indice) {
    // Items 0..10 are positions 1..11; "Salir" shares 11 with "Minimizar".
    return indice <= 10 ? indice + 1 : indice;
}

QList<QAction*> AccionesConPermiso(QWidget* ventana) {
    QList<QAction*> r;
    for (const char* nombre : kNombresAccionesConPermiso) {
        const QString n = QLatin1String(nombre);
        QAction* a = ventana ? ventana->findChild<QAction*>(n) : nullptr;
        if (!a && ventana)
            if (QMenu* m = ventana->findChild<QMenu*>(n))
                a = m->menuAction();
        r.append(a);
    }
    return r;
}

bool ReglaCierre(QWidget* padre, bool confirmarSalida, const QString& permisos) {
    if (!confirmarSalida)
        return true;
    if (permisos.size() <= 10)
        return true;
    if (Permisos::Permitido(permisos, Permisos::kMinimizarYSalir))
        return PreguntarSiNo(padre, QStringLiteral("¿Desea salir del sistema?"), QStringLiteral("Salir"));
    return false;
}

ControlAcceso::ControlAcceso(QObject* parent) : QObject(parent) {}

bool ControlAcceso::PedirLogin(QWidget* padre) {
    TfrmLogin dlg(padre);
    const int r = MostrarLogin ? MostrarLogin(dlg) : dlg.exec();
    const bool ok = r == QDialog::Accepted;
    UsuarioActual = dlg.Usuario();
    PermisosUsuario = ok ? dlg.Permisos() : QString();
    return ok;
}

void ControlAcceso::AplicarPermisos(const QList<QAction*>& acciones) {
    PermisosUsuario += QString(Permisos::kTareas, QLatin1Char('0'));
    for (QAction* a : acciones)
        if (a)
            a->setEnabled(false);
    for (int i = 0; i < acciones.size(); ++i)
        if (acciones[i] && Permisos::Permitido(PermisosUsuario, PosicionDeAccion(i)))
            acciones[i]->setEnabled(true);
}

bool ControlAcceso::IniciarSesion(QWidget* ventana, const QList<QAction*>& acciones) {
    if (!LoginPendiente)
        return true;
    LoginPendiente = false;
    if (PedirLogin(ventana)) {
        AplicarPermisos(acciones);
        return true;
    }
    ConfirmarSalida = false;
    if (ventana)
        ventana->close();
    return false;
}

bool ControlAcceso::CambiarUsuario(QWidget* padre, const QList<QAction*>& acciones) {
    if (!PedirLogin(padre))
        return false;
    AplicarPermisos(acciones);
    return true;
}

bool ControlAcceso::PuedeMinimizar() const {
    return Permisos::Permitido(PermisosUsuario, Permisos::kMinimizarYSalir);
}

void ControlAcceso::Minimizar(QWidget* ventana) {
    if (ventana && PuedeMinimizar())
        ventana->showMinimized();
}

void ControlAcceso::VigilarMinimizar(QWidget* ventana) {
    if (ventana)
        ventana->installEventFilter(this);
}

bool ControlAcceso::PuedeCerrar(QWidget* padre) {
    try {
        return ReglaCierre(padre, ConfirmarSalida, PermisosUsuario);
    } catch (const std::exception&) {
        return true;
    }
}

bool ControlAcceso::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() == QEvent::WindowStateChange && objeto->isWidgetType()) {
        auto* w = static_cast<QWidget*>(objeto);
        if (w->isMinimized() && !PuedeMinimizar()) {
            // Put the window back as it was, once Qt has finished the change.
            const Qt::WindowStates antes =
                static_cast<QWindowStateChangeEvent*>(e)->oldState() & ~Qt::WindowMinimized;
            QPointer<QWidget> p(w);
            QPointer<ControlAcceso> yo(this);
            QMetaObject::invokeMethod(
                w,
                [p, yo, antes] {
                    // Only while it still applies: the right may have come meanwhile.
                    if (p && yo && p->isMinimized() && !yo->PuedeMinimizar())
                        p->setWindowState(antes);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(objeto, e);
}
