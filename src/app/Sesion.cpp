#include "app/Sesion.h"

#include "terminal/TfrmMain.h"

void ConectarSesion(TfrmMain& ventana, const MostrarLoginFn& mostrar)
{
    ventana.PedirLogin = [mostrar](TfrmMain& v) {
        return ::PedirLogin(&v, v.UsuarioActual, v.PermisosUsuario, mostrar);
    };
    ventana.AplicarPermisos = [](TfrmMain& v) { ::AplicarPermisos(v.PermisosUsuario, AccionesConPermiso(&v)); };
    ventana.ReglaCierre = [](TfrmMain& v) { return ::ReglaCierre(&v, v.ConfirmarSalida, v.PermisosUsuario); };
    ventana.PermiteMinimizar = [](TfrmMain& v) { return PuedeMinimizar(v.PermisosUsuario); };
    TfrmMain* v = &ventana;
    VigilarMinimizar(v, [v] { return PuedeMinimizar(v->PermisosUsuario); });
}
