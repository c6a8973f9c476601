#include "data/Auditoria.h"

#include "data/Database.h"
#include "data/Esquema.h"
#include "data/Query.h"
#include "shared/Reloj.h"

#include <QVariant>

using namespace FechaHora;

namespace {

QVariant Valor(const std::optional<TDateTime>& t) { return t ? QVariant(*t) : QVariant(); }

std::optional<TDateTime> Opcional(const Query& q, const QString& columna)
{
    return q.esNulo(columna) ? std::nullopt : std::optional<TDateTime>(q.fecha(columna));
}

// Day of `dia` plus hour and minute of `hora`: seconds never count in a mark.
TDateTime AMinuto(TDateTime dia, TDateTime hora)
{
    const qint64 minutos = MsDelDia(hora) / 60000;
    return Dia(dia) + static_cast<double>(minutos * 60000) / kMsPorDia;
}

} // namespace

Auditor::Auditor(Database& db, const Reloj& reloj, const QString& usuario) : db_(db), reloj_(reloj), usuario_(usuario)
{
}

void Auditor::Anotar(const Anotacion& a) const
{
    // Opened on no rows: appending reads nothing of the record.
    Query q(db_, QStringLiteral("SELECT * FROM auditoria WHERE id_auditoria = -1"));
    q.abrir();
    q.agregar();
    q.asignar(QStringLiteral("momento"), reloj_.ahora());
    q.asignar(QStringLiteral("usuario"), usuario_);
    q.asignar(QStringLiteral("accion"), a.accion);
    q.asignar(QStringLiteral("id_emp"), a.idEmp >= 0 ? QVariant(a.idEmp) : QVariant());
    q.asignar(QStringLiteral("id_marca"), a.idMarca >= 0 ? QVariant(a.idMarca) : QVariant());
    q.asignar(QStringLiteral("ent_antes"), Valor(a.entAntes));
    q.asignar(QStringLiteral("sal_antes"), Valor(a.salAntes));
    q.asignar(QStringLiteral("ent_despues"), Valor(a.entDespues));
    q.asignar(QStringLiteral("sal_despues"), Valor(a.salDespues));
    q.asignar(QStringLiteral("detalle"), a.detalle.left(255));
    q.grabar();
    q.cerrar();
}

void Auditor::AnotarBorrado(const QString& accion, const MarcaAuditada& m) const
{
    Anotar({.accion = accion, .idEmp = m.idEmp, .idMarca = m.idMarca, .entAntes = m.ent, .salAntes = m.sal});
}

MarcaAuditada Auditor::DeFila(const Query& q)
{
    MarcaAuditada m;
    m.idMarca = q.entero(QStringLiteral("id_marca"));
    m.idEmp = q.entero(QStringLiteral("id_emp"));
    m.ent = AMinuto(q.fecha(QStringLiteral("ent")), q.fecha(QStringLiteral("hent")));
    m.sal = AMinuto(q.fecha(QStringLiteral("sal")), q.fecha(QStringLiteral("hsal")));
    return m;
}

QList<RegistroAuditoria> Auditor::Listar(Database& db, TDateTime desde, TDateTime hasta)
{
    QList<RegistroAuditoria> r;
    if (!Esquema::TieneTabla(db, QStringLiteral("auditoria"))) return r;

    Query q(db, QStringLiteral("SELECT * FROM auditoria\nWHERE momento >= :desde AND momento < :hasta\n"
                               "ORDER BY id_auditoria"));
    q.parametro(QStringLiteral("desde"), static_cast<double>(Dia(desde)));
    q.parametro(QStringLiteral("hasta"), static_cast<double>(Dia(hasta) + 1));
    q.abrir();
    for (q.primero(); !q.eof(); q.siguiente()) {
        RegistroAuditoria a;
        a.momento = q.fecha(QStringLiteral("momento"));
        a.usuario = q.texto(QStringLiteral("usuario"));
        a.accion = q.texto(QStringLiteral("accion"));
        a.idEmp = q.esNulo(QStringLiteral("id_emp")) ? -1 : q.entero(QStringLiteral("id_emp"));
        a.idMarca = q.esNulo(QStringLiteral("id_marca")) ? -1 : q.entero(QStringLiteral("id_marca"));
        a.entAntes = Opcional(q, QStringLiteral("ent_antes"));
        a.salAntes = Opcional(q, QStringLiteral("sal_antes"));
        a.entDespues = Opcional(q, QStringLiteral("ent_despues"));
        a.salDespues = Opcional(q, QStringLiteral("sal_despues"));
        a.detalle = q.texto(QStringLiteral("detalle"));
        r << a;
    }
    return r;
}
