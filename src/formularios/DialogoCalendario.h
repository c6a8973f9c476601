#pragma once
// Base of the per-employee day calendars (permissions, days worked outside):
// one table of {key, id_emp, fecha, motivo} rows, at most one per employee
// and calendar day. The opener sets IdEmp and the heading (the employee's
// name in double quotes) and shows it; the list is loaded when it is shown.
// "Agregar" asks for a day and a reason (PedirDia) and refuses a day already
// listed; "Borrar" deletes the current row after looking it up again;
// "Borrar todo" deletes every row of the employee. The employee's id and
// the row ids go to the SQL as bound parameters.
//
// The program's calendars (admin/CalendarioEmpleado.h, TfrmPermisos,
// TfrmDiasTrabFuera) are written like this:
//
//     class TfrmPermisos : public DialogoCalendario {
//     public:
//         explicit TfrmPermisos(QWidget* padre = nullptr)
//             : DialogoCalendario(padre, dm->qryPermisos, {
//                   " Permisos del empleado", "Permisos", "permisos", "id_permiso", " permiso(s)",
//                   "", "Ya hay un permiso para este día", "¿Desea borrar este permiso?",
//                   "¿Desea borrar todos los permisos del empleado?"}) {}
//     protected:
//         bool pedirDia(TDateTime& fecha, QString& motivo) override
//         {
//             TfrmAddPermiso f(this);                 // with textos().captionDialogo
//             if (ejecutarModal(f) != QDialog::Accepted) return false;
//             fecha = ...; motivo = ...;
//             return true;
//         }
//     };
#include "formularios/DialogoLista.h"
#include "shared/FechaHora.h"

class QLabel;

struct TextosCalendario {
    QString banner;
    QString tablaLista;     // table name as the list's SQL spells it
    QString tabla;          // table name for lookups and deletes
    QString columnaClave;   // its automatic key
    QString sufijoCantidad; // " permiso(s)"
    QString captionDialogo; // caption of the day-and-reason dialog ("" keeps "Tavix...")
    QString diaRepetido;
    QString preguntaBorrar;
    QString preguntaBorrarTodo;
};

class DialogoCalendario : public DialogoLista {
    Q_OBJECT
public:
    int IdEmp = 0;
    // The heading: the employee's name in double quotes.
    QLabel* lblEmpleado;

    const TextosCalendario& textos() const { return textos_; }

    // Runs the list query for IdEmp and writes the count.
    void CargarLista();
    void btnAgregarClick();
    void btnBorrarClick();
    void btnBorrarTodoClick();

protected:
    DialogoCalendario(QWidget* padre, Query& q, TextosCalendario textos);

    // Asks for the day and the reason; true when the user accepted.
    virtual bool pedirDia(TDateTime& fecha, QString& motivo) = 0;

    void showEvent(QShowEvent* e) override;

private:
    TextosCalendario textos_;
};
