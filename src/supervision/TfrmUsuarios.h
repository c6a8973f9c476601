#pragma once
// The users of the system: add, delete and modify them. The user "admin"
// (exactly so) can be neither deleted nor renamed.
#include "formularios/DialogoLista.h"

class TfrmUsuarios : public DialogoLista {
    Q_OBJECT
public:
    explicit TfrmUsuarios(QWidget* padre = nullptr);

    // Opens the list modally (the terminal's "Usuarios" command).
    static void Abrir(QWidget* padre) { ::Abrir<TfrmUsuarios>(padre); }

    // The name of the user that must always exist, compared with letter case.
    static bool EsProtegido(const QString& usuario) { return usuario == QLatin1String("admin"); }

    void btnEliminarClick();
};
