#include "shared/FotosMarca.h"

FotosMarca NombresFotosMarca(int id_marca)
{
    const QString n = QString::number(id_marca);
    return {n + QStringLiteral("e.jpg"), n + QStringLiteral("s.jpg")};
}

QString NombreFotoEntradaAbierta(int id_emp)
{
    return QStringLiteral("emp") + QString::number(id_emp) + QStringLiteral("e.jpg");
}
