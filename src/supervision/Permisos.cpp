/*
 * Reads one position of a rights string and holds the captions of the twelve tasks, in position
 * order.
 */
#include "supervision/Permisos.h"

namespace Permisos {

bool permitido(const QString& flags, int posicion)
{
    // Bounds come first: position 0 is false, and with flags "10" position 2 is '0' and position 3
    // lies past the end, both false.
    return posicion >= 1 && posicion <= flags.size() && flags.at(posicion - 1) == QLatin1Char('1');
}

const QStringList& tareas()
{
    // Built once on first call and returned by reference; its order fixes each task's position,
    // and its size the number of check boxes.
    static const QStringList tareas = {
        QStringLiteral("Cambiar usuario"),
        QStringLiteral("Acceder a las preferencias del programa"),
        QStringLiteral("Ver Empleados"),
        QStringLiteral("Ver Horarios"),
        QStringLiteral("Ver Feriados"),
        QStringLiteral("Ver Usuarios del sistema"),
        QStringLiteral("Asignar horarios"),
        QStringLiteral("Editar tiempos"),
        QStringLiteral("Listado de varios empleados"),
        QStringLiteral("Listado de un empleado"),
        QStringLiteral("Minimizar y salir del programa"),
        QStringLiteral("Menú ayuda"),
    };
    return tareas;
}

} // namespace Permisos
