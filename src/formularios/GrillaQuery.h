#pragma once
// A read-only grid over an open Query: one row per query row, whole-row
// selection, one row at a time. The grid's current row and the query's
// current row are the same thing: a click moves the query, and recargar()
// or mostrarFilaActual() show where the query stands.
//
//     auto* grd = new GrillaQuery(dm->qryFeriados, {
//         {"fecha", "Fecha", 140},
//         {"nombre", "Nombre", 250},
//     }, this);
//     dm->qryFeriados.abrir();
//     grd->recargar();
//
// Cells show Query::textoMostrado, so the query's display formats apply.
#include <QAbstractTableModel>
#include <QList>
#include <QTableView>

class Query;

struct ColumnaGrilla {
    QString campo;
    QString titulo;
    int ancho = 64;
    Qt::Alignment alineacion = Qt::AlignLeft;
};

class ModeloQuery : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloQuery(Query& q, QList<ColumnaGrilla> columnas, QObject* padre = nullptr);

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

    const QList<ColumnaGrilla>& columnas() const { return columnas_; }
    // Re-reads every row of the query.
    void recargar();

private:
    Query& q_;
    QList<ColumnaGrilla> columnas_;
};

class GrillaQuery : public QTableView {
    Q_OBJECT
public:
    GrillaQuery(Query& q, QList<ColumnaGrilla> columnas, QWidget* padre = nullptr);

    Query& query() const { return q_; }
    ModeloQuery* modelo() const { return modelo_; }

    // After the query was opened, changed or moved: re-read its rows and put
    // the grid's current row where the query's is.
    void recargar();
    // After the query moved (localizar, irA): select its current row.
    void mostrarFilaActual();
    // Width of the columns plus frame and scroll bar: the grid's natural width.
    int anchoNatural() const;

signals:
    // A double click on a row (the query is already on it).
    void filaDobleClic();

private:
    void alCambiarFila(const QModelIndex& actual);

    Query& q_;
    ModeloQuery* modelo_;
    bool sincronizando_ = false;
};
