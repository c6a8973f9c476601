#pragma once
// Every dialog that one window opens from another runs through here, the way
// every prompt runs through the message seam: the program runs the dialog's
// own loop (exec); a test installs a runner that types into the dialog and
// closes it, at any depth (a list, its add dialog, a picker opened there).
//
//     TfrmAddEmpleado f(this);
//     ejecutarModal(f);                       // exec(), or the installed runner
//     if (f.Aceptado) ...
//
//     abrir<TfrmEmpleados>(this, terminal);   // a top-level command: build, run,
//                                             // and show a database error that
//                                             // stops the dialog from starting
//
// Tests script the runner with kit/DialogosGui.h (prueba::DialogosGuion).
#include "controls/Mensajes.h"
#include "data/Database.h"

#include <QDialog>
#include <functional>
#include <utility>

// Runs a dialog modally and returns its result; it must leave the dialog
// finished (accepted or rejected).
using EjecutorModal = std::function<int(QDialog&)>;

// Runs the dialog with the installed runner, or with exec() when none is.
int ejecutarModal(QDialog& dialogo);
// Installs another runner (an empty one restores exec) and returns the one it replaces.
EjecutorModal instalarEjecutorModal(EjecutorModal ejecutor);

// Builds T(args..., padre), runs it modally and returns whether it was
// accepted. A database error while it is built or runs is shown in a message
// box over `padre` and counts as not accepted.
template <class T, class... A> bool abrir(QWidget* padre, A&&... args)
{
    try {
        T f(std::forward<A>(args)..., padre);
        return ejecutarModal(f) == QDialog::Accepted;
    } catch (const DbError& e) {
        mostrarMensajeBox(padre, e.mensaje(), QString(), Mensajes::Icono::Error);
        return false;
    }
}
