/*
 * Lays out the surname box and its two buttons above a GrillaQuery on the dialog's employee query.
 * Both search paths reopen that query with abrirBusquedaEmpleados and then call grd->recargar(),
 * which keeps the grid's rows in step with the query. The accessors read the query's current row,
 * which a click in the grid moves. Button presses run through the dialog's comando().
 */
#include "listados/BuscadorEmpleados.h"

#include "formularios/Selectores.h"
#include "data/Query.h"
#include "formularios/DialogoTavix.h"
#include "formularios/GrillaQuery.h"
#include "listados/BusquedaEmpleados.h"
#include "listados/DialogoDiaEmpleado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BuscadorEmpleados::BuscadorEmpleados(DialogoTavix& dialogo, Query& qryEmps, const QString& nombreGrilla,
                                     int anchoColumna)
    : QWidget(&dialogo), dialogo_(dialogo), q_(qryEmps)
{
    auto* columna = new QVBoxLayout(this);
    // The finder's own layout adds no margin, so it sits flush wherever the dialog places it.
    columna->setContentsMargins(0, 0, 0, 0);

    auto* fila = new QHBoxLayout;
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    btnBuscar = botonComando(this, QStringLiteral("btnBuscar"), QStringLiteral("Buscar"));
    btnVerTodos = botonComando(this, QStringLiteral("btnVerTodos"), QStringLiteral("Ver todos"));
    auto* etiqueta = new QLabel(QStringLiteral("Apellido a buscar:"), this);
    etiqueta->setBuddy(txtBuscar);
    fila->addWidget(etiqueta);
    // Stretch 1 gives the box any spare width; the buttons keep their natural size.
    fila->addWidget(txtBuscar, 1);
    fila->addWidget(btnBuscar);
    fila->addWidget(btnVerTodos);
    columna->addLayout(fila);

    grd = new GrillaQuery(q_,
                          {{QStringLiteral("apellidos"), QStringLiteral("Apellidos"), anchoColumna},
                           {QStringLiteral("nombres"), QStringLiteral("Nombres"), anchoColumna}},
                          this);
    grd->setObjectName(nombreGrilla);
    grd->setAccessibleName(QStringLiteral("Empleados"));
    // Stretch 1 lets the grid take the column's spare height.
    columna->addWidget(grd, 1);

    // Only the button wraps verTodos in comando(); a direct call of verTodos() lets a database
    // error reach its caller.
    connect(btnVerTodos, &QPushButton::clicked, this, [this] { dialogo_.comando([this] { verTodos(); }); });
    // buscar wraps itself in comando(), so both the button and Enter connect to it directly.
    connect(btnBuscar, &QPushButton::clicked, this, &BuscadorEmpleados::buscar);
    connect(txtBuscar, &QLineEdit::returnPressed, this, &BuscadorEmpleados::buscar);
}

void BuscadorEmpleados::verTodos()
{
    abrirBusquedaEmpleados(q_);
    grd->recargar();
}

void BuscadorEmpleados::buscar()
{
    // An empty box changes nothing: the query and the grid keep their previous rows. A box holding
    // only blanks is not empty and is searched as typed.
    if (txtBuscar->text().isEmpty()) return;
    dialogo_.comando([this] {
        abrirBusquedaEmpleados(q_, txtBuscar->text());
        grd->recargar();
    });
}

// abierta() is checked first, so a finder whose query was never opened reports no employee.
bool BuscadorEmpleados::hayEmpleado() const { return q_.abierta() && !q_.vacia(); }

// Meaningful only when hayEmpleado() is true; reads the query's current row.
int BuscadorEmpleados::idEmpleado() const { return q_.entero(QStringLiteral("id_emp")); }

QString BuscadorEmpleados::nombre() const
{
    return q_.texto(QStringLiteral("apellidos")) + QLatin1Char(' ') + q_.texto(QStringLiteral("nombres"));
}
