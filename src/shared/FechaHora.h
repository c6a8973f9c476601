#pragma once
// Date-times as the database keeps them: days since 30 December 1899 as a
// double, the whole part being the day and the fraction the time of day.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <cmath>

using TDateTime = double;

namespace FechaHora {

constexpr qint64 kMsPorDia = 86400000;

// Whole-day number of a date-time (fraction dropped toward zero).
inline int dia(TDateTime t) { return static_cast<int>(std::trunc(t)); }
// Time-of-day part in milliseconds (0 .. 86 399 999), rounded to the millisecond.
inline qint64 msDelDia(TDateTime t)
{
    // Rounds half away from zero, as llround would, without a library call:
    // the value is never negative and far below 2^52, so the whole part and
    // the remainder are exact.
    const double x = std::fabs(t - std::trunc(t)) * kMsPorDia;
    qint64 ms = static_cast<qint64>(x);
    if (x - static_cast<double>(ms) >= 0.5) ++ms;
    return ms >= kMsPorDia ? kMsPorDia - 1 : ms;
}

TDateTime desdeFecha(const QDate& d);
inline TDateTime desdeHora(int h, int m, int s = 0, int ms = 0)
{
    return (((h * 60.0 + m) * 60.0 + s) * 1000.0 + ms) / kMsPorDia;
}
TDateTime codificar(const QDate& d, const QTime& t);
TDateTime desdeQDateTime(const QDateTime& dt);
QDate aFecha(TDateTime t);
QTime aHora(TDateTime t);
QDateTime aQDateTime(TDateTime t);

// Day of week as the Pascal runtime numbers it: 1 Sunday .. 7 Saturday.
int diaSemana(TDateTime t);

// Locale of day and month names: the system's, or Spanish when the system
// names no language (C / POSIX).
QLocale localeNombres();

// Formats with the program's pattern notation (d dd ddd dddd, m mm mmm mmmm,
// yy yyyy, h hh, m/mm after an hour = minutes, n nn, s ss, am/pm AM/PM a/p,
// "quoted" and 'quoted' text copied).
QString formatear(const QString& patron, TDateTime t);
QString formatear(const QString& patron, const QDateTime& t);

} // namespace FechaHora
