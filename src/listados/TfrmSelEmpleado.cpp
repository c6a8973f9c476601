#include "listados/TfrmSelEmpleado.h"

#include "controls/Mensajes.h"
#include "data/ReporteTotales.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "formularios/ITerminal.h"
#include "formularios/Modal.h"
#include "formularios/Selectores.h"
#include "listados/BusquedaEmpleados.h"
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

    auto* buscar = new QHBoxLayout;
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    btnBuscar = botonComando(this, QStringLiteral("btnBuscar"), QStringLiteral("Buscar"));
    btnVerTodos = botonComando(this, QStringLiteral("btnVerTodos"), QStringLiteral("Ver todos"));
    buscar->addWidget(new QLabel(QStringLiteral("Apellido a buscar:"), this));
    buscar->addWidget(txtBuscar, 1);
    buscar->addWidget(btnBuscar);
    buscar->addWidget(btnVerTodos);
    raiz()->addLayout(buscar);

    grd = new GrillaQuery(qryEmps,
                          {{QStringLiteral("apellidos"), QStringLiteral("Apellidos"), 200},
                           {QStringLiteral("nombres"), QStringLiteral("Nombres"), 200}},
                          this);
    grd->setObjectName(QStringLiteral("grd"));
    grd->setMinimumSize(std::max(grd->anchoNatural(), 540), 300); // room for the banner's title
    raiz()->addWidget(grd, 1);

    connect(btnVerTodos, &QPushButton::clicked, this, &TfrmSelEmpleado::btnVerTodosClick);
    connect(btnBuscar, &QPushButton::clicked, this, &TfrmSelEmpleado::btnBuscarClick);
    connect(txtBuscar, &QLineEdit::returnPressed, this, &TfrmSelEmpleado::btnBuscarClick);
    connect(btnVer, &QPushButton::clicked, this, &TfrmSelEmpleado::btnVerClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    btnVerTodosClick();
}

void TfrmSelEmpleado::Abrir(QWidget* padre, const ITerminal& terminal)
{
    if (terminal.EmpleadosActivos().isEmpty()) return;
    ::Abrir<TfrmSelEmpleado>(padre);
}

void TfrmSelEmpleado::btnVerTodosClick()
{
    AbrirBusquedaEmpleados(qryEmps);
    grd->recargar();
}

void TfrmSelEmpleado::btnBuscarClick()
{
    if (txtBuscar->text().isEmpty()) return;
    Comando([&] {
        AbrirBusquedaEmpleados(qryEmps, txtBuscar->text());
        grd->recargar();
    });
}

void TfrmSelEmpleado::btnVerClick()
{
    const QDate primero = dtpDesde->date();
    const QDate ultimo = dtpHasta->date();
    if (primero > ultimo) {
        MostrarMensajeBox(this, QStringLiteral("La fecha de Inicio no puede ser mayor a la fecha de FIN"));
        return;
    }
    if (!qryEmps.abierta() || qryEmps.vacia()) return;
    const int id = qryEmps.entero(QStringLiteral("id_emp"));
    const QString nombre =
        qryEmps.texto(QStringLiteral("apellidos")) + QLatin1Char(' ') + qryEmps.texto(QStringLiteral("nombres"));
    const TDateTime desde = FechaHora::DesdeFecha(primero);
    const TDateTime hasta = FechaHora::DesdeFecha(ultimo);
    DocumentoReporte doc;
    if (!CalcularReporte(*this, [&] {
            const ReporteDiario rep = CalcularTotalesDiarios(dm->db, ListarFechas(desde, hasta), id, desde, hasta,
                                                             ParametrosDelPrograma(*dm));
            doc = DocumentoTotalesDiarios(rep, nombre, desde, hasta);
        }))
        return;
    TfrmReporteEmpleado f(std::move(doc), this);
    EjecutarModal(f);
}
