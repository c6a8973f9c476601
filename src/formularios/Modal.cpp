#include "formularios/Modal.h"

namespace {
EjecutorModal& Instalado()
{
    static EjecutorModal e;
    return e;
}
} // namespace

int EjecutarModal(QDialog& dialogo)
{
    // A copy: the runner may install another one while it runs.
    const EjecutorModal e = Instalado();
    return e ? e(dialogo) : dialogo.exec();
}

EjecutorModal InstalarEjecutorModal(EjecutorModal ejecutor) { return std::exchange(Instalado(), std::move(ejecutor)); }
