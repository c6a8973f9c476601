#pragma once
// Adds one employee, inactive until "Activo para marcar." is ticked.
// The opener reads Aceptado, and valor(...) of what was saved.
#include "admin/FichaEmpleado.h"

class TfrmAddEmpleado : public FichaEmpleado {
    Q_OBJECT
public:
    explicit TfrmAddEmpleado(QWidget* padre = nullptr)
        : FichaEmpleado(padre, QStringLiteral(" Agregar empleado"), Modo::Agregar,
                        QStringLiteral("¿Desea agregar el empleado?"))
    {
    }
};
