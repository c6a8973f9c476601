#pragma once
// The permissions of one employee: days on which the employee is excused,
// each with a reason; at most one per day.
//
//     CalendarioEmpleado::abrir<TfrmPermisos>(lista, idEmp, "\"PEREZ ANA\"");
#include "admin/CalendarioEmpleado.h"

class TfrmPermisos : public CalendarioEmpleado {
    Q_OBJECT
public:
    explicit TfrmPermisos(QWidget* padre = nullptr);
};
