#pragma once
// Picks the schedule to give the ticked employees: the schedule list with
// the week of the current one. The chosen schedule is the current row of
// dm->qryHorarios when it closes accepted. It can be resized.
//
//     dm->qryHorarios.abrir();
//     TfrmAsignarHorario2 f(this);
//     ejecutarModal(f);
//     if (f.Aceptado) id = dm->qryHorarios.entero("id_horario");
#include "formularios/DialogoTavix.h"

class VistaHorarios;

class TfrmAsignarHorario2 : public DialogoTavix {
    Q_OBJECT
public:
    explicit TfrmAsignarHorario2(QWidget* padre = nullptr);

    bool Aceptado = false;
    VistaHorarios* vista;
};
