/*
 * Builds the last-event list for one employee over a range of days. An employee finder over
 * qryEmps sits between the date bar and the result grid. Ver checks the range, then lists one row
 * per day from that employee's marks in the range. Imprimir stores the grid's rows in reporte and
 * lays out pages from them, together with the range and the employee name shown. The dialog closes
 * qryEmps whenever it ends.
 */
#include "listados/TfrmListadoUEventoEmpleadoDias.h"

#include "controls/Mensajes.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "formularios/ITerminal.h"
#include "formularios/Modal.h"
#include "formularios/Selectores.h"
#include "listados/BuscadorEmpleados.h"
#include "listados/DialogoDiaEmpleado.h"
#include "listados/Impresora.h"
#include "listados/TfrmListadoEstadoEmpleados.h"
#include "reports/EstadoEmpleados.h"
#include "reports/TablaReporte.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"
#include "shared/UnaLinea.h"

#include <QDateEdit>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmListadoUEventoEmpleadoDias::TfrmListadoUEventoEmpleadoDias(QWidget* padre)
    : DialogoTavix(padre, QStringLiteral(" Ultimo evento de un empleado")), qryEmps(dm->db)
{
    // The one list that may be resized: long ranges read better taller.
    raiz()->setSizeConstraint(QLayout::SetMinimumSize);
    // Clearing the fixed-size hint and adding a maximize button and a size grip is what lets this
    // window be resized; SetMinimumSize keeps it from shrinking below its contents.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    const QDate hoy = FechaHora::aFecha(relojActual().hoy());
    auto* barra = new QHBoxLayout;
    dtpDesde = selectorDia(this, QStringLiteral("dtpDesde"), hoy);
    dtpHasta = selectorDia(this, QStringLiteral("dtpHasta"), hoy);
    btnVer = botonComando(this, QStringLiteral("btnVer"), QStringLiteral("Ver"));
    btnCerrar = botonComando(this, QStringLiteral("btnCerrar"), QStringLiteral("Cerrar"));
    auto* desde = new QLabel(QStringLiteral(" Desde:"), this);
    desde->setBuddy(dtpDesde);
    auto* hasta = new QLabel(QStringLiteral("Hasta:"), this);
    hasta->setBuddy(dtpHasta);
    barra->addWidget(desde);
    barra->addWidget(dtpDesde);
    barra->addWidget(hasta);
    barra->addWidget(dtpHasta);
    barra->addWidget(btnVer);
    barra->addWidget(btnCerrar);
    barra->addStretch(1);
    raiz()->addLayout(barra);

    // The finder owns the search box, its buttons and the employee grid; the fields below only
    // alias them.
    buscador = new BuscadorEmpleados(*this, qryEmps, QStringLiteral("grdEmps"), 220);
    txtBuscar = buscador->txtBuscar;
    btnBuscar = buscador->btnBuscar;
    btnVerTodos = buscador->btnVerTodos;
    grdEmps = buscador->grd;
    grdEmps->horizontalHeader()->setStretchLastSection(true);
    grdEmps->setMinimumSize(grdEmps->anchoNatural(), 150);
    raiz()->addWidget(buscador, 1);

    auto* empleado = new QHBoxLayout;
    lblEmp = new QLabel(this);
    lblEmp->setObjectName(QStringLiteral("lblEmp"));
    QFont negrita = lblEmp->font();
    negrita.setBold(true);
    lblEmp->setFont(negrita);
    btnImprimir = botonComando(this, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    empleado->addWidget(new QLabel(QStringLiteral("Empleado:"), this));
    empleado->addWidget(lblEmp, 1);
    empleado->addWidget(btnImprimir);
    raiz()->addLayout(empleado);

    // A fixed-pitch font at 12 pixels; the row height is recomputed from it because grillaLista
    // sized its rows from the dialog's font.
    grd = grillaLista(this, QStringLiteral("FECHA"), 170);
    grd->setAccessibleName(QStringLiteral("Ultimo evento de cada día"));
    QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fija.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    fija.setPixelSize(12);
    grd->setFont(fija);
    grd->verticalHeader()->setDefaultSectionSize(QFontMetrics(fija).height() + 6);
    grd->setMinimumSize(540, 200);
    raiz()->addWidget(grd, 2);

    connect(btnVer, &QPushButton::clicked, this, [this] { comando([this] { btnVerClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { comando([this] { btnImprimirClick(); }); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    buscador->verTodos();
}

void TfrmListadoUEventoEmpleadoDias::abrir(QWidget* padre, const ITerminal& terminal)
{
    if (terminal.EmpleadosActivos().isEmpty()) return;
    ::abrir<TfrmListadoUEventoEmpleadoDias>(padre);
}

void TfrmListadoUEventoEmpleadoDias::btnVerClick()
{
    // An inverted range stops with a message; an equal start and end lists a single day.
    if (dtpDesde->date() > dtpHasta->date()) {
        mostrarMensajeBox(this, TextoFechasInvertidas);
        return;
    }
    // No employee in the grid: nobody to list.
    if (!buscador->hayEmpleado()) return;
    const TDateTime desde = FechaHora::desdeFecha(dtpDesde->date());
    const TDateTime hasta = FechaHora::desdeFecha(dtpHasta->date());
    // One entry per day from desde to hasta; the marks are read for the same bounds and only for
    // the chosen employee.
    const QList<TDateTime> dias = ListarFechas(desde, hasta);
    llenarGrilla(grd, filasUltimoEvento(dias, marcasEntre(dm->db, desde, hasta, buscador->idEmpleado())));
    // The name is set only after the grid is filled, and diseno() prints lblEmp's text, so
    // printing uses the employee last listed even if the finder's selection has since moved.
    lblEmp->setText(unaLinea(buscador->nombre()));
}

DisenoPaginas TfrmListadoUEventoEmpleadoDias::diseno()
{
    // Reads back whatever Ver last put in the grid; before any Ver that is one row of two empty
    // texts.
    guardarListaEnReporte(dm->db, filasGrilla(grd));
    return disenoUltimoEvento(dm->Empresa, textoFechaImpresion(FechaHora::aQDateTime(relojActual().ahora())),
                              FechaHora::desdeFecha(dtpDesde->date()), FechaHora::desdeFecha(dtpHasta->date()),
                              lblEmp->text(), leerReporte(dm->db, 2));
}

void TfrmListadoUEventoEmpleadoDias::btnImprimirClick() { impresoraActual().imprimir(this, diseno(), Preview); }

// Closing the dialog, by any road, closes the employee query.
void TfrmListadoUEventoEmpleadoDias::done(int r)
{
    qryEmps.cerrar();
    DialogoTavix::done(r);
}
