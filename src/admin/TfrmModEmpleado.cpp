#include "admin/TfrmModEmpleado.h"

TfrmModEmpleado::TfrmModEmpleado(const QVariant& idEmp, QWidget* padre)
    : FichaEmpleado(padre, QStringLiteral(" Modificar empleado"), Modo::Modificar,
                    QStringLiteral("¿Desea modificar al empleado?"))
{
    CargarRegistro(idEmp);
    PinInicial = Inicial(QStringLiteral("pin"));
    CodigoInicial = Inicial(QStringLiteral("codigo"));
}
