#include "data/EdicionMarcas.h"

#include "data/Database.h"
#include "data/Query.h"
#include "data/Tdm.h"

using namespace FechaHora;

namespace {

// Whole minutes since day 0 of a day column plus a time column, in SQL. The
// time's day part, if any, is dropped; the small addend keeps a stored
// 10:01 (601/1440, not exact in binary) from reading as 10:00.
// CAST to an integer truncates on the embedded engine and rounds on the
// server, where trunc() does what the cast does here.
QString MinutosSql(TipoMotor motor, const char* dia, const char* hora)
{
    const QString patron =
        motor == TipoMotor::PostgreSql
            ? QStringLiteral("(trunc(%1) * 1440 + trunc((%2 - trunc(%2)) * 1440 + 0.000001))")
            : QStringLiteral(
                  "(CAST(%1 AS INTEGER) * 1440 + CAST((%2 - CAST(%2 AS INTEGER)) * 1440 + 0.000001 AS INTEGER))");
    return patron.arg(QLatin1String(dia), QLatin1String(hora));
}

double HoraDeMinutos(qint64 minutos) { return static_cast<double>(minutos % 1440) / 1440.0; }

} // namespace

EdicionMarcas::EdicionMarcas(Database& db, const Auditor& auditor) : db_(db), auditor_(auditor) {}

qint64 EdicionMarcas::Minutos(TDateTime dia, TDateTime hora)
{
    return static_cast<qint64>(Dia(dia)) * 1440 + MsDelDia(hora) / 60000;
}

QList<MarcaAuditada> EdicionMarcas::Conflictos(int idEmp, TDateTime ent, TDateTime sal)
{
    // A stored mark meets the new one when it starts no later than the new
    // exit and ends no earlier than the new entry. Its entry day bounds the
    // index range; nothing bounds how long ago a stored mark may have begun.
    Query q(db_, QStringLiteral("SELECT * FROM marcas\nWHERE id_emp = :emp AND ent < :diaTrasSalida\n"
                                "AND %1 <= :salida AND %2 >= :entrada\nORDER BY ent, hent")
                     .arg(MinutosSql(db_.motor(), "ent", "hent"), MinutosSql(db_.motor(), "sal", "hsal")));
    q.parametro(QStringLiteral("emp"), idEmp);
    q.parametro(QStringLiteral("diaTrasSalida"), static_cast<double>(Dia(sal) + 1));
    q.parametro(QStringLiteral("salida"), Minutos(sal, sal));
    q.parametro(QStringLiteral("entrada"), Minutos(ent, ent));
    q.abrir();
    QList<MarcaAuditada> r;
    for (q.primero(); !q.eof(); q.siguiente()) r << Auditor::DeFila(q);
    return r;
}

bool EdicionMarcas::Agregar(int idEmp, TDateTime ent, TDateTime sal, int* idMarca)
{
    Transaccion tr(db_);
    if (!Conflictos(idEmp, ent, sal).isEmpty()) return false;
    const qint64 e = Minutos(ent, ent), s = Minutos(sal, sal);
    Query m(db_, QStringLiteral("SELECT * FROM marcas WHERE id_marca = -1"));
    m.abrir();
    m.agregar();
    m.asignar(QStringLiteral("ent"), static_cast<double>(Dia(ent)));
    m.asignar(QStringLiteral("hent"), HoraDeMinutos(e));
    m.asignar(QStringLiteral("sal"), static_cast<double>(Dia(sal)));
    m.asignar(QStringLiteral("hsal"), HoraDeMinutos(s));
    m.asignar(QStringLiteral("id_emp"), idEmp);
    m.asignar(QStringLiteral("editado"), true);
    m.grabar();
    const int id = m.entero(QStringLiteral("id_marca"));
    m.cerrar();
    auditor_.Anotar({.accion = Auditor::kAgregarMarca,
                     .idEmp = idEmp,
                     .idMarca = id,
                     .entDespues = Dia(ent) + HoraDeMinutos(e),
                     .salDespues = Dia(sal) + HoraDeMinutos(s)});
    tr.confirmar();
    if (idMarca) *idMarca = id;
    return true;
}

int EdicionMarcas::borrarConsulta(Query& q, const QString& accion)
{
    q.abrir();
    int n = 0;
    while (!q.vacia()) {
        auditor_.AnotarBorrado(accion, Auditor::DeFila(q));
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

int EdicionMarcas::BorrarIntervalo(int idEmp, TDateTime desde, TDateTime hasta)
{
    Transaccion tr(db_);
    Query q(db_, QStringLiteral("SELECT *\nFROM marcas\nWHERE id_emp = ") + QString::number(idEmp) +
                     QStringLiteral("\nAND ent BETWEEN ") + Tdm::FechaSQL(desde) + QStringLiteral("\nAND ") +
                     Tdm::FechaSQL(hasta));
    const int n = borrarConsulta(q, Auditor::kBorrarIntervalo);
    tr.confirmar();
    return n;
}

int EdicionMarcas::BorrarTodo(int idEmp)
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
        auditor_.Anotar({.accion = Auditor::kBorrarTodo,
                         .idEmp = idEmp,
                         .detalle = QStringLiteral("Último evento: %1 → -1").arg(uevento)});
    }
    emp.cerrar();
    Query q(db_, QStringLiteral("SELECT * FROM marcas\nWHERE id_emp = ") + QString::number(idEmp));
    const int n = borrarConsulta(q, Auditor::kBorrarTodo);
    tr.confirmar();
    return n;
}
