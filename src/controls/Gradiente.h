#pragma once
// Drawing shared by the gradient panel, the bitmap button and the terminal's
// background: the 256-band vertical gradient and the 3-D frame lines.
#include <QColor>
#include <QRect>

class QPainter;

// Fills `zona` with 256 horizontal bands going from `desde` (top) to `hasta`
// (bottom). Band i covers rows mulDiv(i, H, 256) .. mulDiv(i + 1, H, 256) - 1 and
// each channel is desde + sign * mulDiv(i, |hasta - desde|, 255), MulDiv rounding
// to the nearest integer. With fewer than 256 rows some bands are empty.
void pintarGradiente(QPainter& p, const QRect& zona, const QColor& desde, const QColor& hasta);

// The light (top, left) and shadow (right, bottom) lines of a 3-D frame of
// `grosor` pixels inside a W x H area whose top-left corner is `origen`. Lines
// include their start point and exclude their end point:
//   light  k = 1..B:   (1, k) -> (W-1, k), then (k, 1) -> (k, H-1)
//   shadow k = 0..B-1: (W-2-k, 2+k) -> (W-2-k, H-1), then (1+k, H-2-k) -> (W-1, H-2-k)
void pintarLineas3D(QPainter& p, const QRect& zona, int grosor, const QColor& luz, const QColor& sombra);

// One-pixel outline along the edges of `zona` (the frame a Windows-style
// Rectangle() draws with a one-pixel pen).
void pintarContorno(QPainter& p, const QRect& zona, const QColor& color);
