/*
 * Builds the list of users over dm->qryUsuarios with one column and three commands, and deletes
 * the selected user. Adding and modifying open TfrmAddUsuario and TfrmModUsuario, both keyed by
 * the "usuario" field; a double click on a row runs the same modify command as the button.
 * Deleting refuses protected users before asking, so nobody confirms a deletion that cannot
 * happen.
 */
#include "supervision/TfrmUsuarios.h"

#include "controls/Mensajes.h"
#include "data/Auditoria.h"
#include "data/Tdm.h"
#include "data/Usuarios.h"
#include "shared/Reloj.h"
#include "supervision/TfrmAddUsuario.h"
#include "supervision/TfrmModUsuario.h"

#include <QHeaderView>

TfrmUsuarios::TfrmUsuarios(const QString& usuarioSesion, QWidget* padre)
    : DialogoLista(padre, QStringLiteral(" Usuarios del sistema"), dm->qryUsuarios,
                   {{QStringLiteral("usuario"), QStringLiteral("Usuario"), 220}}, QStringLiteral(" usuario(s)")),
      usuarioSesion_(usuarioSesion)
{
    const QString usuario = QStringLiteral("usuario");
    auto modificar = [=, this] { modificarRegistro<TfrmModUsuario>(usuario, usuario); };
    agregarComando(QStringLiteral("btnAgregar"), QStringLiteral("Agregar"),
                   [=, this] { agregarRegistro<TfrmAddUsuario>(usuario); });
    agregarComando(QStringLiteral("btnEliminar"), QStringLiteral("Eliminar"), [this] { btnEliminarClick(); });
    agregarComando(QStringLiteral("btnModificar"), QStringLiteral("Modificar"), modificar);
    // One column: let it take the grid's whole width.
    grilla()->horizontalHeader()->setStretchLastSection(true);
    // The double click reuses the `modificar` lambda, so it and the button always do the same.
    connect(grilla(), &GrillaQuery::filaDobleClic, this, [=, this] { comando(modificar); });
    abrirLista();
}

void TfrmUsuarios::btnEliminarClick()
{
    // With no row selected nothing happens.
    if (!hayFila()) return;
    const QString usuario = query().texto(QStringLiteral("usuario"));
    if (esProtegido(usuario)) {
        mostrarMensajeBox(this, QStringLiteral("Este usuario no se puede eliminar"));
        return;
    }
    if (!preguntarSiNo(this, QStringLiteral("¿Desea eliminar al usuario?"), QStringLiteral("Eliminar"))) return;
    // The Auditor takes the current time and the logged-in user, who are named in the record of
    // the deletion.
    Usuarios(dm->db).eliminar(usuario, Auditor(dm->db, relojActual(), usuarioSesion_));
    recargarEnPosicion();
}
