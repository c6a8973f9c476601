#pragma once
// A special schedule for one employee: a range of days ("Desde:" to
// "Hasta:", one day allowed) and the schedule that applies, picked from the
// schedule list with its week shown.
//
//     dm->qryHorarios.abrir();
//     TfrmAddHorarioEsp f(this, hoy);
//     ejecutarModal(f);
//     if (f.Aceptado) { f.dtpDesde->date(); f.dtpHasta->date(); dm->qryHorarios.entero("id_horario"); }
#include "formularios/DialogoTavix.h"

#include <QDate>

class QDateEdit;
class VistaHorarios;

class TfrmAddHorarioEsp : public DialogoTavix {
    Q_OBJECT
public:
    // Both dates start on `hoy`.
    TfrmAddHorarioEsp(QWidget* padre, const QDate& hoy);

    bool Aceptado = false;
    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    VistaHorarios* vista;

public slots:
    void btnAceptarClick();
};
