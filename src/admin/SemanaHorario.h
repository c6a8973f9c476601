#pragma once
// The week of a schedule as the schedule dialogs show it: a row per day
// ("Lunes" ... "Domingo") with its four turn boxes ("Turno 1" ... "Turno 4"),
// its total ("Total hrs. turno") and, where the week can be edited, an
// "Editar" button. The add, modify and view dialogs and both pick dialogs
// show one each.
//
//     auto* semana = new SemanaHorario(this, SemanaHorario::ConEditar);
//     semana->mostrarQuery(dm->qryHorarios);          // the 28 turn columns of the current row
//     connect(semana, &SemanaHorario::editarDia, this, [this](int dia) { ... });
//     semana->turnosDia(0);                           // Monday's four turns
//
// Widgets per day, by the day's prefix (Lun, Mar, Mie, Jue, Vie, Sab, Dom):
// the turn boxes `txtLunT1` ... `txtLunT4`, the total `pnlTotLun`, the
// button `btnModLun`.
#include <QStringList>
#include <QWidget>

class CajaTurno;
class QLabel;
class QPushButton;
class Query;

class SemanaHorario : public QWidget {
    Q_OBJECT
public:
    enum Modo { SoloVer, ConEditar };
    explicit SemanaHorario(QWidget* padre, Modo modo);

    // Shows the day's four turns, greyed where empty, and its total.
    void mostrarDia(int dia, const QStringList& turnos);
    QStringList turnosDia(int dia) const;
    // Every day from the 28 turn columns of the query's current row; an empty
    // or closed query shows an empty week.
    void mostrarQuery(const Query& q);
    // Writes the 28 turn columns into the query's pending row.
    void asignarQuery(Query& q) const;

    // The "Editar" buttons (none in SoloVer).
    void habilitarEdicion(bool si);

    CajaTurno* caja(int dia, int turno) const { return cajas_[dia][turno - 1]; }
    QLabel* total(int dia) const { return totales_[dia]; }
    QPushButton* boton(int dia) const { return botones_[dia]; }

signals:
    void editarDia(int dia);

private:
    CajaTurno* cajas_[7][4];
    QLabel* totales_[7];
    QPushButton* botones_[7] = {};
};
