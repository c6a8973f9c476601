/*
 * Reads turn texts "hh:mm-hh:mm" as minutes of the day and does the hour:minute arithmetic on
 * THora values. leerTurno checks a text, and parsearTurno turns a failure into TurnoNoValido;
 * InicioTurno, FinTurno, HorasTurnos and the cached day window all read their turns through
 * parsearTurno. SepararDiurnasNocturnas places that window on a calendar day and leaves the minute
 * arithmetic to separarMinutos.
 */
#include "data/THora.h"

#include "shared/Compartido.h"
#include "data/Tdm.h"

#include <cmath>

namespace {

int digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1; }

// Two decimal digits at the 0-based position, or -1.
int dosCifras(const QString& s, int pos)
{
    // Reads s[pos] and s[pos + 1] without a bounds check, so the caller must guarantee both
    // positions exist; leerTurno does this by requiring 11 characters.
    const int a = digito(s[pos]);
    const int b = digito(s[pos + 1]);
    return a < 0 || b < 0 ? -1 : a * 10 + b;
}

} // namespace

namespace {
QString mensajeTurno(const QString& texto, TurnoNoValido::Tipo tipo)
{
    return tipo == TurnoNoValido::Tipo::Turno
               ? QStringLiteral("El turno '%1' no es válido.").arg(texto)
               : QStringLiteral("El horario de horas extras diurnas '%1' no es válido.").arg(texto);
}
} // namespace

// The message is built twice: once as the std::string that what() returns, and once kept as a
// QString for mensaje().
TurnoNoValido::TurnoNoValido(const QString& texto, Tipo tipo)
    : std::runtime_error(mensajeTurno(texto, tipo).toStdString()), texto_(texto), tipo_(tipo),
      mensaje_(mensajeTurno(texto, tipo))
{
}

void SetHora(THora& h, int horas, int minutos)
{
    h.horas = horas;
    h.minutos = minutos;
}

QString HoraToStr(const THora& h)
{
    const int total = minutosDeHora(h);
    // Example: hours -1, minutes 45 is -15 minutes in total, so this prints "-" followed by 00:15.
    if (total < 0) return QLatin1Char('-') + HoraToStr(horaDeMinutos(-static_cast<qint64>(total)));
    return DosDigitos(h.horas) + QLatin1Char(':') + DosDigitos(h.minutos);
}

bool leerTurno(const QString& texto, TurnoMin& turno)
{
    // Digits are read at positions 0-1, 3-4, 6-7 and 9-10, and anything after position 10 is
    // ignored. Example: "08:00-12:30" gives inicio 480 and fin 750.
    if (texto.size() < 11) return false;
    const int h1 = dosCifras(texto, 0), m1 = dosCifras(texto, 3);
    const int h2 = dosCifras(texto, 6), m2 = dosCifras(texto, 9);
    if (h1 < 0 || m1 < 0 || h2 < 0 || m2 < 0) return false;
    if (h1 > 23 || h2 > 23 || m1 > 59 || m2 > 59) return false;
    turno.inicio = h1 * 60 + m1;
    turno.fin = h2 * 60 + m2;
    // No turn crosses midnight: the schedule editor refuses it, and the
    // arithmetic below would give negative hours for one.
    return turno.inicio <= turno.fin;
}

TurnoMin parsearTurno(const QString& texto, TurnoNoValido::Tipo tipo)
{
    TurnoMin t;
    if (!leerTurno(texto, t)) throw TurnoNoValido(texto, tipo);
    return t;
}

TurnoMin ventanaDiurna()
{
    // The window changes only from the preferences dialog; reading it once
    // per distinct text keeps the calculation from parsing it for every pair.
    static QString leido;
    static TurnoMin ventana;
    static bool valida = false;
    // valida is cleared before the parse. If parsearTurno throws, the next call therefore reads
    // the window again instead of returning a stale one.
    if (!valida || HorasExtrasDiurnas != leido) {
        valida = false;
        ventana = parsearTurno(HorasExtrasDiurnas, TurnoNoValido::Tipo::Ventana);
        leido = HorasExtrasDiurnas;
        valida = true;
    }
    return ventana;
}

static TDateTime instante(const QString& turno, int anio, int mes, int dia, bool inicio)
{
    const TurnoMin t = parsearTurno(turno);
    const QDate fecha(anio, mes, dia);
    if (!fecha.isValid()) throw DbError(QStringLiteral("La fecha %1-%2-%3 no es válida.").arg(anio).arg(mes).arg(dia));
    const int m = inicio ? t.inicio : t.fin;
    // Example: m = 750 adds 12 hours and 30 minutes to the start of the date.
    return FechaHora::desdeFecha(fecha) + FechaHora::desdeHora(m / 60, m % 60);
}

TDateTime InicioTurno(const QString& turno, int anio, int mes, int dia)
{
    return instante(turno, anio, mes, dia, true);
}

TDateTime FinTurno(const QString& turno, int anio, int mes, int dia) { return instante(turno, anio, mes, dia, false); }

THora DiferenciaHoras(TDateTime a, TDateTime b)
{
    // The difference in days is scaled to milliseconds and rounded. The % keeps the sign, so a
    // negative difference gives negative hours and minutes: -0.25 days gives -6:00.
    const qint64 ms = std::llround((a - b) * static_cast<double>(FechaHora::kMsPorDia));
    const qint64 resto = ms % FechaHora::kMsPorDia;
    return THora{static_cast<qint32>(resto / 3600000), static_cast<qint32>((resto % 3600000) / 60000)};
}

THora RestarHoras(const THora& a, const THora& b)
{
    // Borrows one hour when the minutes go negative. Example: 12:10 minus 08:45 gives -35 minutes,
    // which becomes 25 minutes and 11 hours; 11 - 8 then gives 3:25.
    THora r{a.horas, a.minutos - b.minutos};
    if (r.minutos < 0) {
        r.minutos += 60;
        r.horas -= 1;
    }
    r.horas -= b.horas;
    return r;
}

bool HoraMenor(const THora& a, const THora& b)
{
    if (a.horas != b.horas) return a.horas < b.horas;
    return a.minutos < b.minutos;
}

void SepararDiurnasNocturnas(THora& diurnas, THora& nocturnas, int anio, int mes, int dia, TDateTime a, TDateTime b)
{
    const TurnoMin v = ventanaDiurna();
    const QDate fecha(anio, mes, dia);
    if (!fecha.isValid()) throw DbError(QStringLiteral("La fecha %1-%2-%3 no es válida.").arg(anio).arg(mes).arg(dia));
    // The day number times 1440 turns the window's minutes of the day into minutes since the
    // epoch, the same scale that minutosDeFecha uses.
    const qint64 base = static_cast<qint64>(FechaHora::desdeFecha(fecha)) * 1440;
    int d = 0, n = 0;
    separarMinutos(d, n, base + v.inicio, base + v.fin, minutosDeFecha(a), minutosDeFecha(b));
    diurnas = SumarHoras(diurnas, horaDeMinutos(d));
    nocturnas = SumarHoras(nocturnas, horaDeMinutos(n));
}

THora HorasTurnos(const QString& t1, const QString& t2, const QString& t3, const QString& t4)
{
    THora total;
    for (const QString* t : {&t1, &t2, &t3, &t4}) {
        if (t->isEmpty()) continue;
        const TurnoMin m = parsearTurno(*t);
        total = SumarHoras(total, RestarHoras(THora{m.fin / 60, m.fin % 60}, THora{m.inicio / 60, m.inicio % 60}));
    }
    return total;
}

int ContarTurnos(const QString& t1, const QString& t2, const QString& t3, const QString& t4)
{
    // Any gap in the turns falls through to 4. For example, only t2 set returns 4.
    const bool a = !t1.isEmpty(), b = !t2.isEmpty(), c = !t3.isEmpty(), d = !t4.isEmpty();
    if (!a && !b && !c && !d) return 0;
    if (a && !b && !c && !d) return 1;
    if (a && b && !c && !d) return 2;
    if (a && b && c && !d) return 3;
    return 4;
}
