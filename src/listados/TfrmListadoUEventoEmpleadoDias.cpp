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
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    const QDate hoy = FechaHora::AFecha(RelojActual().hoy());
    auto* barra = new QHBoxLayout;
    dtpDesde = SelectorDia(this, QStringLiteral("dtpDesde"), hoy);
    dtpHasta = SelectorDia(this, QStringLiteral("dtpHasta"), hoy);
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

    grd = GrillaLista(this, QStringLiteral("FECHA"), 170);
    grd->setAccessibleName(QStringLiteral("Ultimo evento de cada día"));
    QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fija.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    fija.setPixelSize(12);
    grd->setFont(fija);
    grd->verticalHeader()->setDefaultSectionSize(QFontMetrics(fija).height() + 6);
    grd->setMinimumSize(540, 200);
    raiz()->addWidget(grd, 2);

    connect(btnVer, &QPushButton::clicked, this, [this] { Comando([this] { btnVerClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Comando([this] { btnImprimirClick(); }); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    buscador->verTodos();
}

void TfrmListadoUEventoEmpleadoDias::Abrir(QWidget* padre, const ITerminal& terminal)
{
    if (terminal.EmpleadosActivos().isEmpty()) return;
    ::Abrir<TfrmListadoUEventoEmpleadoDias>(padre);
}

void TfrmListadoUEventoEmpleadoDias::btnVerClick()
{
    if (dtpDesde->date() > dtpHasta->date()) {
        MostrarMensajeBox(this, TextoFechasInvertidas);
        return;
    }
    // No employee in the grid: nobody to list.
    if (!buscador->hayEmpleado()) return;
    const TDateTime desde = FechaHora::DesdeFecha(dtpDesde->date());
    const TDateTime hasta = FechaHora::DesdeFecha(dtpHasta->date());
    const QList<TDateTime> dias = ListarFechas(desde, hasta);
    LlenarGrilla(grd, FilasUltimoEvento(dias, MarcasEntre(dm->db, desde, hasta, buscador->idEmpleado())));
    lblEmp->setText(UnaLinea(buscador->nombre()));
}

DisenoPaginas TfrmListadoUEventoEmpleadoDias::Diseno()
{
    GuardarListaEnReporte(dm->db, FilasGrilla(grd));
    return DisenoUltimoEvento(dm->Empresa, TextoFechaImpresion(FechaHora::AQDateTime(RelojActual().ahora())),
                              FechaHora::DesdeFecha(dtpDesde->date()), FechaHora::DesdeFecha(dtpHasta->date()),
                              lblEmp->text(), LeerReporte(dm->db, 2));
}

void TfrmListadoUEventoEmpleadoDias::btnImprimirClick() { ImpresoraActual().imprimir(this, Diseno(), Preview); }

// Closing the dialog, by any road, closes the employee query.
void TfrmListadoUEventoEmpleadoDias::done(int r)
{
    qryEmps.cerrar();
    DialogoTavix::done(r);
}
