#pragma once
// The turn editor: the entry and exit time of one turn, in two 24-hour
// "HH:mm" pickers. "Aceptar" refuses an entry that is not earlier than the
// exit, so no turn crosses midnight and none is empty. Its window caption is
// "Modificar turno" and it has no banner; the preferences reuse it under
// another caption for the day-overtime window.
//
//     TfrmModTurno f(this);                       // or TfrmModTurno f(this, "Modificar horas extras diurnas")
//     f.CargarTurno("07:30-12:00");               // "" is taken as "00:00-00:00"
//     ejecutarModal(f);
//     if (f.Aceptado) texto = f.turno();          // "07:30-12:00"
//
// The pickers are `dtpEntrada` and `dtpSalida`, the buttons `btnAceptar` and
// `btnCancelar`.
#include <QDialog>
#include <QTime>

class QTimeEdit;

class TfrmModTurno : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModTurno(QWidget* padre = nullptr, const QString& titulo = QStringLiteral("Modificar turno"));

    bool Aceptado = false;

    void CargarTurno(const QString& turno);
    QTime entrada() const;
    QTime salida() const;
    // The accepted times as a turn text "hh:mm-hh:mm".
    QString turno() const;

    QTimeEdit* dtpEntrada;
    QTimeEdit* dtpSalida;

public slots:
    void btnAceptarClick();

protected:
    void showEvent(QShowEvent* e) override;
};
