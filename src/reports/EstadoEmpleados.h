#pragma once
// The two state lists: where every active employee stood on a day, and how
// each day of a range ended for one employee. The rows are texts ready for
// the grid and for the table `reporte`; the layouts print them. No widgets.
//
//   const QList<MarcaEstado> m = marcasEntre(dm->db, dia, dia);        // every employee
//   const QList<QStringList> filas = filasEstado(empleados, m, dia, hoy);
//   // {"GARCIA ANA", "SALIDA:  lun, 04-mar-2024   17:05"}
//   const auto u = UltimaSalida(m, dia);                               // std::nullopt: none that day
#include "data/Database.h"
#include "reports/PaginasReporte.h"
#include "shared/FechaHora.h"

#include <QList>
#include <QStringList>
#include <optional>

// One mark as the lists need it.
struct MarcaEstado {
    int id_emp = 0;
    TDateTime ent = 0;
    TDateTime hent = 0;
    TDateTime sal = 0;
    TDateTime hsal = 0;
};

// One employee of the terminal's cache.
struct EmpleadoEstado {
    int id_emp = 0;
    QString nombre; // apellidos + " " + nombres
    int uevento = -1;
    TDateTime ent = 0; // last entry
    TDateTime sal = 0; // last exit
};

inline const QString TextoSinMarcaje = QStringLiteral("NO REALIZO NINGUN MARCAJE");
// Date-time patterns of the state list and of the last-event list.
inline const QString FormatoEstado = QStringLiteral("ddd, dd-mmm-yyyy   hh:MM");
inline const QString FormatoUltimoEvento = QStringLiteral("ddd, dd-mmm-yyyy  hh:MM");

// "ENTRADA: " / "SALIDA:  " and the moment in the pattern (both prefixes
// nine characters long, so the dates line up).
QString textoEntrada(TDateTime momento, const QString& formato);
QString textoSalida(TDateTime momento, const QString& formato);

// Marks entered from the calendar day of `desde` to that of `hasta`, of one
// employee or (idEmp < 0) of all; ordered by ent, hent, sal. Days are bound.
QList<MarcaEstado> marcasEntre(Database& db, TDateTime desde, TDateTime hasta, int idEmp = -1);

// The latest exit (day of sal + time of hsal) of the marks entered on the
// calendar day of `dia`, among those later than zero; none when no mark
// was entered that day.
std::optional<TDateTime> UltimaSalida(const QList<MarcaEstado>& marcas, TDateTime dia);

// One row {name, event} per employee in the given order. On today's day the
// event comes from the cache alone; on any other day from the marks of the
// day (`marcasDia`, of all employees).
QList<QStringList> filasEstado(const QList<EmpleadoEstado>& empleados, const QList<MarcaEstado>& marcasDia,
                               TDateTime dia, TDateTime hoy);

// One row {day, event} per day, the day as "ddd, dd-mmm-yyyy".
QList<QStringList> filasUltimoEvento(const QList<TDateTime>& dias, const QList<MarcaEstado>& marcas);

// Empties `reporte` and writes one row per list line: c1, c2 trimmed.
void guardarListaEnReporte(Database& db, const QList<QStringList>& filas);

// The printed lists, over the rows read back from `reporte`.
DisenoPaginas disenoEstadoEmpleados(const QString& empresa, const QString& fecha, TDateTime dia,
                                    const QList<QStringList>& filas);
DisenoPaginas disenoUltimoEvento(const QString& empresa, const QString& fecha, TDateTime desde, TDateTime hasta,
                                 const QString& empleado, const QList<QStringList>& filas);
