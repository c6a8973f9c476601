#include "supervision/TfrmModUsuario.h"

#include "data/Claves.h"
#include "data/Tdm.h"
#include "supervision/TfrmUsuarios.h"

#include <QLineEdit>

TfrmModUsuario::TfrmModUsuario(QWidget* padre)
    : FichaUsuario(padre, QStringLiteral(" Modificar usuario del sistema"), QStringLiteral("Modificar"),
                   QStringLiteral("¿Desea modificar al empleado?"))
{
    q().editar();
    nombre_ = q().texto(QStringLiteral("usuario"));
    txtUsuario->setText(nombre_);
    UsuarioInicial = nombre_.toUpper();
    MostrarPermisos(q().texto(QStringLiteral("flags")));

    if (TfrmUsuarios::EsProtegido(nombre_)) {
        txtUsuario->setEnabled(false);
        QPalette p = txtUsuario->palette();
        p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Button));
        txtUsuario->setPalette(p);
        txtClave->setFocus();
    }
}

QList<DialogoEdicion::Validacion> TfrmModUsuario::Validaciones()
{
    return {
        {[this] { return txtUsuario->text().isEmpty(); }, QStringLiteral("Ingrese el nombre del usuario"), txtUsuario},
        ValidacionClaves(),
        // The row's own name is not looked up: a change of letter case alone
        // would find the row itself.
        {[this] {
             return txtUsuario->text().toUpper() != UsuarioInicial &&
                    dm->Existe(QStringLiteral("usuarios"), QStringLiteral("usuario"), txtUsuario->text());
         },
         QStringLiteral("El Usuario ya existe ingrese otro"), txtUsuario},
    };
}

void TfrmModUsuario::Guardar()
{
    q().asignar(QStringLiteral("usuario"), TfrmUsuarios::EsProtegido(nombre_) ? nombre_ : txtUsuario->text());
    // Both boxes agree (checked above); empty means "keep the password".
    if (!txtClave->text().isEmpty()) q().asignar(QStringLiteral("clave"), Claves::Hash(txtClave->text()));
    q().asignar(QStringLiteral("flags"), ArmarPermisos());
    q().grabar();
}

void TfrmModUsuario::Descartar() { q().cancelar(); }

void TfrmModUsuario::Restaurar()
{
    if (q().estado() == Query::Estado::Editar) return;
    q().abrir();
    q().localizar(QStringLiteral("usuario"), nombre_);
    q().editar();
}
