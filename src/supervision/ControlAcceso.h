#pragma once
// Login and rights at the terminal: asking who is there, applying that
// user's rights string to the menu, and the two things the string also
// guards, minimizing and closing the window. The terminal keeps the user's
// name and rights string itself; these routines read and fill them.
//
// The terminal window (TfrmMain, whose hooks have the same names) wires them:
//     PedirLogin = [](TfrmMain& v) { return ::PedirLogin(&v, v.UsuarioActual, v.PermisosUsuario); };
//     AplicarPermisos = [](TfrmMain& v) { ::AplicarPermisos(v.PermisosUsuario, accionesConPermiso(&v)); };
//     ReglaCierre = [](TfrmMain& v) { return ::reglaCierre(&v, v.ConfirmarSalida, v.PermisosUsuario); };
//     PermiteMinimizar = [](TfrmMain& v) { return puedeMinimizar(v.PermisosUsuario); };
//     vigilarMinimizar(this, [this] { return puedeMinimizar(PermisosUsuario); });
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class TfrmLogin;

// Object names of the fourteen menu items the rights string guards, in its
// order: positions 1 to 10 one item each, position 11 two items ("Minimizar"
// and "Salir"), position 12 the whole "Ayuda" menu; last, the pack of the
// time record, under position 9 with the other several-employee report.
inline constexpr int kAccionesConPermiso = 14;
extern const char* const kNombresAccionesConPermiso[kAccionesConPermiso];

// Position of the rights string (1-based) that guards item `indice` (0-based)
// of that list.
int posicionDeAccion(int indice);

// The fourteen items found by object name in the window, in that order; a
// menu (QMenu "mnuAyuda") stands for its own menu action. Missing items are
// null.
QList<QAction*> accionesConPermiso(QWidget* ventana);

// Shows the login dialog; returns its result (QDialog::Accepted or Rejected).
using MostrarLoginFn = std::function<int(TfrmLogin&)>;

// Shows the login dialog (modally through EjecutarModal, or through `mostrar`
// when given: tests type into the dialog there). Afterwards `usuario` holds the name typed and
// `permisos` the rights string of the user who logged in, "" when nobody
// did. True when a user logged in.
bool PedirLogin(QWidget* padre, QString& usuario, QString& permisos, const MostrarLoginFn& mostrar = {});

// Appends twelve "0" to `permisos` (so a short string reads "not allowed"
// past its end), disables the fourteen items, then enables each one whose
// position reads "1". Null items are skipped.
void AplicarPermisos(QString& permisos, const QList<QAction*>& acciones);

// Position 11 reads "1": the window may be minimized (and closed, after asking).
bool puedeMinimizar(const QString& permisos);

// The close rule. Closes without a question when `confirmarSalida` is false
// (the start-up login failed) or the rights string is 10 characters or
// fewer; asks "¿Desea salir del sistema?" when position 11 is "1"; refuses
// silently otherwise.
bool reglaCierre(QWidget* padre, bool confirmarSalida, const QString& permisos);

// From now on, minimizing the window by any means (title bar, keys, the
// window manager) is undone while `permitido` says no.
void vigilarMinimizar(QWidget* ventana, std::function<bool()> permitido);
