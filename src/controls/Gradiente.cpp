/*
 * Paints gradient panels and framed faces onto a caller's QPainter using integer arithmetic only,
 * so every band edge and colour step comes from mulDiv's rounding. pintarGradiente splits the area
 * into 256 bands and colours each one through canal. pintarLineas3D draws its frame through linea,
 * which never paints the end point. pintarContorno outlines the area's edge pixels.
 */
#include "controls/Gradiente.h"

#include <QPainter>
#include <cstdlib>

namespace {

// a * b / c rounded to the nearest integer, halves away from zero, with a
// 64-bit intermediate product.
int mulDiv(int a, int b, int c)
{
    // A zero divisor returns -1 instead of dividing.
    if (c == 0) return -1;
    long long p = static_cast<long long>(a) * b;
    const bool negativo = (p < 0) != (c < 0);
    p = std::llabs(p);
    const long long d = std::llabs(static_cast<long long>(c));
    // Adding half the divisor before dividing rounds to the nearest integer: mulDiv(1, 100, 256)
    // is (200 + 256) / 512 = 0, and mulDiv(2, 100, 256) is 656 / 512 = 1.
    const long long q = (2 * p + d) / (2 * d);
    return static_cast<int>(negativo ? -q : q);
}

int canal(int arriba, int abajo, int i)
{
    const int distancia = std::abs(abajo - arriba);
    const int signo = arriba < abajo ? 1 : -1;
    // Band 0 gives exactly arriba and band 255 gives exactly abajo; going from 255 down to 0, band
    // 128 gives 255 - 128 = 127.
    return arriba + signo * mulDiv(i, distancia, 255);
}

// Horizontal or vertical line from (x0, y0) to (x1, y1), end point excluded.
void linea(QPainter& p, int x0, int y0, int x1, int y1, const QColor& color)
{
    // A line that is neither horizontal nor vertical, or has no length, paints nothing.
    if (y0 == y1) {
        if (x1 > x0) p.fillRect(x0, y0, x1 - x0, 1, color);
        else if (x1 < x0) p.fillRect(x1 + 1, y0, x0 - x1, 1, color);
    } else if (x0 == x1) {
        if (y1 > y0) p.fillRect(x0, y0, 1, y1 - y0, color);
        else p.fillRect(x0, y1 + 1, 1, y0 - y1, color);
    }
}

} // namespace

void pintarGradiente(QPainter& p, const QRect& zona, const QColor& desde, const QColor& hasta)
{
    const QColor a = desde.toRgb();
    const QColor b = hasta.toRgb();
    const int h = zona.height();
    for (int i = 0; i < 256; ++i) {
        const int y0 = mulDiv(i, h, 256);
        const int y1 = mulDiv(i + 1, h, 256);
        // Bands that round to no rows are skipped: with 100 rows, band 0 spans 0..0 and is
        // dropped, while band 1 covers row 0.
        if (y1 <= y0) continue;
        const QColor banda(canal(a.red(), b.red(), i), canal(a.green(), b.green(), i), canal(a.blue(), b.blue(), i));
        p.fillRect(QRect(zona.left(), zona.top() + y0, zona.width(), y1 - y0), banda);
    }
}

void pintarLineas3D(QPainter& p, const QRect& zona, int grosor, const QColor& luz, const QColor& sombra)
{
    const int w = zona.width();
    const int h = zona.height();
    const int x = zona.left();
    const int y = zona.top();
    for (int k = 1; k <= grosor; ++k) linea(p, x + 1, y + k, x + w - 1, y + k, luz);
    for (int k = 1; k <= grosor; ++k) linea(p, x + k, y + 1, x + k, y + h - 1, luz);
    for (int k = 0; k < grosor; ++k) linea(p, x + w - 2 - k, y + 2 + k, x + w - 2 - k, y + h - 1, sombra);
    for (int k = 0; k < grosor; ++k) linea(p, x + 1 + k, y + h - 2 - k, x + w - 1, y + h - 2 - k, sombra);
}

void pintarContorno(QPainter& p, const QRect& zona, const QColor& color)
{
    if (zona.isEmpty()) return;
    const int w = zona.width();
    const int h = zona.height();
    p.fillRect(QRect(zona.left(), zona.top(), w, 1), color);
    p.fillRect(QRect(zona.left(), zona.bottom(), w, 1), color);
    p.fillRect(QRect(zona.left(), zona.top(), 1, h), color);
    p.fillRect(QRect(zona.right(), zona.top(), 1, h), color);
}
