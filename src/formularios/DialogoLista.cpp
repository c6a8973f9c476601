/*
 * Builds the list dialog on top of DialogoTavix: a toolbar, a GrillaQuery over the caller's query
 * and a status bar, stacked under the banner. query() always resolves to the grid's query. Each
 * reload path ends in grd_->recargar(), so the view follows the query's current row. Most paths
 * then rewrite the count through MostrarCantidad().
 */
#include "formularios/DialogoLista.h"

#include "controls/Accesibilidad.h"
#include "controls/BannerDialogo.h"
#include "controls/Mensajes.h"
#include "data/Tdm.h"
#include "formularios/BarraEstado.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

DialogoLista::DialogoLista(QWidget* padre, const QString& titulo, Query& q, QList<ColumnaGrilla> columnas,
                           const QString& sufijoCantidad, int paneles)
    : DialogoTavix(padre, titulo), sufijo_(sufijoCantidad)
{
    herramientas_ = new QToolBar(this);
    herramientas_->setObjectName(QStringLiteral("tbComandos"));
    herramientas_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    herramientas_->setMovable(false);
    herramientas_->setFloatable(false);

    cerrar_ = new QAction(QStringLiteral("Cerrar"), this);
    cerrar_->setObjectName(QStringLiteral("btnCerrar"));
    connect(cerrar_, &QAction::triggered, this, &QDialog::close);
    herramientas_->addAction(cerrar_);

    grd_ = new GrillaQuery(q, std::move(columnas), this);
    grd_->setObjectName(QStringLiteral("grd"));
    grd_->setAccessibleName(textoAccesible(titulo)); // the table is the list the banner names
    // The minimum width is the column widths plus frame and scroll bar, so the fixed-size layout
    // shows every column without horizontal scrolling.
    grd_->setMinimumWidth(grd_->anchoNatural());
    grd_->setMinimumHeight(300);

    barra_ = new BarraEstado(paneles, this);
    barra_->setObjectName(QStringLiteral("stbEstado"));

    // The toolbar, grid and status bar run from edge to edge, as in the old
    // windows; only the banner's place stays in the top margin.
    raiz()->setContentsMargins(0, kAltoBanner, 0, 0);
    raiz()->setSpacing(0);
    raiz()->addWidget(herramientas_);
    raiz()->addWidget(grd_);
    raiz()->addWidget(barra_);
    tabularBarra(herramientas_, grd_);

    // Every way of ending the dialog emits finished, so this single connection closes the query
    // for all of them.
    connect(this, &QDialog::finished, this, [this] { query().cerrar(); });
}

QAction* DialogoLista::agregarComando(const QString& nombre, const QString& texto, std::function<void()> accion)
{
    auto* a = new QAction(texto, this);
    a->setObjectName(nombre);
    // The action is moved into the lambda and run through comando(), so a DbError it throws ends
    // in a message box, not in the slot.
    connect(a, &QAction::triggered, this, [this, accion = std::move(accion)] { comando(accion); });
    // Inserting before cerrar_ keeps "Cerrar" last: adding Agregar then Eliminar gives Agregar,
    // Eliminar, Cerrar.
    herramientas_->insertAction(cerrar_, a);
    tabularBarra(herramientas_, grd_);
    return a;
}

void DialogoLista::MostrarCantidad()
{
    // A closed query counts as 0, so the panel reads " 0 feriado(s)" instead of asking a closed
    // cursor for its count.
    const int n = query().abierta() ? query().cantidad() : 0;
    barra_->setTexto(0, QLatin1Char(' ') + QString::number(n) + sufijo_);
}

void DialogoLista::abrirLista()
{
    query().abrir();
    grd_->recargar();
    MostrarCantidad();
}

void DialogoLista::recargarEn(const QString& columna, const QVariant& valor)
{
    query().abrir();
    query().localizar(columna, valor);
    grd_->recargar();
}

void DialogoLista::recargarEnPosicion()
{
    query().refrescar();
    grd_->recargar();
    MostrarCantidad();
}

bool DialogoLista::eliminarActual(const QString& pregunta, const std::function<void()>& antes)
{
    if (!hayFila()) return false;
    if (!preguntarSiNo(this, pregunta, QStringLiteral("Eliminar"))) return false;
    try {
        Transaccion t(dm->db);
        if (antes) antes();
        query().eliminar();
        t.confirmar();
    } catch (const DbError&) {
        // Show the list as the database has it after the roll back.
        try {
            // A failure to refresh is swallowed so that the original DbError, not this one, is
            // rethrown below.
            query().refrescar();
        } catch (const DbError&) {
        }
        grd_->recargar();
        MostrarCantidad();
        // Rethrown after the view is redrawn, so a caller running this inside comando() still gets
        // the message box and false.
        throw;
    }
    grd_->recargar();
    MostrarCantidad();
    return true;
}
