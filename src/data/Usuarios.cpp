/*
 * Reads every user of `usuarios`, checks a name and password against such a list, and deletes a
 * user together with its audit entry in one transaction.
 */
#include "data/Usuarios.h"

#include "data/Auditoria.h"
#include "data/Claves.h"
#include "data/Database.h"
#include "data/Query.h"

Usuarios::Usuarios(Database& db) : db_(db) {}

QList<TUsuarioRec> Usuarios::todos()
{
    QList<TUsuarioRec> r;
    Query q(db_, QStringLiteral("SELECT * FROM usuarios"));
    q.abrir();
    for (q.primero(); !q.eof(); q.siguiente())
        r.append(
            {q.texto(QStringLiteral("usuario")), q.texto(QStringLiteral("clave")), q.texto(QStringLiteral("flags"))});
    return r;
}

bool Usuarios::validar(const QList<TUsuarioRec>& usuarios, const QString& nombre, const QString& clave, QString& flags)
{
    for (const TUsuarioRec& u : usuarios) {
        // The name first: only a user with that exact name costs a hash check.
        if (u.usuario == nombre && Claves::verificar(clave, u.clave)) {
            // The first matching user wins; on false, `flags` is left untouched.
            flags = u.flags;
            return true;
        }
    }
    return false;
}

Usuarios::Borrado Usuarios::eliminar(const QString& usuario, const Auditor& auditor)
{
    // The protected name is refused before any transaction or query.
    if (esProtegido(usuario)) return Borrado::Protegido;
    Transaccion tr(db_);
    // Texts compare ignoring case unless told otherwise: "Admin" is not "admin".
    Query q(db_, QStringLiteral("SELECT * FROM usuarios WHERE usuario = :usuario COLLATE BINARY"));
    q.parametro(QStringLiteral("usuario"), usuario);
    q.abrir();
    // Returns without confirmar, so nothing is confirmed for a missing user.
    if (q.vacia()) return Borrado::NoExiste;
    q.eliminar();
    auditor.anotar({.accion = Auditor::kEliminarUsuario, .detalle = QStringLiteral("Usuario: ") + usuario});
    // This comes only after anotar, so the deletion is confirmed together with its audit entry; if
    // anotar throws, confirmar is never reached.
    tr.confirmar();
    return Borrado::Hecho;
}
