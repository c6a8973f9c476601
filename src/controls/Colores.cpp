#include "controls/Colores.h"

QColor ColorDesdeEntero(int color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

int EnteroDesdeColor(const QColor& color)
{
    const QColor c = color.toRgb();
    return c.red() + 256 * c.green() + 65536 * c.blue();
}
