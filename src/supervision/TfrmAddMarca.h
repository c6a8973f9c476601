#pragma once
// One complete mark typed by the supervisor: entry and exit, each a date and
// a time of day. "Aceptar" refuses an entry that is not before the exit.
//
//     TfrmAddMarca f(this, QDate(2026, 3, 4));   // both dates start there
//     ejecutarModal(f);
//     if (f.Aceptado) editar(f.entrada(), f.salida());
#include "formularios/DialogoTavix.h"
#include "shared/FechaHora.h"

#include <QDate>

class QDateEdit;
class QTimeEdit;

class TfrmAddMarca : public DialogoTavix {
    Q_OBJECT
public:
    TfrmAddMarca(QWidget* padre, const QDate& fecha);

    bool Aceptado = false;
    QDateEdit* dtpFechaEntrada;
    QTimeEdit* dtpHoraEntrada;
    QDateEdit* dtpFechaSalida;
    QTimeEdit* dtpHoraSalida;

    // Date of the date picker plus hour and minute of the time picker.
    TDateTime entrada() const;
    TDateTime salida() const;

public slots:
    void btnAceptarClick();
};
