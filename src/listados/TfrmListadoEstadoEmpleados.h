#pragma once
// " Listado del estado de los empleados de un día": one line per active
// employee of the terminal's cache with the last event, from the cache for
// today and from the day's marks for any other day; "Imprimir" through the
// table reporte (preview by the setting Preview).
//
//   TfrmListadoEstadoEmpleados::abrir(ventana, terminal); // nothing without active employees
#include "formularios/DialogoTavix.h"
#include "reports/PaginasReporte.h"

class ITerminal;
class QDateEdit;
class QPushButton;
class QTableWidget;

// A list grid: a narrow first column, the two heads, one line per row and,
// before the first listing, one empty line.
QTableWidget* grillaLista(QWidget* padre, const QString& primera, int anchoPrimera);
// The texts of the grid's lines, columns 1 and 2.
QList<QStringList> filasGrilla(const QTableWidget* grd);
void llenarGrilla(QTableWidget* grd, const QList<QStringList>& filas);

class TfrmListadoEstadoEmpleados : public DialogoTavix {
    Q_OBJECT
public:
    QDateEdit* dtpDia;
    QPushButton* btnVer;
    QPushButton* btnImprimir;
    QPushButton* btnCerrar;
    QTableWidget* grd;

    explicit TfrmListadoEstadoEmpleados(const ITerminal& terminal, QWidget* padre = nullptr);
    static void abrir(QWidget* padre, const ITerminal& terminal);

    void btnVerClick();
    void btnImprimirClick();
    // The lines into reporte and the printed list from what it holds.
    DisenoPaginas diseno();

private:
    const ITerminal& terminal_;
};
