#pragma once
// The page engine of the printed reports: a layout (company, date, header
// lines, legend, columns) and the detail lines, rendered on any paged device
// (QPdfWriter, QPrinter). Letter portrait with 10 mm margins; the page header
// on every page, the detail lines in order with white and light-grey bands
// (the first white), the page number at the right of the footer; Courier
// New 9 pt (Liberation Mono where it is missing), headings bold, dotted
// rules between the header's blocks. Only QtGui: tavix-cli can print too.
//
//   guardarEnReporte(dm->db, doc, RecorteReporte::Todas);
//   DisenoPaginas d = disenoTotalesDiarios(dm->Empresa, textoFechaImpresion(ahora), doc,
//                                          leerReporte(dm->db, 12));
//   QPdfWriter pdf(ruta);
//   const int paginas = imprimirPaginas(pdf, d); // 0: the device could not be painted
#include "reports/DocumentoReporte.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// One printed column: its heading, its width in characters and the
// alignment of its heading and fields. The width is the least the column
// gets: on paper it widens to the longest text of the report (see
// ColumnasAjustadas).
struct ColumnaPagina {
    QString titulo;
    int ancho = 4;
    Qt::Alignment alineacion = Qt::AlignLeft;
};

// A header line: a label followed by its value in bold.
struct LineaEncabezado {
    QString etiqueta;
    QString valor;
};

// A legend entry: the abbreviation with its "=", and its meaning.
using EntradaLeyenda = QPair<QString, QString>;

struct DisenoPaginas {
    QString empresa;               // lblEmpresa, top left of every page
    QString fecha;                 // lblFecha, top right
    QList<LineaEncabezado> lineas; // under the company
    QList<EntradaLeyenda> leyendaIzquierda;
    QList<EntradaLeyenda> leyendaDerecha;
    QList<ColumnaPagina> columnas;
    QList<QStringList> filas; // the detail lines, one text per column
    // At the left of every page's footer: the journal's seal when printed
    // ("Sello del registro al AAAA-MM-DD: ..."), empty for none.
    QString sello;
};

// Colour of every second detail line.
inline const QColor ColorBandaAlterna(245, 245, 245);

// lblFecha: "ddd, dd/mmm/yyyy - h:MM AM/PM" of the given moment.
QString textoFechaImpresion(const QDateTime& ahora);
// lblFechas: the two days as the window shows them, joined by "  al  ".
QString textoFechasReporte(const QString& desde, const QString& hasta);

// Layout of the totals of several employees: rows of c1 .. c14.
DisenoPaginas disenoTotalesEmpleados(const QString& empresa, const QString& fecha, const DocumentoReporte& doc,
                                     const QList<QStringList>& filas);
// Layout of the daily totals of one employee: rows of c1 .. c12.
DisenoPaginas disenoTotalesDiarios(const QString& empresa, const QString& fecha, const DocumentoReporte& doc,
                                   const QList<QStringList>& filas);

// The printed columns of a layout on a line of `caracteres` characters: each
// as wide as its heading and its longest field, never narrower than the
// layout says, in the same order. When that makes the line too long the
// left-aligned columns (texts such as names, cut on paper anyway) give the
// characters back, the widest first, down to the layout's width and then,
// if still needed, down to their heading.
QList<ColumnaPagina> columnasAjustadas(const DisenoPaginas& diseno, int caracteres);

// Detail lines that fit on one page of the layout.
int lineasPorPagina(QPagedPaintDevice& dispositivo, const DisenoPaginas& diseno);

// Sets the page (Letter, portrait, 10 mm margins) and paints every page, the
// columns fitted to the page with ColumnasAjustadas.
// Returns the number of pages, or 0 when the device refused to be painted
// (no printer, an unwritable file).
int imprimirPaginas(QPagedPaintDevice& dispositivo, const DisenoPaginas& diseno);
