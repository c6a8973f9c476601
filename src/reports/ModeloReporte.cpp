/*
 * Serves one report document, held by value, as a flat read-only Qt table. Row and column counts
 * come from the document, and each cell is flattened to a single line. The extra RolTotal role
 * lets a view or delegate tell totals rows from detail rows.
 */
#include "reports/ModeloReporte.h"

#include "shared/UnaLinea.h"

#include <utility>

ModeloReporte::ModeloReporte(DocumentoReporte documento, QObject* parent)
    : QAbstractTableModel(parent), documento_(std::move(documento))
{
}

int ModeloReporte::rowCount(const QModelIndex& parent) const
{
    // Any valid parent has no children: a table model is flat, one level under the invisible root.
    return parent.isValid() ? 0 : documento_.cantidadFilas();
}

int ModeloReporte::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : documento_.columnas.size();
}

QVariant ModeloReporte::data(const QModelIndex& index, int role) const
{
    // Indexes outside the document give an empty QVariant instead of reading past its rows or
    // columns.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return QVariant();
    const ColumnaReporte& col = documento_.columnas[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        // Only the detail rows get the column's leading blank: the totals
        // rows start at the edge ("***TOTALES***").
        const QString texto = unaLinea(documento_.celda(index.row(), index.column()));
        return col.blancoGrilla && !documento_.esTotal(index.row()) ? QLatin1Char(' ') + texto : texto;
    }
    case Qt::TextAlignmentRole:
        // Only the horizontal part of the column's alignment is kept, always combined with
        // vertical centring.
        return static_cast<int>((col.alineacion & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    case RolTotal:
        return documento_.esTotal(index.row());
    default:
        return QVariant();
    }
}

QVariant ModeloReporte::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return QVariant();
    const ColumnaReporte& col = documento_.columnas[section];
    // When the grid heading is empty, the printed title is shown instead.
    if (role == Qt::DisplayRole) return unaLinea(col.tituloGrilla.isEmpty() ? col.titulo : col.tituloGrilla);
    return QVariant();
}

Qt::ItemFlags ModeloReporte::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
