#include "data/HorarioEspecial.h"

QString conflictoRango(const QList<RangoDias>& guardados, int desde, int hasta)
{
    for (const RangoDias& r : guardados) {
        if (r.desde <= desde && desde <= r.hasta)
            return QStringLiteral("La fecha de Inicio esta en conflicto con otras fechas");
        if (r.desde <= hasta && hasta <= r.hasta)
            return QStringLiteral("La fecha de Finalización esta en conflicto con otras fechas");
        // A range that starts before a stored one and ends after it would
        // leave two schedules on the same days.
        if (desde < r.desde && r.hasta < hasta)
            return QStringLiteral("La fecha de Inicio esta en conflicto con otras fechas");
    }
    return {};
}
