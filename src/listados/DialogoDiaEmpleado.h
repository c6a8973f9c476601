#pragma once
// What the two day views of one employee share: the employees grid
// ("Apellidos", "Nombres"; every employee, active or not, by surname and
// name), the "Dia:" picker that starts at today, and "Ver" and "Cerrar".
// "Ver" runs once when the dialog is first shown and then only when pressed:
// choosing another employee or day changes nothing by itself.
//
//   class TfrmAlgoDia : public DialogoDiaEmpleado {
//       TfrmAlgoDia(QWidget* p) : DialogoDiaEmpleado(p, " Título") { ... raiz()->addWidget(...); }
//       void btnVerClick() override { EmpleadoDia e; if (!empleadoElegido(e)) return; ... }
//   };
#include "data/Query.h"
#include "formularios/DialogoTavix.h"

class GrillaQuery;
class QDateEdit;
class QHBoxLayout;
class QPushButton;

// The employee and day "Ver" works on.
struct EmpleadoDia {
    int id_emp = 0;
    int id_horario = -1;
    QString nombre; // apellidos + " " + nombres
    TDateTime dia = 0;
};

class DialogoDiaEmpleado : public DialogoTavix {
    Q_OBJECT
public:
    Query qryEmpleados;
    GrillaQuery* grdEmpleados;
    QDateEdit* dtpDia;
    QPushButton* btnVer;
    QPushButton* btnCerrar;

    virtual void btnVerClick() = 0;

protected:
    DialogoDiaEmpleado(QWidget* padre, const QString& titulo);
    // The toolbar, for commands after "Ver" and "Cerrar".
    QHBoxLayout* barra() const { return barra_; }
    // False when the grid holds no employee.
    bool empleadoElegido(EmpleadoDia& e) const;
    void showEvent(QShowEvent* e) override;

private:
    QHBoxLayout* barra_;
    bool visto_ = false;
};
