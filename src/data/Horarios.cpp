/*
 * Answers whether a weekly schedule is still referenced, and deletes it only when it is not. enUso
 * checks the employees first and then the special schedules through hay, which opens a query with
 * one id parameter and reports whether any row came back. eliminar repeats that check inside a
 * Transaccion, then opens and deletes the schedule's row, and confirms only on that path.
 */
#include "data/Horarios.h"

#include "data/Database.h"
#include "data/Query.h"

namespace {

bool hay(Database& db, const QString& sql, int id)
{
    Query q(db, sql);
    q.parametro(QStringLiteral("id"), id);
    q.abrir();
    return !q.vacia();
}

} // namespace

Horarios::Horarios(Database& db) : db_(db) {}

Horarios::Uso Horarios::enUso(int idHorario)
{
    // An employee's assignment is checked first, so Empleado is the answer when both kinds of use
    // exist.
    if (hay(db_, QStringLiteral("SELECT id_emp FROM empleados WHERE id_horario = :id LIMIT 1"), idHorario))
        return Uso::Empleado;
    if (hay(db_, QStringLiteral("SELECT id_horarioEsp FROM horariosEsp WHERE id_horario = :id LIMIT 1"), idHorario))
        return Uso::HorarioEspecial;
    return Uso::Libre;
}

Horarios::Borrado Horarios::eliminar(int idHorario)
{
    Transaccion tr(db_);
    if (enUso(idHorario) != Uso::Libre) return Borrado::EnUso;
    Query q(db_, QStringLiteral("SELECT * FROM horarios WHERE id_horario = :id"));
    q.parametro(QStringLiteral("id"), idHorario);
    q.abrir();
    if (q.vacia()) return Borrado::NoExiste;
    q.eliminar();
    tr.confirmar();
    return Borrado::Hecho;
}
