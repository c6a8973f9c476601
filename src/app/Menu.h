#pragma once
// The terminal's menu commands that open dialogs. The terminal only shows
// the menu; this is the one place that knows every dialog, so no dialog
// library is a dependency of the terminal.
//
//     TfrmMain ventana;
//     conectarMenu(ventana);   // "Empleados..." now opens TfrmEmpleados, and so on
//
// A command runs only while its menu item is enabled (the rights string of
// the logged-in user decides that), and the report commands do nothing
// while the terminal's cache of active employees is empty.
#include <Qt>
#include <functional>

class TfrmEmpleados;
class TfrmMain;

void conectarMenu(TfrmMain& ventana);

// The handlers, named after the menu items; ConectarMenu connects them.
void smnuEmpleadosClick(TfrmMain& ventana);
void smnuUsuariosClick(TfrmMain& ventana);
void smnuHorariosClick(TfrmMain& ventana);
void smnuFeriadosClick(TfrmMain& ventana);
void smnuAsignarHorariosClick(TfrmMain& ventana);
void smnuListarVariosEmpleadosClick(TfrmMain& ventana);
void smnuListarUnEmpleadoClick(TfrmMain& ventana);
void smnuRegistroJornadaClick(TfrmMain& ventana);
void smnuDetalladoEmpleadoClick(TfrmMain& ventana);
void smnuMarcasEmpXDiaFotoClick(TfrmMain& ventana);
void Estadodeempleados1Click(TfrmMain& ventana);
void Ultimoeventode1empleadodevariosdas1Click(TfrmMain& ventana);
// Opens the preferences; with Shift and Ctrl held as the command is chosen
// they offer the exception list too.
void smnuPreferenciasClick(TfrmMain& ventana);

// The keyboard modifiers held right now (tests replace it).
extern std::function<Qt::KeyboardModifiers()> TeclasPulsadas;

// "Permisos" and "Trab. fuera" of the employees list open the employee's
// permissions and days worked outside.
void conectarCalendarios(TfrmEmpleados& lista);
