#pragma once
// "Imprimir" of the two totals windows: the rows shown go into the table
// `reporte` (emptied and filled in one transaction), the layout is built from
// what the table holds, and the pages go to the printer seam, shown in the
// print preview first when the setting Preview is on. A database error while
// filling the table is thrown (DbError) before anything is printed.
//
//   imprimirTotales(this, *dm, doc, ListadoTotales::Diario, Preview);
#include "reports/PaginasReporte.h"

class QWidget;
class Tdm;

enum class ListadoTotales {
    Empleados, // totals of several employees: c1 .. c14, only the name trimmed
    Diario,    // daily totals of one employee: c1 .. c12, every cell trimmed
};

// The rows into `reporte` and the pages of the report from what it holds,
// with today's seal of the journal at the foot of every page.
DisenoPaginas paginasTotales(Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo);

// False when nothing was printed (the user has been told why).
bool imprimirTotales(QWidget* padre, Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo, bool vistaPrevia);
