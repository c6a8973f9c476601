/*
 * Adds a system user through the form's query q(). The constructor and Restaurar put the query
 * into insert mode. Validaciones refuses an empty or existing name and includes
 * ValidacionClaves(). Guardar fills and posts the new row, and Descartar cancels it.
 */
#include "supervision/TfrmAddUsuario.h"

#include "data/Claves.h"
#include "data/Tdm.h"

#include <QLineEdit>

TfrmAddUsuario::TfrmAddUsuario(QWidget* padre)
    : FichaUsuario(padre, QStringLiteral(" Agregar usuario del sistema"), QStringLiteral("Agregar"),
                   QStringLiteral("¿Desea agregar el usuario?"))
{
    // The query is opened only when it is closed, then a new row is started.
    if (!q().abierta()) q().abrir();
    q().agregar();
}

QList<DialogoEdicion::Validacion> TfrmAddUsuario::Validaciones()
{
    return {
        {[this] { return txtUsuario->text().isEmpty(); }, QStringLiteral("Ingrese el nombre de usuario"), txtUsuario},
        ValidacionClaves(),
        // Names are unique without regard to letter case.
        {[this] { return dm->Existe(QStringLiteral("usuarios"), QStringLiteral("usuario"), txtUsuario->text()); },
         QStringLiteral("El Usuario ya existe ingrese otro"), txtUsuario},
    };
}

void TfrmAddUsuario::Guardar()
{
    // Both boxes empty is an empty password, hashed like any other.
    q().asignar(QStringLiteral("usuario"), txtUsuario->text());
    // The column receives Claves::Hash of the typed text, not the text itself.
    q().asignar(QStringLiteral("clave"), Claves::Hash(txtClave->text()));
    q().asignar(QStringLiteral("flags"), ArmarPermisos());
    q().grabar();
}

void TfrmAddUsuario::Descartar() { q().cancelar(); }

void TfrmAddUsuario::Restaurar()
{
    // Already inserting: the row being typed is kept rather than replaced by a new one.
    if (q().estado() == Query::Estado::Insertar) return;
    if (!q().abierta()) q().abrir();
    q().agregar();
}
