#pragma once
// The day and the reason of a permission or of a day worked outside: a day
// ("Fecha:", today at first) and a reason of at most 50 characters
// ("Motivo:"), which may not be empty. It writes nothing: the opener reads
// the two fields when it was accepted. The days-outside list sets its own
// window caption; the banner stays " Agregar permiso".
//
//     TfrmAddPermiso f(this);
//     f.setWindowTitle("Agregar día trabajado fuera");   // or leave "Tavix..."
//     ejecutarModal(f);
//     if (f.Aceptado) { f.fecha(); f.motivo(); }
#include "formularios/DialogoEdicion.h"
#include "shared/FechaHora.h"

class QDateEdit;
class QLineEdit;

class TfrmAddPermiso : public DialogoEdicion {
    Q_OBJECT
public:
    explicit TfrmAddPermiso(QWidget* padre = nullptr);

    QDateEdit* dtpFecha;
    QLineEdit* txtMotivo;

    // The date as picked (the caller keeps the day only) and the reason.
    TDateTime fecha() const;
    QString motivo() const;

protected:
    QList<Validacion> validaciones() override;
};
