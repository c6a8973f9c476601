#pragma once
// The figures of the two totals reports as typed rows, without any window:
// the totals of several employees over a range (one TReporteItemN per
// employee) and the daily totals of one employee (one TReporteItem per day,
// the totals and the lateness turned into absences). The report documents
// (reports/ReportesTotales.h) turn them into texts for the screen, the CSV
// and the pages.
//
// Each run reads the reference tables into tables of its own through a query
// of its own, runs the daily calculation with the given settings and drops
// the tables again, also when the calculation fails (TurnoNoValido, DbError).
//
//   const ParametrosReporte p = parametrosDelPrograma(*dm);
//   const QList<TDateTime> dias = ListarFechas(desde, hasta);
//   const QList<TReporteItemN> lineas =
//       calcularTotalesEmpleados(dm->db, dias, empleadosReporte(dm->db, desde, hasta), p);
#include "data/CalculoDia.h"
#include "data/THora.h"
#include "shared/FechaHora.h"

#include <QList>
#include <QString>

class Database;
class Tdm;

// The settings a totals report runs with.
struct ParametrosReporte {
    int toleranciaMinutos = 0;                                  // otros: the tolerance span
    QString horasExtrasDiurnas = QStringLiteral("06:00-22:00"); // otros: the day-overtime window
    bool sumarHorasFCP = false;                                 // otros: a permission day counts its hours
    int xMinutos1Falta = 0;                                     // Config.ini: minutes of lateness per absence, 0 none
};
// The running program's settings: the data module's and Config.ini's.
ParametrosReporte parametrosDelPrograma(const Tdm& datos);

// One employee of the totals report with its own first and last day.
struct EmpleadoReporte {
    int id_emp = 0;
    QString codigo;
    QString nombre; // surnames, a space, names
    TDateTime desde = 0;
    TDateTime hasta = 0;
};

// Every employee, active or not, ordered by surnames and names, each with
// the range desde..hasta.
QList<EmpleadoReporte> empleadosReporte(Database& db, TDateTime desde, TDateTime hasta);

// Sums and counters of a range of days.
struct TotalesDias {
    THora HT, HNT, HED, HEN;
    THora HRET; // the lateness of the days
    int DAT = 0, DTD = 0, DTF = 0, FSP = 0, FCP = 0;
    int R = 0; // late days
    int E = 0; // days with a pair entered or changed by a supervisor

    void agregar(const ResultadoDia& dia);
};

// Lateness turned into absences: whole absences of xMinutos1Falta minutes
// and the lateness left over. Nothing is turned when the setting is 0.
struct RetrasosConvertidos {
    int faltas = 0;
    THora resto;
};
RetrasosConvertidos convertirRetrasos(const THora& retraso, int xMinutos1Falta);

// ---- totals of several employees ----

// One employee's line. Its FSP counts the absences turned from lateness too,
// and its HRET keeps only the lateness left over.
struct TReporteItemN {
    QString codigo;
    QString nombre;
    TotalesDias totales;
};

// One line per employee, in the given order. Only the days of `dias` that
// fall inside the employee's own range are calculated.
QList<TReporteItemN> calcularTotalesEmpleados(Database& db, const QList<TDateTime>& dias,
                                              const QList<EmpleadoReporte>& empleados, const ParametrosReporte& p);

// ---- daily totals of one employee ----

// One day's row.
struct TReporteItem {
    TDateTime dia = 0;
    ResultadoDia resultado;
};

struct ReporteDiario {
    QList<TReporteItem> dias; // one row per day
    TotalesDias totales;      // the unconverted sums and counts
    bool conConversion = false;
    RetrasosConvertidos conversion; // absences from the whole lateness and the rest
};

// Rows for each day of `dias` between desde and hasta (whole days).
ReporteDiario calcularTotalesDiarios(Database& db, const QList<TDateTime>& dias, int id_emp, TDateTime desde,
                                     TDateTime hasta, const ParametrosReporte& p);
