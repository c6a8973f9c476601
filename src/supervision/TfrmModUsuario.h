#pragma once
// Modifies the user of exactly that name (letter case included), read once
// when the dialog opens. The stored password cannot be shown: both password
// boxes start empty, and a note says that leaving them so keeps it; typed
// twice, it is replaced. The user "admin" (exactly so) keeps its name: its
// name box is disabled.
#include "supervision/FichaUsuario.h"

class QLabel;

class TfrmModUsuario : public FichaUsuario {
    Q_OBJECT
public:
    explicit TfrmModUsuario(const QVariant& usuario, QWidget* padre = nullptr);

    // The name as it was on opening, in upper case.
    QString UsuarioInicial;
    QLabel* lblNotaClave;
};
