/*
 * Loads one employee record into the shared employee form in modify mode and keeps its PIN and
 * code as first read.
 */
#include "admin/TfrmModEmpleado.h"

TfrmModEmpleado::TfrmModEmpleado(const QVariant& idEmp, QWidget* padre)
    : FichaEmpleado(padre, QStringLiteral(" Modificar empleado"), Modo::Modificar,
                    QStringLiteral("¿Desea modificar al empleado?"))
{
    cargarRegistro(idEmp);
    PinInicial = inicial(QStringLiteral("pin"));
    CodigoInicial = inicial(QStringLiteral("codigo"));
}
