#include "CliReportes.h"

#include <cstdio>

int ComandoTotales(const QString&, const QStringList&)
{
    std::fputs("totales: todavía no disponible\n", stderr);
    return 2;
}

int ComandoDiario(const QString&, const QStringList&)
{
    std::fputs("diario: todavía no disponible\n", stderr);
    return 2;
}
