#pragma once
// "Exportar..." of the totals windows: asks for a file through the message
// seam and writes the report as PDF (the same pages as printed) or as CSV
// (RFC 4180, UTF-8, the rows as shown), chosen by the file type picked in
// the dialog or, failing that, by the file's suffix.
//
//   ExportarTotales(this, *dm, documento(), ListadoTotales::Diario);
#include "listados/ImprimirTotales.h"

class QWidget;
class Tdm;

// Filters of the save dialog.
inline const QString FiltroPdf = QStringLiteral("Documento PDF (*.pdf)");
inline const QString FiltroCsv = QStringLiteral("Valores separados por comas (*.csv)");

// False when cancelled or the file could not be written (the user was told).
bool ExportarTotales(QWidget* padre, Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo);
