/*
 * Dialog for one employee's daily totals over a range: a button bar, the two day pickers, and a
 * BuscadorEmpleados finder over qryEmps whose controls are copied into the form's members. The
 * finder lists every employee as soon as the dialog is built. btnVerClick checks the range and the
 * chosen employee, calculates the report inside calcularReporte and shows the resulting document
 * in a modal TfrmReporteEmpleado.
 */
#include "listados/TfrmSelEmpleado.h"

#include "controls/Mensajes.h"
#include "data/ReporteTotales.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "formularios/ITerminal.h"
#include "formularios/Modal.h"
#include "formularios/Selectores.h"
#include "listados/BuscadorEmpleados.h"
#include "listados/ResultadosTotales.h"
#include "reports/ReportesTotales.h"
#include "shared/Compartido.h"
#include "shared/FechaHora.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

TfrmSelEmpleado::TfrmSelEmpleado(QWidget* padre)
    : DialogoTavix(padre, QStringLiteral(" Totales diarios de un empleado de varios días")), qryEmps(dm->db)
{
    auto* barra = new QHBoxLayout;
    btnVer = botonComando(this, QStringLiteral("btnVer"), QStringLiteral("Ver"));
    btnClose = botonComando(this, QStringLiteral("btnClose"), QStringLiteral("Cerrar"));
    barra->addWidget(btnVer);
    barra->addWidget(btnClose);
    barra->addStretch(1);
    raiz()->addLayout(barra);

    const FilaFechas fechas = filaRangoDias(this);
    dtpDesde = fechas.desde;
    dtpHasta = fechas.hasta;
    raiz()->addLayout(fechas.fila);

    buscador = new BuscadorEmpleados(*this, qryEmps, QStringLiteral("grd"), 200);
    txtBuscar = buscador->txtBuscar;
    btnBuscar = buscador->btnBuscar;
    btnVerTodos = buscador->btnVerTodos;
    grd = buscador->grd;
    // The grid is at least 540 wide even when its columns need less.
    grd->setMinimumSize(std::max(grd->anchoNatural(), 540), 300); // room for the banner's title
    raiz()->addWidget(buscador, 1);

    connect(btnVer, &QPushButton::clicked, this, &TfrmSelEmpleado::btnVerClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the finder's grid with all employees at once.
    comando([this] { buscador->verTodos(); });
}

void TfrmSelEmpleado::abrir(QWidget* padre, const ITerminal& terminal)
{
    if (terminal.EmpleadosActivos().isEmpty()) return;
    ::abrir<TfrmSelEmpleado>(padre);
}

void TfrmSelEmpleado::btnVerClick()
{
    const QDate primero = dtpDesde->date();
    const QDate ultimo = dtpHasta->date();
    // A reversed range is refused before anything is calculated; equal days are allowed.
    if (primero > ultimo) {
        mostrarMensajeBox(this, QStringLiteral("La fecha de Inicio no puede ser mayor a la fecha de FIN"));
        return;
    }
    // Returns without a message when no employee row is chosen.
    if (!buscador->hayEmpleado()) return;
    const int id = buscador->idEmpleado();
    const QString nombre = buscador->nombre();
    // Both ends become TDateTime days; the same pair gives the list of dates and the bounds of the
    // calculation.
    const TDateTime desde = FechaHora::desdeFecha(primero);
    const TDateTime hasta = FechaHora::desdeFecha(ultimo);
    DocumentoReporte doc;
    // The lambda fills doc by reference; when calcularReporte returns false nothing is shown.
    if (!calcularReporte(*this, [&] {
            const ReporteDiario rep = calcularTotalesDiarios(dm->db, ListarFechas(desde, hasta), id, desde, hasta,
                                                             parametrosDelPrograma(*dm));
            doc = documentoTotalesDiarios(rep, nombre, desde, hasta);
        }))
        return;
    // The document is moved into the result window, so doc is not used after this.
    TfrmReporteEmpleado f(std::move(doc), this);
    ejecutarModal(f);
}
