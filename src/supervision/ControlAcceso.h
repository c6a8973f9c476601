#pragma once
// Who is logged in at the terminal, and what that user's rights string lets
// them do there: which menu items are enabled, whether the window may be
// minimized and whether it may be closed.
//
// The terminal window owns one of these and calls it at four places:
//     start-up (deferred):  if (!acceso.IniciarSesion(this, AccionesConPermiso(this))) return;
//     "Cambiar usuario":    acceso.CambiarUsuario(this, AccionesConPermiso(this));
//     "Minimizar":          acceso.Minimizar(this);
//     closing:              e->setAccepted(acceso.PuedeCerrar(this));
// and once, after building the window, acceso.VigilarMinimizar(this) so the
// title bar's minimize button obeys the same right as the menu item.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class TfrmLogin;

// Object names of the thirteen menu items the rights string guards, in its
// order: positions 1 to 10 one item each, position 11 two items ("Minimizar"
// and "Salir"), position 12 the whole "Ayuda" menu.
inline constexpr int kAccionesConPermiso = 13;
extern const char* const kNombresAccionesConPermiso[kAccionesConPermiso];

// Position of the rights string (1-based) that guards item `indice` (0-based)
// of that list.
int PosicionDeAccion(int indice);

// The thirteen items found by object name in the window, in that order; a
// menu (QMenu "mnuAyuda") stands for its own menu action. Missing items are
// null.
QList<QAction*> AccionesConPermiso(QWidget* ventana);

// The close rule. Closes without a question when `confirmarSalida` is false
// or the rights string is 10 characters or fewer; asks "¿Desea salir del
// sistema?" when position 11 is "1"; refuses silently otherwise.
bool ReglaCierre(QWidget* padre, bool confirmarSalida, const QString& permisos);

class ControlAcceso : public QObject {
    Q_OBJECT
public:
    explicit ControlAcceso(QObject* parent = nullptr);

    // The logged-in user's name and rights string (padded with twelve "0"
    // once applied; empty before the first login and after a failed change).
    QString UsuarioActual;
    QString PermisosUsuario;
    // The start-up login has not run yet.
    bool LoginPendiente = true;
    // Closing goes through the close rule; false once the start-up login failed.
    bool ConfirmarSalida = true;

    // Shows the login dialog and returns its result (QDialog::Accepted or
    // Rejected). Unset, it runs the dialog modally; tests set it to type into
    // the dialog instead.
    std::function<int(TfrmLogin&)> MostrarLogin;

    // Shows the login dialog; afterwards UsuarioActual holds the typed name
    // and PermisosUsuario the dialog's rights string ("" unless a user
    // logged in). True when a user logged in.
    bool PedirLogin(QWidget* padre);

    // Pads PermisosUsuario with twelve "0", disables the thirteen items, then
    // enables each one whose position reads "1". Null items are skipped.
    void AplicarPermisos(const QList<QAction*>& acciones);

    // The start-up login, run once when the terminal is first on the screen.
    // On success the rights are applied and the result is true. When the
    // dialog is cancelled no exit question is due: ConfirmarSalida becomes
    // false, the window is closed and the result is false (the caller stops
    // its start-up there).
    bool IniciarSesion(QWidget* ventana, const QList<QAction*>& acciones);

    // "Cambiar usuario": a successful login applies the new rights; a
    // cancelled one leaves the menu as it was, with PermisosUsuario empty.
    bool CambiarUsuario(QWidget* padre, const QList<QAction*>& acciones);

    // Position 11 of the kept rights string is "1".
    bool PuedeMinimizar() const;
    // "Minimizar": minimizes the window only when allowed.
    void Minimizar(QWidget* ventana);
    // Undoes any minimizing of the window (title bar, keys) while not allowed.
    void VigilarMinimizar(QWidget* ventana);

    // The close rule with this terminal's state; an error inside the rule
    // lets the window close.
    bool PuedeCerrar(QWidget* padre);

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
};
