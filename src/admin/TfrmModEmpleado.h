#pragma once
// Modifies the employee that is current in qryEmpleados; the row is in
// editing until "Aceptar" saves it or "Cancelar" drops the edits.
#include "admin/FichaEmpleado.h"

class TfrmModEmpleado : public FichaEmpleado {
    Q_OBJECT
public:
    explicit TfrmModEmpleado(QWidget* padre = nullptr);

    // PIN and code as they were on opening, in upper case.
    QString PinInicial;
    QString CodigoInicial;

protected:
    QList<Validacion> Validaciones() override;
    void Guardar() override;
    void Descartar() override;
    void Restaurar() override;

private:
    int idEmp_ = 0;
};
