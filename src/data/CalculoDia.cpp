#include "data/CalculoDia.h"

namespace {

using TC = TablasCalculo;

// The running measures in whole minutes.
struct Acum {
    int ht = 0, hnt = 0, hed = 0, hen = 0, r = 0;
    bool retrasado = false;
    bool e = false;
};

Acum desde(const ResultadoDia& r)
{
    Acum a;
    a.ht = minutosDeHora(r.HT);
    a.hnt = minutosDeHora(r.HNT);
    a.hed = minutosDeHora(r.HED);
    a.hen = minutosDeHora(r.HEN);
    a.r = minutosDeHora(r.R);
    a.retrasado = r.Retrasado;
    a.e = r.E;
    return a;
}

void volcar(const Acum& a, ResultadoDia& r)
{
    r.HT = horaDeMinutos(a.ht);
    r.HNT = horaDeMinutos(a.hnt);
    r.HED = horaDeMinutos(a.hed);
    r.HEN = horaDeMinutos(a.hen);
    r.R = horaDeMinutos(a.r);
    r.Retrasado = a.retrasado;
    r.E = a.e;
}

// The report's day: turns and the day window are placed on it. The window
// is asked for on the first overtime stretch, so a day without overtime never
// needs it.
struct DiaCalculo {
    DiaCalculo(int dia, const CalculoDia& c) : base(static_cast<qint64>(dia) * 1440), calculo(c) {}
    qint64 base;
    const CalculoDia& calculo;
    bool conVentana = false;
    qint64 w1 = 0, w2 = 0;

    void extra(Acum& a, qint64 desde, qint64 hasta)
    {
        if (!conVentana) {
            const TurnoMin& v = calculo.ventana();
            w1 = base + v.inicio;
            w2 = base + v.fin;
            conVentana = true;
        }
        separarMinutos(a.hed, a.hen, w1, w2, desde, hasta);
    }
};

// One pair (entry e, exit s) against one turn [t1, t2]. Returns whether the
// turn accepts the pair; `retraso` gets its lateness.
bool medirTurno(qint64 t1, qint64 t2, qint64 e, qint64 s, int tol, Acum& a, DiaCalculo& dia, int& retraso)
{
    // Accepted: pairs that overlap the turn, pairs that start at its start
    // whatever their end, and pairs that start inside it and end at its end
    // or before (a zero-length pair at the very end included).
    const bool acepta = (e < t1 && s > t1) || e == t1 || (e > t1 && (s <= t2 || e < t2));
    if (!acepta) return false;

    qint64 inicio = t1, fin = t2;
    if (e < t1) {
        // Early arrival: only beyond the tolerance is it overtime.
        if (e < t1 - tol) dia.extra(a, e, t1);
    } else if (e > t1) {
        // Late arrival beyond the tolerance: the whole delay counts.
        if (e > t1 + tol) {
            retraso = diferenciaMinutos(e, t1);
            a.hnt += retraso;
            a.retrasado = true;
            inicio = e;
        }
    }
    if (s < t2) {
        // Early departure beyond the tolerance.
        if (s < t2 - tol) {
            a.hnt += diferenciaMinutos(t2, s);
            fin = s;
        }
    } else if (s > t2) {
        // Late departure: only beyond the tolerance is it overtime.
        if (s > t2 + tol) dia.extra(a, t2, s);
    }
    a.ht += diferenciaMinutos(fin, inicio);
    return true;
}

// Walks the pairs of the day. `jornada` null or `feriado`: every pair is
// overtime.
bool procesar(const TC& tablas, const TC::Jornada* jornada, const TC::Empleado* emp, int dia, bool feriado, int tol,
              Acum& a, DiaCalculo& dc)
{
    const auto pares = tablas.paresDelDia(emp, dia);
    for (const TC::Par& p : pares) {
        if (feriado || !jornada) {
            dc.extra(a, p.entrada, p.salida);
        } else {
            int retraso = 0;
            bool aceptado = false;
            for (const TC::Turno& t : jornada->turnos) {
                if (t.estado != TC::Turno::Valido) continue;
                if (medirTurno(dc.base + t.min.inicio, dc.base + t.min.fin, p.entrada, p.salida, tol, a, dc, retraso)) {
                    aceptado = true;
                    break;
                }
            }
            if (!aceptado) dc.extra(a, p.entrada, p.salida);
            a.r += retraso;
        }
        if (p.editado) a.e = true;
    }
    return !pares.empty();
}

// The jornada's texts read as turns; a malformed one throws.
TC::Jornada leerJornada(const TJornadaRec& rec)
{
    TC::Jornada j;
    for (int t = 0; t < 4; ++t) {
        if (rec.turnos[t].isEmpty()) continue;
        j.turnos[t].min = parsearTurno(rec.turnos[t]);
        j.turnos[t].estado = TC::Turno::Valido;
        j.minutos += j.turnos[t].min.fin - j.turnos[t].min.inicio;
        j.tieneTurnos = true;
    }
    return j;
}

} // namespace

CalculoDia::CalculoDia(const TablasCalculo& tablas, int toleranciaMinutos, const QString& horasExtrasDiurnas)
    : tablas_(tablas), tolerancia_(toleranciaMinutos), textoVentana_(horasExtrasDiurnas)
{
    ventanaValida_ = leerTurno(textoVentana_, ventana_);
}

void CalculoDia::ventanaNoValida() const { throw TurnoNoValido(textoVentana_, TurnoNoValido::Tipo::Ventana); }

ResultadoDia CalculoDia::CalcularDia(int id_emp, TDateTime fecha, bool sumarHorasFCP) const
{
    const MinutosDia m = calcularMinutos(id_emp, FechaHora::dia(fecha), sumarHorasFCP);
    ResultadoDia r;
    r.DAT = m.DAT;
    r.DTF = m.DTF;
    r.FSP = m.FSP;
    r.FCP = m.FCP;
    volcar(Acum{m.HT, m.HNT, m.HED, m.HEN, m.R, m.Retrasado, m.E}, r);
    return r;
}

MinutosDia CalculoDia::calcularMinutos(int id_emp, int dia, bool sumarHorasFCP) const
{
    MinutosDia r;
    Acum a;
    DiaCalculo dc(dia, *this);
    const TC::Empleado* emp = tablas_.empleado(id_emp);
    const bool feriado = tablas_.esFeriado(dia);
    const TC::Horario* horario = tablas_.horarioDelDia(emp, dia);
    const int diaSemana = diaSemanaLunes(dia);
    const TC::Jornada* jornada = horario ? &horario->dias[diaSemana - 1] : nullptr;
    if (jornada && jornada->malo >= 0)
        throw TurnoNoValido(tablas_.textoTurno(*horario, diaSemana, jornada->malo), TurnoNoValido::Tipo::Turno);
    const int programadas = jornada ? jornada->minutos : 0;

    // The order of the tests decides what a day is: no turns before
    // holiday, holiday before day outside, day outside before permission,
    // permission before marks.
    if (!jornada || !jornada->tieneTurnos) {
        procesar(tablas_, nullptr, emp, dia, feriado, tolerancia_, a, dc);
    } else if (feriado) {
        procesar(tablas_, jornada, emp, dia, true, tolerancia_, a, dc);
    } else if (emp && TC::contiene(emp->fuera, dia)) {
        a.ht = programadas;
        r.DTF = r.DAT = true;
    } else if (emp && TC::contiene(emp->permisos, dia)) {
        a.ht = sumarHorasFCP ? programadas : 0;
        r.FCP = r.DAT = true;
    } else {
        r.DAT = true;
        if (procesar(tablas_, jornada, emp, dia, false, tolerancia_, a, dc)) {
            // A turn left short (unmatched, or cut by an early exit) is
            // hours not worked: whatever the scheduled hours lack.
            if (a.ht < programadas) a.hnt = programadas - a.ht;
        } else {
            a.hnt = programadas;
            r.FSP = true;
        }
    }
    r.HT = a.ht;
    r.HNT = a.hnt;
    r.HED = a.hed;
    r.HEN = a.hen;
    r.R = a.r;
    r.Retrasado = a.retrasado;
    r.E = a.e;
    return r;
}

bool CalculoDia::ProcesarMarcas(const TJornadaRec& jornada, int id_emp, TDateTime fecha, bool feriado,
                                ResultadoDia& r) const
{
    const int dia = FechaHora::dia(fecha);
    DiaCalculo dc(dia, *this);
    Acum a = desde(r);
    TC::Jornada j;
    if (!feriado) j = leerJornada(jornada);
    const bool hay = procesar(tablas_, &j, tablas_.empleado(id_emp), dia, feriado, tolerancia_, a, dc);
    volcar(a, r);
    return hay;
}

bool CalculoDia::CalcularTurno(const QString& turno, TDateTime fecha, const TMarcaRec& par, ResultadoDia& r,
                               THora& retraso) const
{
    retraso = THora{};
    if (turno.isEmpty()) return false;
    const TurnoMin t = parsearTurno(turno);
    DiaCalculo dc(FechaHora::dia(fecha), *this);
    Acum a = desde(r);
    int minutosRetraso = 0;
    const bool acepta = medirTurno(dc.base + t.inicio, dc.base + t.fin, minutosDeFecha(par.entrada),
                                   minutosDeFecha(par.salida), tolerancia_, a, dc, minutosRetraso);
    volcar(a, r);
    retraso = horaDeMinutos(minutosRetraso);
    return acepta;
}
