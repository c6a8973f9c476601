#include "shared/Reloj.h"

namespace {
const Reloj* instalado = nullptr;
}

TDateTime RelojSistema::ahora() const { return FechaHora::DesdeQDateTime(QDateTime::currentDateTime()); }

Reloj& RelojDelSistema()
{
    static RelojSistema reloj;
    return reloj;
}

const Reloj& RelojActual() { return instalado ? *instalado : RelojDelSistema(); }

RelojInstalado::RelojInstalado(const Reloj& reloj) : anterior_(instalado) { instalado = &reloj; }

RelojInstalado::~RelojInstalado() { instalado = anterior_; }
