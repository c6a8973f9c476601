#pragma once
// The holidays of the whole workplace, by day: add and delete. Nothing else
// refers to a holiday, so a delete is never refused.
//
//     abrir<TfrmFeriados>(ventana);      // "Registros" > "Feriados..." (formularios/Modal.h)
#include "formularios/DialogoLista.h"

class TfrmFeriados : public DialogoLista {
    Q_OBJECT
public:
    explicit TfrmFeriados(QWidget* padre = nullptr);

    void btnAgregarClick();
    void btnEliminarClick();
};
