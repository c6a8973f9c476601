/*
 * Ties the main window's menu actions to the permission string that the login dialog returns.
 * accionesConPermiso finds the actions by object name in table order, posicionDeAccion maps each
 * list index to a position in the permission string, and AplicarPermisos enables only the allowed
 * ones. reglaCierre and the GuardiaMinimizar filter, installed by vigilarMinimizar, apply the
 * minimize-and-exit permission to closing and minimizing.
 */
#include "supervision/ControlAcceso.h"

#include "controls/Mensajes.h"
#include "formularios/Modal.h"
#include "supervision/Permisos.h"
#include "supervision/TfrmLogin.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindowStateChangeEvent>

// The order here gives the list indices that posicionDeAccion maps. An item added or moved must
// keep that mapping in step.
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
    "smnuRegistroJornada",       // 9
};

// Index 0 gives 1, index 11 ("Salir") gives 11, index 12 gives 12, and index 13 gives 9.
int posicionDeAccion(int indice)
{
    // Items 0..10 are positions 1..11; "Salir" shares 11 with "Minimizar";
    // the pack of the time record shares 9 with the several-employee totals.
    if (indice == 13) return 9;
    return indice <= 10 ? indice + 1 : indice;
}

QList<QAction*> accionesConPermiso(QWidget* ventana)
{
    QList<QAction*> r;
    for (const char* nombre : kNombresAccionesConPermiso) {
        const QString n = QLatin1String(nombre);
        // A name may belong to a whole QMenu, and its menu action is used instead. A name not
        // found stays null, so the indices keep their positions.
        QAction* a = ventana ? ventana->findChild<QAction*>(n) : nullptr;
        if (!a && ventana)
            if (QMenu* m = ventana->findChild<QMenu*>(n)) a = m->menuAction();
        r.append(a);
    }
    return r;
}

bool PedirLogin(QWidget* padre, QString& usuario, QString& permisos, const MostrarLoginFn& mostrar)
{
    TfrmLogin dlg(padre);
    // mostrar can replace modal execution. usuario is filled even on cancel, but permisos is then
    // left empty.
    const bool ok = (mostrar ? mostrar(dlg) : ejecutarModal(dlg)) == QDialog::Accepted;
    usuario = dlg.usuario();
    permisos = ok ? dlg.Permisos() : QString();
    return ok;
}

void AplicarPermisos(QString& permisos, const QList<QAction*>& acciones)
{
    // The caller's string grows by kTareas zeros, so positions past its original end exist and
    // read '0'.
    permisos += QString(Permisos::kTareas, QLatin1Char('0'));
    // All actions are disabled first; only the allowed ones are then enabled again, and null
    // entries are skipped.
    for (QAction* a : acciones)
        if (a) a->setEnabled(false);
    for (int i = 0; i < acciones.size(); ++i)
        if (acciones[i] && Permisos::permitido(permisos, posicionDeAccion(i))) acciones[i]->setEnabled(true);
}

bool puedeMinimizar(const QString& permisos) { return Permisos::permitido(permisos, Permisos::kMinimizarYSalir); }

bool reglaCierre(QWidget* padre, bool confirmarSalida, const QString& permisos)
{
    if (!confirmarSalida) return true;
    // Closing goes ahead without asking when confirmation is off or the string has at most 10
    // characters. Otherwise it needs the minimize-and-exit permission and a yes.
    if (permisos.size() <= 10) return true;
    if (Permisos::permitido(permisos, Permisos::kMinimizarYSalir))
        return preguntarSiNo(padre, QStringLiteral("¿Desea salir del sistema?"), QStringLiteral("Salir"));
    return false;
}

namespace {

class GuardiaMinimizar : public QObject {
public:
    GuardiaMinimizar(QWidget* ventana, std::function<bool()> permitido)
        : QObject(ventana), permitido_(std::move(permitido))
    {
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override
    {
        // Returns false on every path, so the state change always reaches the window as well.
        if (e->type() != QEvent::WindowStateChange || objeto != parent()) return false;
        auto* w = static_cast<QWidget*>(objeto);
        if (!w->isMinimized() || permitido_()) return false;
        // Put the window back as it was once Qt has finished the change, and
        // only if by then it still applies.
        const Qt::WindowStates antes = static_cast<QWindowStateChangeEvent*>(e)->oldState() & ~Qt::WindowMinimized;
        QPointer<QWidget> p(w);
        QMetaObject::invokeMethod(
            this,
            [this, p, antes] {
                if (p && p->isMinimized() && !permitido_()) p->setWindowState(antes);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<bool()> permitido_;
};

} // namespace

void vigilarMinimizar(QWidget* ventana, std::function<bool()> permitido)
{
    if (!ventana) return;
    // The filter's parent is the window, so it is deleted with the window; a null window is
    // ignored.
    ventana->installEventFilter(new GuardiaMinimizar(ventana, std::move(permitido)));
}
