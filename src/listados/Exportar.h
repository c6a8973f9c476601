#pragma once
// "Exportar..." of the totals windows: asks for a file through the message
// seam and writes the report as PDF (the same pages as printed) or as CSV
// (RFC 4180, UTF-8, the rows as shown). The chooser starts in the user's
// documents folder (later in the folder of the last export of this run) with
// a name made of the report and its days; a typed ".pdf" or ".csv" decides
// the format, otherwise the file type picked in the chooser does. An
// existing file is replaced only when the user says so.
//
//   exportarTotales(this, *dm, documento(), ListadoTotales::Diario);
#include "listados/ImprimirTotales.h"

#include <QString>
#include <optional>

class QWidget;
class Tdm;

// Filters of the save dialog.
inline const QString FiltroPdf = QStringLiteral("Documento PDF (*.pdf)");
inline const QString FiltroCsv = QStringLiteral("Valores separados por comas (*.csv)");

struct DestinoExportar {
    QString ruta; // with its suffix
    bool pdf;     // else CSV
};

// The file and format of a chooser's answer: "x.csv" is CSV and "x.pdf" PDF
// whatever the filter; any other name gets the filter's suffix (PDF when the
// filter is unknown). Nothing for a cancelled chooser.
std::optional<DestinoExportar> destinoElegido(QString ruta, const QString& filtro);

// Where the chooser starts: the last export's folder in this run, else the
// documents folder (the home folder when there is none).
QString carpetaExportar();
// Forgets the last export's folder (tests).
void olvidarCarpetaExportar();

// False when cancelled or the file could not be written (the user was told).
bool exportarTotales(QWidget* padre, Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo);
