#pragma once
// Adds a user; every right starts ticked, and both password boxes left empty
// give an empty password.
#include "supervision/FichaUsuario.h"

class TfrmAddUsuario : public FichaUsuario {
    Q_OBJECT
public:
    explicit TfrmAddUsuario(QWidget* padre = nullptr)
        : FichaUsuario(padre, QStringLiteral(" Agregar usuario del sistema"), Modo::Agregar,
                       QStringLiteral("¿Desea agregar el usuario?"), QStringLiteral("Ingrese el nombre de usuario"))
    {
    }
};
