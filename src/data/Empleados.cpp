/*
 * Reads and deletes employees and gives schedules to several of them, each change in one
 * transaction. `eliminar` reads the employee and tests for marks inside its own transaction,
 * deletes the special schedules and then the employee row, and writes a journal row and a row of
 * the record of corrections before confirming. `asignarHorario` updates every listed employee that
 * still exists under one commit.
 */
#include "data/Empleados.h"

#include "data/Auditoria.h"
#include "data/Database.h"
#include "data/Diario.h"
#include "data/Query.h"

Empleados::Empleados(Database& db) : db_(db) {}

std::optional<EmpleadoGuardado> Empleados::leer(int idEmp)
{
    Query q(db_, QStringLiteral("SELECT * FROM empleados WHERE id_emp = :id"));
    q.parametro(QStringLiteral("id"), idEmp);
    q.abrir();
    // No row for the key gives nullopt, not an employee with default fields.
    if (q.vacia()) return std::nullopt;
    EmpleadoGuardado e;
    e.idEmp = idEmp;
    e.apellidos = q.texto(QStringLiteral("apellidos"));
    e.nombres = q.texto(QStringLiteral("nombres"));
    e.codigo = q.texto(QStringLiteral("codigo"));
    e.uevento = q.entero(QStringLiteral("uevento"));
    e.ent = q.fecha(QStringLiteral("ent"));
    return e;
}

bool Empleados::tieneMarcas(int idEmp)
{
    // Only whether one mark exists matters, so a single row is enough.
    Query q(db_, QStringLiteral("SELECT id_marca FROM marcas WHERE id_emp = :id LIMIT 1"));
    q.parametro(QStringLiteral("id"), idEmp);
    q.abrir();
    return !q.vacia();
}

QString Empleados::descripcion(const EmpleadoGuardado& e)
{
    // For example, apellidos "Gomez", nombres "Ana" and codigo "7" give "Gomez Ana (código 7)".
    return e.apellidos + QLatin1Char(' ') + e.nombres + QStringLiteral(" (código ") + e.codigo + QLatin1Char(')');
}

Empleados::Borrado Empleados::eliminar(int idEmp, const Auditor& auditor)
{
    // The write lock is taken first: no terminal can store a mark between
    // the test and the delete.
    Transaccion tr(db_);
    const std::optional<EmpleadoGuardado> e = leer(idEmp);
    if (!e) return Borrado::NoExiste;
    // Returns before any write, so a refusal stores nothing.
    if (tieneMarcas(idEmp)) return Borrado::TieneMarcas;

    Query esp(db_, QStringLiteral("select * from horariosEsp\nWHERE id_emp = :id"));
    esp.parametro(QStringLiteral("id"), idEmp);
    esp.abrir();
    while (!esp.vacia()) esp.eliminar();

    Query emp(db_, QStringLiteral("SELECT * FROM empleados WHERE id_emp = :id"));
    emp.parametro(QStringLiteral("id"), idEmp);
    emp.abrir();
    emp.eliminar();

    // The names come from the copy read before the delete, as three netstrings in the EMPLEADO
    // ELIMINADO form.
    auditor.anotarHecho(Diario::kEmpleadoEliminado, idEmp, -1,
                        Diario::campo(e->apellidos) + Diario::campo(e->nombres) + Diario::campo(e->codigo));
    auditor.anotar({.accion = Auditor::kEliminarEmpleado, .idEmp = idEmp, .detalle = descripcion(*e)});
    tr.confirmar();
    return Borrado::Hecho;
}

int Empleados::asignarHorario(const QList<int>& idsEmp, int idHorario)
{
    Transaccion tr(db_);
    int n = 0;
    for (int id : idsEmp) {
        Query q(db_, QStringLiteral("SELECT * FROM empleados WHERE id_emp = :id"));
        q.parametro(QStringLiteral("id"), id);
        q.abrir();
        // An id with no row is skipped and not counted in the result.
        if (q.vacia()) continue;
        q.asignar(QStringLiteral("id_horario"), idHorario);
        q.grabar();
        ++n;
    }
    tr.confirmar();
    return n;
}
