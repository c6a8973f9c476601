/*
 * Two dialogs. TfrmCambiarDesdeHasta edits one pair of days and only accepts when the first is not
 * after the second. TfrmSelEmpleadosReporte lists every employee from empleadosReporte as a
 * checkable row that carries its own range as QDate data in the Desde and Hasta columns. Changing
 * either general picker resets every row's range, while "Camb. fech. indiv." changes just the
 * current row's. btnVerClick collects the checked rows, each with its own range, calculates over
 * the general range's dates inside calcularReporte and shows the document in
 * TfrmListarReporteEmpleados.
 */
#include "listados/TfrmSelEmpleadosReporte.h"

#include "controls/Mensajes.h"
#include "data/ReporteTotales.h"
#include "data/Tdm.h"
#include "formularios/ITerminal.h"
#include "formularios/Modal.h"
#include "formularios/Selectores.h"
#include "listados/ResultadosTotales.h"
#include "reports/ReportesTotales.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"
#include "shared/UnaLinea.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Holds the QDate of a row's range in the Desde and Hasta columns; id_emp uses Qt::UserRole too,
// but in ColId, so the roles never meet.
constexpr int RolFecha = Qt::UserRole;
// The code and name as stored, for the report; the row shows them on one line.
constexpr int RolTexto = Qt::UserRole + 1;

// Converts a picker's QDate to the TDateTime day the calculation takes.
TDateTime dia(QDate d) { return FechaHora::desdeFecha(d); }

} // namespace

TfrmCambiarDesdeHasta::TfrmCambiarDesdeHasta(QDate desde, QDate hasta, QWidget* padre)
    : DialogoTavix(padre, QStringLiteral(" Cambiar fecha de reportes de un empleado"))
{
    auto* g = new QGridLayout;
    dtpDesde = selectorDia(this, QStringLiteral("dtpDesde"), desde);
    dtpHasta = selectorDia(this, QStringLiteral("dtpHasta"), hasta);
    auto* lblDesde = new QLabel(QStringLiteral("Desde:"), this);
    auto* lblHasta = new QLabel(QStringLiteral("Salida:"), this);
    lblDesde->setBuddy(dtpDesde); // names for screen readers
    lblHasta->setBuddy(dtpHasta);
    g->addWidget(lblDesde, 0, 0);
    g->addWidget(dtpDesde, 0, 1);
    g->addWidget(lblHasta, 1, 0);
    g->addWidget(dtpHasta, 1, 1);
    g->setColumnMinimumWidth(1, 400); // room for the banner's title
    raiz()->addLayout(g);
    // Aceptar goes through btnAceptarClick, which validates before accepting.
    const BotonesAceptarCancelar b = botonesAceptarCancelar(this, [this] { btnAceptarClick(); });
    btnAceptar = b.aceptar;
    btnCancelar = b.cancelar;
    raiz()->addLayout(b.fila);
}

void TfrmCambiarDesdeHasta::btnAceptarClick()
{
    // On a reversed range the dialog stays open with the focus on Desde, so a caller that sees
    // Accepted always gets desde not after hasta.
    if (dtpDesde->date() > dtpHasta->date()) {
        mostrarMensajeBox(this, QStringLiteral("La fecha de Inicio no puede ser mayor a la de Fin"));
        dtpDesde->setFocus();
        return;
    }
    accept();
}

TfrmSelEmpleadosReporte::TfrmSelEmpleadosReporte(QWidget* padre)
    : DialogoTavix(padre, QStringLiteral(" Totales de varios empleados de varios días"))
{
    // Today is both the general range and every row's initial range.
    const QDate hoy = FechaHora::aFecha(relojActual().hoy());
    auto* barra = new QHBoxLayout;
    ToolButton3 = botonComando(this, QStringLiteral("ToolButton3"), QStringLiteral("Camb. fech. indiv."));
    btnVer = botonComando(this, QStringLiteral("btnVer"), QStringLiteral("Ver"));
    btnClose = botonComando(this, QStringLiteral("btnClose"), QStringLiteral("Cerrar"));
    barra->addWidget(ToolButton3);
    barra->addWidget(btnVer);
    barra->addWidget(btnClose);
    barra->addStretch(1);
    raiz()->addLayout(barra);

    const FilaFechas fechas = filaRangoDias(this, hoy, hoy);
    dtpDesde = fechas.desde;
    dtpHasta = fechas.hasta;
    raiz()->addLayout(fechas.fila);

    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setAccessibleName(QStringLiteral("Empleados"));
    lv->setRootIsDecorated(false);
    lv->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Codigo"), QStringLiteral("Empleado"),
                         QStringLiteral("Desde"), QStringLiteral("Hasta")});
    // Header clicks feed lvColumnClick; only the ID column acts on them.
    lv->header()->setSectionsClickable(true);
    lv->header()->setSectionsMovable(false);
    for (auto [c, w] : {std::pair{ColId, 60}, {ColCodigo, 70}, {ColEmpleado, 250}, {ColDesde, 85}, {ColHasta, 85}})
        lv->setColumnWidth(c, w);
    // Keeps the five columns (60 + 70 + 250 + 85 + 85 = 550) visible with a margin.
    lv->setMinimumSize(570, 360);
    raiz()->addWidget(lv, 1);

    // Every employee, active or not, with today as its range.
    for (const EmpleadoReporte& e : empleadosReporte(dm->db, dia(hoy), dia(hoy))) {
        auto* fila = new QTreeWidgetItem(lv);
        fila->setText(ColId, QString::number(e.id_emp));
        fila->setData(ColId, Qt::UserRole, e.id_emp);
        fila->setText(ColCodigo, unaLinea(e.codigo));
        fila->setData(ColCodigo, RolTexto, e.codigo);
        fila->setText(ColEmpleado, unaLinea(e.nombre));
        fila->setData(ColEmpleado, RolTexto, e.nombre);
        // The check box sits in the ID column, which btnVerClick and lvColumnClick both read.
        fila->setFlags(fila->flags() | Qt::ItemIsUserCheckable);
        fila->setCheckState(ColId, Qt::Unchecked);
        // The row starts with the same range as the pickers, so an unchanged row uses the general
        // range.
        fijarRango(fila, hoy, hoy);
    }

    // When dtpDesdeChange moves the end date, the end picker's own change handler runs as well; it
    // finds the order already right and only resets the rows again.
    connect(dtpDesde, &QDateEdit::dateChanged, this, &TfrmSelEmpleadosReporte::dtpDesdeChange);
    connect(dtpHasta, &QDateEdit::dateChanged, this, &TfrmSelEmpleadosReporte::dtpHastaChange);
    connect(ToolButton3, &QPushButton::clicked, this, &TfrmSelEmpleadosReporte::ToolButton3Click);
    connect(btnVer, &QPushButton::clicked, this, &TfrmSelEmpleadosReporte::btnVerClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(lv->header(), &QHeaderView::sectionClicked, this, &TfrmSelEmpleadosReporte::lvColumnClick);
}

void TfrmSelEmpleadosReporte::abrir(QWidget* padre, const ITerminal& terminal)
{
    if (terminal.EmpleadosActivos().isEmpty()) return;
    ::abrir<TfrmSelEmpleadosReporte>(padre);
}

// Returns an invalid date for a row that fijarRango never touched; every row built here has been
// through it.
QDate TfrmSelEmpleadosReporte::desde(const QTreeWidgetItem* fila) { return fila->data(ColDesde, RolFecha).toDate(); }
QDate TfrmSelEmpleadosReporte::hasta(const QTreeWidgetItem* fila) { return fila->data(ColHasta, RolFecha).toDate(); }

// Dates are stored for the logic and shown as dd/MM/yyyy text; both columns are always written
// together.
void TfrmSelEmpleadosReporte::fijarRango(QTreeWidgetItem* fila, QDate desde, QDate hasta)
{
    fila->setData(ColDesde, RolFecha, desde);
    fila->setData(ColHasta, RolFecha, hasta);
    fila->setText(ColDesde, desde.toString(QStringLiteral("dd/MM/yyyy")));
    fila->setText(ColHasta, hasta.toString(QStringLiteral("dd/MM/yyyy")));
}

// Overwrites every row, individually changed ones included.
void TfrmSelEmpleadosReporte::rangosDeTodos()
{
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        fijarRango(lv->topLevelItem(i), dtpDesde->date(), dtpHasta->date());
}

void TfrmSelEmpleadosReporte::dtpDesdeChange()
{
    // Moving Desde past Hasta drags Hasta to the same day, so the pickers never hold a reversed
    // range.
    if (dtpHasta->date() < dtpDesde->date()) dtpHasta->setDate(dtpDesde->date());
    rangosDeTodos();
}

void TfrmSelEmpleadosReporte::dtpHastaChange()
{
    // The mirror rule: moving Hasta before Desde pulls Desde back to it.
    if (dtpDesde->date() > dtpHasta->date()) dtpDesde->setDate(dtpHasta->date());
    rangosDeTodos();
}

void TfrmSelEmpleadosReporte::ToolButton3Click()
{
    QTreeWidgetItem* fila = lv->currentItem();
    // Needs a current row that is also selected; otherwise the button does nothing.
    if (!fila || !fila->isSelected()) return;
    TfrmCambiarDesdeHasta f(desde(fila), hasta(fila), this);
    // The new range is read from the dialog before it goes out of scope, and only when it was
    // accepted.
    if (ejecutarModal(f) == QDialog::Accepted) fijarRango(fila, f.dtpDesde->date(), f.dtpHasta->date());
}

// Toggles on each click of the ID head: the first checks every row because marcarTodos_ starts
// true, the next unchecks them all.
void TfrmSelEmpleadosReporte::lvColumnClick(int columna)
{
    if (columna != ColId) return;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        lv->topLevelItem(i)->setCheckState(ColId, marcarTodos_ ? Qt::Checked : Qt::Unchecked);
    marcarTodos_ = !marcarTodos_;
}

// Builds each EmpleadoReporte from the stored data, not from the one-line display texts.
void TfrmSelEmpleadosReporte::btnVerClick()
{
    QList<EmpleadoReporte> elegidos;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* fila = lv->topLevelItem(i);
        if (fila->checkState(ColId) != Qt::Checked) continue;
        EmpleadoReporte e;
        e.id_emp = fila->data(ColId, Qt::UserRole).toInt();
        e.codigo = fila->data(ColCodigo, RolTexto).toString();
        e.nombre = fila->data(ColEmpleado, RolTexto).toString();
        // The row's own range goes with the employee; the general range is kept separately below.
        e.desde = dia(desde(fila));
        e.hasta = dia(hasta(fila));
        elegidos.append(e);
    }
    if (elegidos.isEmpty()) {
        mostrarMensajeBox(this, QStringLiteral("Marque la casilla de uno o más empleados"));
        return;
    }
    // The general range gives the list of dates and the document's header, while each employee's
    // range travels in elegidos.
    const TDateTime desde = dia(dtpDesde->date());
    const TDateTime hasta = dia(dtpHasta->date());
    DocumentoReporte doc;
    if (!calcularReporte(*this, [&] {
            doc = documentoTotalesEmpleados(
                calcularTotalesEmpleados(dm->db, ListarFechas(desde, hasta), elegidos, parametrosDelPrograma(*dm)),
                desde, hasta);
        }))
        return;
    TfrmListarReporteEmpleados f(std::move(doc), this);
    ejecutarModal(f);
}
