#pragma once
// The scratch table `reporte` that every printed report goes through: the
// window's rows are copied into it as texts (emptied and filled in one
// transaction), and the page layout prints its rows in table order.
//
//   guardarEnReporte(dm->db, doc, RecorteReporte::SoloColumna, 1); // trim the name only
//   const QList<QStringList> lineas = leerReporte(dm->db, 14);
#include "data/Database.h"
#include "reports/DocumentoReporte.h"

#include <QList>
#include <QStringList>

// Which cells lose their leading and trailing blanks on the way in.
enum class RecorteReporte { Todas, SoloColumna };

// Empties `reporte` and appends one row per document row (detail rows, then
// totals rows): cell i goes to c(i+1). With SoloColumna only the cells of
// column `columna` are trimmed, the others are copied as they are. A
// database error rolls the whole change back and reaches the caller.
void guardarEnReporte(Database& db, const DocumentoReporte& doc, RecorteReporte recorte, int columna = -1);

// The rows of `reporte` in table order, c1 .. c`columnas` of each (NULL as
// an empty text).
QList<QStringList> leerReporte(Database& db, int columnas);
