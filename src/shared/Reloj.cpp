/*
 * Keeps one process-wide pointer to the installed clock; RelojInstalado swaps it in and later
 * restores the previous one, and relojActual uses the system clock when none is set.
 */
#include "shared/Reloj.h"

namespace {
const Reloj* instalado = nullptr;
}

TDateTime RelojSistema::ahora() const { return FechaHora::desdeQDateTime(QDateTime::currentDateTime()); }

Reloj& relojDelSistema()
{
    static RelojSistema reloj;
    return reloj;
}

const Reloj& relojActual() { return instalado ? *instalado : relojDelSistema(); }

RelojInstalado::RelojInstalado(const Reloj& reloj) : anterior_(instalado) { instalado = &reloj; }

RelojInstalado::~RelojInstalado() { instalado = anterior_; }
