#include "shared/Reloj.h"

TDateTime RelojSistema::ahora() const { return FechaHora::DesdeQDateTime(QDateTime::currentDateTime()); }

Reloj& RelojDelSistema()
{
    static RelojSistema reloj;
    return reloj;
}
