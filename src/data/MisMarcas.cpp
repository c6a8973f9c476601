/*
 * Builds a worker's read-only record for the previous and the current month. leer reads the
 * employee's name and any still-open entry, then the marks whose entry falls in the period, then
 * the corrected days from auditoria when that table exists. armarDias sorts the pairs by entry,
 * groups them by day, sums the minutes of closed pairs, flags corrected days and returns the days
 * newest first. periodo sets the span, minutosDelMes totals one month and textoMinutos formats a
 * minute count.
 */
#include "data/MisMarcas.h"

#include "data/Auditoria.h"
#include "data/Esquema.h"
#include "data/Query.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace FechaHora;

namespace MisMarcas {

namespace {

// An instant cut to its minute, as the calculation sees marks.
TDateTime alMinuto(TDateTime t) { return dia(t) + std::floor(msDelDia(t) / 60000.0) / 1440.0; }

// Rounds to the nearest minute because a day is 1440 minutes: a gap of 0.25 day gives 360.
int minutosEntre(TDateTime a, TDateTime b) { return static_cast<int>(std::lround((b - a) * 1440.0)); }

} // namespace

std::pair<int, int> periodo(TDateTime hoy)
{
    const QDate d = aFecha(hoy);
    const QDate primero(d.year(), d.month(), 1);
    // For a day in month m, the first day is the 1st of m−1, and the last day is the day before
    // the 1st of m+1, that is, the last day of m.
    return {dia(desdeFecha(primero.addMonths(-1))), dia(desdeFecha(primero.addMonths(1))) - 1};
}

QList<Dia> armarDias(QList<Tramo> tramos, const QList<int>& diasCorregidos, int desde, int hasta)
{
    // stable_sort keeps pairs with equal entries in the order they were read, so each Dia gets its
    // tramos in entry order.
    std::stable_sort(tramos.begin(), tramos.end(),
                     [](const Tramo& a, const Tramo& b) { return a.entrada < b.entrada; });
    QMap<int, Dia> porDia;
    // porDia[n] makes an empty Dia the first time a day is seen, and setting dia on every call
    // gives that new Dia its number.
    auto diaDe = [&](int n) -> Dia& {
        Dia& d = porDia[n];
        d.dia = n;
        return d;
    };
    for (const Tramo& t : std::as_const(tramos)) {
        const int n = dia(t.entrada);
        if (n < desde || n > hasta) continue;
        Dia& d = diaDe(n);
        d.tramos << t;
        // An open pair adds nothing, and neither does a pair whose exit comes before its entry,
        // because the sum is clamped at 0.
        if (t.salida) d.minutos += std::max(0, minutosEntre(t.entrada, *t.salida));
        if (t.editado) d.corregido = true;
    }
    for (const int n : diasCorregidos)
        if (n >= desde && n <= hasta) diaDe(n).corregido = true;
    // QMap values come in ascending day order, so reversing them puts the newest day first.
    QList<Dia> r = porDia.values();
    std::reverse(r.begin(), r.end());
    return r;
}

int Registro::minutosDelMes(int diaDelMes) const
{
    // Only the year and month of diaDelMes count; the day within the month is ignored.
    const QDate m = aFecha(diaDelMes);
    int total = 0;
    for (const Dia& d : dias) {
        const QDate f = aFecha(d.dia);
        if (f.year() == m.year() && f.month() == m.month()) total += d.minutos;
    }
    return total;
}

Registro leer(Database& db, int idEmp, TDateTime hoy)
{
    Registro r;
    std::tie(r.desde, r.hasta) = periodo(hoy);
    QList<Tramo> tramos;

    Query e(db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = :emp"));
    e.parametro(QStringLiteral("emp"), idEmp);
    e.abrir();
    // A missing employee throws, so a record never comes back without a name.
    if (e.eof()) throw DbError(QStringLiteral("No existe el empleado %1.").arg(idEmp));
    r.nombre = e.texto(QStringLiteral("apellidos")) + QLatin1Char(' ') + e.texto(QStringLiteral("nombres"));
    // An entry with no exit yet is the employee's open one.
    if (e.entero(QStringLiteral("uevento")) == 1) tramos << Tramo{alMinuto(e.fecha(QStringLiteral("ent"))), {}, false};
    e.cerrar();

    Query m(db, QStringLiteral("SELECT * FROM marcas WHERE id_emp = :emp AND ent >= :desde AND ent < :tras"));
    m.parametro(QStringLiteral("emp"), idEmp);
    m.parametro(QStringLiteral("desde"), static_cast<double>(r.desde));
    // The upper bound is the start of the day after hasta and is exclusive, so a mark at any hour
    // of the last day is kept.
    m.parametro(QStringLiteral("tras"), static_cast<double>(r.hasta + 1));
    m.abrir();
    for (m.primero(); !m.eof(); m.siguiente()) {
        const MarcaAuditada a = Auditor::deFila(m);
        tramos << Tramo{a.ent, a.sal, m.booleano(QStringLiteral("editado"))};
    }
    m.cerrar();

    // Every row of the record of corrections about one of the employee's
    // marks names the mark's entry, before or after the change (an exit
    // marked by hand names the entry it closed).
    QList<int> corregidos;
    // Without an auditoria table the record is still built, and corrections come only from each
    // mark's editado flag.
    if (Esquema::tieneTabla(db, QStringLiteral("auditoria"))) {
        Query a(db, QStringLiteral("SELECT * FROM auditoria WHERE id_emp = :emp"));
        a.parametro(QStringLiteral("emp"), idEmp);
        a.abrir();
        for (a.primero(); !a.eof(); a.siguiente())
            for (const char* c : {"ent_antes", "ent_despues"})
                if (!a.esNulo(QLatin1String(c))) corregidos << dia(a.fecha(QLatin1String(c)));
        a.cerrar();
    }
    r.dias = armarDias(tramos, corregidos, r.desde, r.hasta);
    return r;
}

QString textoMinutos(int minutos)
{
    // Minutes are padded to two digits but hours are not: 485 gives 8:05 and 60 gives 1:00.
    return QStringLiteral("%1:%2").arg(minutos / 60).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

} // namespace MisMarcas
