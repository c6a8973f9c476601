#pragma once
// The three rotating messages of one date: a new row of `mensajes`. At most
// one row per calendar day: a day that already has one (whatever time of day
// its date carries) is refused. An empty message is stored as "*".
//
//     TfrmAddMensaje f(this);     // the date starts at today (RelojActual)
//     ejecutarModal(f);
//     if (f.Aceptado) ...         // the row is stored
#include "formularios/DialogoEdicion.h"

class QDateEdit;
class QLineEdit;

class TfrmAddMensaje : public DialogoEdicion {
    Q_OBJECT
public:
    explicit TfrmAddMensaje(QWidget* padre = nullptr);

    QDateEdit* dtpFecha;
    QLineEdit* txtMsg1;
    QLineEdit* txtMsg2;
    QLineEdit* txtMsg3;

protected:
    QList<Validacion> validaciones() override;
    void alGrabar(Query& registro) override;
};
