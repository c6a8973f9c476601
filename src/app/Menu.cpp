#include "app/Menu.h"

// Before the dialogs: DialogoLista.h uses Query without including it.
#include "data/Query.h"

#include "admin/TfrmAsignarHorarios.h"
#include "admin/TfrmDiasTrabFuera.h"
#include "admin/TfrmEmpleados.h"
#include "admin/TfrmFeriados.h"
#include "admin/TfrmHorarios.h"
#include "admin/TfrmPermisos.h"
#include "formularios/Modal.h"
#include "listados/TfrmListadoEstadoEmpleados.h"
#include "listados/TfrmListadoUEventoEmpleadoDias.h"
#include "listados/TfrmRegistroJornada.h"
#include "listados/TfrmRepEmpMarcasDiaFoto.h"
#include "listados/TfrmReporteEmpleadoDia.h"
#include "listados/TfrmSelEmpleado.h"
#include "listados/TfrmSelEmpleadosReporte.h"
#include "supervision/TfrmEditarTiempos.h"
#include "supervision/TfrmPreferencias.h"
#include "supervision/TfrmUsuarios.h"
#include "terminal/TfrmMain.h"

#include <QAction>
#include <QGuiApplication>

std::function<Qt::KeyboardModifiers()> TeclasPulsadas = [] { return QGuiApplication::queryKeyboardModifiers(); };

void smnuEmpleadosClick(TfrmMain& ventana)
{
    // The list reloads the terminal's cache when it closes.
    try {
        TfrmEmpleados lista(ventana, &ventana);
        conectarCalendarios(lista);
        ejecutarModal(lista);
    } catch (const DbError& e) {
        mostrarMensajeBox(&ventana, e.mensaje(), QString(), Mensajes::Icono::Error);
    }
}

void conectarCalendarios(TfrmEmpleados& lista)
{
    TfrmEmpleados* l = &lista;
    lista.AbrirPermisos = [l](int idEmp, const QString& encabezado) {
        CalendarioEmpleado::abrir<TfrmPermisos>(l, idEmp, encabezado);
    };
    lista.AbrirTrabFuera = [l](int idEmp, const QString& encabezado) {
        CalendarioEmpleado::abrir<TfrmDiasTrabFuera>(l, idEmp, encabezado);
    };
}

void smnuUsuariosClick(TfrmMain& ventana) { TfrmUsuarios::abrir(&ventana, ventana.UsuarioActual); }

// Manual marks go through the terminal's recorder; the record of corrections
// names the user logged in on it.
void smnuEditarTiemposClick(TfrmMain& ventana) { TfrmEditarTiempos::abrir(&ventana, ventana); }

void smnuHorariosClick(TfrmMain& ventana) { abrir<TfrmHorarios>(&ventana); }

void smnuFeriadosClick(TfrmMain& ventana) { abrir<TfrmFeriados>(&ventana); }

void smnuAsignarHorariosClick(TfrmMain& ventana) { abrir<TfrmAsignarHorarios>(&ventana); }

void smnuListarVariosEmpleadosClick(TfrmMain& ventana) { TfrmSelEmpleadosReporte::abrir(&ventana, ventana); }

void smnuListarUnEmpleadoClick(TfrmMain& ventana) { TfrmSelEmpleado::abrir(&ventana, ventana); }

void smnuRegistroJornadaClick(TfrmMain& ventana) { TfrmRegistroJornada::abrir(&ventana); }

void smnuPreferenciasClick(TfrmMain& ventana)
{
    // Read as the command is chosen: by the time the dialog shows, the keys
    // may have been let go.
    const Qt::KeyboardModifiers teclas = TeclasPulsadas ? TeclasPulsadas() : Qt::NoModifier;
    const bool excepciones = (teclas & Qt::ShiftModifier) && (teclas & Qt::ControlModifier);
    abrir<TfrmPreferencias>(&ventana, static_cast<ITerminal&>(ventana), excepciones);
}

void smnuDetalladoEmpleadoClick(TfrmMain& ventana) { TfrmReporteEmpleadoDia::abrir(&ventana, ventana); }

void smnuMarcasEmpXDiaFotoClick(TfrmMain& ventana) { TfrmRepEmpMarcasDiaFoto::abrir(&ventana, ventana); }

void Estadodeempleados1Click(TfrmMain& ventana) { TfrmListadoEstadoEmpleados::abrir(&ventana, ventana); }

void Ultimoeventode1empleadodevariosdas1Click(TfrmMain& ventana)
{
    TfrmListadoUEventoEmpleadoDias::abrir(&ventana, ventana);
}

namespace {

struct Comando {
    const char* accion;
    bool requiereEmpleados; // a report: nothing to list without active employees
    void (*abrir)(TfrmMain&);
};

// Every command that opens a dialog. Those without a handler yet stay
// without one until their dialog exists.
const Comando kComandos[] = {
    {"smnuPreferencias", false, smnuPreferenciasClick},
    {"smnuEmpleados", false, smnuEmpleadosClick},
    {"smnuHorarios", false, smnuHorariosClick},
    {"smnuFeriados", false, smnuFeriadosClick},
    {"smnuUsuarios", false, smnuUsuariosClick},
    {"smnuAsignarHorarios", false, smnuAsignarHorariosClick},
    {"smnuEditarTiempos", false, smnuEditarTiemposClick},
    {"smnuListarVariosEmpleados", true, smnuListarVariosEmpleadosClick},
    {"smnuListarUnEmpleado", true, smnuListarUnEmpleadoClick},
    // Former employees' record too: it runs without active employees.
    {"smnuRegistroJornada", false, smnuRegistroJornadaClick},
    {"smnuDetalladoEmpleado", true, smnuDetalladoEmpleadoClick},
    {"smnuMarcasEmpXDiaFoto", true, smnuMarcasEmpXDiaFotoClick},
    {"Estadodeempleados1", true, Estadodeempleados1Click},
    {"Ultimoeventode1empleadodevariosdas1", true, Ultimoeventode1empleadodevariosdas1Click},
};

} // namespace

void conectarMenu(TfrmMain& ventana)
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
