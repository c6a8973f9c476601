#pragma once
// A report document as the model of the on-screen result grid: one row per
// detail or totals row, the columns' headings as the screen shows them, each
// cell aligned as its column and centred vertically, on one line (control
// characters shown as blanks). A column's leading blank goes before the
// detail rows' cells, not the totals rows'. Read-only; whole rows are
// selectable. The window sets the column widths from the document (as the
// least width) and the texts.
//
//   ModeloReporte modelo(documentoTotalesDiarios(rep, nombre, desde, hasta));
//   grd->setModel(&modelo);
//   for (int c = 0; c < modelo.columnCount(); ++c)
//       grd->setColumnWidth(c, modelo.documento().columnas[c].ancho);
#include "reports/DocumentoReporte.h"

#include <QAbstractTableModel>

class ModeloReporte : public QAbstractTableModel {
    Q_OBJECT

public:
    // True in every cell of a totals row.
    static constexpr int RolTotal = Qt::UserRole + 1;

    explicit ModeloReporte(DocumentoReporte documento, QObject* parent = nullptr);

    const DocumentoReporte& documento() const { return documento_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    DocumentoReporte documento_;
};
