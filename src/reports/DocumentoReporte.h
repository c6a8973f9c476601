#pragma once
// A report as a document: its title, the header texts (label and value),
// the columns (heading, screen width, alignment), the detail rows and the
// totals rows that follow them. Every report is built into one of these and
// then rendered: to the on-screen grid (ModeloReporte), to text for a
// terminal, to CSV, and to pages. Cells are plain texts without padding; the
// blanks the on-screen grid shows belong to the column, not to the text.
//
//   DocumentoReporte doc;
//   doc.titulo = QStringLiteral("Totales diarios de un empleado de varios días");
//   doc.encabezados = {{QStringLiteral("Empleado:"), QStringLiteral("Zapata Ana")}};
//   doc.columnas = {{QStringLiteral("Fecha"), 175}, {QStringLiteral("HT"), 46, Qt::AlignRight}};
//   doc.filas = {{QStringLiteral("lun, 04-mar-2024"), QStringLiteral("03:10")}};
//   doc.totales = {{QStringLiteral("***TOTALES***"), QStringLiteral("03:10")}};
//   std::fputs(qPrintable(doc.comoTexto()), stdout);
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <utility>

struct ColumnaReporte {
    ColumnaReporte(QString titulo_ = QString(), int ancho_ = 64, Qt::Alignment alineacion_ = Qt::AlignLeft,
                   QString tituloGrilla_ = QString(), bool blancoGrilla_ = false)
        : titulo(std::move(titulo_)), ancho(ancho_), alineacion(alineacion_), tituloGrilla(std::move(tituloGrilla_)),
          blancoGrilla(blancoGrilla_)
    {
    }
    QString titulo;           // heading of text, CSV and pages ("HT")
    int ancho;                // width on screen, in pixels
    Qt::Alignment alineacion; // of the cells: left, centre (AlignHCenter) or right
    QString tituloGrilla;     // the on-screen heading when it differs ("HT ")
    bool blancoGrilla;        // the on-screen grid shows the cells after a blank
};

struct EncabezadoReporte {
    QString etiqueta; // "Desde:"
    QString texto;    // "lun, 04-mar-2024"
};

class DocumentoReporte {
public:
    QString titulo;
    // The name a file of the report is offered under, without suffix
    // ("totales_2024-03-04_2024-03-31"); empty: "reporte".
    QString nombreArchivo;
    QList<EncabezadoReporte> encabezados;
    QList<ColumnaReporte> columnas;
    QList<QStringList> filas;   // detail rows, one text per column
    QList<QStringList> totales; // rows after the detail (totals, conversions)

    // Detail rows, then totals rows.
    int cantidadFilas() const { return filas.size() + totales.size(); }
    bool esTotal(int fila) const { return fila >= filas.size(); }
    const QStringList& fila(int fila) const;
    // The text of a cell; empty beyond the end of a short row.
    QString celda(int fila, int columna) const;
    // The text of a header by its label; empty when there is none.
    QString encabezado(const QString& etiqueta) const;

    // RFC 4180: the headings and every row, fields separated by commas,
    // records ended by CR LF; texts are kept as they are (quoted when they
    // hold a comma, a quote or a line break).
    QString comoCsv() const;
    // The headings and every row for a terminal: columns separated by two
    // blanks and padded to their widest cell, left-aligned columns to the
    // left and the others to the right, no blanks at the end of a line;
    // control characters in a text become blanks, so one row stays one line.
    QString comoTexto() const;
};
