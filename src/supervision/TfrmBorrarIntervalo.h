#pragma once
// The range of days whose marks the time mark editor deletes: "Desde:" and
// "Hasta:", both included, one day allowed.
//
//     TfrmBorrarIntervalo f(this, hoy);
//     ejecutarModal(f);
//     if (f.Aceptado) borrar(f.dtpDesde->date(), f.dtpHasta->date());
#include "formularios/DialogoTavix.h"

#include <QDate>

class QDateEdit;

class TfrmBorrarIntervalo : public DialogoTavix {
    Q_OBJECT
public:
    // Both dates start on `hoy`.
    TfrmBorrarIntervalo(QWidget* padre, const QDate& hoy);

    bool Aceptado = false;
    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;

public slots:
    void btnAceptarClick();
};
