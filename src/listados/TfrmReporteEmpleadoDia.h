#pragma once
// " Marcajes de un empleado de un determinado día": the four turns the
// employee was scheduled for on the picked day, the marks entered that day,
// and "Imprimir", which prints the texts on screen and the marks straight
// from the mark query (preview by the setting Preview).
//
//   TfrmReporteEmpleadoDia::abrir(ventana, terminal); // nothing without active employees
#include "listados/DialogoDiaEmpleado.h"
#include "reports/PaginasReporte.h"

class ITerminal;
class QLabel;

class TfrmReporteEmpleadoDia : public DialogoDiaEmpleado {
    Q_OBJECT
public:
    QPushButton* btnImprimir;
    QLabel* lblDia;
    QLabel* lblEmp;
    QLabel* lblT1;
    QLabel* lblT2;
    QLabel* lblT3;
    QLabel* lblT4;
    Query qry1; // the marks of the day
    GrillaQuery* grdMarcas;

    explicit TfrmReporteEmpleadoDia(QWidget* padre = nullptr);
    static void abrir(QWidget* padre, const ITerminal& terminal);

    void btnVerClick() override;
    void btnImprimirClick();
    // The printed report of what the window shows.
    DisenoPaginas diseno() const;
};
