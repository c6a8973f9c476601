/*
 * Builds the documents of the two totals reports from the calculation's typed rows. Both functions
 * fill a DocumentoReporte the same way: a title, a file name made from the report and its range,
 * the range headers, then a column list (caption, width, alignment and, for some, a second caption
 * and a flag). After that comes one row per input item, whose cells must follow the column order
 * exactly. The daily report adds a totals row and, when there is a conversion, one more row.
 */
#include "reports/ReportesTotales.h"

namespace {

constexpr Qt::Alignment kIzquierda = Qt::AlignLeft;
constexpr Qt::Alignment kCentro = Qt::AlignHCenter;
constexpr Qt::Alignment kDerecha = Qt::AlignRight;

// A set flag shows as "*" and a cleared one as an empty cell, so flag columns mark only the days
// that have it.
QString asterisco(bool b) { return b ? QStringLiteral("*") : QString(); }
QString numero(int n) { return QString::number(n); }

// "lun, 04-mar-2024", as the result windows show the range and the days.
QString fecha(TDateTime d) { return FechaHora::formatear(QStringLiteral("ddd, dd-mmm-yyyy"), d); }

// "totales_2024-03-04_2024-03-31": the report and its days, in an order
// that sorts by date in a folder.
QString nombreArchivo(const QString& reporte, TDateTime desde, TDateTime hasta)
{
    // ISO dates are fixed-width and start with the year, so the names sort by date: 1 to 31 March
    // 2024 gives "diario_2024-03-01_2024-03-31".
    return reporte + QLatin1Char('_') + FechaHora::aFecha(desde).toString(Qt::ISODate) + QLatin1Char('_') +
           FechaHora::aFecha(hasta).toString(Qt::ISODate);
}

// These are the two header lines both reports share; the daily report puts its "Empleado:" line
// before them.
QList<EncabezadoReporte> rango(TDateTime desde, TDateTime hasta)
{
    return {{QStringLiteral("Desde:"), fecha(desde)}, {QStringLiteral("Hasta:"), fecha(hasta)}};
}

} // namespace

DocumentoReporte documentoTotalesEmpleados(const QList<TReporteItemN>& lineas, TDateTime desde, TDateTime hasta)
{
    DocumentoReporte doc;
    doc.titulo = QStringLiteral("Listado de totales de varios empleados de varios días");
    doc.nombreArchivo = nombreArchivo(QStringLiteral("totales"), desde, hasta);
    doc.encabezados = rango(desde, hasta);
    // The order here (DAT, DTD, DTF, FSP, FCP) differs from the daily report's. Each row below
    // lists its cells in this same order, so adding or moving a column means changing both.
    doc.columnas = {
        {QStringLiteral("Código"), 58, kIzquierda},
        {QStringLiteral("Empleado"), 249, kIzquierda, QStringLiteral(" Empleado"), true},
        {QStringLiteral("DAT"), 26, kCentro},
        {QStringLiteral("DTD"), 26, kCentro},
        {QStringLiteral("DTF"), 26, kCentro},
        {QStringLiteral("FSP"), 26, kCentro},
        {QStringLiteral("FCP"), 26, kCentro},
        {QStringLiteral("HT"), 41, kDerecha, QStringLiteral("HT ")},
        {QStringLiteral("HNT"), 41, kDerecha, QStringLiteral("HNT ")},
        {QStringLiteral("HED"), 41, kDerecha, QStringLiteral("HED ")},
        {QStringLiteral("HEN"), 41, kDerecha, QStringLiteral("HEN ")},
        {QStringLiteral("R"), 25, kCentro},
        {QStringLiteral("E"), 25, kCentro},
        {QStringLiteral("HRET"), 41, kCentro},
    };
    for (const TReporteItemN& l : lineas) {
        const TotalesDias& t = l.totales;
        // Counts of days are printed as integers and hour totals go through HoraToStr.
        doc.filas.append({l.codigo, l.nombre, numero(t.DAT), numero(t.DTD), numero(t.DTF), numero(t.FSP), numero(t.FCP),
                          HoraToStr(t.HT), HoraToStr(t.HNT), HoraToStr(t.HED), HoraToStr(t.HEN), numero(t.R),
                          numero(t.E), HoraToStr(t.HRET)});
    }
    return doc;
}

DocumentoReporte documentoTotalesDiarios(const ReporteDiario& rep, const QString& empleado, TDateTime desde,
                                         TDateTime hasta)
{
    DocumentoReporte doc;
    doc.titulo = QStringLiteral("Totales diarios de un empleado de varios días");
    doc.nombreArchivo = nombreArchivo(QStringLiteral("diario"), desde, hasta);
    doc.encabezados = {{QStringLiteral("Empleado:"), empleado}};
    doc.encabezados += rango(desde, hasta);
    doc.columnas = {
        {QStringLiteral("Fecha"), 175, kIzquierda, QStringLiteral(" Fecha"), true},
        {QStringLiteral("FCP"), 46, kCentro},
        {QStringLiteral("FSP"), 46, kCentro},
        {QStringLiteral("R"), 46, kCentro},
        {QStringLiteral("DTF"), 46, kCentro},
        {QStringLiteral("DTD"), 46, kCentro},
        {QStringLiteral("HT"), 46, kDerecha, QStringLiteral("HT ")},
        {QStringLiteral("HNT"), 46, kDerecha, QStringLiteral("HNT ")},
        {QStringLiteral("HED"), 46, kDerecha, QStringLiteral("HED ")},
        {QStringLiteral("HEN"), 46, kDerecha, QStringLiteral("HEN ")},
        {QStringLiteral("E"), 46, kCentro, QStringLiteral("E ")},
        {QStringLiteral("HRET"), 46, kCentro, QStringLiteral("HRET ")},
    };
    for (const TReporteItem& it : rep.dias) {
        const ResultadoDia& d = it.resultado;
        // For each day the R column shows the lateness flag (Retrasado) as "*", HRET shows the
        // day's R value as hours, and E stays a flag. In the totals row below, R holds the count
        // t.R and HRET holds t.HRET.
        doc.filas.append({FechaHora::formatear(QStringLiteral("DDD, dd-mmm-yyyy"), it.dia), asterisco(d.FCP),
                          asterisco(d.FSP), asterisco(d.Retrasado), asterisco(d.DTF), asterisco(d.DTD()),
                          HoraToStr(d.HT), HoraToStr(d.HNT), HoraToStr(d.HED), HoraToStr(d.HEN), asterisco(d.E),
                          HoraToStr(d.R)});
    }
    const TotalesDias& t = rep.totales;
    doc.totales.append({QStringLiteral("***TOTALES***"), numero(t.FCP), numero(t.FSP), numero(t.R), numero(t.DTF),
                        numero(t.DTD), HoraToStr(t.HT), HoraToStr(t.HNT), HoraToStr(t.HED), HoraToStr(t.HEN),
                        numero(t.E), HoraToStr(t.HRET)});
    if (rep.conConversion) {
        // The row starts with one empty cell per column (12 here). Only index 2, the FSP column,
        // gets the absences, and index 11, the HRET column, gets the lateness left over.
        QStringList fila(doc.columnas.size());
        fila[2] = numero(rep.conversion.faltas);
        fila[11] = HoraToStr(rep.conversion.resto);
        doc.totales.append(fila);
    }
    return doc;
}
