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

constexpr int RolFecha = Qt::UserRole;
// The code and name as stored, for the report; the row shows them on one line.
constexpr int RolTexto = Qt::UserRole + 1;

TDateTime dia(QDate d) { return FechaHora::DesdeFecha(d); }

} // namespace

TfrmCambiarDesdeHasta::TfrmCambiarDesdeHasta(QDate desde, QDate hasta, QWidget* padre)
    : DialogoTavix(padre, QStringLiteral(" Cambiar fecha de reportes de un empleado"))
{
    auto* g = new QGridLayout;
    dtpDesde = SelectorDia(this, QStringLiteral("dtpDesde"), desde);
    dtpHasta = SelectorDia(this, QStringLiteral("dtpHasta"), hasta);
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
    const BotonesAceptarCancelar b = botonesAceptarCancelar(this, [this] { btnAceptarClick(); });
    btnAceptar = b.aceptar;
    btnCancelar = b.cancelar;
    raiz()->addLayout(b.fila);
}

void TfrmCambiarDesdeHasta::btnAceptarClick()
{
    if (dtpDesde->date() > dtpHasta->date()) {
        MostrarMensajeBox(this, QStringLiteral("La fecha de Inicio no puede ser mayor a la de Fin"));
        dtpDesde->setFocus();
        return;
    }
    accept();
}

TfrmSelEmpleadosReporte::TfrmSelEmpleadosReporte(QWidget* padre)
    : DialogoTavix(padre, QStringLiteral(" Totales de varios empleados de varios días"))
{
    const QDate hoy = FechaHora::AFecha(RelojActual().hoy());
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
    lv->header()->setSectionsClickable(true);
    lv->header()->setSectionsMovable(false);
    for (auto [c, w] : {std::pair{ColId, 60}, {ColCodigo, 70}, {ColEmpleado, 250}, {ColDesde, 85}, {ColHasta, 85}})
        lv->setColumnWidth(c, w);
    lv->setMinimumSize(570, 360);
    raiz()->addWidget(lv, 1);

    // Every employee, active or not, with today as its range.
    for (const EmpleadoReporte& e : EmpleadosReporte(dm->db, dia(hoy), dia(hoy))) {
        auto* fila = new QTreeWidgetItem(lv);
        fila->setText(ColId, QString::number(e.id_emp));
        fila->setData(ColId, Qt::UserRole, e.id_emp);
        fila->setText(ColCodigo, UnaLinea(e.codigo));
        fila->setData(ColCodigo, RolTexto, e.codigo);
        fila->setText(ColEmpleado, UnaLinea(e.nombre));
        fila->setData(ColEmpleado, RolTexto, e.nombre);
        fila->setFlags(fila->flags() | Qt::ItemIsUserCheckable);
        fila->setCheckState(ColId, Qt::Unchecked);
        FijarRango(fila, hoy, hoy);
    }

    connect(dtpDesde, &QDateEdit::dateChanged, this, &TfrmSelEmpleadosReporte::dtpDesdeChange);
    connect(dtpHasta, &QDateEdit::dateChanged, this, &TfrmSelEmpleadosReporte::dtpHastaChange);
    connect(ToolButton3, &QPushButton::clicked, this, &TfrmSelEmpleadosReporte::ToolButton3Click);
    connect(btnVer, &QPushButton::clicked, this, &TfrmSelEmpleadosReporte::btnVerClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(lv->header(), &QHeaderView::sectionClicked, this, &TfrmSelEmpleadosReporte::lvColumnClick);
}

void TfrmSelEmpleadosReporte::Abrir(QWidget* padre, const ITerminal& terminal)
{
    if (terminal.EmpleadosActivos().isEmpty()) return;
    ::Abrir<TfrmSelEmpleadosReporte>(padre);
}

QDate TfrmSelEmpleadosReporte::Desde(const QTreeWidgetItem* fila) { return fila->data(ColDesde, RolFecha).toDate(); }
QDate TfrmSelEmpleadosReporte::Hasta(const QTreeWidgetItem* fila) { return fila->data(ColHasta, RolFecha).toDate(); }

void TfrmSelEmpleadosReporte::FijarRango(QTreeWidgetItem* fila, QDate desde, QDate hasta)
{
    fila->setData(ColDesde, RolFecha, desde);
    fila->setData(ColHasta, RolFecha, hasta);
    fila->setText(ColDesde, desde.toString(QStringLiteral("dd/MM/yyyy")));
    fila->setText(ColHasta, hasta.toString(QStringLiteral("dd/MM/yyyy")));
}

void TfrmSelEmpleadosReporte::rangosDeTodos()
{
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        FijarRango(lv->topLevelItem(i), dtpDesde->date(), dtpHasta->date());
}

void TfrmSelEmpleadosReporte::dtpDesdeChange()
{
    if (dtpHasta->date() < dtpDesde->date()) dtpHasta->setDate(dtpDesde->date());
    rangosDeTodos();
}

void TfrmSelEmpleadosReporte::dtpHastaChange()
{
    if (dtpDesde->date() > dtpHasta->date()) dtpDesde->setDate(dtpHasta->date());
    rangosDeTodos();
}

void TfrmSelEmpleadosReporte::ToolButton3Click()
{
    QTreeWidgetItem* fila = lv->currentItem();
    if (!fila || !fila->isSelected()) return;
    TfrmCambiarDesdeHasta f(Desde(fila), Hasta(fila), this);
    if (EjecutarModal(f) == QDialog::Accepted) FijarRango(fila, f.dtpDesde->date(), f.dtpHasta->date());
}

void TfrmSelEmpleadosReporte::lvColumnClick(int columna)
{
    if (columna != ColId) return;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        lv->topLevelItem(i)->setCheckState(ColId, marcarTodos_ ? Qt::Checked : Qt::Unchecked);
    marcarTodos_ = !marcarTodos_;
}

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
        e.desde = dia(Desde(fila));
        e.hasta = dia(Hasta(fila));
        elegidos.append(e);
    }
    if (elegidos.isEmpty()) {
        MostrarMensajeBox(this, QStringLiteral("Marque la casilla de uno o más empleados"));
        return;
    }
    const TDateTime desde = dia(dtpDesde->date());
    const TDateTime hasta = dia(dtpHasta->date());
    DocumentoReporte doc;
    if (!CalcularReporte(*this, [&] {
            doc = DocumentoTotalesEmpleados(
                CalcularTotalesEmpleados(dm->db, ListarFechas(desde, hasta), elegidos, ParametrosDelPrograma(*dm)),
                desde, hasta);
        }))
        return;
    TfrmListarReporteEmpleados f(std::move(doc), this);
    EjecutarModal(f);
}
