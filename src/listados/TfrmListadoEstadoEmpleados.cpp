/*
 * Builds the one-day employee status list and the small grid helpers that other lists share. The
 * user picks a day; Ver takes the terminal's active employees and that day's marks, turns them
 * into two-text rows with filasEstado and puts them in the grid. Imprimir reads those rows back
 * from the grid into the reporte table and lays out pages from what the table holds, so it prints
 * whatever the grid last showed. Both buttons run through comando().
 */
#include "listados/TfrmListadoEstadoEmpleados.h"

#include "data/Tdm.h"
#include "formularios/ITerminal.h"
#include "formularios/Modal.h"
#include "formularios/Selectores.h"
#include "listados/DialogoDiaEmpleado.h"
#include "listados/Impresora.h"
#include "reports/EstadoEmpleados.h"
#include "reports/TablaReporte.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

QTableWidget* grillaLista(QWidget* padre, const QString& primera, int anchoPrimera)
{
    // Starts with one row and three columns: a 12-pixel margin column, the caller's first heading,
    // and the last-event column that stretches to the edge.
    auto* g = new QTableWidget(1, 3, padre);
    g->setObjectName(QStringLiteral("grd"));
    g->setHorizontalHeaderLabels({QString(), primera, QStringLiteral("ULTIMO EVENTO")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setWordWrap(false);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g->horizontalHeader()->setHighlightSections(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setColumnWidth(0, 12);
    g->setColumnWidth(1, anchoPrimera);
    g->setColumnWidth(2, 300);
    return g;
}

QList<QStringList> filasGrilla(const QTableWidget* grd)
{
    QList<QStringList> filas;
    for (int f = 0; f < grd->rowCount(); ++f) {
        QStringList fila;
        // Column 0 is only the margin, so each row keeps columns 1 and 2; a cell with no item
        // gives an empty text.
        for (int c = 1; c <= 2; ++c) fila << (grd->item(f, c) ? grd->item(f, c)->text() : QString());
        filas.append(fila);
    }
    return filas;
}

void llenarGrilla(QTableWidget* grd, const QList<QStringList>& filas)
{
    // A grid of text always keeps one line under its heads, empty or not.
    grd->clearContents();
    grd->setRowCount(std::max<int>(1, filas.size()));
    for (int f = 0; f < filas.size(); ++f) {
        auto* margen = new QTableWidgetItem;
        margen->setBackground(grd->palette().button());
        grd->setItem(f, 0, margen);
        // value(c) yields an empty text when a row has fewer than two entries.
        for (int c = 0; c < 2; ++c) grd->setItem(f, c + 1, new QTableWidgetItem(filas[f].value(c)));
    }
}

TfrmListadoEstadoEmpleados::TfrmListadoEstadoEmpleados(const ITerminal& terminal, QWidget* padre)
    : DialogoTavix(padre, QStringLiteral(" Listado del estado de los empleados de un día")), terminal_(terminal)
{
    auto* barra = new QHBoxLayout;
    dtpDia = selectorDia(this, QStringLiteral("dtpDia"), FechaHora::aFecha(relojActual().hoy()));
    btnVer = botonComando(this, QStringLiteral("btnVer"), QStringLiteral("Ver"));
    btnImprimir = botonComando(this, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    btnCerrar = botonComando(this, QStringLiteral("btnCerrar"), QStringLiteral("Cerrar"));
    auto* etiqueta = new QLabel(QStringLiteral("Dia:"), this);
    etiqueta->setBuddy(dtpDia);
    barra->addWidget(etiqueta);
    barra->addWidget(dtpDia);
    barra->addWidget(btnVer);
    barra->addWidget(btnImprimir);
    barra->addWidget(btnCerrar);
    barra->addStretch(1);
    raiz()->addLayout(barra);

    grd = grillaLista(this, QStringLiteral("EMPLEADO"), 280);
    grd->setAccessibleName(QStringLiteral("Estado de los empleados"));
    grd->setMinimumSize(620, 380);
    raiz()->addWidget(grd);

    connect(btnVer, &QPushButton::clicked, this, [this] { comando([this] { btnVerClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { comando([this] { btnImprimirClick(); }); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmListadoEstadoEmpleados::abrir(QWidget* padre, const ITerminal& terminal)
{
    // EmpleadosActivos() is checked here and again in btnVerClick, which also skips entries whose
    // activo flag is false.
    if (terminal.EmpleadosActivos().isEmpty()) return;
    ::abrir<TfrmListadoEstadoEmpleados>(padre, terminal);
}

void TfrmListadoEstadoEmpleados::btnVerClick()
{
    const TDateTime dia = FechaHora::desdeFecha(dtpDia->date());
    // The same day is both bounds, so only that day's marks are read.
    const QList<MarcaEstado> marcas = marcasEntre(dm->db, dia, dia);
    QList<EmpleadoEstado> empleados;
    for (const TEmpDetRec& e : terminal_.EmpleadosActivos()) {
        if (!e.activo) continue;
        // Each entry carries the id, "surname names", the last event and the ent and sal fields;
        // filasEstado also receives today's date alongside the chosen day.
        empleados.append({e.id_emp, e.apellidos + QLatin1Char(' ') + e.nombres, e.uevento, e.ent, e.sal});
    }
    llenarGrilla(grd, filasEstado(empleados, marcas, dia, relojActual().hoy()));
}

DisenoPaginas TfrmListadoEstadoEmpleados::diseno()
{
    // Two columns are stored and two read back, matching filasGrilla's two texts per row.
    guardarListaEnReporte(dm->db, filasGrilla(grd));
    return disenoEstadoEmpleados(dm->Empresa, textoFechaImpresion(FechaHora::aQDateTime(relojActual().ahora())),
                                 FechaHora::desdeFecha(dtpDia->date()), leerReporte(dm->db, 2));
}

void TfrmListadoEstadoEmpleados::btnImprimirClick() { impresoraActual().imprimir(this, diseno(), Preview); }
