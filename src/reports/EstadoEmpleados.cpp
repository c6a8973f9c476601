#include "reports/EstadoEmpleados.h"

#include "data/Query.h"
#include "reports/TablaReporte.h"

#include <algorithm>

using FechaHora::Dia;
using FechaHora::Formatear;

namespace {

QString textoDiaImpreso(TDateTime t) { return Formatear(QStringLiteral("ddd, dd/mmm/yyyy"), t); }

QList<ColumnaPagina> columnas(const QString& primera, int ancho)
{
    return {{primera, ancho, Qt::AlignLeft}, {QStringLiteral("ULTIMO EVENTO"), 40, Qt::AlignLeft}};
}

} // namespace

QString TextoEntrada(TDateTime momento, const QString& formato)
{
    return QStringLiteral("ENTRADA: ") + Formatear(formato, momento);
}

QString TextoSalida(TDateTime momento, const QString& formato)
{
    return QStringLiteral("SALIDA:  ") + Formatear(formato, momento);
}

QList<MarcaEstado> MarcasEntre(Database& db, TDateTime desde, TDateTime hasta, int idEmp)
{
    QString sql = QStringLiteral("select * from marcas\nwhere ent >= :desde and ent < :siguiente");
    if (idEmp >= 0) sql += QStringLiteral("\nAND id_emp = :emp");
    sql += QStringLiteral("\nORDER BY ent, hent, sal ASC");
    Query q(db, sql);
    q.parametro(QStringLiteral("desde"), double(Dia(desde)));
    q.parametro(QStringLiteral("siguiente"), double(Dia(hasta) + 1));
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
    const int d = Dia(dia);
    std::optional<TDateTime> mayor;
    for (const MarcaEstado& m : marcas) {
        if (Dia(m.ent) != d) continue;
        const TDateTime salida = Dia(m.sal) + double(FechaHora::MsDelDia(m.hsal)) / FechaHora::kMsPorDia;
        if (salida > 0 && (!mayor || salida > *mayor)) mayor = salida;
    }
    return mayor;
}

QList<QStringList> FilasEstado(const QList<EmpleadoEstado>& empleados, const QList<MarcaEstado>& marcasDia,
                               TDateTime dia, TDateTime hoy)
{
    const bool esHoy = Dia(dia) == Dia(hoy);
    QList<QStringList> filas;
    filas.reserve(empleados.size());
    for (const EmpleadoEstado& e : empleados) {
        QString evento = TextoSinMarcaje;
        if (esHoy) {
            if (e.uevento == 0) evento = TextoSalida(e.sal, FormatoEstado);
            else if (e.uevento == 1) evento = TextoEntrada(e.ent, FormatoEstado);
        } else {
            QList<MarcaEstado> propias;
            std::copy_if(marcasDia.begin(), marcasDia.end(), std::back_inserter(propias),
                         [&](const MarcaEstado& m) { return m.id_emp == e.id_emp; });
            if (const auto s = UltimaSalida(propias, dia)) evento = TextoSalida(*s, FormatoEstado);
        }
        filas.append({e.nombre, evento});
    }
    return filas;
}

QList<QStringList> FilasUltimoEvento(const QList<TDateTime>& dias, const QList<MarcaEstado>& marcas)
{
    QList<QStringList> filas;
    filas.reserve(dias.size());
    for (TDateTime d : dias) {
        const auto s = UltimaSalida(marcas, d);
        filas.append({Formatear(QStringLiteral("ddd, dd-mmm-yyyy"), d),
                      s ? TextoSalida(*s, FormatoUltimoEvento) : TextoSinMarcaje});
    }
    return filas;
}

void GuardarListaEnReporte(Database& db, const QList<QStringList>& filas)
{
    DocumentoReporte doc;
    doc.columnas = {ColumnaReporte(), ColumnaReporte()};
    doc.filas = filas;
    GuardarEnReporte(db, doc, RecorteReporte::Todas);
}

DisenoPaginas DisenoEstadoEmpleados(const QString& empresa, const QString& fecha, TDateTime dia,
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

DisenoPaginas DisenoUltimoEvento(const QString& empresa, const QString& fecha, TDateTime desde, TDateTime hasta,
                                 const QString& empleado, const QList<QStringList>& filas)
{
    DisenoPaginas d;
    d.empresa = empresa;
    d.fecha = fecha;
    d.lineas = {{QStringLiteral("ULTIMO EVENTO DE FECHAS:"),
                 textoDiaImpreso(desde) + QStringLiteral(" AL ") + textoDiaImpreso(hasta)},
                {QStringLiteral("EMPLEADO:"), empleado}};
    d.columnas = columnas(QStringLiteral("FECHA"), 20);
    d.filas = filas;
    return d;
}
