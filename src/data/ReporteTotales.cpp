/*
 * Builds the figures of the totals reports from the day calculation. Each call loads the reference
 * tables once into its own TablasDeUnaCorrida and shares them through one CalculoDia for every
 * employee and day it handles. The multi-employee path adds each day in whole minutes through
 * SumaMinutos and converts to hours once at the end. The single-employee path adds each day's
 * hours with SumarHoras. Both paths turn the summed lateness into absences with convertirRetrasos.
 */
#include "data/ReporteTotales.h"

#include "data/Lector.h"
#include "data/TablasReferencia.h"
#include "data/Tdm.h"
#include "shared/Compartido.h"

#include <cmath>

namespace {

// The reference tables of one run.
struct TablasDeUnaCorrida {
    // Loading in the constructor ties the tables' lifetime to this object, which lives only for
    // one report call.
    explicit TablasDeUnaCorrida(Database& db) { tablas.CargarTablas(db); }
    TablasCalculo tablas;
};

// The counters of a day, the same whether its measures are in hours or in
// minutes.
template <typename Dia> void contar(TotalesDias& t, const Dia& d)
{
    t.DAT += d.DAT;
    t.R += d.Retrasado;
    t.FSP += d.FSP;
    t.FCP += d.FCP;
    t.E += d.E;
    t.DTF += d.DTF;
    // A day counts here only when it was attended and had none of FSP, FCP or DTF.
    t.DTD += d.DAT && !d.FSP && !d.FCP && !d.DTF;
}

// Sums of many days in minutes, turned into hours once at the end (the same
// totals as adding each day's hours with a carry).
struct SumaMinutos {
    // Minutes are kept in 64-bit counters so that long ranges of many days cannot overflow before
    // the single conversion to hours.
    qint64 HT = 0, HNT = 0, HED = 0, HEN = 0, HRET = 0;
    TotalesDias contadores;

    void agregar(const MinutosDia& d)
    {
        HT += d.HT;
        HNT += d.HNT;
        HED += d.HED;
        HEN += d.HEN;
        HRET += d.R;
        contar(contadores, d);
    }
    TotalesDias totales() const
    {
        TotalesDias t = contadores;
        t.HT = horaDeMinutos(HT);
        t.HNT = horaDeMinutos(HNT);
        t.HED = horaDeMinutos(HED);
        t.HEN = horaDeMinutos(HEN);
        t.HRET = horaDeMinutos(HRET);
        return t;
    }
};

} // namespace

ParametrosReporte parametrosDelPrograma(const Tdm& datos)
{
    ParametrosReporte p;
    // MargenTolerancia is a fraction of a day, so it is multiplied by the 1440 minutes of a day
    // and rounded: 0.0104166 gives 15 minutes.
    p.toleranciaMinutos = static_cast<int>(std::llround(datos.MargenTolerancia * 1440.0));
    p.horasExtrasDiurnas = HorasExtrasDiurnas;
    p.sumarHorasFCP = datos.SumarHorasFCP;
    p.xMinutos1Falta = XMinutos1Falta;
    return p;
}

void TotalesDias::agregar(const ResultadoDia& d)
{
    HT = SumarHoras(HT, d.HT);
    HNT = SumarHoras(HNT, d.HNT);
    HED = SumarHoras(HED, d.HED);
    HEN = SumarHoras(HEN, d.HEN);
    // Lateness is added only on days whose R differs from an empty THora.
    if (d.R != THora{}) HRET = SumarHoras(HRET, d.R);
    contar(*this, d);
}

QList<EmpleadoReporte> empleadosReporte(Database& db, TDateTime desde, TDateTime hasta)
{
    QList<EmpleadoReporte> r;
    // Namesakes (equal but for letter case, or the very same name) come in
    // the order they were added, on either engine.
    for (Lector l(db, "SELECT id_emp, Apellidos, Nombres, Codigo FROM Empleados "
                      "ORDER BY apellidos COLLATE ES, nombres COLLATE ES, id_emp");
         l.siguiente();) {
        EmpleadoReporte e;
        e.id_emp = l.entero(0);
        e.codigo = l.texto(3);
        e.nombre = l.texto(1) + QLatin1Char(' ') + l.texto(2);
        e.desde = desde;
        e.hasta = hasta;
        r.append(e);
    }
    return r;
}

RetrasosConvertidos convertirRetrasos(const THora& retraso, int xMinutos1Falta)
{
    RetrasosConvertidos c;
    c.resto = retraso;
    // A setting of 0 or below converts nothing, and the whole lateness stays as the remainder.
    if (xMinutos1Falta <= 0) return c;
    const int m = minutosDeHora(retraso);
    // Lateness of 95 minutes with 30 minutes per absence gives 3 absences and a remainder of 5
    // minutes.
    c.faltas = m / xMinutos1Falta;
    c.resto = horaDeMinutos(m - c.faltas * xMinutos1Falta);
    return c;
}

QList<TReporteItemN> calcularTotalesEmpleados(Database& db, const QList<TDateTime>& dias,
                                              const QList<EmpleadoReporte>& empleados, const ParametrosReporte& p)
{
    // The tables are loaded once here and reused for every employee in the loop.
    const TablasDeUnaCorrida t(db);
    const CalculoDia calculo(t.tablas, p.toleranciaMinutos, p.horasExtrasDiurnas);

    QList<TReporteItemN> items;
    items.reserve(empleados.size());
    for (const EmpleadoReporte& emp : empleados) {
        const int primero = FechaHora::dia(emp.desde);
        const int ultimo = FechaHora::dia(emp.hasta);
        TReporteItemN it;
        it.codigo = emp.codigo;
        it.nombre = emp.nombre;
        SumaMinutos suma;
        for (TDateTime dia : dias) {
            const int n = FechaHora::dia(dia);
            // The list of days may be wider than this employee's own range, so days outside it are
            // skipped.
            if (n < primero || n > ultimo) continue;
            suma.agregar(calculo.calcularMinutos(emp.id_emp, n, p.sumarHorasFCP));
        }
        it.totales = suma.totales();
        const RetrasosConvertidos c = convertirRetrasos(it.totales.HRET, p.xMinutos1Falta);
        // Absences converted from lateness are folded into FSP, and HRET keeps only the leftover
        // minutes.
        it.totales.FSP += c.faltas;
        it.totales.HRET = c.resto;
        items.append(it);
    }
    return items;
}

ReporteDiario calcularTotalesDiarios(Database& db, const QList<TDateTime>& dias, int id_emp, TDateTime desde,
                                     TDateTime hasta, const ParametrosReporte& p)
{
    const TablasDeUnaCorrida t(db);
    const CalculoDia calculo(t.tablas, p.toleranciaMinutos, p.horasExtrasDiurnas);

    ReporteDiario rep;
    const int primero = FechaHora::dia(desde);
    const int ultimo = FechaHora::dia(hasta);
    for (TDateTime dia : dias) {
        const int n = FechaHora::dia(dia);
        if (n < primero || n > ultimo) continue;
        TReporteItem it{dia, calculo.CalcularDia(id_emp, dia, p.sumarHorasFCP)};
        rep.totales.agregar(it.resultado);
        rep.dias.append(it);
    }
    // The totals stay unconverted here, and the conversion is stored apart only when the setting
    // is above 0.
    if (p.xMinutos1Falta > 0) {
        rep.conConversion = true;
        rep.conversion = convertirRetrasos(rep.totales.HRET, p.xMinutos1Falta);
    }
    return rep;
}
