/*
 * Converts between QColor and the stored integer red + 256 × green + 65536 × blue.
 */
#include "controls/Colores.h"

QColor colorDesdeEntero(int color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

int enteroDesdeColor(const QColor& color)
{
    const QColor c = color.toRgb();
    return c.red() + 256 * c.green() + 65536 * c.blue();
}
