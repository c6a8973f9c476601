#pragma once
// The day editor: the four turns of one day of a schedule. The count box
// (0 to 4) says how many turns are in use; the boxes above the count are
// greyed and emptied. A click on a box in use opens the turn editor. "Aceptar"
// refuses an empty box in use and turns that overlap (RevisarJornada).
//
//     TfrmModJornada f(this);
//     f.cargarDia("Lunes", {"08:00-12:00", "14:00-18:00", "", ""});   // count = ContarTurnos
//     ejecutarModal(f);                                               // formularios/Modal.h
//     if (f.Aceptado) turnos = f.turnos();                            // empty above the count
//
// Or, for a day row of the week display, editarDia() does all of that.
// Widgets: `gbDia` (caption: the day), `txtCantidad`, `txtTurno1` ...
// `txtTurno4`, `pnlTotal`, `btnAceptar`, `btnCancelar`.
#include "formularios/DialogoTavix.h"

#include <QStringList>

class CajaTurno;
class QGroupBox;
class QLabel;
class QSpinBox;
class SemanaHorario;

class TfrmModJornada : public DialogoTavix {
    Q_OBJECT
public:
    explicit TfrmModJornada(QWidget* padre = nullptr);

    bool Aceptado = false;

    // Day caption, the four turns, and the count ContarTurnos gives them.
    void cargarDia(const QString& dia, const QStringList& turnos);
    // Sets the count and runs HabilitarTurnos.
    void setCantidad(int n);
    int cantidad() const;
    // The four box texts (empty for turns not in use).
    QStringList turnos() const;

    // Boxes 1..n in use with normal colours, the rest greyed and emptied;
    // then the total again.
    void HabilitarTurnos();
    void mostrarTotal();

    // Opens the day editor on day `dia` of the week from `padre`; when it is
    // accepted, writes the four turns back into the week. True when accepted.
    static bool editarDia(QWidget* padre, SemanaHorario& semana, int dia);

    CajaTurno* caja(int turno) const { return cajas_[turno - 1]; }

public slots:
    void btnAceptarClick();
    void editarTurno(int turno);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QGroupBox* gbDia_;
    QSpinBox* txtCantidad_;
    CajaTurno* cajas_[4];
    QLabel* pnlTotal_;
};
