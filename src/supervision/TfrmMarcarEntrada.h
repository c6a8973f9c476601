#pragma once
// The manual entry of the time mark editor: any date, hour and minute.
//
//     TfrmMarcarEntrada f(this, "ANA PEREZ", hoy);
//     ejecutarModal(f);
//     if (f.Aceptado) terminal.RegistrarMarca(true, idEmp, f.instante(), f.instante());
#include "supervision/FichaMarcaManual.h"

class TfrmMarcarEntrada : public FichaMarcaManual {
    Q_OBJECT
public:
    // `nombre`: the employee's names, a blank, the surnames.
    TfrmMarcarEntrada(QWidget* padre, const QString& nombre, const QDate& hoy)
        : FichaMarcaManual(padre, QStringLiteral("frmMarcarEntrada"), QStringLiteral("EMPLEADO"), nombre,
                           {QStringLiteral("Ingresa la fecha y hora de ENTRADA.")}, hoy)
    {
        setObjectName(QStringLiteral("frmMarcarEntrada"));
    }
};
