#pragma once
// The schedules list: add, delete, modify and view schedules. A schedule
// that an employee has, as usual week or as special schedule, cannot be
// deleted.
//
//     abrir<TfrmHorarios>(ventana);      // "Registros" > "Horarios..." (formularios/Modal.h)
#include "formularios/DialogoLista.h"

class TfrmHorarios : public DialogoLista {
    Q_OBJECT
public:
    explicit TfrmHorarios(QWidget* padre = nullptr);

    void btnEliminarClick();
    void btnVerClick();
};
