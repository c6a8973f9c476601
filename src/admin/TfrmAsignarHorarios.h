#pragma once
// Gives the ticked employees a usual schedule, or takes it away, and opens
// an employee's special schedules and the schedules list. Every employee is
// a row with a check box: "ID", "Empleado" (surname and names), "Horario"
// (the usual schedule, empty for none). A click on the "ID" heading ticks
// every row, the next one unticks them.
//
//     abrir<TfrmAsignarHorarios>(ventana);   // "Operaciones" > "Asignar horarios...." (formularios/Modal.h)
#include "formularios/DialogoTavix.h"

class BarraEstado;
class QTreeWidget;
class Reloj;

class TfrmAsignarHorarios : public DialogoTavix {
    Q_OBJECT
public:
    explicit TfrmAsignarHorarios(QWidget* padre = nullptr, const Reloj* reloj = nullptr);

    QTreeWidget* lvEmpleados;

    bool HayMarcados() const;
    // Row whose "ID" is `id` and which is ticked, or -1.
    int BuscarMarcado(int id) const;

    void btnAsignarClick();
    void btnQuitarClick();
    void btnHorariosEspClick();
    void btnHorariosClick();
    void lvEmpleadosColumnClick(int columna);

private:
    void CargarEmpleados();
    // Writes id_horario of every ticked employee; `nombre` goes in their row.
    void ponerHorario(int idHorario, const QString& nombre);

    const Reloj* reloj_;
    bool marcarTodos_ = false;
};
