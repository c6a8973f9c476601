#pragma once
// The figures of the two totals reports, without any window: the totals of
// several employees over a range (one TReporteItemN per employee) and the
// daily totals of one employee (one TReporteItem per day, the totals row and
// the row that turns lateness into absences). The report windows and
// tavix-cli only show, print or write these texts.
//
// Both load the reference tables through the data module `dm`, run the daily
// calculation with the data module's tolerance and day window, and free the
// tables again, also when the calculation fails (TurnoNoValido, DbError).
#include "shared/Compartido.h"
#include "data/THora.h"

#include <QList>
#include <QStringList>

// One employee of the totals report with its own first and last day.
struct EmpleadoReporte {
    int id_emp = 0;
    QString codigo;
    QString nombre; // surnames, a space, names
    TDateTime desde = 0;
    TDateTime hasta = 0;
};

// Every employee, active or not, ordered by surnames and names, each with
// the range desde..hasta. Runs on dm->qry.
QList<EmpleadoReporte> EmpleadosReporte(TDateTime desde, TDateTime hasta);

// Lateness turned into absences: `faltas` whole absences of xMinutos1Falta
// minutes and the lateness left over. Nothing is turned when the setting is 0.
void ConvertirRetrasos(const THora& retraso, int xMinutos1Falta, int& faltas, THora& resto);

// ---- totals of several employees ----

// Texts of an item, in order: code, name, DAT, DTD, FSP, FCP, DTF, HT, HNT,
// HED, HEN, R, E, HRET.
enum ColumnaItemN {
    kItemCodigo,
    kItemNombre,
    kItemDAT,
    kItemDTD,
    kItemFSP,
    kItemFCP,
    kItemDTF,
    kItemHT,
    kItemHNT,
    kItemHED,
    kItemHEN,
    kItemR,
    kItemE,
    kItemHRET
};

// One line per employee, in the given order. Only the days of `dias` that
// fall inside the employee's own range are calculated. With xMinutos1Falta
// above 0 the lateness is turned into absences (FSP grows, HRET keeps the rest).
QList<TReporteItemN> CalcularTotalesEmpleados(const QList<TDateTime>& dias, const QList<EmpleadoReporte>& empleados,
                                              bool sumarHorasFCP, int xMinutos1Falta);

// Headings of the result grid, columns 0 to 13.
extern const QString kTitulosTotales[14];
// The cells of an item in the grid's column order (code, blank + name, DAT,
// DTD, DTF, FSP, FCP, HT, HNT, HED, HEN, R, E, HRET).
QStringList FilaTotales(const TReporteItemN& item);

// ---- daily totals of one employee ----

struct ReporteDiario {
    QList<TReporteItem> dias; // one row per day
    TReporteItem totales;     // "***TOTALES***" and the unconverted sums
    bool conConversion = false;
    TReporteItem conversion; // absences from lateness under FSP, the rest under HRET
    // Every row of the result grid below the headings, in order.
    QList<TReporteItem> filas() const;
};

// Rows for each day of `dias` between desde and hasta (whole days).
ReporteDiario CalcularTotalesDiarios(const QList<TDateTime>& dias, int id_emp, TDateTime desde, TDateTime hasta,
                                     bool sumarHorasFCP, int xMinutos1Falta);

// Headings of the result grid, columns 0 to 11.
extern const QString kTitulosDiario[12];
