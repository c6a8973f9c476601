#pragma once
// The manual exit of the time mark editor: shows the open entry and accepts
// only a moment after it.
//
//     TfrmMarcarSalida f(this, "ANA PEREZ", entradaAbierta, hoy);
//     ejecutarModal(f);
//     if (f.Aceptado) terminal.RegistrarMarca(false, idEmp, f.instante(), f.instante());
#include "supervision/FichaMarcaManual.h"

class TfrmMarcarSalida : public FichaMarcaManual {
    Q_OBJECT
public:
    TfrmMarcarSalida(QWidget* padre, const QString& nombre, TDateTime entrada, const QDate& hoy);

    TDateTime entrada() const { return entrada_; }

protected:
    bool comprobar() override;

private:
    TDateTime entrada_;
};
