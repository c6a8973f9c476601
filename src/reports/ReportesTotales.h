#pragma once
// The documents of the two totals reports, built from the calculation's
// typed rows: what their result windows show, tavix-cli writes and the pages
// print.
//
//   const ReporteDiario rep = calcularTotalesDiarios(db, dias, id_emp, desde, hasta, p);
//   const DocumentoReporte doc = documentoTotalesDiarios(rep, QStringLiteral("Zapata Ana"), desde, hasta);
#include "data/ReporteTotales.h"
#include "reports/DocumentoReporte.h"

// Totals of several employees: one row per line, columns code, name, DAT,
// DTD, DTF, FSP, FCP, HT, HNT, HED, HEN, R, E, HRET; headers "Desde:" and
// "Hasta:". No totals rows.
DocumentoReporte documentoTotalesEmpleados(const QList<TReporteItemN>& lineas, TDateTime desde, TDateTime hasta);

// Daily totals of one employee: one row per day, columns date, FCP, FSP, R,
// DTF, DTD, HT, HNT, HED, HEN, E, HRET ("*" for a flag that is set); then the
// row "***TOTALES***" and, with the conversion, the row with the absences
// under FSP and the lateness left under HRET. Headers "Empleado:", "Desde:"
// and "Hasta:".
DocumentoReporte documentoTotalesDiarios(const ReporteDiario& rep, const QString& empleado, TDateTime desde,
                                         TDateTime hasta);
