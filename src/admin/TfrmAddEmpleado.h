#pragma once
// Adds one employee: a new row of qryEmpleados, pending until "Aceptar".
// The opener reads Aceptado; the new row is then the query's current row.
#include "admin/FichaEmpleado.h"

class TfrmAddEmpleado : public FichaEmpleado {
    Q_OBJECT
public:
    explicit TfrmAddEmpleado(QWidget* padre = nullptr);

protected:
    QList<Validacion> Validaciones() override;
    void Guardar() override;
    void Descartar() override;
    void Restaurar() override;

private:
    void NuevoRegistro();
};
