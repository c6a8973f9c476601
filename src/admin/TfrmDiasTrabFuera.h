#pragma once
// The days one employee worked away from the terminal, each with a reason;
// at most one per day. Such a day is credited with its scheduled hours.
//
//     CalendarioEmpleado::abrir<TfrmDiasTrabFuera>(lista, idEmp, "\"PEREZ ANA\"");
#include "admin/CalendarioEmpleado.h"

class TfrmDiasTrabFuera : public CalendarioEmpleado {
    Q_OBJECT
public:
    explicit TfrmDiasTrabFuera(QWidget* padre = nullptr);
};
