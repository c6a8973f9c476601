/*
 * Writes and reads the correction record in table auditoria and mirrors each written row into the
 * journal. anotar appends one row through a query opened on no rows, stamps it with the clock and
 * the session's user, and then passes the stored row to Diario. anotarBorrado is a thin wrapper
 * around anotar, and anotarHecho writes to the journal alone. deFila turns a row of marcas into
 * instants truncated to the minute, and listar reads back the rows whose moment falls in a range
 * of days.
 */
#include "data/Auditoria.h"

#include "data/Database.h"
#include "data/Diario.h"
#include "data/Esquema.h"
#include "data/Query.h"
#include "shared/Reloj.h"

#include <QVariant>

using namespace FechaHora;

namespace {

// An absent side becomes a null QVariant, so its column is stored as NULL.
QVariant valor(const std::optional<TDateTime>& t) { return t ? QVariant(*t) : QVariant(); }

std::optional<TDateTime> opcional(const Query& q, const QString& columna)
{
    // A NULL column reads back as an empty optional, matching how valor wrote it.
    return q.esNulo(columna) ? std::nullopt : std::optional<TDateTime>(q.fecha(columna));
}

// Day of `dia` plus hour and minute of `hora`: seconds never count in a mark.
TDateTime aMinuto(TDateTime dia, TDateTime hora)
{
    // For example, 08:30:45 is 30645000 ms, which is 510 whole minutes, or 30600000 ms (08:30:00);
    // that fraction of kMsPorDia is added to the day.
    const qint64 minutos = msDelDia(hora) / 60000;
    return FechaHora::dia(dia) + static_cast<double>(minutos * 60000) / kMsPorDia;
}

} // namespace

Auditor::Auditor(Database& db, const Reloj& reloj, const QString& usuario) : db_(db), reloj_(reloj), usuario_(usuario)
{
}

void Auditor::anotar(const Anotacion& a) const
{
    // Opened on no rows: appending reads nothing of the record.
    Query q(db_, QStringLiteral("SELECT * FROM auditoria WHERE id_auditoria = -1"));
    q.abrir();
    q.agregar();
    q.asignar(QStringLiteral("momento"), reloj_.ahora());
    q.asignar(QStringLiteral("usuario"), usuario_);
    q.asignar(QStringLiteral("accion"), a.accion);
    // A negative id means none and is stored as NULL, which listar turns back into -1.
    q.asignar(QStringLiteral("id_emp"), a.idEmp >= 0 ? QVariant(a.idEmp) : QVariant());
    q.asignar(QStringLiteral("id_marca"), a.idMarca >= 0 ? QVariant(a.idMarca) : QVariant());
    q.asignar(QStringLiteral("ent_antes"), valor(a.entAntes));
    q.asignar(QStringLiteral("sal_antes"), valor(a.salAntes));
    q.asignar(QStringLiteral("ent_despues"), valor(a.entDespues));
    q.asignar(QStringLiteral("sal_despues"), valor(a.salDespues));
    // Notes longer than 255 characters are cut.
    q.asignar(QStringLiteral("detalle"), a.detalle.left(255));
    // After saving, momento and id_auditoria are read back from the query, so the journal gets the
    // values as stored.
    q.grabar();
    // The row as stored goes to the journal, in the same transaction.
    Diario::anotar(db_, {.momento = q.fecha(QStringLiteral("momento")),
                         .evento = Diario::kCorreccion,
                         .idEmp = a.idEmp,
                         .idMarca = a.idMarca,
                         .idAuditoria = q.entero(QStringLiteral("id_auditoria")),
                         .contenido = Diario::contenidoCorreccion(q)});
    q.cerrar();
}

void Auditor::anotarHecho(const QString& evento, int idEmp, int idMarca, const QByteArray& contenido) const
{
    Diario::anotar(
        db_, {.momento = reloj_.ahora(), .evento = evento, .idEmp = idEmp, .idMarca = idMarca, .contenido = contenido});
}

void Auditor::anotarBorrado(const QString& accion, const MarcaAuditada& m) const
{
    // Only the before side is filled; the after side stays empty because a deleted mark has none.
    anotar({.accion = accion, .idEmp = m.idEmp, .idMarca = m.idMarca, .entAntes = m.ent, .salAntes = m.sal});
}

MarcaAuditada Auditor::deFila(const Query& q)
{
    MarcaAuditada m;
    m.idMarca = q.entero(QStringLiteral("id_marca"));
    m.idEmp = q.entero(QStringLiteral("id_emp"));
    // The day comes from ent and the time of day from hent; the exit is built the same way.
    m.ent = aMinuto(q.fecha(QStringLiteral("ent")), q.fecha(QStringLiteral("hent")));
    m.sal = aMinuto(q.fecha(QStringLiteral("sal")), q.fecha(QStringLiteral("hsal")));
    return m;
}

QList<RegistroAuditoria> Auditor::listar(Database& db, TDateTime desde, TDateTime hasta)
{
    QList<RegistroAuditoria> r;
    // A database without the table gives an empty list instead of an error.
    if (!Esquema::tieneTabla(db, QStringLiteral("auditoria"))) return r;

    Query q(db, QStringLiteral("SELECT * FROM auditoria\nWHERE momento >= :desde AND momento < :hasta\n"
                               "ORDER BY id_auditoria"));
    q.parametro(QStringLiteral("desde"), static_cast<double>(dia(desde)));
    // For example, desde and hasta on the same day give the range from that day to the next,
    // exclusive, so only that whole day is included.
    q.parametro(QStringLiteral("hasta"), static_cast<double>(dia(hasta) + 1));
    q.abrir();
    for (q.primero(); !q.eof(); q.siguiente()) {
        RegistroAuditoria a;
        a.momento = q.fecha(QStringLiteral("momento"));
        a.usuario = q.texto(QStringLiteral("usuario"));
        a.accion = q.texto(QStringLiteral("accion"));
        // A NULL id comes back as -1, the same convention anotar used to store none.
        a.idEmp = q.esNulo(QStringLiteral("id_emp")) ? -1 : q.entero(QStringLiteral("id_emp"));
        a.idMarca = q.esNulo(QStringLiteral("id_marca")) ? -1 : q.entero(QStringLiteral("id_marca"));
        a.entAntes = opcional(q, QStringLiteral("ent_antes"));
        a.salAntes = opcional(q, QStringLiteral("sal_antes"));
        a.entDespues = opcional(q, QStringLiteral("ent_despues"));
        a.salDespues = opcional(q, QStringLiteral("sal_despues"));
        a.detalle = q.texto(QStringLiteral("detalle"));
        r << a;
    }
    return r;
}
