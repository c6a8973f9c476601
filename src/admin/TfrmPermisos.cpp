/*
 * Sets up the shared employee calendar on the permissions query, with table permisos keyed by
 * id_permiso, plus the captions, counter suffix and prompts for permissions.
 */
#include "admin/TfrmPermisos.h"

#include "data/Tdm.h"

TfrmPermisos::TfrmPermisos(QWidget* padre)
    : CalendarioEmpleado(padre, dm->qryPermisos,
                         {QStringLiteral(" Permisos del empleado"), QStringLiteral("Permisos"),
                          QStringLiteral("permisos"), QStringLiteral("id_permiso"), QStringLiteral(" permiso(s)"),
                          QString(), QStringLiteral("Ya hay un permiso para este día"),
                          QStringLiteral("¿Desea borrar este permiso?"),
                          QStringLiteral("¿Desea borrar todos los permisos del empleado?")})
{
}
