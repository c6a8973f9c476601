/*
 * Renders a DocumentoReporte's columns and rows as CSV or as aligned text. Both walk the detail
 * rows and then the totals rows through celda, so totals come out formatted like detail rows.
 */
#include "reports/DocumentoReporte.h"

#include "shared/UnaLinea.h"

#include <QVector>

namespace {

QString campoCsv(const QString& s)
{
    // Quoted only when needed, with inner quotes doubled: a"b becomes "a""b".
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    QString r = s;
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

} // namespace

// Indices past the detail rows go into totales: with 3 rows, index 4 is totales[1].
const QStringList& DocumentoReporte::fila(int i) const { return esTotal(i) ? totales[i - filas.size()] : filas[i]; }

QString DocumentoReporte::celda(int i, int columna) const { return fila(i).value(columna); }

QString DocumentoReporte::encabezado(const QString& etiqueta) const
{
    for (const EncabezadoReporte& e : encabezados)
        if (e.etiqueta == etiqueta) return e.texto;
    return QString();
}

QString DocumentoReporte::comoCsv() const
{
    QString out;
    auto linea = [&](auto campo) {
        for (int c = 0; c < columnas.size(); ++c) {
            if (c > 0) out += QLatin1Char(',');
            out += campoCsv(campo(c));
        }
        out += QLatin1String("\r\n");
    };
    linea([&](int c) { return columnas[c].titulo; });
    for (int f = 0; f < cantidadFilas(); ++f) linea([&](int c) { return celda(f, c); });
    return out;
}

QString DocumentoReporte::comoTexto() const
{
    // Each column is as wide as its heading or its longest cell, whichever is wider: heading "HT"
    // with a cell "03:10" pads to 5.
    QVector<int> ancho(columnas.size());
    for (int c = 0; c < columnas.size(); ++c) {
        ancho[c] = columnas[c].titulo.size();
        for (int f = 0; f < cantidadFilas(); ++f) ancho[c] = qMax(ancho[c], int(celda(f, c).size()));
    }
    QString out;
    auto linea = [&](auto campo) {
        QString l;
        for (int c = 0; c < columnas.size(); ++c) {
            if (c > 0) l += QLatin1String("  ");
            const QString s = unaLinea(campo(c));
            // Any alignment without the AlignLeft bit, centre included, is padded on the left.
            l += columnas[c].alineacion & Qt::AlignLeft ? s.leftJustified(ancho[c]) : s.rightJustified(ancho[c]);
        }
        while (l.endsWith(QLatin1Char(' '))) l.chop(1);
        out += l + QLatin1Char('\n');
    };
    linea([&](int c) { return columnas[c].titulo; });
    for (int f = 0; f < cantidadFilas(); ++f) linea([&](int c) { return celda(f, c); });
    return out;
}
