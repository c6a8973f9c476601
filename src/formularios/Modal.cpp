#include "formularios/Modal.h"

namespace {
EjecutorModal& instalado()
{
    static EjecutorModal e;
    return e;
}
} // namespace

int ejecutarModal(QDialog& dialogo)
{
    // A copy: the runner may install another one while it runs.
    const EjecutorModal e = instalado();
    return e ? e(dialogo) : dialogo.exec();
}

EjecutorModal instalarEjecutorModal(EjecutorModal ejecutor) { return std::exchange(instalado(), std::move(ejecutor)); }
