/*
 * Copies a report document into the database table reporte and reads it back as text.
 * guardarEnReporte empties the table and then writes one record per document row inside one
 * transaction. leerReporte returns the records in rowid order, so rows come back in the order they
 * were written.
 */
#include "reports/TablaReporte.h"

#include "data/Query.h"

namespace {

// Column index 0 maps to "c1" and index 13 to "c14".
QString columnaTabla(int i) { return QStringLiteral("c") + QString::number(i + 1); }

} // namespace

void guardarEnReporte(Database& db, const DocumentoReporte& doc, RecorteReporte recorte, int columna)
{
    // At most 14 columns (c1..c14) are written; any further document columns are not stored.
    const int columnas = std::min<int>(doc.columnas.size(), 14);
    Transaccion t(db);
    Query q(db, QStringLiteral("select * from reporte"));
    q.abrir();
    q.primero();
    while (!q.vacia()) q.eliminar();
    for (int f = 0; f < doc.cantidadFilas(); ++f) {
        q.agregar();
        for (int c = 0; c < columnas; ++c) {
            QString texto = doc.celda(f, c);
            // With Todas every cell is trimmed; otherwise only the cells of the one given column
            // are.
            if (recorte == RecorteReporte::Todas || c == columna) texto = texto.trimmed();
            q.asignar(columnaTabla(c), texto);
        }
        q.grabar();
    }
    q.cerrar();
    t.confirmar();
}

QList<QStringList> leerReporte(Database& db, int columnas)
{
    Query q(db, QStringLiteral("select * from reporte order by rowid"));
    q.abrir();
    QList<QStringList> filas;
    filas.reserve(q.cantidad());
    for (q.primero(); !q.eof(); q.siguiente()) {
        QStringList fila;
        fila.reserve(columnas);
        for (int c = 0; c < columnas; ++c) fila << q.texto(columnaTabla(c));
        filas.append(fila);
    }
    return filas;
}
