/*
 * Sets up the modify-user form on the shared user form. The password note is inserted at index 1
 * of the content column, so it follows the first item there. The form then loads the given user's
 * record, keeps its opening name and shows its rights string. A user for which
 * TfrmUsuarios::esProtegido is true gets a disabled name box, and the focus goes to the password.
 */
#include "supervision/TfrmModUsuario.h"

#include "supervision/TfrmUsuarios.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmModUsuario::TfrmModUsuario(const QVariant& usuario, QWidget* padre)
    : FichaUsuario(padre, QStringLiteral(" Modificar usuario del sistema"), Modo::Modificar,
                   QStringLiteral("¿Desea modificar al empleado?"), QStringLiteral("Ingrese el nombre del usuario"))
{
    lblNotaClave = new QLabel(QStringLiteral("Deje ambas contraseñas vacías para conservar la actual."), this);
    lblNotaClave->setObjectName(QStringLiteral("lblNotaClave"));
    contenido()->insertWidget(1, lblNotaClave);

    cargarRegistro(usuario);
    // Read after cargarRegistro(), which fills the values that inicial() and leido() read.
    UsuarioInicial = inicial(QStringLiteral("usuario"));
    MostrarPermisos(leido(QStringLiteral("flags")).toString());
    if (TfrmUsuarios::esProtegido(leido(QStringLiteral("usuario")).toString())) {
        txtUsuario->setEnabled(false);
        QPalette p = txtUsuario->palette();
        // A disabled box would otherwise use the palette's disabled base colour. Copying the
        // active button colour in its place gives the locked name box a visibly different
        // background.
        p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Button));
        txtUsuario->setPalette(p);
        txtClave->setFocus();
    }
}
