#pragma once
// Hour:minute values and turn texts "hh:mm-hh:mm": the arithmetic that every
// schedule, mark and report total is measured with.
#include "data/Database.h"
#include "shared/FechaHora.h"

#include <QString>
#include <stdexcept>

// Hours and minutes. Values made from well-formed inputs keep the minutes in
// 0..59; hours have no upper bound and go negative when a subtraction does
// (minus a quarter hour is hours -1, minutes 45).
struct THora {
    qint32 horas = 0;
    qint32 minutos = 0;
};

inline bool operator==(const THora& a, const THora& b) { return a.horas == b.horas && a.minutos == b.minutos; }
inline bool operator!=(const THora& a, const THora& b) { return !(a == b); }

// A turn text or the day-overtime window that cannot be read: non-digits where
// digits go, a text too short, an hour of 24 or more, a minute of 60 or more,
// or an end before the start. A fault of the schedules or the settings, not
// of the database: whoever runs a calculation shows its message.
class TurnoNoValido : public std::runtime_error {
public:
    enum class Tipo { Turno, Ventana };
    TurnoNoValido(const QString& texto, Tipo tipo);
    QString texto() const { return texto_; }
    Tipo tipo() const { return tipo_; }
    // "El turno '08:00-1200' no es válido."
    QString mensaje() const { return mensaje_; }

private:
    QString texto_;
    Tipo tipo_;
    QString mensaje_;
};

void SetHora(THora& h, int horas, int minutos);
// "08:05", "123:40"; a negative value is shown with a leading minus ("-00:15").
QString HoraToStr(const THora& h);

// The instant of that calendar day at the turn's start (end). Throws TurnoNoValido.
TDateTime InicioTurno(const QString& turno, int anio, int mes, int dia);
TDateTime FinTurno(const QString& turno, int anio, int mes, int dia);

// a minus b to the millisecond, whole days dropped, seconds dropped.
THora DiferenciaHoras(TDateTime a, TDateTime b);
// a plus b with a single carry of the minutes.
inline THora SumarHoras(const THora& a, const THora& b)
{
    THora r{a.horas + b.horas, a.minutos + b.minutos};
    if (r.minutos >= 60) {
        r.minutos -= 60;
        r.horas += 1;
    }
    return r;
}
// a minus b; the hours go negative when b is greater.
THora RestarHoras(const THora& a, const THora& b);
bool HoraMenor(const THora& a, const THora& b);

// Splits the interval [a, b] by the day window HorasExtrasDiurnas placed on
// the given calendar day, adding the part inside it to `diurnas` and the rest
// to `nocturnas`. Throws TurnoNoValido when the window cannot be read.
void SepararDiurnasNocturnas(THora& diurnas, THora& nocturnas, int anio, int mes, int dia, TDateTime a, TDateTime b);

// Total length of the non-empty turns (texts are checked: TurnoNoValido).
THora HorasTurnos(const QString& t1, const QString& t2, const QString& t3, const QString& t4);
// 0 all empty, 1..3 when the first n are set and the rest empty, 4 otherwise.
int ContarTurnos(const QString& t1, const QString& t2, const QString& t3, const QString& t4);

// ---- the same arithmetic on whole minutes, as the calculation uses it -------

// A turn as minutes of the day.
struct TurnoMin {
    int inicio = 0;
    int fin = 0;
};

// Reads a turn text; false when it is malformed (the empty text included).
bool leerTurno(const QString& texto, TurnoMin& turno);
// Reads a turn text or throws TurnoNoValido naming it.
TurnoMin parsearTurno(const QString& texto, TurnoNoValido::Tipo tipo = TurnoNoValido::Tipo::Turno);
// The day window of HorasExtrasDiurnas, read once per distinct text.
TurnoMin ventanaDiurna();

// a - b in minutes with the whole days dropped, as DiferenciaHoras does.
inline int diferenciaMinutos(qint64 a, qint64 b) { return static_cast<int>((a - b) % 1440); }
inline int minutosDeHora(const THora& h) { return h.horas * 60 + h.minutos; }
// Minutes to hours and minutes in 0..59 (negative values borrow an hour).
inline THora horaDeMinutos(qint64 minutos)
{
    qint64 h = minutos / 60;
    qint64 m = minutos % 60;
    if (m < 0) {
        m += 60;
        h -= 1;
    }
    return THora{static_cast<qint32>(h), static_cast<qint32>(m)};
}
// Adds the part of [a, b] inside the window [w1, w2] to `diurnas` and the
// rest to `nocturnas`; all instants in minutes since the date-time epoch.
inline void separarMinutos(int& diurnas, int& nocturnas, qint64 w1, qint64 w2, qint64 a, qint64 b)
{
    // The day part runs from the later start to the earlier end; the night
    // part is what lies before the window plus what lies after it.
    const qint64 iniDia = qMax(a, w1);
    const qint64 finDia = qMin(b, w2);
    if (finDia > iniDia) diurnas += diferenciaMinutos(finDia, iniDia);
    if (a < w1) nocturnas += diferenciaMinutos(qMin(b, w1), a);
    if (b > w2) nocturnas += diferenciaMinutos(b, qMax(a, w2));
}

// Whole minutes of a date-time (seconds and milliseconds dropped).
inline qint64 minutosDeFecha(TDateTime t)
{
    return static_cast<qint64>(FechaHora::dia(t)) * 1440 + FechaHora::msDelDia(t) / 60000;
}
