#pragma once
// Daily totals of one employee: the selection dialog (the range and the
// employee, found by the start of the surname) that calculates and shows
// the result window.
//
//   TfrmSelEmpleado::abrir(ventana, terminal); // nothing without active employees
#include "data/Query.h"
#include "formularios/DialogoTavix.h"

class BuscadorEmpleados;
class GrillaQuery;
class ITerminal;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmSelEmpleado : public DialogoTavix {
    Q_OBJECT
public:
    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    QPushButton* btnVer;
    QPushButton* btnClose;
    Query qryEmps;
    BuscadorEmpleados* buscador;
    // The finder's controls.
    QLineEdit* txtBuscar;
    QPushButton* btnBuscar;
    QPushButton* btnVerTodos;
    GrillaQuery* grd;

    explicit TfrmSelEmpleado(QWidget* padre = nullptr);

    // The menu command: opens the dialog unless the terminal holds no active
    // employee.
    static void abrir(QWidget* padre, const ITerminal& terminal);

    void btnVerClick();
};
