#pragma once
// The users of the system: add, delete and modify them. The user "admin"
// (exactly so) can be neither deleted nor renamed.
#include "data/Usuarios.h"
#include "formularios/DialogoLista.h"

class TfrmUsuarios : public DialogoLista {
    Q_OBJECT
public:
    // `usuarioSesion` is the user logged in, named in the record of
    // corrections when a user is deleted.
    explicit TfrmUsuarios(const QString& usuarioSesion, QWidget* padre = nullptr);

    // Opens the list modally (the terminal's "Usuarios" command).
    static void abrir(QWidget* padre, const QString& usuarioSesion) { ::abrir<TfrmUsuarios>(padre, usuarioSesion); }

    static bool esProtegido(const QString& usuario) { return Usuarios::esProtegido(usuario); }

    void btnEliminarClick();

private:
    QString usuarioSesion_;
};
