#pragma once
// Colours as the program stores them: one integer red + 256 * green + 65536 * blue
// (settings, skins and form designs all use this form), and the bridge to QColor.
#include <QColor>

// A few named colours in that integer form.
inline constexpr int kColorNegro = 0x000000;
inline constexpr int kColorBlanco = 0xFFFFFF;
inline constexpr int kColorGris = 0x808080;     // 128, 128, 128
inline constexpr int kColorRojo = 0x0000FF;     // 255, 0, 0
inline constexpr int kColorAmarillo = 0x00FFFF; // 255, 255, 0
inline constexpr int kColorMarino = 0x800000;   // 0, 0, 128

// Integer colour to QColor; bits above the 24 colour bits are ignored.
QColor colorDesdeEntero(int color);
// QColor to the integer form (alpha is dropped).
int enteroDesdeColor(const QColor& color);

// What the controls' colour setters take, so callers may pass either form:
// setColorDesde(13145600), setColorDesde(QColor(0, 150, 200)) or setColorDesde(Qt::white).
class TColor {
public:
    TColor(int entero) : color_(colorDesdeEntero(entero)) {}
    TColor(const QColor& color) : color_(color) {}
    TColor(Qt::GlobalColor color) : color_(color) {}
    operator QColor() const { return color_; }
    QColor color() const { return color_; }
    int entero() const { return enteroDesdeColor(color_); }

private:
    QColor color_;
};
