#pragma once
// The employee list of the surname-search dialogs: everyone, or those whose
// surname begins with the typed text (bound as a value; letter case ignored,
// its own % and _ match themselves).
//
//     abrirBusquedaEmpleados(qryEmps);                     // "Ver todos"
//     abrirBusquedaEmpleados(qryEmps, txtBuscar->text());  // "Buscar"
#include <QString>

class Query;

void abrirBusquedaEmpleados(Query& q, const QString& prefijo = QString());
