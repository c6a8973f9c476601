#pragma once
// The per-employee calendar with its day-and-reason dialog (TfrmAddPermiso,
// captioned as the calendar's texts say), and the way the employees list
// opens one: the employee's id and the heading, its name in double quotes.
//
//     CalendarioEmpleado::abrir<TfrmPermisos>(lista, idEmp, "\"PEREZ ANA\"");
#include "formularios/DialogoCalendario.h"
#include "formularios/Modal.h"

class QLabel;

class CalendarioEmpleado : public DialogoCalendario {
    Q_OBJECT
public:
    // Builds T(padre), hands it the employee and runs it modally; a database
    // error that stops it from starting is shown over `padre`.
    template <class T> static void abrir(QWidget* padre, int idEmp, const QString& encabezado)
    {
        try {
            T f(padre);
            f.IdEmp = idEmp;
            f.ponerEncabezado(encabezado);
            ejecutarModal(f);
        } catch (const DbError& e) {
            mostrarMensajeBox(padre, e.mensaje(), QString(), Mensajes::Icono::Error);
        }
    }

    void ponerEncabezado(const QString& encabezado);

protected:
    CalendarioEmpleado(QWidget* padre, Query& q, TextosCalendario textos);

    bool pedirDia(TDateTime& fecha, QString& motivo) override;
};
