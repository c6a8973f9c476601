#pragma once
// The result windows of the two totals reports: the range (and the
// employee) above the grid of the report document (each column as wide as
// the document says, or wider when its heading or a cell needs it), the
// legend, and the
// commands "Imprimir" (through the table reporte and the printer seam,
// preview by the setting Preview), "Exportar..." (PDF with the printed pages
// or CSV with the rows shown) and "Cerrar".
//
//   TfrmReporteEmpleado f(documentoTotalesDiarios(rep, nombre, desde, hasta), this);
//   ejecutarModal(f);
#include "formularios/DialogoTavix.h"
#include "listados/ImprimirTotales.h"
#include "reports/ModeloReporte.h"

#include <QList>
#include <QPair>

class QLabel;
class QPushButton;
class QTableView;

class ResultadoTotales : public DialogoTavix {
    Q_OBJECT
public:
    QTableView* grd;
    QLabel* lblDesde;
    QLabel* lblHasta;
    QPushButton* btnImprimir;
    QPushButton* btnExportar;
    QPushButton* btnCerrar;

    const DocumentoReporte& documento() const { return modelo_->documento(); }

    void btnImprimirClick();
    void btnExportarClick();

protected:
    // `leyenda`: abbreviation and its "=  meaning" text, in order.
    ResultadoTotales(QWidget* padre, const QString& titulo, DocumentoReporte doc, ListadoTotales tipo,
                     const QList<QPair<QString, QString>>& leyenda);
    QLabel* etiqueta(const QString& encabezado) const;

private:
    ModeloReporte* modelo_;
    ListadoTotales tipo_;
    QList<QPair<QString, QLabel*>> etiquetas_;
};

// Runs a report's calculation inside the dialog's comando(): a database
// error or a malformed turn text is shown and ends the run. True when it ran
// to the end.
bool calcularReporte(DialogoTavix& dialogo, const std::function<void()>& calculo);

// Totals of several employees.
class TfrmListarReporteEmpleados : public ResultadoTotales {
    Q_OBJECT
public:
    explicit TfrmListarReporteEmpleados(DocumentoReporte doc, QWidget* padre = nullptr);
};

// Daily totals of one employee.
class TfrmReporteEmpleado : public ResultadoTotales {
    Q_OBJECT
public:
    QLabel* lblEmp;
    explicit TfrmReporteEmpleado(DocumentoReporte doc, QWidget* padre = nullptr);
};
