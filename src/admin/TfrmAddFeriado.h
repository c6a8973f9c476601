#pragma once
// Adds a holiday: a name no other holiday has, in any letter case and any
// year, and a day no other holiday falls on. The day is stored at midnight.
// "Cancelar", Escape or the close box drop the new row.
//
//     TfrmAddFeriado f(lista);
//     ejecutarModal(f);
//     if (f.Aceptado) f.valor("nombre");   // as typed
#include "formularios/DialogoEdicion.h"

class QDateEdit;
class QLineEdit;

class TfrmAddFeriado : public DialogoEdicion {
    Q_OBJECT
public:
    explicit TfrmAddFeriado(QWidget* padre = nullptr);

    QLineEdit* txtNombre;
    QDateEdit* dtpFecha;

protected:
    QList<Validacion> validaciones() override;
};
