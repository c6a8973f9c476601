#pragma once
// The day detail of one employee: the four turns scheduled for that day
// (a special schedule covering the day, else the employee's own schedule),
// the marks entered on that day, and the printed layout of both. No widgets:
// the dialogs show what these return, tavix-cli could print it.
//
//   const QStringList t = turnosAsignados(dm->db, id_emp, id_horario, dia); // {"08:00-12:00", "", "", ""}
//   Query marcas(dm->db);
//   abrirMarcasDelDia(marcas, id_emp, dia);      // ordered by ent, hent, sal
//   DisenoPaginas d = disenoDetalleDia(dm->Empresa, textoFechaImpresion(ahora), textoDia, nombre, t, marcas);
#include "data/Database.h"
#include "reports/PaginasReporte.h"
#include "shared/FechaHora.h"

#include <QStringList>

class Query;

// The schedule id in force for the employee on `dia`: the first special
// schedule (in the order they were stored) whose days, both ends included,
// cover the day; otherwise `idHorarioPropio`.
int horarioDelDia(Database& db, int idEmp, int idHorarioPropio, TDateTime dia);

// The four turn texts of the weekday of `dia` in the schedule found by
// HorarioDelDia, as stored; four empty texts when that id names no schedule.
QStringList turnosAsignados(Database& db, int idEmp, int idHorarioPropio, TDateTime dia);

// Opens `q` on the marks of the employee whose entry falls on the calendar
// day of `dia` (a night mark belongs to the day it began), ordered by entry
// day, entry time and exit day. The day goes in as bound day numbers.
void abrirMarcasDelDia(Query& q, int idEmp, TDateTime dia);

// How a mark's "editado" reads on screen and on paper.
QString textoEditado(const QVariant& valor);

// The printed day report: header lines for the day, the employee and the
// four turns; columns FECHA ENTRADA, HORA, FECHA SALIDA, HORA, EDITADO with
// one line per row of the open mark query.
DisenoPaginas disenoDetalleDia(const QString& empresa, const QString& fecha, const QString& dia,
                               const QString& empleado, const QStringList& turnos, const Query& marcas);
