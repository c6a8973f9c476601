/*
 * Builds two employee-state lists. One shows where each employee stood on a day; the other shows
 * how each day of a range ended for one employee. Marks are read from the marks table for whole
 * calendar days, and the latest exit of a day is picked from them. The result is turned into rows
 * of two texts: a name or day, then an event. The rows can be stored in the report table, and,
 * once read back, wrapped in a printable layout with a header and two left-aligned columns. Only
 * the reading and storing steps touch the database; the row builders work on lists alone.
 */
#include "reports/EstadoEmpleados.h"

#include "data/Query.h"
#include "reports/TablaReporte.h"

#include <algorithm>

using FechaHora::formatear;

namespace {

// The date form used in the printed header; the rows use their own dash-separated patterns
// instead.
QString textoDiaImpreso(TDateTime t) { return formatear(QStringLiteral("ddd, dd/mmm/yyyy"), t); }

// Both layouts share the 40-character event column; only the first column's heading and width
// differ (EMPLEADO at 50, FECHA at 20).
QList<ColumnaPagina> columnas(const QString& primera, int ancho)
{
    return {{primera, ancho, Qt::AlignLeft}, {QStringLiteral("ULTIMO EVENTO"), 40, Qt::AlignLeft}};
}

} // namespace

QString textoEntrada(TDateTime momento, const QString& formato)
{
    return QStringLiteral("ENTRADA: ") + formatear(formato, momento);
}

QString textoSalida(TDateTime momento, const QString& formato)
{
    return QStringLiteral("SALIDA:  ") + formatear(formato, momento);
}

QList<MarcaEstado> marcasEntre(Database& db, TDateTime desde, TDateTime hasta, int idEmp)
{
    // The upper bound is exclusive and falls on the day after `hasta`, so a mark entered late on
    // `hasta` still counts while one of the following day does not.
    QString sql = QStringLiteral("select * from marcas\nwhere ent >= :desde and ent < :siguiente");
    // A negative id leaves out both the filter and its parameter, so the query binds only the
    // names it contains.
    if (idEmp >= 0) sql += QStringLiteral("\nAND id_emp = :emp");
    sql += QStringLiteral("\nORDER BY ent, hent, sal ASC");
    Query q(db, sql);
    // Both bounds are cut to whole days: a `desde` at 14:30 still starts at midnight. With desde =
    // hasta = day 45000, the query selects ent in [45000, 45001).
    q.parametro(QStringLiteral("desde"), double(FechaHora::dia(desde)));
    q.parametro(QStringLiteral("siguiente"), double(FechaHora::dia(hasta) + 1));
    if (idEmp >= 0) q.parametro(QStringLiteral("emp"), idEmp);
    q.abrir();
    QList<MarcaEstado> r;
    r.reserve(q.cantidad());
    for (q.primero(); !q.eof(); q.siguiente()) {
        r.append({q.entero(QStringLiteral("id_emp")), q.fecha(QStringLiteral("ent")), q.fecha(QStringLiteral("hent")),
                  q.fecha(QStringLiteral("sal")), q.fecha(QStringLiteral("hsal"))});
    }
    return r;
}

std::optional<TDateTime> UltimaSalida(const QList<MarcaEstado>& marcas, TDateTime dia)
{
    const int d = FechaHora::dia(dia);
    std::optional<TDateTime> mayor;
    for (const MarcaEstado& m : marcas) {
        if (FechaHora::dia(m.ent) != d) continue;
        // Day and time of the exit are held in separate fields, so the exit is rebuilt as the day
        // of sal plus the fraction of a day given by hsal's milliseconds.
        const TDateTime salida = FechaHora::dia(m.sal) + double(FechaHora::msDelDia(m.hsal)) / FechaHora::kMsPorDia;
        // A result of zero or less, as when both sal and hsal are empty, is skipped. Among equal
        // exits, the first one found stays.
        if (salida > 0 && (!mayor || salida > *mayor)) mayor = salida;
    }
    return mayor;
}

QList<QStringList> filasEstado(const QList<EmpleadoEstado>& empleados, const QList<MarcaEstado>& marcasDia,
                               TDateTime dia, TDateTime hoy)
{
    // Only the calendar day is compared, so any time on today's date counts as today.
    const bool esHoy = FechaHora::dia(dia) == FechaHora::dia(hoy);
    QList<QStringList> filas;
    filas.reserve(empleados.size());
    for (const EmpleadoEstado& e : empleados) {
        QString evento = TextoSinMarcaje;
        // For today, the cache's last event decides: uevento 0 shows the last exit, 1 the last
        // entry, and any other value keeps the no-mark text.
        if (esHoy) {
            if (e.uevento == 0) evento = textoSalida(e.sal, FormatoEstado);
            else if (e.uevento == 1) evento = textoEntrada(e.ent, FormatoEstado);
        } else {
            // On any other day the cached state is ignored. The employee's own marks are filtered
            // from the shared list, and only an exit can be shown, never an entry.
            QList<MarcaEstado> propias;
            std::copy_if(marcasDia.begin(), marcasDia.end(), std::back_inserter(propias),
                         [&](const MarcaEstado& m) { return m.id_emp == e.id_emp; });
            if (const auto s = UltimaSalida(propias, dia)) evento = textoSalida(*s, FormatoEstado);
        }
        filas.append({e.nombre, evento});
    }
    return filas;
}

QList<QStringList> filasUltimoEvento(const QList<TDateTime>& dias, const QList<MarcaEstado>& marcas)
{
    QList<QStringList> filas;
    filas.reserve(dias.size());
    // UltimaSalida does not filter by employee. Each row therefore shows the latest exit among all
    // marks in `marcas` entered on that day.
    for (TDateTime d : dias) {
        const auto s = UltimaSalida(marcas, d);
        filas.append({formatear(QStringLiteral("ddd, dd-mmm-yyyy"), d),
                      s ? textoSalida(*s, FormatoUltimoEvento) : TextoSinMarcaje});
    }
    return filas;
}

void guardarListaEnReporte(Database& db, const QList<QStringList>& filas)
{
    DocumentoReporte doc;
    // Two default columns, one per text of each row.
    doc.columnas = {ColumnaReporte(), ColumnaReporte()};
    doc.filas = filas;
    guardarEnReporte(db, doc, RecorteReporte::Todas);
}

DisenoPaginas disenoEstadoEmpleados(const QString& empresa, const QString& fecha, TDateTime dia,
                                    const QList<QStringList>& filas)
{
    DisenoPaginas d;
    d.empresa = empresa;
    d.fecha = fecha;
    d.lineas = {{QStringLiteral("ESTADO DE EMPLEADOS EN FECHA:"), textoDiaImpreso(dia)}};
    d.columnas = columnas(QStringLiteral("EMPLEADO"), 50);
    d.filas = filas;
    return d;
}

DisenoPaginas disenoUltimoEvento(const QString& empresa, const QString& fecha, TDateTime desde, TDateTime hasta,
                                 const QString& empleado, const QList<QStringList>& filas)
{
    DisenoPaginas d;
    d.empresa = empresa;
    d.fecha = fecha;
    // The range stays on one line, with both days in header form joined by " AL "; the employee
    // goes on a second line.
    d.lineas = {{QStringLiteral("ULTIMO EVENTO DE FECHAS:"),
                 textoDiaImpreso(desde) + QStringLiteral(" AL ") + textoDiaImpreso(hasta)},
                {QStringLiteral("EMPLEADO:"), empleado}};
    d.columnas = columnas(QStringLiteral("FECHA"), 20);
    d.filas = filas;
    return d;
}
