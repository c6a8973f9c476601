#pragma once
// " Ultimo evento de un empleado": for the employee picked in the grid (all
// employees, or those whose surname begins with the searched text), one line
// per day of the range with that day's latest exit; "Imprimir" through the
// table reporte (preview by the setting Preview). A resizable window.
//
//   TfrmListadoUEventoEmpleadoDias::abrir(ventana, terminal); // nothing without active employees
#include "data/Query.h"
#include "formularios/DialogoTavix.h"
#include "reports/PaginasReporte.h"

class BuscadorEmpleados;
class GrillaQuery;
class ITerminal;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmListadoUEventoEmpleadoDias : public DialogoTavix {
    Q_OBJECT
public:
    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    QPushButton* btnVer;
    QPushButton* btnCerrar;
    Query qryEmps;
    BuscadorEmpleados* buscador;
    // The finder's controls.
    QLineEdit* txtBuscar;
    QPushButton* btnBuscar;
    QPushButton* btnVerTodos;
    GrillaQuery* grdEmps;
    QLabel* lblEmp;
    QPushButton* btnImprimir;
    QTableWidget* grd;

    explicit TfrmListadoUEventoEmpleadoDias(QWidget* padre = nullptr);
    static void abrir(QWidget* padre, const ITerminal& terminal);

    void btnVerClick();
    void btnImprimirClick();
    // The lines into reporte and the printed list from what it holds.
    DisenoPaginas diseno();

protected:
    void done(int r) override;
};

inline const QString TextoFechasInvertidas = QStringLiteral("La fecha de Inicio no puede ser mayor a la fecha de FIN");
