#pragma once
// Date-times as the database keeps them: days since 30 December 1899 as a
// double, the whole part being the day and the fraction the time of day.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

using TDateTime = double;

namespace FechaHora {

constexpr qint64 kMsPorDia = 86400000;

// Whole-day number of a date-time (fraction dropped toward zero).
int Dia(TDateTime t);
// Time-of-day part in milliseconds (0 .. 86 399 999), rounded to the millisecond.
qint64 MsDelDia(TDateTime t);

TDateTime DesdeFecha(const QDate& d);
TDateTime DesdeHora(int h, int m, int s = 0, int ms = 0);
TDateTime Codificar(const QDate& d, const QTime& t);
TDateTime DesdeQDateTime(const QDateTime& dt);
QDate AFecha(TDateTime t);
QTime AHora(TDateTime t);
QDateTime AQDateTime(TDateTime t);

// Day of week as the Pascal runtime numbers it: 1 Sunday .. 7 Saturday.
int DiaSemana(TDateTime t);

// Locale of day and month names: the system's, or Spanish when the system
// names no language (C / POSIX).
QLocale LocaleNombres();

// Formats with the program's pattern notation (d dd ddd dddd, m mm mmm mmmm,
// yy yyyy, h hh, m/mm after an hour = minutes, n nn, s ss, am/pm AM/PM a/p,
// "quoted" and 'quoted' text copied).
QString Formatear(const QString& patron, TDateTime t);
QString Formatear(const QString& patron, const QDateTime& t);

} // namespace FechaHora
