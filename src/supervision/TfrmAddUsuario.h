#pragma once
// Adds a user: a new row of qryUsuarios, pending until "Aceptar" saves it.
// Every right starts ticked.
#include "supervision/FichaUsuario.h"

class TfrmAddUsuario : public FichaUsuario {
    Q_OBJECT
public:
    explicit TfrmAddUsuario(QWidget* padre = nullptr);

protected:
    QList<Validacion> Validaciones() override;
    void Guardar() override;
    void Descartar() override;
    void Restaurar() override;
};
