#pragma once
// Adds a schedule: a name that no other schedule has and a week, every day
// of which may be empty.
//
//     TfrmAddHorario f(lista);
//     ejecutarModal(f);
//     if (f.Aceptado) f.clave();        // the new id_horario
#include "admin/FichaHorario.h"

class TfrmAddHorario : public FichaHorario {
    Q_OBJECT
public:
    explicit TfrmAddHorario(QWidget* padre = nullptr);
};
