/*
 * Reuses CalendarioEmpleado over dm->qryDiasTrabFuera, supplying only names and texts.
 */
#include "admin/TfrmDiasTrabFuera.h"

#include "data/Tdm.h"

// The list gives the caption, the diasTrabajadosFuera name twice, the id_diatrabfuera key column,
// the count suffix, and the texts for adding, duplicates and deletes.
TfrmDiasTrabFuera::TfrmDiasTrabFuera(QWidget* padre)
    : CalendarioEmpleado(padre, dm->qryDiasTrabFuera,
                         {QStringLiteral(" Días trabajados fuera"), QStringLiteral("diasTrabajadosFuera"),
                          QStringLiteral("diasTrabajadosFuera"), QStringLiteral("id_diatrabfuera"),
                          QStringLiteral(" item(s)"), QStringLiteral("Agregar día trabajado fuera"),
                          QStringLiteral("Ya existe este día"), QStringLiteral("¿Desea borrar este día trabado fuera?"),
                          QStringLiteral("¿Desea borrar todos los días trabajados fuera del empleado?")})
{
}
