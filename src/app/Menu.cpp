#include "app/Menu.h"

// Before the dialogs: DialogoLista.h uses Query without including it.
#include "data/Query.h"

#include "admin/TfrmAsignarHorarios.h"
#include "admin/TfrmEmpleados.h"
#include "admin/TfrmHorarios.h"
#include "formularios/Modal.h"
#include "listados/TfrmSelEmpleado.h"
#include "listados/TfrmSelEmpleadosReporte.h"
#include "supervision/TfrmEditarTiempos.h"
#include "supervision/TfrmUsuarios.h"
#include "terminal/TfrmMain.h"

#include <QAction>

void smnuEmpleadosClick(TfrmMain& ventana)
{
    // The list reloads the terminal's cache when it closes.
    TfrmEmpleados::Abrir(&ventana, ventana);
}

void smnuUsuariosClick(TfrmMain& ventana) { TfrmUsuarios::Abrir(&ventana, ventana.UsuarioActual); }

// Manual marks go through the terminal's recorder; the record of corrections
// names the user logged in on it.
void smnuEditarTiemposClick(TfrmMain& ventana) { TfrmEditarTiempos::Abrir(&ventana, ventana); }

void smnuHorariosClick(TfrmMain& ventana) { Abrir<TfrmHorarios>(&ventana); }

void smnuAsignarHorariosClick(TfrmMain& ventana) { Abrir<TfrmAsignarHorarios>(&ventana); }

void smnuListarVariosEmpleadosClick(TfrmMain& ventana) { TfrmSelEmpleadosReporte::Abrir(&ventana, ventana); }

void smnuListarUnEmpleadoClick(TfrmMain& ventana) { TfrmSelEmpleado::Abrir(&ventana, ventana); }

namespace {

struct Comando {
    const char* accion;
    bool requiereEmpleados; // a report: nothing to list without active employees
    void (*abrir)(TfrmMain&);
};

// Every command that opens a dialog. Those without a handler yet stay
// without one until their dialog exists.
const Comando kComandos[] = {
    {"smnuPreferencias", false, nullptr},
    {"smnuEmpleados", false, smnuEmpleadosClick},
    {"smnuHorarios", false, smnuHorariosClick},
    {"smnuFeriados", false, nullptr},
    {"smnuUsuarios", false, smnuUsuariosClick},
    {"smnuAsignarHorarios", false, smnuAsignarHorariosClick},
    {"smnuEditarTiempos", false, smnuEditarTiemposClick},
    {"smnuListarVariosEmpleados", true, smnuListarVariosEmpleadosClick},
    {"smnuListarUnEmpleado", true, smnuListarUnEmpleadoClick},
    {"smnuDetalladoEmpleado", true, nullptr},
    {"smnuMarcasEmpXDiaFoto", true, nullptr},
    {"Estadodeempleados1", true, nullptr},
    {"Ultimoeventode1empleadodevariosdas1", true, nullptr},
};

} // namespace

void ConectarMenu(TfrmMain& ventana)
{
    for (const Comando& c : kComandos) {
        QAction* a = ventana.accion(QString::fromLatin1(c.accion));
        if (!a || !c.abrir) continue;
        TfrmMain* v = &ventana;
        QObject::connect(a, &QAction::triggered, v, [v, a, c] {
            // Qt ignores a disabled item's shortcut and click; a command
            // triggered by any other road is held to the same rights.
            if (!a->isEnabled()) return;
            if (c.requiereEmpleados && v->EmpleadosActivos().isEmpty()) return;
            c.abrir(*v);
        });
    }
}
