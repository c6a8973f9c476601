/*
 * Reopens the given query on the employees: all of them ordered by surname, or, for a non-empty
 * prefix, those matching patronPrefijo's pattern bound as :prefijo, with '!' declared as the LIKE
 * escape.
 */
#include "listados/BusquedaEmpleados.h"

#include "data/Query.h"
#include "shared/Compartido.h"

void abrirBusquedaEmpleados(Query& q, const QString& prefijo)
{
    const QString campos = QStringLiteral("select id_emp, apellidos, nombres from empleados");
    if (prefijo.isEmpty()) {
        q.setSql(campos + QStringLiteral("\norder by apellidos"));
    } else {
        q.setSql(campos + QStringLiteral("\nwhere apellidos like :prefijo escape '!'"));
        q.parametro(QStringLiteral("prefijo"), patronPrefijo(prefijo));
    }
    q.abrir();
}
