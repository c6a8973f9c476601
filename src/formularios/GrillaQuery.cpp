/*
 * Shows a Query in a read-only table. ModeloQuery reads row counts and cell text from the query on
 * demand and holds no copy. GrillaQuery keeps the view's current row and the query's position in
 * step: moving in the view moves the query, and recargar() resets the model and then selects the
 * query's row. The sincronizando_ flag marks the grid's own changes so they are not sent back to
 * the query.
 */
#include "formularios/GrillaQuery.h"

#include "data/Query.h"

#include <QHeaderView>
#include <QScrollBar>

ModeloQuery::ModeloQuery(Query& q, QList<ColumnaGrilla> columnas, QObject* padre)
    : QAbstractTableModel(padre), q_(q), columnas_(std::move(columnas))
{
}

int ModeloQuery::rowCount(const QModelIndex& padre) const
{
    // A closed query has no rows, so the view stays empty instead of asking a closed cursor for
    // its count.
    return padre.isValid() || !q_.abierta() ? 0 : q_.cantidad();
}

int ModeloQuery::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : columnas_.size(); }

QVariant ModeloQuery::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid() || indice.column() >= columnas_.size()) return {};
    const ColumnaGrilla& c = columnas_[indice.column()];
    switch (rol) {
    case Qt::DisplayRole:
        try {
            // Text is read by row number; a DbError while reading a cell shows it blank rather
            // than escaping from the view's painting.
            return q_.textoMostrado(indice.row(), c.campo);
        } catch (const DbError&) {
            return {};
        }
    case Qt::TextAlignmentRole:
        // The column's alignment is combined with vertical centring: AlignHCenter becomes
        // AlignHCenter | AlignVCenter.
        return QVariant::fromValue(c.alineacion | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeloQuery::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion != Qt::Horizontal || seccion < 0 || seccion >= columnas_.size()) return {};
    if (rol == Qt::DisplayRole) return columnas_[seccion].titulo;
    if (rol == Qt::TextAlignmentRole) return QVariant::fromValue(columnas_[seccion].alineacion | Qt::AlignVCenter);
    return {};
}

void ModeloQuery::recargar()
{
    // Reset with nothing in between: the model caches nothing, so the view simply asks the query
    // again for its count and cells.
    beginResetModel();
    endResetModel();
}

GrillaQuery::GrillaQuery(Query& q, QList<ColumnaGrilla> columnas, QWidget* padre)
    : QTableView(padre), q_(q), modelo_(new ModeloQuery(q, std::move(columnas), this))
{
    setModel(modelo_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);
    const auto& cols = modelo_->columnas();
    for (int i = 0; i < cols.size(); ++i) setColumnWidth(i, cols[i].ancho);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) { alCambiarFila(actual); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit filaDobleClic();
    });
}

void GrillaQuery::alCambiarFila(const QModelIndex& actual)
{
    // Ignores the grid's own syncing, invalid indices and a closed query; it moves the query only
    // when its position differs.
    if (sincronizando_ || !actual.isValid() || !q_.abierta()) return;
    if (q_.posicion() != actual.row()) q_.irA(actual.row());
}

void GrillaQuery::recargar()
{
    // Held across the reset so the current-row change the reset causes does not move the query;
    // the query's own row is then selected.
    sincronizando_ = true;
    modelo_->recargar();
    sincronizando_ = false;
    mostrarFilaActual();
}

void GrillaQuery::mostrarFilaActual()
{
    sincronizando_ = true;
    // fila is -1 for a closed query; that value, or a position beyond the model's rows, clears the
    // selection. A query at row 4 of 3 rows clears it.
    const int fila = q_.abierta() ? q_.posicion() : -1;
    if (fila >= 0 && fila < modelo_->rowCount()) {
        // Keeps the current column when there is one, otherwise column 0.
        const QModelIndex i = modelo_->index(fila, qMax(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(i);
    } else {
        selectionModel()->clear();
    }
    sincronizando_ = false;
}

int GrillaQuery::anchoNatural() const
{
    // Two frame widths plus the vertical scroll bar, which is always shown, then each column's
    // width. A frame of 1, a bar of 16 and columns of 41 and 250 give 309.
    int w = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (const auto& c : modelo_->columnas()) w += c.ancho;
    return w;
}
