#pragma once
// The rule a new special schedule must pass against the ranges the employee
// already has: its first day and its last day each lie outside every stored
// range (bounds included), and it does not enclose a stored range either,
// so no two ranges of one employee ever cover the same day.
//
//     QList<RangoDias> r{{45000, 45006}};
//     conflictoRango(r, 45006, 45010);   // "La fecha de Inicio esta en conflicto con otras fechas"
//     conflictoRango(r, 45007, 45010);   // "" (no conflict)
#include <QList>
#include <QString>

// First and last whole day of a range, both included.
struct RangoDias {
    int desde = 0;
    int hasta = 0;
};

// The refusal for the new range [desde, hasta] against the stored ranges,
// taken in their order, or an empty text when it fits.
QString conflictoRango(const QList<RangoDias>& guardados, int desde, int hasta);
