#include "data/ReporteTotales.h"

#include "data/CalculoDia.h"
#include "data/Tdm.h"

#include <QScopeGuard>

namespace {

// Sums and counters of a range of days.
struct Sumas {
    THora HT, HNT, HED, HEN, HRET;
    int DAT = 0, DTD = 0, DTF = 0, FSP = 0, FCP = 0, R = 0, E = 0;

    void agregar(const ResultadoDia& d)
    {
        HT = SumarHoras(HT, d.HT);
        HNT = SumarHoras(HNT, d.HNT);
        HED = SumarHoras(HED, d.HED);
        HEN = SumarHoras(HEN, d.HEN);
        if (d.R != THora{}) HRET = SumarHoras(HRET, d.R);
        DAT += d.DAT;
        R += d.Retrasado;
        FSP += d.FSP;
        FCP += d.FCP;
        E += d.E;
        DTF += d.DTF;
        DTD += d.DTD();
    }
};

QString asterisco(bool b) { return b ? QStringLiteral("*") : QString(); }

Tdm& dataModule()
{
    if (!dm) throw DbError(QStringLiteral("La base de datos no está abierta."));
    return *dm;
}

} // namespace

const QString kTitulosTotales[14] = {QStringLiteral("Código"), QStringLiteral(" Empleado"), QStringLiteral("DAT"),
                                     QStringLiteral("DTD"),    QStringLiteral("DTF"),       QStringLiteral("FSP"),
                                     QStringLiteral("FCP"),    QStringLiteral("HT "),       QStringLiteral("HNT "),
                                     QStringLiteral("HED "),   QStringLiteral("HEN "),      QStringLiteral("R"),
                                     QStringLiteral("E"),      QStringLiteral("HRET")};

const QString kTitulosDiario[12] = {QStringLiteral(" Fecha"), QStringLiteral("FCP"),  QStringLiteral("FSP"),
                                    QStringLiteral("R"),      QStringLiteral("DTF"),  QStringLiteral("DTD"),
                                    QStringLiteral("HT "),    QStringLiteral("HNT "), QStringLiteral("HED "),
                                    QStringLiteral("HEN "),   QStringLiteral("E "),   QStringLiteral("HRET ")};

QList<EmpleadoReporte> EmpleadosReporte(TDateTime desde, TDateTime hasta)
{
    Query& q = dataModule().qry;
    q.cerrar();
    q.setSql(
        QStringLiteral("SELECT id_emp, Apellidos, Nombres, Codigo\nFROM Empleados\nORDER BY apellidos, nombres ASC"));
    q.abrir();
    QList<EmpleadoReporte> r;
    r.reserve(q.cantidad());
    for (q.primero(); !q.eof(); q.siguiente()) {
        EmpleadoReporte e;
        e.id_emp = q.entero(QStringLiteral("id_emp"));
        e.codigo = q.texto(QStringLiteral("Codigo"));
        e.nombre = q.texto(QStringLiteral("Apellidos")) + QLatin1Char(' ') + q.texto(QStringLiteral("Nombres"));
        e.desde = desde;
        e.hasta = hasta;
        r.append(e);
    }
    q.cerrar();
    return r;
}

void ConvertirRetrasos(const THora& retraso, int xMinutos1Falta, int& faltas, THora& resto)
{
    faltas = 0;
    resto = retraso;
    if (xMinutos1Falta <= 0) return;
    const int m = MinutosDeHora(retraso);
    faltas = m / xMinutos1Falta;
    resto = HoraDeMinutos(m - faltas * xMinutos1Falta);
}

QList<TReporteItemN> CalcularTotalesEmpleados(const QList<TDateTime>& dias, const QList<EmpleadoReporte>& empleados,
                                              bool sumarHorasFCP, int xMinutos1Falta)
{
    dataModule();
    CargarTablas();
    const auto liberar = qScopeGuard([] { LiberarTablas(); });
    const CalculoDia calculo(Tablas(), ToleranciaMinutos());

    QList<TReporteItemN> items;
    items.reserve(empleados.size());
    for (const EmpleadoReporte& emp : empleados) {
        const int primero = FechaHora::Dia(emp.desde);
        const int ultimo = FechaHora::Dia(emp.hasta);
        Sumas s;
        for (TDateTime dia : dias) {
            const int n = FechaHora::Dia(dia);
            if (n < primero || n > ultimo) continue;
            s.agregar(calculo.CalcularDia(emp.id_emp, dia, sumarHorasFCP));
        }
        int faltas = 0;
        THora resto;
        ConvertirRetrasos(s.HRET, xMinutos1Falta, faltas, resto);

        TReporteItemN it;
        it.c[kItemCodigo] = emp.codigo;
        it.c[kItemNombre] = emp.nombre;
        it.c[kItemDAT] = QString::number(s.DAT);
        it.c[kItemDTD] = QString::number(s.DTD);
        it.c[kItemFSP] = QString::number(s.FSP + faltas);
        it.c[kItemFCP] = QString::number(s.FCP);
        it.c[kItemDTF] = QString::number(s.DTF);
        it.c[kItemHT] = HoraToStr(s.HT);
        it.c[kItemHNT] = HoraToStr(s.HNT);
        it.c[kItemHED] = HoraToStr(s.HED);
        it.c[kItemHEN] = HoraToStr(s.HEN);
        it.c[kItemR] = QString::number(s.R);
        it.c[kItemE] = QString::number(s.E);
        it.c[kItemHRET] = HoraToStr(resto);
        items.append(it);
    }
    return items;
}

QStringList FilaTotales(const TReporteItemN& it)
{
    return {it.c[kItemCodigo], QLatin1Char(' ') + it.c[kItemNombre],
            it.c[kItemDAT],    it.c[kItemDTD],
            it.c[kItemDTF],    it.c[kItemFSP],
            it.c[kItemFCP],    it.c[kItemHT],
            it.c[kItemHNT],    it.c[kItemHED],
            it.c[kItemHEN],    it.c[kItemR],
            it.c[kItemE],      it.c[kItemHRET]};
}

QList<TReporteItem> ReporteDiario::filas() const
{
    QList<TReporteItem> r = dias;
    r.append(totales);
    if (conConversion) r.append(conversion);
    return r;
}

ReporteDiario CalcularTotalesDiarios(const QList<TDateTime>& dias, int id_emp, TDateTime desde, TDateTime hasta,
                                     bool sumarHorasFCP, int xMinutos1Falta)
{
    dataModule();
    CargarTablas();
    const auto liberar = qScopeGuard([] { LiberarTablas(); });
    const CalculoDia calculo(Tablas(), ToleranciaMinutos());

    ReporteDiario rep;
    const int primero = FechaHora::Dia(desde);
    const int ultimo = FechaHora::Dia(hasta);
    Sumas s;
    for (TDateTime dia : dias) {
        const int n = FechaHora::Dia(dia);
        if (n < primero || n > ultimo) continue;
        const ResultadoDia d = calculo.CalcularDia(id_emp, dia, sumarHorasFCP);
        s.agregar(d);
        TReporteItem it;
        it.c[0] = QLatin1Char(' ') + FechaHora::Formatear(QStringLiteral("DDD, dd-mmm-yyyy"), dia);
        it.c[1] = asterisco(d.FCP);
        it.c[2] = asterisco(d.FSP);
        it.c[3] = asterisco(d.Retrasado);
        it.c[4] = asterisco(d.DTF);
        it.c[5] = asterisco(d.DTD());
        it.c[6] = HoraToStr(d.HT);
        it.c[7] = HoraToStr(d.HNT);
        it.c[8] = HoraToStr(d.HED);
        it.c[9] = HoraToStr(d.HEN);
        it.c[10] = asterisco(d.E);
        it.c[11] = HoraToStr(d.R);
        rep.dias.append(it);
    }

    TReporteItem& t = rep.totales;
    t.c[0] = QStringLiteral("***TOTALES***");
    t.c[1] = QString::number(s.FCP);
    t.c[2] = QString::number(s.FSP);
    t.c[3] = QString::number(s.R);
    t.c[4] = QString::number(s.DTF);
    t.c[5] = QString::number(s.DTD);
    t.c[6] = HoraToStr(s.HT);
    t.c[7] = HoraToStr(s.HNT);
    t.c[8] = HoraToStr(s.HED);
    t.c[9] = HoraToStr(s.HEN);
    t.c[10] = QString::number(s.E);
    t.c[11] = HoraToStr(s.HRET);

    if (xMinutos1Falta > 0) {
        int faltas = 0;
        THora resto;
        ConvertirRetrasos(s.HRET, xMinutos1Falta, faltas, resto);
        rep.conConversion = true;
        rep.conversion.c[2] = QString::number(faltas);
        rep.conversion.c[11] = HoraToStr(resto);
    }
    return rep;
}
