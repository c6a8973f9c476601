#pragma once
// Modifies the employee with that id_emp, read once when the dialog opens.
#include "admin/FichaEmpleado.h"

class TfrmModEmpleado : public FichaEmpleado {
    Q_OBJECT
public:
    explicit TfrmModEmpleado(const QVariant& idEmp, QWidget* padre = nullptr);

    // PIN and code as they were on opening, in upper case.
    QString PinInicial;
    QString CodigoInicial;
};
