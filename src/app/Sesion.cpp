/*
 * Sets the terminal's session hooks as lambdas that take the window and read its current user and
 * rights string at each call, so a new login changes what they decide.
 */
#include "app/Sesion.h"

#include "terminal/TfrmMain.h"

void conectarSesion(TfrmMain& ventana, const MostrarLoginFn& mostrar)
{
    ventana.PedirLogin = [mostrar](TfrmMain& v) {
        return ::PedirLogin(&v, v.UsuarioActual, v.PermisosUsuario, mostrar);
    };
    ventana.AplicarPermisos = [](TfrmMain& v) { ::AplicarPermisos(v.PermisosUsuario, accionesConPermiso(&v)); };
    ventana.ReglaCierre = [](TfrmMain& v) { return ::reglaCierre(&v, v.ConfirmarSalida, v.PermisosUsuario); };
    ventana.PermiteMinimizar = [](TfrmMain& v) { return puedeMinimizar(v.PermisosUsuario); };
    TfrmMain* v = &ventana;
    vigilarMinimizar(v, [v] { return puedeMinimizar(v->PermisosUsuario); });
}
