#include "data/EdicionMarcas.h"

#include "data/Database.h"
#include "data/Diario.h"
#include "data/Query.h"
#include "data/Tdm.h"

using namespace FechaHora;

namespace {

// Whole minutes since day 0 of a day column plus a time column, in SQL. The
// time's day part, if any, is dropped; the small addend keeps a stored
// 10:01 (601/1440, not exact in binary) from reading as 10:00.
// CAST to an integer truncates on the embedded engine and rounds on the
// server, where trunc() does what the cast does here.
QString minutosSql(TipoMotor motor, const char* dia, const char* hora)
{
    const QString patron =
        motor == TipoMotor::PostgreSql
            ? QStringLiteral("(trunc(%1) * 1440 + trunc((%2 - trunc(%2)) * 1440 + 0.000001))")
            : QStringLiteral(
                  "(CAST(%1 AS INTEGER) * 1440 + CAST((%2 - CAST(%2 AS INTEGER)) * 1440 + 0.000001 AS INTEGER))");
    return patron.arg(QLatin1String(dia), QLatin1String(hora));
}

double horaDeMinutos(qint64 minutos) { return static_cast<double>(minutos % 1440) / 1440.0; }

} // namespace

EdicionMarcas::EdicionMarcas(Database& db, const Auditor& auditor) : db_(db), auditor_(auditor) {}

qint64 EdicionMarcas::minutos(TDateTime dia, TDateTime hora)
{
    return static_cast<qint64>(FechaHora::dia(dia)) * 1440 + msDelDia(hora) / 60000;
}

QList<MarcaAuditada> EdicionMarcas::conflictos(int idEmp, TDateTime ent, TDateTime sal)
{
    // A stored mark meets the new one when it starts no later than the new
    // exit and ends no earlier than the new entry. Its entry day bounds the
    // index range; nothing bounds how long ago a stored mark may have begun.
    Query q(db_, QStringLiteral("SELECT * FROM marcas\nWHERE id_emp = :emp AND ent < :diaTrasSalida\n"
                                "AND %1 <= :salida AND %2 >= :entrada\nORDER BY ent, hent")
                     .arg(minutosSql(db_.motor(), "ent", "hent"), minutosSql(db_.motor(), "sal", "hsal")));
    q.parametro(QStringLiteral("emp"), idEmp);
    q.parametro(QStringLiteral("diaTrasSalida"), static_cast<double>(dia(sal) + 1));
    q.parametro(QStringLiteral("salida"), minutos(sal, sal));
    q.parametro(QStringLiteral("entrada"), minutos(ent, ent));
    q.abrir();
    QList<MarcaAuditada> r;
    for (q.primero(); !q.eof(); q.siguiente()) r << Auditor::deFila(q);
    return r;
}

bool EdicionMarcas::agregar(int idEmp, TDateTime ent, TDateTime sal, int* idMarca)
{
    Transaccion tr(db_);
    if (!conflictos(idEmp, ent, sal).isEmpty()) return false;
    const qint64 e = minutos(ent, ent), s = minutos(sal, sal);
    Query m(db_, QStringLiteral("SELECT * FROM marcas WHERE id_marca = -1"));
    m.abrir();
    m.agregar();
    m.asignar(QStringLiteral("ent"), static_cast<double>(dia(ent)));
    m.asignar(QStringLiteral("hent"), horaDeMinutos(e));
    m.asignar(QStringLiteral("sal"), static_cast<double>(dia(sal)));
    m.asignar(QStringLiteral("hsal"), horaDeMinutos(s));
    m.asignar(QStringLiteral("id_emp"), idEmp);
    m.asignar(QStringLiteral("editado"), true);
    m.grabar();
    const int id = m.entero(QStringLiteral("id_marca"));
    auditor_.anotarHecho(Diario::kMarcaAgregada, idEmp, id, Diario::contenidoMarca(m));
    m.cerrar();
    auditor_.anotar({.accion = Auditor::kAgregarMarca,
                     .idEmp = idEmp,
                     .idMarca = id,
                     .entDespues = dia(ent) + horaDeMinutos(e),
                     .salDespues = dia(sal) + horaDeMinutos(s)});
    tr.confirmar();
    if (idMarca) *idMarca = id;
    return true;
}

int EdicionMarcas::borrarConsulta(Query& q, const QString& accion)
{
    q.abrir();
    int n = 0;
    while (!q.vacia()) {
        // The journal keeps the whole row deleted, as stored.
        auditor_.anotarHecho(Diario::kMarcaBorrada, q.entero(QStringLiteral("id_emp")),
                             q.entero(QStringLiteral("id_marca")), Diario::contenidoMarca(q));
        auditor_.anotarBorrado(accion, Auditor::deFila(q));
        q.eliminar();
        ++n;
    }
    return n;
}

int EdicionMarcas::Borrar(const QList<int>& idsMarca, const QString& accion)
{
    Transaccion tr(db_);
    int n = 0;
    for (int id : idsMarca) {
        Query q(db_, QStringLiteral("SELECT * FROM marcas WHERE id_marca = ") + QString::number(id));
        n += borrarConsulta(q, accion);
    }
    tr.confirmar();
    return n;
}

int EdicionMarcas::borrarIntervalo(int idEmp, TDateTime desde, TDateTime hasta)
{
    Transaccion tr(db_);
    Query q(db_, QStringLiteral("SELECT *\nFROM marcas\nWHERE id_emp = ") + QString::number(idEmp) +
                     QStringLiteral("\nAND ent BETWEEN ") + Tdm::FechaSQL(desde) + QStringLiteral("\nAND ") +
                     Tdm::FechaSQL(hasta));
    const int n = borrarConsulta(q, Auditor::kBorrarIntervalo);
    tr.confirmar();
    return n;
}

int EdicionMarcas::borrarTodo(int idEmp)
{
    Transaccion tr(db_);
    Query emp(db_, QStringLiteral("SELECT * FROM empleados WHERE id_emp = ") + QString::number(idEmp));
    emp.abrir();
    if (emp.eof()) throw DbError(QStringLiteral("No existe el empleado %1.").arg(idEmp));
    const int uevento = emp.entero(QStringLiteral("uevento"));
    if (uevento != -1) {
        emp.editar();
        emp.asignar(QStringLiteral("uevento"), -1);
        emp.grabar();
        auditor_.anotarHecho(Diario::kUltimoEvento, idEmp, -1,
                             Diario::campo(static_cast<qint64>(uevento)) + Diario::campo(qint64(-1)));
        auditor_.anotar({.accion = Auditor::kBorrarTodo,
                         .idEmp = idEmp,
                         .detalle = QStringLiteral("Último evento: %1 → -1").arg(uevento)});
    }
    emp.cerrar();
    Query q(db_, QStringLiteral("SELECT * FROM marcas\nWHERE id_emp = ") + QString::number(idEmp));
    const int n = borrarConsulta(q, Auditor::kBorrarTodo);
    tr.confirmar();
    return n;
}
