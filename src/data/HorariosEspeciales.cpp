/*
 * Reads and changes one employee's rows in horariosEsp. rangos turns each stored desde and hasta
 * date into a day number, earliest range first. agregar checks the new range against those rows
 * with conflictoRango inside one transaction before it appends a row through an empty query.
 * Borrar and borrarTodo delete inside a transaction, and every call confirms only on the path that
 * changed data.
 */
#include "data/HorariosEspeciales.h"

#include "data/Database.h"
#include "data/Query.h"
#include "shared/FechaHora.h"

HorariosEspeciales::HorariosEspeciales(Database& db) : db_(db) {}

QList<RangoDias> HorariosEspeciales::rangos(int idEmp)
{
    Query q(db_, QStringLiteral("SELECT desde, hasta FROM horariosEsp WHERE id_emp = :id ORDER BY desde, hasta"));
    q.parametro(QStringLiteral("id"), idEmp);
    q.abrir();
    QList<RangoDias> r;
    for (q.primero(); !q.eof(); q.siguiente())
        r.append({FechaHora::dia(q.fecha(QStringLiteral("desde"))), FechaHora::dia(q.fecha(QStringLiteral("hasta")))});
    return r;
}

QString HorariosEspeciales::agregar(int idEmp, int desde, int hasta, int idHorario)
{
    Transaccion tr(db_);
    if (QString conflicto = conflictoRango(rangos(idEmp), desde, hasta); !conflicto.isEmpty()) return conflicto;
    // As long as no row has id -1, this opens the table's columns with no rows, and agregar starts
    // a new row on it.
    Query nuevo(db_, QStringLiteral("SELECT * FROM horariosEsp WHERE id_horarioEsp = -1"));
    nuevo.abrir();
    nuevo.agregar();
    nuevo.asignar(QStringLiteral("id_emp"), idEmp);
    nuevo.asignar(QStringLiteral("desde"), static_cast<double>(desde));
    nuevo.asignar(QStringLiteral("hasta"), static_cast<double>(hasta));
    nuevo.asignar(QStringLiteral("id_horario"), idHorario);
    nuevo.grabar();
    tr.confirmar();
    return {};
}

bool HorariosEspeciales::Existe(int idHorarioEsp)
{
    Query q(db_, QStringLiteral("select * from HorariosEsp WHERE id_horarioEsp = :id"));
    q.parametro(QStringLiteral("id"), idHorarioEsp);
    q.abrir();
    // The id must match exactly one row; none, or more than one, gives false.
    return q.cantidad() == 1;
}

bool HorariosEspeciales::Borrar(int idHorarioEsp)
{
    Transaccion tr(db_);
    Query q(db_, QStringLiteral("select * from HorariosEsp WHERE id_horarioEsp = :id"));
    q.parametro(QStringLiteral("id"), idHorarioEsp);
    q.abrir();
    if (q.vacia()) return false;
    q.eliminar();
    tr.confirmar();
    return true;
}

int HorariosEspeciales::borrarTodo(int idEmp)
{
    Transaccion tr(db_);
    Query q(db_, QStringLiteral("SELECT * FROM horariosEsp\nWHERE id_emp = :idEmp"));
    q.parametro(QStringLiteral("idEmp"), idEmp);
    q.abrir();
    int n = 0;
    // The loop runs until vacia reports no rows left, and n grows by one for each eliminar call.
    for (; !q.vacia(); ++n) q.eliminar();
    tr.confirmar();
    return n;
}
