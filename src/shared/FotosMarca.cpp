/*
 * Builds the capture file names from numbers: mark 42 gives "42e.jpg" and "42s.jpg", and employee
 * 7's open entry gives "emp7e.jpg".
 */
#include "shared/FotosMarca.h"

FotosMarca nombresFotosMarca(int id_marca)
{
    const QString n = QString::number(id_marca);
    return {n + QStringLiteral("e.jpg"), n + QStringLiteral("s.jpg")};
}

QString nombreFotoEntradaAbierta(int id_emp)
{
    return QStringLiteral("emp") + QString::number(id_emp) + QStringLiteral("e.jpg");
}
