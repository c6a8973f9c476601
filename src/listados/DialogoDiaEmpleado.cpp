/*
 * Builds the shared frame of the one-employee day views: the toolbar, the "Dia:" row and the grid
 * on an employee query opened here. All three are added to raiz() in that order, so a subclass's
 * widgets come below them. Subclasses implement btnVerClick and read the choice through
 * empleadoElegido, which combines the query's current row (the grid's selected row) with the
 * picker's day. Each run of btnVerClick, from the button or from the first show, goes through
 * comando().
 */
#include "listados/DialogoDiaEmpleado.h"

#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "shared/Reloj.h"
#include "formularios/Selectores.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

DialogoDiaEmpleado::DialogoDiaEmpleado(QWidget* padre, const QString& titulo)
    : DialogoTavix(padre, titulo), qryEmpleados(dm->db)
{
    barra_ = new QHBoxLayout;
    btnVer = botonComando(this, QStringLiteral("btnVer"), QStringLiteral("Ver"));
    btnCerrar = botonComando(this, QStringLiteral("btnCerrar"), QStringLiteral("Cerrar"));
    barra_->addWidget(btnVer);
    barra_->addWidget(btnCerrar);
    raiz()->addLayout(barra_);

    auto* fila = new QHBoxLayout;
    dtpDia = selectorDia(this, QStringLiteral("dtpDia"), FechaHora::aFecha(relojActual().hoy()));
    auto* etiqueta = new QLabel(QStringLiteral("Dia:"), this);
    etiqueta->setBuddy(dtpDia);
    fila->addWidget(etiqueta);
    fila->addWidget(dtpDia);
    fila->addStretch(1);
    raiz()->addLayout(fila);

    qryEmpleados.setSql(QStringLiteral("SELECT * FROM empleados\nORDER BY apellidos, nombres ASC"));
    // Opened before the grid is built and reloaded, so the first load shows rows; an error thrown
    // here escapes the constructor.
    qryEmpleados.abrir();
    grdEmpleados = new GrillaQuery(qryEmpleados,
                                   {{QStringLiteral("apellidos"), QStringLiteral("Apellidos"), 220},
                                    {QStringLiteral("nombres"), QStringLiteral("Nombres"), 220}},
                                   this);
    grdEmpleados->setObjectName(QStringLiteral("grdEmpleados"));
    grdEmpleados->setAccessibleName(QStringLiteral("Empleados"));
    // The last column stretches to fill whatever width remains.
    grdEmpleados->horizontalHeader()->setStretchLastSection(true);
    // Room for the banner's title.
    grdEmpleados->setMinimumSize(std::max(grdEmpleados->anchoNatural(), 600), 160);
    // Loads the rows and puts the grid on the query's current row.
    grdEmpleados->recargar();
    raiz()->addWidget(grdEmpleados);

    connect(btnVer, &QPushButton::clicked, this, [this] { comando([this] { btnVerClick(); }); });
    // Cerrar closes the dialog as rejected.
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

bool DialogoDiaEmpleado::empleadoElegido(EmpleadoDia& e) const
{
    // On a closed or empty query, returns false and leaves e untouched.
    if (!qryEmpleados.abierta() || qryEmpleados.vacia()) return false;
    e.id_emp = qryEmpleados.entero(QStringLiteral("id_emp"));
    // A null id_horario becomes -1, the same value as EmpleadoDia's default.
    e.id_horario =
        qryEmpleados.esNulo(QStringLiteral("id_horario")) ? -1 : qryEmpleados.entero(QStringLiteral("id_horario"));
    e.nombre = qryEmpleados.texto(QStringLiteral("apellidos")) + QLatin1Char(' ') +
               qryEmpleados.texto(QStringLiteral("nombres"));
    // The picker's QDate is converted to the program's TDateTime.
    e.dia = FechaHora::desdeFecha(dtpDia->date());
    return true;
}

void DialogoDiaEmpleado::showEvent(QShowEvent* e)
{
    // The base handler runs first. visto_ is set before Ver runs, so any later show event returns
    // at once, even one raised during btnVerClick.
    DialogoTavix::showEvent(e);
    if (visto_) return;
    visto_ = true;
    comando([this] { btnVerClick(); });
}
