/*
 * Answers the day-detail questions with Query objects on the database. horarioDelDia picks the
 * schedule id, and turnosAsignados reads that schedule's turns for the weekday. abrirMarcasDelDia
 * opens the day's marks with their display formats. disenoDetalleDia copies the header texts and
 * the query's displayed texts into a page layout. Days are compared as FechaHora::dia numbers, so
 * the time of day is ignored.
 */
#include "reports/DetalleDia.h"

#include "data/Jornada.h"
#include "data/Query.h"

namespace {

// Columns of `horarios` are named Monday first; QDate counts Monday as 1.
int indiceSemana(TDateTime dia) { return FechaHora::aFecha(dia).dayOfWeek() - 1; }

} // namespace

int horarioDelDia(Database& db, int idEmp, int idHorarioPropio, TDateTime dia)
{
    // Ordered by id, so the first special schedule stored wins when ranges overlap.
    Query q(db, QStringLiteral("SELECT * FROM horariosEsp\nWHERE id_emp = :emp\nORDER BY id_horarioEsp"));
    q.parametro(QStringLiteral("emp"), idEmp);
    q.abrir();
    const int d = FechaHora::dia(dia);
    for (q.primero(); !q.eof(); q.siguiente()) {
        // Both ends are compared as whole day numbers, so a range from day 10 to day 12 covers 10,
        // 11 and 12.
        if (FechaHora::dia(q.fecha(QStringLiteral("desde"))) <= d &&
            d <= FechaHora::dia(q.fecha(QStringLiteral("hasta"))))
            return q.entero(QStringLiteral("id_horario"));
    }
    return idHorarioPropio;
}

QStringList turnosAsignados(Database& db, int idEmp, int idHorarioPropio, TDateTime dia)
{
    const int id = horarioDelDia(db, idEmp, idHorarioPropio, dia);
    Query q(db, QStringLiteral("SELECT * FROM horarios\nWHERE id_horario = :id"));
    q.parametro(QStringLiteral("id"), id);
    q.abrir();
    QStringList turnos;
    // One text per turn, in turn order; an id naming no schedule still yields kTurnosDia empty
    // texts, not a shorter list.
    for (int t = 1; t <= kTurnosDia; ++t)
        turnos << (q.vacia() ? QString() : q.texto(columnaTurno(indiceSemana(dia), t)));
    return turnos;
}

void abrirMarcasDelDia(Query& q, int idEmp, TDateTime dia)
{
    // Whole days: a mark belongs to the day its entry falls on, whatever
    // fraction a stored day might carry.
    q.setSql(QStringLiteral("SELECT *\nFROM marcas\nWHERE id_emp = :emp\nAND ent >= :dia AND ent < :siguiente\n"
                            "ORDER BY ent, hent, sal ASC"));
    // Set on the query itself, so the layout later reads them back through textoMostrado.
    for (const char* c : {"ent", "sal"}) q.formatoMostrar(QString::fromLatin1(c), QStringLiteral("ddd, dd-mmm-yyyy"));
    for (const char* c : {"hent", "hsal"}) q.formatoMostrar(QString::fromLatin1(c), QStringLiteral("hh:MM"));
    q.textoMostrar(QStringLiteral("editado"), textoEditado);
    q.parametro(QStringLiteral("emp"), idEmp);
    // Half-open range [day, next day): a mark entered late on the day is included, and one entered
    // at the next midnight is not.
    q.parametro(QStringLiteral("dia"), double(FechaHora::dia(dia)));
    q.parametro(QStringLiteral("siguiente"), double(FechaHora::dia(dia) + 1));
    q.abrir();
}

QString textoEditado(const QVariant& valor)
{
    // Null or zero reads "False"; any other number, 1 or -1 alike, reads "True".
    return !valor.isNull() && valor.toDouble() != 0.0 ? QStringLiteral("True") : QStringLiteral("False");
}

DisenoPaginas disenoDetalleDia(const QString& empresa, const QString& fecha, const QString& dia,
                               const QString& empleado, const QStringList& turnos, const Query& marcas)
{
    DisenoPaginas d;
    d.empresa = empresa;
    d.fecha = fecha;
    d.lineas = {{QStringLiteral("REPORTE DETALLADO DE FECHA:"), dia}, {QStringLiteral("EMPLEADO:"), empleado}};
    for (int t = 0; t < kTurnosDia; ++t)
        d.lineas.append({QStringLiteral("HORARIO ASIGNADO TURNO %1:").arg(t + 1), turnos.value(t)});
    d.columnas = {{QStringLiteral("FECHA ENTRADA"), 18, Qt::AlignLeft},
                  {QStringLiteral("HORA"), 6, Qt::AlignLeft},
                  {QStringLiteral("FECHA SALIDA"), 18, Qt::AlignLeft},
                  {QStringLiteral("HORA"), 6, Qt::AlignLeft},
                  {QStringLiteral("EDITADO"), 7, Qt::AlignLeft}};
    // A query that is not open gives the headers and columns with no rows.
    if (!marcas.abierta()) return d;
    for (int f = 0; f < marcas.cantidad(); ++f) {
        d.filas.append({marcas.textoMostrado(f, QStringLiteral("ent")), marcas.textoMostrado(f, QStringLiteral("hent")),
                        marcas.textoMostrado(f, QStringLiteral("sal")), marcas.textoMostrado(f, QStringLiteral("hsal")),
                        textoEditado(marcas.valor(f, QStringLiteral("editado")))});
    }
    return d;
}
