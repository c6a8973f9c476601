// Generates the artwork and sounds of the program folder: the skins "Tavix2"
// (the default, blue) and "Grafito" (dark grey and orange), the company logo
// placeholder "Logo.bmp" and the sounds "bien.wav" and "mal.wav".
//
//   generar_recursos <program folder>
//
// Everything is drawn here from shapes, gradients and the free fonts that
// stand in for the design's, so the output is ours and is the same, byte for
// byte, on every run. The pictures are drawn for the fixed layout of the
// terminal's 694 x 507 panel: the window's own table of it.
#include "controls/Fuentes.h"
#include "terminal/Disposicion.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Layout of the terminal panel (left, top, width, height).

constexpr QSize kPanel = Disposicion::pnlMain;
// The layout rectangles come from Disposicion, so the artwork lines up with the controls placed at
// the same coordinates.
constexpr QRect kLista = Disposicion::lbEmps;
constexpr QRect kPin = Disposicion::lblPin;
// The display frame reaches 4 pixels beyond the PIN label on the left, right and bottom and 5
// above it.
const QRect kPantalla = kPin.adjusted(-4, -5, 4, 4); // the display drawn round the PIN
constexpr QRect kMarcar = Disposicion::btnMarcar;
// The panel round the four clock labels, and the one round the last event.
const QRect kReloj = Disposicion::relojes[0].united(Disposicion::relojes[3]).adjusted(-2, -3, 3, 3);
// The event panel is the bounding rectangle of labels 0 and 2, grown by 5 to 14 pixels, most of it
// above and below the text.
const QRect kEvento = Disposicion::eventos[0].united(Disposicion::eventos[2]).adjusted(-6, -13, 5, 14);
constexpr QRect kFoto = Disposicion::pnlFotoEmp;
constexpr QRect kMensajes = Disposicion::pnlMensajesRotativos;
constexpr QRect kLogoMarco = Disposicion::pnlLogotipo1;        // logo frame
constexpr QSize kLogo = Disposicion::imgLogotipo.size();       // the picture inside it
constexpr QPoint kLogoEn = Disposicion::imgLogotipo.topLeft(); // where it sits in the frame
constexpr QSize kTecla = Disposicion::tecla;
const QPoint* const kTeclas = Disposicion::teclas;
// The left card spans x 20 to 397 and y 20 to 488; the right card x 406 to 677 over the same rows,
// leaving an 8-pixel gap between them.
const QRect kTarjetaIzq(20, 20, 378, 469);  // card holding list, photo, last event and messages
const QRect kTarjetaDer(406, 20, 272, 469); // card holding PIN display, keypad, clock and logo

// The colour that the terminal takes as transparent in the list icons: the
// bottom-left pixel of each icon holds it.
const QColor kTransparente(255, 0, 255);

constexpr double kPi = std::numbers::pi;

// A font of the design (Tahoma, Arial, Arial Narrow...) through the
// program's own fallbacks, drawn without hinting.
QFont fuenteDibujada(const QString& familia, int pixeles, bool negrita)
{
    // fuente resolves the family through the program's fallbacks; hinting is then turned off so
    // outlines are not snapped to the pixel grid, and antialiasing is preferred.
    QFont f = fuente(familia, pixeles, negrita);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// ---------------------------------------------------------------------------
// Palettes of the two skins.

struct Cara { // one state of a key face
    // Border colour, then the face's vertical gradient from its top colour to its bottom colour.
    QColor borde, arriba, abajo;
    QColor halo;          // glow around the face, alpha 0 for none
    bool hundida = false; // pressed: the face sits 2 pixels lower, without its drop shadow
    int brillo = 70;      // alpha of the gloss over the upper half
};

// Every colour and shape choice of one skin; fondo, tira, icono and sinFoto read it, and ini is
// written out as Skin.ini.
struct Piel {
    QString nombre;
    bool facetada = false; // cut corners and brushed metal instead of round, soft shapes

    QColor fondoArriba, fondoAbajo;
    QColor tarjeta, tarjetaBorde, tarjetaLuz, acento;
    QColor pozoBorde, pozoSombra, pozoLuz; // frames sunk around the controls
    QColor lista;                          // list background
    QColor eventoArriba, eventoAbajo, eventoBorde, eventoLinea;
    QColor pantallaArriba, pantallaAbajo, pantallaBorde; // PIN display
    QColor relojArriba, relojAbajo, relojBorde, relojLinea;
    QColor bandaArriba, bandaAbajo, bandaLinea; // rotating messages band
    QColor logoFondo;
    // Corner radius of the digit keys, or the length of each cut when facetada; the mark button
    // uses 3 more.
    int radioTecla = 8;
    // The index is the state, and tira stacks the four faces top to bottom in this order, so state
    // k sits k key heights down.
    Cara tecla[4]; // normal, mouse over, pressed, disabled
    Cara marcar[4];
    QColor iconoEntrada, iconoSalida;
    QColor sinFotoArriba, sinFotoAbajo, sinFotoFigura, sinFotoTexto, sinFotoBanda;

    // Skin.ini, in the order the terminal reads the keys.
    QList<QPair<QString, QString>> ini;
};

// Formats a colour as "r,g,b", the form the ini values take; alpha is dropped.
QString rgb(const QColor& c) { return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()); }

// Blue skin with round, soft shapes and a radial light on the background.
Piel pielTavix2()
{
    Piel p;
    p.nombre = QStringLiteral("Tavix2");
    // The window around the panel runs from 0,122,244 down to 0,30,60; the panel
    // takes the middle of that run so that it sits in it without a seam.
    p.fondoArriba = QColor(0, 100, 200);
    p.fondoAbajo = QColor(0, 48, 100);
    p.tarjeta = QColor(234, 241, 250);
    p.tarjetaBorde = QColor(0, 40, 90);
    p.tarjetaLuz = QColor(255, 255, 255);
    p.acento = QColor(0, 122, 244);
    p.pozoBorde = QColor(120, 150, 190);
    p.pozoSombra = QColor(160, 182, 212);
    p.pozoLuz = QColor(255, 255, 255);
    p.lista = QColor(255, 255, 255);
    p.eventoArriba = QColor(255, 255, 255);
    p.eventoAbajo = QColor(222, 233, 247);
    p.eventoBorde = QColor(168, 190, 220);
    p.eventoLinea = QColor(190, 208, 232);
    p.pantallaArriba = QColor(8, 30, 62);
    p.pantallaAbajo = QColor(14, 50, 96);
    p.pantallaBorde = QColor(0, 30, 70);
    p.relojArriba = QColor(24, 92, 170);
    p.relojAbajo = QColor(6, 46, 104);
    p.relojBorde = QColor(0, 40, 96);
    p.relojLinea = QColor(90, 150, 220);
    p.bandaArriba = QColor(20, 120, 224);
    p.bandaAbajo = QColor(0, 70, 150);
    p.bandaLinea = QColor(0, 44, 100);
    p.logoFondo = QColor(255, 255, 255);
    p.radioTecla = 8;
    // Aggregates follow Cara's field order: border, top, bottom, halo, pressed, gloss alpha. A
    // halo with alpha 0 means no glow.
    p.tecla[0] = {QColor(0, 60, 136), QColor(92, 172, 248), QColor(0, 94, 198), QColor(0, 0, 0, 0), false, 70};
    p.tecla[1] = {QColor(0, 78, 168), QColor(132, 196, 255), QColor(10, 118, 228), QColor(0, 140, 255, 110), false, 80};
    p.tecla[2] = {QColor(0, 46, 110), QColor(0, 74, 164), QColor(36, 126, 222), QColor(0, 0, 0, 0), true, 25};
    p.tecla[3] = {QColor(166, 176, 190), QColor(240, 243, 247), QColor(212, 219, 228), QColor(0, 0, 0, 0), false, 60};
    p.marcar[0] = {QColor(0, 96, 84), QColor(64, 214, 180), QColor(0, 150, 126), QColor(0, 0, 0, 0), false, 70};
    p.marcar[1] = {QColor(0, 112, 98), QColor(104, 234, 204), QColor(0, 172, 146), QColor(0, 200, 170, 120), false, 80};
    p.marcar[2] = {QColor(0, 78, 68), QColor(0, 128, 108), QColor(30, 186, 158), QColor(0, 0, 0, 0), true, 25};
    // The disabled mark button looks the same as a disabled digit key.
    p.marcar[3] = p.tecla[3];
    p.iconoEntrada = QColor(24, 168, 84);
    p.iconoSalida = QColor(222, 62, 48);
    p.sinFotoArriba = QColor(226, 235, 247);
    p.sinFotoAbajo = QColor(178, 198, 224);
    p.sinFotoFigura = QColor(128, 152, 186);
    p.sinFotoTexto = QColor(255, 255, 255);
    p.sinFotoBanda = QColor(0, 50, 110, 170);

    // LBEmpsColor is written from p.lista, so it always equals the colour drawn inside the list's
    // frame in BG.bmp; the other values are fixed here.
    p.ini = {
        {QStringLiteral("LBEmpsColor"), rgb(p.lista)},
        {QStringLiteral("BtnDigitFontColor"), QStringLiteral("255,255,255")},
        {QStringLiteral("BtnDigitShadowFontColor"), QStringLiteral("0,36,88")},
        {QStringLiteral("BtnDigitDisabledFontColor"), QStringLiteral("150,160,176")},
        {QStringLiteral("BtnFontColor"), QStringLiteral("255,255,255")},
        {QStringLiteral("PinFontColor"), QStringLiteral("110,226,255")},
        {QStringLiteral("UEFontColor"), QStringLiteral("0,104,208")},
        {QStringLiteral("LBEmpsFontColor"), QStringLiteral("0,40,90")},
        {QStringLiteral("LBEmpsSelColor"), QStringLiteral("0,122,244")},
        {QStringLiteral("LBEmpsSelFontColor"), QStringLiteral("255,255,255")},
        {QStringLiteral("MessagesBoxFontColor"), QStringLiteral("255,255,255")},
        {QStringLiteral("MessagesBoxFont"), QStringLiteral("Arial")},
        {QStringLiteral("MessagesBoxFontSize"), QStringLiteral("16")},
        {QStringLiteral("MessagesBoxFontB"), QStringLiteral("1")},
        {QStringLiteral("MessagesBoxFontI"), QStringLiteral("0")},
        {QStringLiteral("MessagesBoxFontU"), QStringLiteral("0")},
        {QStringLiteral("MessagesBoxFontS"), QStringLiteral("0")},
        {QStringLiteral("UEventoFontColor"), QStringLiteral("0,40,90")},
        {QStringLiteral("UEventoShadowColor"), QStringLiteral("255,255,255")},
        {QStringLiteral("UECaptionShadowColor"), QStringLiteral("255,255,255")},
    };
    return p;
}

// Dark skin: facetada is on, so every shape from forma gets cut corners and the background gets
// brushed metal.
Piel pielGrafito()
{
    Piel p;
    p.nombre = QStringLiteral("Grafito");
    p.facetada = true;
    p.fondoArriba = QColor(66, 68, 73);
    p.fondoAbajo = QColor(24, 25, 28);
    p.tarjeta = QColor(40, 41, 45);
    p.tarjetaBorde = QColor(10, 10, 12);
    p.tarjetaLuz = QColor(84, 86, 92);
    p.acento = QColor(255, 136, 0);
    p.pozoBorde = QColor(12, 12, 14);
    p.pozoSombra = QColor(22, 22, 25);
    p.pozoLuz = QColor(78, 80, 86);
    p.lista = QColor(28, 29, 32);
    p.eventoArriba = QColor(50, 51, 56);
    p.eventoAbajo = QColor(34, 35, 38);
    p.eventoBorde = QColor(14, 14, 16);
    p.eventoLinea = QColor(255, 136, 0, 150);
    p.pantallaArriba = QColor(6, 6, 7);
    p.pantallaAbajo = QColor(26, 22, 18);
    p.pantallaBorde = QColor(0, 0, 0);
    p.relojArriba = QColor(30, 30, 33);
    p.relojAbajo = QColor(14, 14, 16);
    p.relojBorde = QColor(0, 0, 0);
    p.relojLinea = QColor(255, 136, 0, 170);
    p.bandaArriba = QColor(14, 14, 16);
    p.bandaAbajo = QColor(30, 30, 33);
    p.bandaLinea = QColor(0, 0, 0);
    p.logoFondo = QColor(22, 22, 24);
    // With cut corners this is the length of each cut, 3 pixels.
    p.radioTecla = 3;
    p.tecla[0] = {QColor(12, 12, 14), QColor(94, 96, 103), QColor(50, 51, 56), QColor(0, 0, 0, 0), false, 40};
    // The hovered key keeps a dark face and shows the orange in its border and halo.
    p.tecla[1] = {QColor(255, 140, 0), QColor(108, 110, 118), QColor(58, 59, 65), QColor(255, 140, 0, 90), false, 45};
    p.tecla[2] = {QColor(200, 100, 0), QColor(34, 35, 38), QColor(62, 63, 69), QColor(0, 0, 0, 0), true, 10};
    p.tecla[3] = {QColor(30, 30, 33), QColor(62, 63, 67), QColor(54, 55, 59), QColor(0, 0, 0, 0), false, 15};
    p.marcar[0] = {QColor(120, 52, 0), QColor(255, 178, 70), QColor(230, 104, 0), QColor(0, 0, 0, 0), false, 60};
    p.marcar[1] = {
        QColor(150, 66, 0), QColor(255, 198, 110), QColor(246, 122, 10), QColor(255, 150, 20, 120), false, 70};
    p.marcar[2] = {QColor(100, 42, 0), QColor(196, 84, 0), QColor(250, 150, 40), QColor(0, 0, 0, 0), true, 15};
    p.marcar[3] = p.tecla[3];
    p.iconoEntrada = QColor(110, 200, 70);
    p.iconoSalida = QColor(226, 70, 52); // not the orange of the selected item
    p.sinFotoArriba = QColor(70, 72, 78);
    p.sinFotoAbajo = QColor(34, 35, 38);
    p.sinFotoFigura = QColor(108, 110, 118);
    p.sinFotoTexto = QColor(255, 160, 40);
    p.sinFotoBanda = QColor(0, 0, 0, 170);

    p.ini = {
        {QStringLiteral("LBEmpsColor"), rgb(p.lista)},
        {QStringLiteral("BtnDigitFontColor"), QStringLiteral("242,242,242")},
        {QStringLiteral("BtnDigitShadowFontColor"), QStringLiteral("0,0,0")},
        {QStringLiteral("BtnDigitDisabledFontColor"), QStringLiteral("104,106,112")},
        {QStringLiteral("BtnFontColor"), QStringLiteral("255,255,255")},
        {QStringLiteral("PinFontColor"), QStringLiteral("255,166,40")},
        {QStringLiteral("UEFontColor"), QStringLiteral("255,150,30")},
        {QStringLiteral("LBEmpsFontColor"), QStringLiteral("222,222,222")},
        {QStringLiteral("LBEmpsSelColor"), QStringLiteral("255,136,0")},
        {QStringLiteral("LBEmpsSelFontColor"), QStringLiteral("0,0,0")},
        {QStringLiteral("MessagesBoxFontColor"), QStringLiteral("255,170,50")},
        {QStringLiteral("MessagesBoxFont"), QStringLiteral("Arial Narrow")},
        {QStringLiteral("MessagesBoxFontSize"), QStringLiteral("18")},
        {QStringLiteral("MessagesBoxFontB"), QStringLiteral("1")},
        {QStringLiteral("MessagesBoxFontI"), QStringLiteral("0")},
        {QStringLiteral("MessagesBoxFontU"), QStringLiteral("0")},
        {QStringLiteral("MessagesBoxFontS"), QStringLiteral("0")},
        {QStringLiteral("UEventoFontColor"), QStringLiteral("240,240,240")},
        {QStringLiteral("UEventoShadowColor"), QStringLiteral("0,0,0")},
        {QStringLiteral("UECaptionShadowColor"), QStringLiteral("0,0,0")},
    };
    return p;
}

// ---------------------------------------------------------------------------
// Drawing helpers.

QColor conAlfa(QColor c, int alfa)
{
    // Works on its own copy of the colour, leaving the caller's untouched.
    c.setAlpha(alfa);
    return c;
}

QLinearGradient vertical(const QRectF& r, const QColor& arriba, const QColor& abajo)
{
    // The gradient runs from the rectangle's top edge to its bottom edge, so the colour changes
    // only with y.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, arriba);
    g.setColorAt(1, abajo);
    return g;
}

// A rectangle with round corners, or with corners cut at 45 degrees.
QPainterPath forma(const QRectF& r, qreal radio, bool facetada)
{
    // Round: a plain rounded rectangle. Cut: an octagon with each corner cut c pixels along both
    // edges; for a 100 x 40 rectangle at 0,0 with radio 3 the top edge runs from x 3 to 97.
    QPainterPath camino;
    if (!facetada) {
        camino.addRoundedRect(r, radio, radio);
        return camino;
    }
    const qreal c = radio;
    camino.moveTo(r.left() + c, r.top());
    camino.lineTo(r.right() - c, r.top());
    camino.lineTo(r.right(), r.top() + c);
    camino.lineTo(r.right(), r.bottom() - c);
    camino.lineTo(r.right() - c, r.bottom());
    camino.lineTo(r.left() + c, r.bottom());
    camino.lineTo(r.left(), r.bottom() - c);
    camino.lineTo(r.left(), r.top() + c);
    camino.closeSubpath();
    return camino;
}

// A soft drop shadow under a shape: rings of falling opacity, moved down a little.
void sombra(QPainter& p, const QRectF& r, qreal radio, bool facetada, int alcance, int alfa, qreal bajada)
{
    // Rings are drawn from the widest, i = alcance, inward, each the shape grown by i on all
    // sides, moved down by bajada, with its radius grown by i so it stays parallel to the shape.
    // Alpha rises towards the shape: for a card, alfa 90 and alcance 7 give about 4 for the outer
    // ring and 25 for the inner one, and the overlapping rings add up.
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = alcance; i >= 1; --i) {
        const qreal a = alfa * (1.0 - qreal(i) / (alcance + 1)) / alcance * 2.2;
        // Capped at 255, the largest alpha a QColor takes.
        p.setBrush(QColor(0, 0, 0, int(std::lround(std::min<qreal>(a, 255)))));
        p.drawPath(forma(r.adjusted(-i, -i + bajada, i, i + bajada), radio + i, facetada));
    }
    p.restore();
}

// A frame sunk into the card around a control: the control itself covers the
// inside, so only a few pixels of it are ever seen.
void pozo(QPainter& p, const Piel& t, const QRect& control, int margen, qreal radio, const QBrush& interior)
{
    // The frame reaches margen pixels beyond the control on every side.
    const QRectF afuera = QRectF(control).adjusted(-margen, -margen, margen, margen);
    p.save();
    p.setPen(Qt::NoPen);
    // light lip below and to the right, as if the card were lit from above
    p.setBrush(t.pozoLuz);
    // Drawn first and one pixel lower, so after the border covers it only its bottom edge stays
    // visible.
    p.drawPath(forma(afuera.adjusted(0, 1, 0, 1), radio, t.facetada));
    p.setBrush(t.pozoBorde);
    p.drawPath(forma(afuera, radio, t.facetada));
    p.setBrush(t.pozoSombra);
    // The shadow is inset 1 pixel and the interior 2 on the top and left but only 1 on the right
    // and bottom, so the shadow shows as a thin band along the top and left only.
    p.drawPath(forma(afuera.adjusted(1, 1, -1, -1), radio - 1, t.facetada));
    p.setBrush(interior);
    p.drawPath(forma(afuera.adjusted(2, 2, -1, -1), radio - 1.5, t.facetada));
    // The control's own rectangle is filled square, so the interior reaches its corners even where
    // the rounded path would leave frame showing.
    p.fillRect(control, interior);
    p.restore();
}

// Deterministic noise for the brushed metal.
struct Azar {
    // Linear congruential generator: 32-bit unsigned arithmetic wraps, which gives the modulus
    // 2^32, and the same seed always gives the same sequence.
    uint32_t estado;
    explicit Azar(uint32_t semilla) : estado(semilla) {}
    uint32_t siguiente()
    {
        estado = estado * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so only the upper 24 bits
        // are returned.
        return estado >> 8;
    }
};

// img must hold 32-bit pixels, since each scan line is read as QRgb; fondo's images are RGB32.
void metalCepillado(QImage& img, const QRect& zona, int intensidad, uint32_t semilla)
{
    Azar azar(semilla);
    // One slow random walk per row gives long horizontal streaks.
    for (int y = zona.top(); y <= zona.bottom(); ++y) {
        // Each row starts at a random level in [-intensidad, intensidad]: for intensidad 5, one of
        // 11 values from -5 to 5.
        int nivel = int(azar.siguiente() % (2 * intensidad + 1)) - intensidad;
        auto* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = zona.left(); x <= zona.right(); ++x) {
            // About one pixel in nine nudges the level by -1, 0 or +1, so the level drifts slowly
            // along the row and draws a streak.
            if (azar.siguiente() % 9 == 0) nivel += int(azar.siguiente() % 3) - 1;
            nivel = std::clamp(nivel, -intensidad, intensidad);
            const QRgb c = fila[x];
            // The same offset goes to all three channels, lightening or darkening the pixel, with
            // each channel held to 0..255.
            fila[x] = qRgb(std::clamp(qRed(c) + nivel, 0, 255), std::clamp(qGreen(c) + nivel, 0, 255),
                           std::clamp(qBlue(c) + nivel, 0, 255));
        }
    }
}

// ---------------------------------------------------------------------------
// Files.

bool guardarBmp(const QImage& imagen, const QString& ruta)
{
    // 24-bit Windows bitmap, rows bottom-up and padded to four bytes.
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    // The image is first converted to RGB32 so each scan line can be read as QRgb whatever format
    // it came in.
    const int ancho = img.width(), alto = img.height();
    // Rows are rounded up to a multiple of four bytes: a 694-pixel row takes 2082 bytes and is
    // stored in 2084.
    const int fila = (ancho * 3 + 3) / 4 * 4;
    // Size of the pixel data alone, padding included.
    const uint32_t datos = uint32_t(fila) * uint32_t(alto);
    QByteArray b;
    // Little-endian writers, as the format requires.
    auto u16 = [&b](uint32_t v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    auto u32 = [&u16](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    b.append("BM", 2);
    // Total file size: 14-byte file header, 40-byte info header and the pixel data.
    u32(14 + 40 + datos);
    u32(0);
    // Offset of the pixel data, right after both headers since no palette is written.
    u32(14 + 40);
    u32(40);
    u32(uint32_t(ancho));
    // Positive height: the first stored row is the bottom one, which is why the loop below runs
    // from alto - 1 down.
    u32(uint32_t(alto));
    u16(1);
    // One plane and 24 bits per pixel.
    u16(24);
    u32(0); // no compression
    u32(datos);
    u32(2835); // 72 dpi
    u32(2835);
    // No palette colours, and every colour counts as important.
    u32(0);
    u32(0);
    for (int y = alto - 1; y >= 0; --y) {
        const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < ancho; ++x) {
            // Each pixel is stored blue, green, red.
            b.append(char(qBlue(px[x])));
            b.append(char(qGreen(px[x])));
            b.append(char(qRed(px[x])));
        }
        for (int k = ancho * 3; k < fila; ++k) b.append('\0');
    }
    QFile f(ruta);
    // False when the file cannot be opened or not every byte is written; a partly written file is
    // left as it is.
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

bool guardarWav(const std::vector<double>& muestras, int frecuencia, const QString& ruta)
{
    // 16-bit PCM, mono.
    QByteArray b;
    auto u16 = [&b](uint32_t v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    auto u32 = [&u16](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // Two bytes per sample.
    const uint32_t datos = uint32_t(muestras.size() * 2);
    b.append("RIFF", 4);
    // The RIFF size counts everything after its own eight bytes: the 36 bytes of the rest of the
    // header plus the data.
    u32(36 + datos);
    b.append("WAVE", 4);
    b.append("fmt ", 4);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(uint32_t(frecuencia));
    // Bytes per second, then bytes per sample frame, two for 16-bit mono.
    u32(uint32_t(frecuencia * 2));
    u16(2);
    u16(16);
    b.append("data", 4);
    u32(datos);
    for (double m : muestras) {
        // Samples are clamped to [-1, 1] and scaled so 1.0 becomes 32767 and -1.0 becomes -32767.
        const long v = std::lround(std::clamp(m, -1.0, 1.0) * 32767.0);
        // The int16_t cast and the mask write the value in two's complement: -32767 becomes
        // 0x8001.
        u16(uint32_t(int16_t(v)) & 0xFFFF);
    }
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

bool guardarIni(const Piel& t, const QString& ruta)
{
    QByteArray texto = "[Skin]\r\n";
    // Keys are written in t.ini's order, one per line with CRLF endings, under a single [Skin]
    // section.
    for (const auto& [clave, valor] : t.ini) texto += (clave + QLatin1Char('=') + valor).toUtf8() + "\r\n";
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

QImage imagen(QSize tam, const QColor& relleno)
{
    // RGB32 has no alpha, so every image made here is opaque from the start.
    QImage img(tam, QImage::Format_RGB32);
    img.fill(relleno);
    return img;
}

// ---------------------------------------------------------------------------
// Key faces.

// Draws one key face over what is already in the image (the card behind it).
void dibujarCara(QImage& img, const QRect& zona, const Cara& c, qreal radio, bool facetada)
{
    // Every drawing step is clipped to zona, so halos and shadows never spill into the
    // neighbouring faces of a strip.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(zona);
    // A pressed face is drawn 2 pixels lower.
    const qreal bajada = c.hundida ? 2 : 0;
    // the face leaves two rows at the bottom for its drop shadow
    const QRectF cuerpo = QRectF(zona).adjusted(1, 1 + bajada, -1, -3 + bajada);
    if (c.halo.alpha() > 0) {
        p.setPen(Qt::NoPen);
        // Two passes: the outer ring, 2 pixels out, at half the halo's alpha, then the inner one,
        // 1 pixel out, at its full alpha.
        for (int i = 1; i >= 0; --i) {
            p.setBrush(conAlfa(c.halo, c.halo.alpha() / (i + 1)));
            p.drawPath(forma(cuerpo.adjusted(-1 - i, -1 - i, 1 + i, 1 + i), radio + 1 + i, facetada));
        }
    }
    // Only a face at rest casts a shadow; a pressed one sits where the shadow would be.
    if (!c.hundida) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawPath(forma(cuerpo.adjusted(0, 2, 0, 2), radio, facetada));
        p.setBrush(QColor(0, 0, 0, 30));
        p.drawPath(forma(cuerpo.adjusted(-0.5, 1, 0.5, 2.5), radio, facetada));
    }
    // border, then the body a pixel inside it
    p.setPen(Qt::NoPen);
    p.setBrush(c.borde);
    p.drawPath(forma(cuerpo, radio, facetada));
    // The gradient body sits one pixel inside the border, with a radius one smaller so the curves
    // stay parallel.
    const QRectF dentro = cuerpo.adjusted(1, 1, -1, -1);
    p.setBrush(vertical(dentro, c.arriba, c.abajo));
    p.drawPath(forma(dentro, radio - 1, facetada));
    // a light line just inside the upper edge
    p.save();
    // The light line is clipped to the top radio + 1 pixels of the body, so only the upper edge
    // and the start of the corners show it.
    p.setClipRect(QRectF(dentro.left(), dentro.top(), dentro.width(), radio + 1), Qt::IntersectClip);
    p.setBrush(Qt::NoBrush);
    // Its alpha is the gloss alpha times 1.6, at most 110: 70 gives 112, capped to 110. Pressed
    // faces get a fixed 30.
    p.setPen(QPen(QColor(255, 255, 255, c.hundida ? 30 : std::min(110, c.brillo * 8 / 5)), 1));
    p.drawPath(forma(dentro.adjusted(0.5, 0.5, -0.5, -0.5), radio - 1.5, facetada));
    p.restore();
    // gloss over the upper half
    if (c.brillo > 0) {
        // The gloss covers the top 48 percent of the body, inset 1.5 pixels; its radius never
        // falls below 1.
        QRectF brillo = dentro.adjusted(1.5, 1.5, -1.5, -dentro.height() * 0.52);
        QLinearGradient g = vertical(brillo, QColor(255, 255, 255, c.brillo), QColor(255, 255, 255, c.brillo / 7));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(forma(brillo, std::max<qreal>(radio - 2.5, 1), facetada));
    }
    // pressed faces are shaded along the top, as if sunk
    if (c.hundida) {
        // A band 6 pixels tall at the top of the body, darkening from alpha 70 to nothing.
        QRectF arriba = dentro.adjusted(0, 0, 0, -dentro.height() + 6);
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(arriba, QColor(0, 0, 0, 70), QColor(0, 0, 0, 0)));
        p.save();
        p.setClipRect(arriba, Qt::IntersectClip);
        // The body's own path is refilled under that clip, so the shading follows the face's
        // corners instead of being a plain rectangle.
        p.drawPath(forma(dentro, radio - 1, facetada));
        p.restore();
    }
}

// A small clock above the mark button's caption. The caption starts 24 pixels
// down while the button is enabled, which leaves room for it; a disabled
// button draws its caption from the top, so its face goes without.
void dibujarRelojMarcar(QImage& img, const QRect& zona, const Cara& c)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The clock is centred horizontally, 13.5 pixels below the face's top, and moves down with a
    // pressed face by the same 2 pixels.
    const QPointF centro(zona.left() + zona.width() / 2.0, zona.top() + 13.5 + (c.hundida ? 2 : 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    // A shadow disc slightly larger than the dial, offset down and to the right.
    p.drawEllipse(centro + QPointF(0.6, 0.8), 7.6, 7.6);
    p.setPen(QPen(QColor(255, 255, 255, 235), 1.7));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(centro, 7, 7);
    p.setPen(QPen(QColor(255, 255, 255, 235), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Two hands from the centre: one straight up, one to the right and slightly down.
    p.drawLine(centro, centro + QPointF(0, -4.6));
    p.drawLine(centro, centro + QPointF(3.4, 1.6));
}

QImage tira(const Piel& t, const Cara (&caras)[4], const QImage& fondo, bool conReloj)
{
    const QSize cara = fondo.size();
    // A strip four faces tall; the same background goes into each slot before its face is drawn.
    QImage img(cara.width(), cara.height() * 4, QImage::Format_RGB32);
    {
        QPainter p(&img);
        // This painter is closed before dibujarCara opens its own on the same image, since a paint
        // device takes one active painter at a time.
        for (int k = 0; k < 4; ++k) p.drawImage(0, k * cara.height(), fondo);
    }
    for (int k = 0; k < 4; ++k) {
        const QRect zona(0, k * cara.height(), cara.width(), cara.height());
        // The mark button's corners are 3 pixels rounder than the digit keys'.
        dibujarCara(img, zona, caras[k], t.radioTecla + (conReloj ? 3 : 0), t.facetada);
        // State 3, disabled, gets no clock, as its caption starts at the top.
        if (conReloj && k != 3) dibujarRelojMarcar(img, zona, caras[k]);
    }
    return img;
}

// ---------------------------------------------------------------------------
// Background of the terminal panel.

QImage fondo(const Piel& t)
{
    // Layers from back to front: gradient, light or metal, edge bevel, the two cards, then each
    // sunk frame and panel for the controls, ending with the logo frame.
    QImage img = imagen(kPanel, Qt::black);
    {
        QPainter p(&img);
        p.fillRect(img.rect(), vertical(img.rect(), t.fondoArriba, t.fondoAbajo));
        if (!t.facetada) {
            // a broad soft light from the upper left
            QRadialGradient luz(QPointF(160, -60), 520);
            luz.setColorAt(0, QColor(255, 255, 255, 46));
            luz.setColorAt(1, QColor(255, 255, 255, 0));
            p.fillRect(img.rect(), luz);
        }
    }
    // The metal pass changes pixels directly, so it runs after the first painter is closed and
    // before the next opens; the fixed seed gives the same streaks on every run.
    if (t.facetada) metalCepillado(img, img.rect(), 5, 0x7A71);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // bevel of the panel's edge
    p.setPen(QPen(QColor(255, 255, 255, t.facetada ? 40 : 70), 1));
    // Lines at half-pixel coordinates cover exactly one row or column of pixels under
    // antialiasing; light along the top and left edges.
    p.drawLine(QPointF(0.5, 0.5), QPointF(kPanel.width() - 0.5, 0.5));
    p.drawLine(QPointF(0.5, 0.5), QPointF(0.5, kPanel.height() - 0.5));
    // Dark along the bottom and right, so the panel looks raised.
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.drawLine(QPointF(0.5, kPanel.height() - 0.5), QPointF(kPanel.width() - 0.5, kPanel.height() - 0.5));
    p.drawLine(QPointF(kPanel.width() - 0.5, 0.5), QPointF(kPanel.width() - 0.5, kPanel.height() - 0.5));

    // the two cards
    const qreal radioTarjeta = t.facetada ? 12 : 14;
    for (const QRect& r : {kTarjetaIzq, kTarjetaDer}) {
        const QRectF rf(r);
        // Cut-corner cards get a darker shadow, alpha 120 instead of 90, spread over 7 rings and 3
        // pixels down.
        sombra(p, rf, radioTarjeta, t.facetada, 7, t.facetada ? 120 : 90, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(t.tarjetaBorde);
        p.drawPath(forma(rf, radioTarjeta, t.facetada));
        p.setBrush(t.tarjetaLuz);
        // The light layer inset by 1 shows only as a one-pixel highlight along the top, because
        // the body drawn over it is inset 2 there and 1 elsewhere.
        p.drawPath(forma(rf.adjusted(1, 1, -1, -1), radioTarjeta - 1, t.facetada));
        p.setBrush(t.tarjeta);
        p.drawPath(forma(rf.adjusted(1, 2, -1, -1), radioTarjeta - 1, t.facetada));
        if (t.facetada) {
            // an orange rule along the top edge, between the cut corners
            p.setBrush(t.acento);
            // The rule starts radioTarjeta + 6 pixels in from each side, 18 for this skin, so it
            // stays clear of the cut corners.
            p.drawRect(QRectF(rf.left() + radioTarjeta + 6, rf.top() + 1, rf.width() - 2 * radioTarjeta - 12, 2));
        }
    }

    // employee list
    pozo(p, t, kLista, 3, 6, t.lista);

    // photo box: black behind the photo
    pozo(p, t, kFoto, 3, 6, Qt::black);

    // last event: a panel under the three labels, a rule under the caption
    {
        const QRectF r(kEvento);
        p.setPen(Qt::NoPen);
        p.setBrush(t.pozoLuz);
        // Same layering as pozo: a light lip one pixel down, the border, then the gradient inset
        // by one.
        p.drawPath(forma(r.adjusted(0, 1, 0, 1), 6, t.facetada));
        p.setBrush(t.eventoBorde);
        p.drawPath(forma(r, 6, t.facetada));
        p.setBrush(vertical(r, t.eventoArriba, t.eventoAbajo));
        p.drawPath(forma(r.adjusted(1, 1, -1, -1), 5, t.facetada));
        p.setPen(QPen(t.eventoLinea, 1));
        // The rule sits at the fixed panel row 338.5, inset 8 and 7 pixels from the panel's sides.
        p.drawLine(QPointF(kEvento.left() + 8, 338.5), QPointF(kEvento.right() - 7, 338.5));
        if (t.facetada) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.acento);
            // Cut-corner skins add an accent bar 3 pixels wide down the left edge, stopping 8
            // pixels short of the top and bottom.
            p.drawRect(QRectF(kEvento.left() + 1, kEvento.top() + 8, 3, kEvento.height() - 16));
        }
    }

    // rotating messages band
    {
        const QRectF r(kMensajes);
        QLinearGradient g = vertical(r, t.bandaArriba, t.bandaAbajo);
        // The band's inside is a gradient, which pozo also uses to fill the band's own rectangle.
        pozo(p, t, kMensajes, 3, 7, g);
        p.setPen(Qt::NoPen);
        if (t.facetada) {
            p.setBrush(conAlfa(t.acento, 200));
            // Two one-pixel accent rules along the band's top and bottom edges.
            p.drawRect(QRectF(r.left(), r.top(), r.width(), 1));
            p.drawRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1));
        } else {
            // glass over the upper half
            p.setBrush(
                vertical(r.adjusted(0, 0, 0, -r.height() / 2), QColor(255, 255, 255, 60), QColor(255, 255, 255, 12)));
            // The glass covers only the upper half, from the band's top to its middle.
            p.drawRoundedRect(r.adjusted(1, 1, -1, -r.height() / 2), 5, 5);
        }
    }

    // PIN display
    {
        const QRectF r(kPantalla);
        p.setPen(Qt::NoPen);
        p.setBrush(t.pozoLuz);
        p.drawPath(forma(r.adjusted(0, 1, 0, 1), 7, t.facetada));
        p.setBrush(t.pantallaBorde);
        p.drawPath(forma(r, 7, t.facetada));
        // The glass sits 2 pixels inside the border.
        const QRectF dentro = r.adjusted(2, 2, -2, -2);
        p.setBrush(vertical(dentro, t.pantallaArriba, t.pantallaAbajo));
        p.drawPath(forma(dentro, 5, t.facetada));
        // a faint reflection across the upper part of the glass
        QPainterPath reflejo;
        // The reflection runs along the top 1 to 6 pixels on the right, and its lower edge is a
        // curve that ends 16 pixels down at the left side.
        reflejo.moveTo(dentro.left() + 4, dentro.top() + 1);
        reflejo.lineTo(dentro.right() - 4, dentro.top() + 1);
        reflejo.lineTo(dentro.right() - 4, dentro.top() + 6);
        reflejo.cubicTo(dentro.center().x() + 40, dentro.top() + 14, dentro.center().x() - 40, dentro.top() + 10,
                        dentro.left() + 4, dentro.top() + 16);
        reflejo.closeSubpath();
        p.setBrush(vertical(dentro.adjusted(0, 0, 0, -dentro.height() / 2), QColor(255, 255, 255, 34),
                            QColor(255, 255, 255, 4)));
        p.drawPath(reflejo);
    }

    // clock panel
    {
        // The panel body is kReloj less 1 pixel at the sides and top and 3 at the bottom, leaving
        // room for its 1-pixel shadow.
        const QRectF r = QRectF(kReloj).adjusted(1, 1, -1, -3);
        sombra(p, r, t.radioTecla, t.facetada, 2, 60, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(t.relojBorde);
        p.drawPath(forma(r, t.radioTecla, t.facetada));
        const QRectF dentro = r.adjusted(1, 1, -1, -1);
        p.setBrush(vertical(dentro, t.relojArriba, t.relojAbajo));
        p.drawPath(forma(dentro, t.radioTecla - 1, t.facetada));
        p.setBrush(vertical(dentro.adjusted(0, 0, 0, -dentro.height() / 2), QColor(255, 255, 255, 40),
                            QColor(255, 255, 255, 6)));
        p.drawPath(forma(dentro.adjusted(1, 1, -1, -dentro.height() / 2), t.radioTecla - 2, t.facetada));
        // rule between the time and the date
        p.setPen(QPen(t.relojLinea, 1));
        // The rule sits at the fixed panel row 212.5, between the time and the date.
        p.drawLine(QPointF(kReloj.left() + 10, 212.5), QPointF(kReloj.right() - 9, 212.5));
    }

    // logo frame: a three-pixel bezel round the picture
    {
        const QRectF r(kLogoMarco);
        p.setPen(Qt::NoPen);
        p.setBrush(t.pozoLuz);
        p.drawPath(forma(r.adjusted(0, 1, 0, 1), 5, t.facetada));
        p.setBrush(t.pozoBorde);
        p.drawPath(forma(r, 5, t.facetada));
        p.setBrush(t.facetada ? QColor(70, 72, 78) : QColor(200, 214, 234));
        p.drawPath(forma(r.adjusted(1, 1, -1, -1), 4, t.facetada));
        // Layers start at 0, 1 and 2 pixels in; the accent stays visible only around the picture
        // area painted next.
        p.setBrush(t.facetada ? t.acento : t.acento.lighter(110));
        p.drawRect(r.adjusted(2, 2, -2, -2));
        p.fillRect(QRect(kLogoMarco.topLeft() + kLogoEn, kLogo), t.logoFondo);
    }
    return img;
}

// ---------------------------------------------------------------------------
// Small pictures.

// Entry and exit icons of the list, 16 x 16. Edges are blended with the list's
// background; whatever is left outside the shape takes the transparent colour.
QImage icono(const Piel& t, bool entrada)
{
    // Painted first with alpha into a premultiplied image, then flattened onto the list colour
    // because the bitmap keeps no alpha.
    QImage a(16, 16, QImage::Format_ARGB32_Premultiplied);
    a.fill(Qt::transparent);
    {
        QPainter p(&a);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor base = entrada ? t.iconoEntrada : t.iconoSalida;
        const QRectF r(0.5, 0.5, 15, 15);
        // The outline is a darker shade of the fill; the radial gradient lights the upper left.
        p.setPen(QPen(base.darker(150), 1));
        QRadialGradient g(QPointF(6, 5), 11);
        g.setColorAt(0, base.lighter(135));
        g.setColorAt(1, base);
        p.setBrush(g);
        // Cut-corner skins get a rounded square here, not cut corners, since forma is called with
        // facetada false.
        if (t.facetada) p.drawPath(forma(r, 3.5, false));
        else p.drawEllipse(r);
        // the arrow: into the door for an entry, out of it for an exit
        QPainterPath flecha;
        if (entrada) {
            flecha.moveTo(3.5, 6.5);
            flecha.lineTo(7.5, 6.5);
            flecha.lineTo(7.5, 3.5);
            flecha.lineTo(12.5, 8);
            flecha.lineTo(7.5, 12.5);
            flecha.lineTo(7.5, 9.5);
            flecha.lineTo(3.5, 9.5);
        } else {
            flecha.moveTo(12.5, 6.5);
            flecha.lineTo(8.5, 6.5);
            flecha.lineTo(8.5, 3.5);
            flecha.lineTo(3.5, 8);
            flecha.lineTo(8.5, 12.5);
            flecha.lineTo(8.5, 9.5);
            flecha.lineTo(12.5, 9.5);
        }
        flecha.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawPath(flecha);
    }
    QImage img(16, 16, QImage::Format_RGB32);
    const QColor fondo = t.lista;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QColor c = QColor::fromRgba(a.pixel(x, y)); // pixel() un-premultiplies
            const int alfa = c.alpha();
            // Pixels below alpha 80 count as outside the shape and take the transparent colour, so
            // faint edge pixels are dropped instead of blended.
            if (alfa < 80) {
                img.setPixel(x, y, kTransparente.rgb());
                continue;
            }
            // Blends over the list colour with rounding: white at alpha 128 over Grafito's list
            // blue of 32 gives (255·128 + 32·127 + 127) / 255 = 144.
            auto mezcla = [alfa](int v, int f) { return (v * alfa + f * (255 - alfa) + 127) / 255; };
            img.setPixel(
                x, y,
                qRgb(mezcla(c.red(), fondo.red()), mezcla(c.green(), fondo.green()), mezcla(c.blue(), fondo.blue())));
        }
    }
    // the terminal reads the transparent colour from the bottom-left pixel
    img.setPixel(0, 15, kTransparente.rgb());
    return img;
}

QImage sinFoto(const Piel& t)
{
    // A 115 x 115 picture for employees without a photo: gradient, a head and shoulders figure,
    // then a caption band.
    QImage img = imagen(QSize(115, 115), Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), vertical(img.rect(), t.sinFotoArriba, t.sinFotoAbajo));
    // head and shoulders
    QLinearGradient g = vertical(QRectF(0, 18, 115, 97), t.sinFotoFigura.lighter(112), t.sinFotoFigura);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(57.5, 44), 19, 21);
    QPainterPath hombros;
    hombros.moveTo(14, 115);
    // Two curves meet at the top centre, 57.5, 72, and reach the bottom edge at x 14 and 101.
    hombros.cubicTo(14, 86, 30, 72, 57.5, 72);
    hombros.cubicTo(85, 72, 101, 86, 101, 115);
    hombros.closeSubpath();
    p.drawPath(hombros);
    // caption band along the bottom
    p.setBrush(t.sinFotoBanda);
    // The band covers the bottom 22 rows, y 93 to 115, under the caption.
    p.drawRect(QRectF(0, 93, 115, 22));
    p.setPen(t.sinFotoTexto);
    p.setFont(fuenteDibujada(QStringLiteral("Arial"), 13, true));
    p.drawText(QRectF(0, 93, 115, 22), Qt::AlignCenter, QStringLiteral("SIN FOTO"));
    // thin inner frame
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.setBrush(Qt::NoBrush);
    // At half-pixel coordinates the frame covers exactly the outermost ring of pixels.
    p.drawRect(QRectF(0.5, 0.5, 114, 114));
    return img;
}

// Placeholder for the company logo: fills the frame's 243 x 180 picture area.
QImage logo()
{
    // Drawn at kLogo's size, the picture area of the logo frame, so vista centres it with no
    // offset.
    QImage img = imagen(kLogo, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(img.rect(), vertical(img.rect(), QColor(255, 255, 255), QColor(226, 236, 249)));

    // emblem: a clock face with a tick
    const QPointF c(121.5, 58);
    // The dial's centre is at x 121.5, the middle of the 243-pixel width; 36 is its outer radius.
    const qreal radio = 36;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 40, 90, 40));
    // A faint shadow disc 1 pixel larger and 2.5 lower.
    p.drawEllipse(c + QPointF(0, 2.5), radio + 1, radio + 1);
    QLinearGradient aro(c - QPointF(0, radio), c + QPointF(0, radio));
    aro.setColorAt(0, QColor(40, 150, 255));
    aro.setColorAt(1, QColor(0, 64, 150));
    p.setBrush(aro);
    p.drawEllipse(c, radio, radio);
    QRadialGradient cara(c - QPointF(8, 10), radio * 1.1);
    cara.setColorAt(0, QColor(255, 255, 255));
    cara.setColorAt(1, QColor(220, 234, 250));
    p.setBrush(cara);
    // The face is 5 pixels inside the ring.
    p.drawEllipse(c, radio - 5, radio - 5);
    for (int i = 0; i < 12; ++i) {
        // Angles run clockwise from 12 o'clock, since x uses sin and y uses -cos; every third
        // tick, at 12, 3, 6 and 9, is longer (radius 27 to 21 instead of 24) and thicker.
        const double a = i * kPi / 6;
        const qreal r1 = radio - 9, r2 = (i % 3 == 0) ? radio - 15 : radio - 12;
        p.setPen(QPen(QColor(0, 60, 130), i % 3 == 0 ? 2.4 : 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(r1 * std::sin(a), -r1 * std::cos(a)), c + QPointF(r2 * std::sin(a), -r2 * std::cos(a)));
    }
    // hands at ten past ten, then the tick over them
    p.setPen(QPen(QColor(0, 48, 110), 3, Qt::SolidLine, Qt::RoundCap));
    // The hour hand sits a sixth of an hour step past 10, (10 + 10/60)·π/6; the minute hand at 10
    // minutes, 10·π/30.
    const double horas = (10 + 10 / 60.0) * kPi / 6, minutos = 10 * kPi / 30;
    p.drawLine(c, c + QPointF(13 * std::sin(horas), -13 * std::cos(horas)));
    p.setPen(QPen(QColor(0, 48, 110), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(20 * std::sin(minutos), -20 * std::cos(minutos)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 122, 244));
    p.drawEllipse(c, 3, 3);
    QPainterPath tilde;
    // The tick is drawn twice, a wide white stroke and a narrower green one on top, so it shows a
    // white outline over the dial.
    tilde.moveTo(c + QPointF(14, 20));
    tilde.lineTo(c + QPointF(22, 28));
    tilde.lineTo(c + QPointF(40, 6));
    p.setPen(QPen(QColor(255, 255, 255), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tilde);
    p.setPen(QPen(QColor(24, 168, 84), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tilde);

    // word mark
    QFont f = fuenteDibujada(QStringLiteral("Arial"), 46, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QPainterPath palabra;
    // The text is laid out at the origin, then moved so its box is centred on x 121.5 with its
    // bottom at y 145.
    palabra.addText(0, 0, f, QStringLiteral("Tavix"));
    const QRectF caja = palabra.boundingRect();
    palabra.translate(121.5 - caja.center().x(), 145 - caja.bottom());
    const QRectF r = palabra.boundingRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 40, 90, 45));
    // The shadow is a copy moved 1.2 right and 1.8 down, drawn before the word.
    p.drawPath(palabra.translated(1.2, 1.8));
    p.setBrush(vertical(r, QColor(0, 104, 214), QColor(0, 44, 104)));
    p.drawPath(palabra);

    p.setPen(QColor(70, 92, 124));
    p.setFont(fuenteDibujada(QStringLiteral("DejaVu Sans"), 12, false));
    // The caption line sits below the word mark, from y 151 to 169.
    p.drawText(QRectF(0, 151, 243, 18), Qt::AlignCenter, QStringLiteral("Control de personal"));
    return img;
}

// ---------------------------------------------------------------------------
// Sounds.

constexpr int kFrecuencia = 44100;

// Two bell-like notes, the second a fifth above the first, overlapping.
std::vector<double> sonidoBien()
{
    // 0.34 s at 44100 Hz gives 14994 samples.
    const int n = int(0.34 * kFrecuencia);
    std::vector<double> s(size_t(n), 0.0);
    struct Nota {
        double inicio, frecuencia, caida;
    } const notas[] = {{0.0, 880.0, 0.075}, {0.10, 1318.51, 0.085}};
    for (const Nota& nota : notas) {
        // Each note is added from its own start sample to the end: the second starts at sample
        // 4410.
        for (int i = int(nota.inicio * kFrecuencia); i < n; ++i) {
            const double t = double(i) / kFrecuencia - nota.inicio;
            // A 4 ms linear attack, then exponential decay with the note's time constant.
            const double ataque = std::min(1.0, t / 0.004);
            const double env = ataque * std::exp(-t / nota.caida);
            const double w = 2 * kPi * nota.frecuencia * t;
            // Fundamental, plus a second harmonic that dies away within tens of milliseconds and a
            // weak third.
            s[size_t(i)] += env * (std::sin(w) + 0.28 * std::sin(2 * w) * std::exp(-t / 0.03) + 0.08 * std::sin(3 * w));
        }
    }
    // Normalising to a peak of 0.6 divides by the largest absolute sample.
    double pico = 0;
    for (double v : s) pico = std::max(pico, std::abs(v));
    // The last 15 ms, 661 samples, fade linearly so the last sample is exactly zero.
    const int cola = int(0.015 * kFrecuencia);
    for (int i = 0; i < n; ++i) {
        double v = s[size_t(i)] / pico * 0.6;
        if (i >= n - cola) v *= double(n - 1 - i) / cola;
        s[size_t(i)] = v;
    }
    return s;
}

// A low buzz: two slightly detuned saws, falling a little in pitch.
std::vector<double> sonidoMal()
{
    // 0.40 s at 44100 Hz gives 17640 samples.
    const int n = int(0.40 * kFrecuencia);
    std::vector<double> s(size_t(n), 0.0);
    // Phases accumulate sample by sample, so the falling pitch never causes a jump in the wave.
    double fase[2] = {0, 0};
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kFrecuencia;
        // Falls linearly from 165 Hz at the start to 140 Hz at the end.
        const double f = 165.0 - 25.0 * (t / 0.40);
        // The second voice is 2.5 percent higher, so the two beat against each other.
        const double fs[2] = {f, f * 1.025};
        double v = 0;
        // The number of harmonics depends on the pitch: at 165 Hz the sum keeps k up to 18, since
        // 18·165 = 2970 is below 3000.
        for (int voz = 0; voz < 2; ++voz) {
            fase[voz] += 2 * kPi * fs[voz] / kFrecuencia;
            // band-limited saw: harmonics up to about 3 kHz
            for (int k = 1; k * fs[voz] < 3000; ++k) v += std::sin(k * fase[voz]) / k;
        }
        // 8 ms attack; the release scales the last 70 ms down towards zero at the end.
        const double ataque = std::min(1.0, t / 0.008);
        const double suelta = std::min(1.0, (0.40 - t) / 0.07);
        s[size_t(i)] = v * ataque * suelta;
    }
    double pico = 0;
    for (double v : s) pico = std::max(pico, std::abs(v));
    // Normalised to a peak of 0.55.
    for (double& v : s) v = v / pico * 0.55;
    return s;
}

// ---------------------------------------------------------------------------
// Preview: the panel as the terminal shows it with this skin, keys, captions,
// list and labels in place, for whoever works on the artwork. Not installed.

QString valorIni(const Piel& t, const QString& clave)
{
    // Linear search in order; a missing key gives an empty string.
    for (const auto& [k, v] : t.ini)
        if (k == clave) return v;
    return {};
}

QColor colorIni(const Piel& t, const QString& clave)
{
    const QStringList p = valorIni(t, clave).split(QLatin1Char(','));
    // Anything but three comma-separated parts, a missing key included, gives black.
    return p.size() == 3 ? QColor(p[0].toInt(), p[1].toInt(), p[2].toInt()) : QColor(Qt::black);
}

void textoConSombra(QPainter& p, const QRectF& r, int flags, const QString& texto, const QColor& color,
                    const QColor& sombra)
{
    // The shadow copy is drawn first, 1 pixel right and down, and the text over it.
    p.setPen(sombra);
    p.drawText(r.translated(1, 1), flags, texto);
    p.setPen(color);
    p.drawText(r, flags, texto);
}

// Composes the preview from the same images written to the skin folder, used as the terminal uses
// them: transparency from each icon's bottom-left pixel, key states from strip slots and colours
// from the ini values.
QImage vista(const Piel& t, const QImage& bg, const QImage& digitos, const QImage& marcar, const QImage& ent,
             const QImage& sal, const QImage& foto, const QImage& logotipo)
{
    const QString tahoma = QStringLiteral("Tahoma");

    const int margen = 40;
    // The panel is drawn 40 pixels in from each side of a larger image, over a blue gradient.
    QImage img = imagen(kPanel + QSize(2 * margen, 2 * margen), Qt::black);
    QPainter p(&img);
    p.fillRect(img.rect(), vertical(img.rect(), QColor(0, 96, 192), QColor(0, 56, 112)));
    p.translate(margen, margen);
    p.drawImage(0, 0, bg);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Pixels whose RGB equals the bottom-left pixel's are cleared to fully transparent; alpha is
    // ignored in the comparison.
    auto transparente = [](const QImage& i) {
        QImage a = i.convertToFormat(QImage::Format_ARGB32);
        const QRgb clave = a.pixel(0, a.height() - 1);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if ((a.pixel(x, y) & 0xFFFFFF) == (clave & 0xFFFFFF)) a.setPixel(x, y, 0);
        return a;
    };
    const QImage iEnt = transparente(ent), iSal = transparente(sal);

    // list
    const QStringList nombres = {QStringLiteral("ACOSTA BENÍTEZ MARÍA JOSÉ"),
                                 QStringLiteral("BRITEZ LUIS"),
                                 QStringLiteral("CABRERA ANA PAULA"),
                                 QStringLiteral("DUARTE JORGE"),
                                 QStringLiteral("ESPÍNOLA ROSA"),
                                 QStringLiteral("FERNÁNDEZ CARLOS"),
                                 QStringLiteral("GIMÉNEZ SOFÍA"),
                                 QStringLiteral("LÓPEZ MARTÍN"),
                                 QStringLiteral("MARTÍNEZ LAURA"),
                                 QStringLiteral("NÚÑEZ PEDRO"),
                                 QStringLiteral("ORTIZ CAROLINA"),
                                 QStringLiteral("PEREIRA DIEGO")};
    p.fillRect(kLista, colorIni(t, QStringLiteral("LBEmpsColor")));
    p.setClipRect(kLista);
    p.setFont(fuenteDibujada(tahoma, 17, true));
    for (int i = 0; i < nombres.size(); ++i) {
        const QRect item(kLista.left(), kLista.top() + i * Disposicion::altoItem, kLista.width(),
                         Disposicion::altoItem);
        // Item 2 is shown selected, and items 1, 4, 7 and 10 get the exit icon.
        const bool sel = i == 2;
        p.fillRect(item, colorIni(t, sel ? QStringLiteral("LBEmpsSelColor") : QStringLiteral("LBEmpsColor")));
        p.setPen(colorIni(t, sel ? QStringLiteral("LBEmpsSelFontColor") : QStringLiteral("LBEmpsFontColor")));
        // Text starts 22 pixels in, clear of the 16-pixel icon drawn 3 pixels in.
        p.drawText(item.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, nombres[i]);
        p.drawImage(item.left() + 3, item.top() + 1, (i % 3 == 1) ? iSal : iEnt);
    }
    p.setClipping(false);

    // PIN
    p.setFont(fuenteDibujada(tahoma, 25, true));
    p.setPen(colorIni(t, QStringLiteral("PinFontColor")));
    p.drawText(kPin, Qt::AlignCenter, QStringLiteral("MARCO ENTRADA"));

    // keys: one with the mouse over it, one pressed, the rest normal
    const QString rotulos[12] = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("4"),
                                 QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("X"), QStringLiteral("?")};
    for (int i = 0; i < 12; ++i) {
        // Key 4, the 5, shows the mouse-over state and key 8, the 3, the pressed state.
        const int estado = i == 4 ? 1 : (i == 8 ? 2 : 0);
        const QRect destino(kTeclas[i], kTecla);
        // State k is cut from the strip k key heights down.
        p.drawImage(destino.topLeft(), digitos.copy(0, estado * kTecla.height(), kTecla.width(), kTecla.height()));
        // The two letter keys use a smaller font than the digits.
        p.setFont(fuenteDibujada(tahoma, i >= 10 ? 24 : 29, true));
        // A pressed key's caption moves 2 pixels right and down with the face.
        const QRectF r = QRectF(destino).translated(estado == 2 ? 2 : 0, estado == 2 ? 2 : 0);
        textoConSombra(p, r, Qt::AlignCenter, rotulos[i], colorIni(t, QStringLiteral("BtnDigitFontColor")),
                       colorIni(t, QStringLiteral("BtnDigitShadowFontColor")));
    }
    // Only state 0 of the mark strip is shown.
    p.drawImage(kMarcar.topLeft(), marcar.copy(0, 0, kMarcar.width(), kMarcar.height()));
    p.setFont(fuenteDibujada(QStringLiteral("Arial Narrow"), 23, true));
    // The caption starts 24 pixels down, below the small clock on the enabled face.
    textoConSombra(p, QRectF(kMarcar).adjusted(0, 24, 0, 24), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("MARCAR PIN"), colorIni(t, QStringLiteral("BtnFontColor")),
                   colorIni(t, QStringLiteral("BtnDigitShadowFontColor")));

    // clock
    p.setFont(fuenteDibujada(QStringLiteral("Arial"), 19, true));
    const QString reloj[4] = {QStringLiteral("8:05 am"), QStringLiteral("miércoles"), QStringLiteral("12-mar"),
                              QStringLiteral("2025")};
    for (int i = 0; i < 4; ++i)
        textoConSombra(p, QRectF(Disposicion::relojes[i]), Qt::AlignCenter, reloj[i],
                       colorIni(t, QStringLiteral("BtnDigitFontColor")),
                       colorIni(t, QStringLiteral("BtnDigitShadowFontColor")));

    // photo, last event
    p.fillRect(kFoto, Qt::black);
    p.drawImage(kFoto.topLeft(), foto);
    p.setFont(fuenteDibujada(QStringLiteral("Arial Narrow"), 24, true));
    p.setPen(colorIni(t, QStringLiteral("UEFontColor")));
    p.drawText(Disposicion::eventos[0], Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ULTIMO EVENTO:"));
    p.setPen(colorIni(t, QStringLiteral("UEventoFontColor")));
    p.drawText(Disposicion::eventos[1], Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ENTRADA - MIERCOLES"));
    p.drawText(Disposicion::eventos[2], Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("12-MAR-2025 - 8:05 AM"));

    // rotating message, font size in points at 96 dpi
    QFont fm = fuenteDibujada(valorIni(t, QStringLiteral("MessagesBoxFont")),
                              valorIni(t, QStringLiteral("MessagesBoxFontSize")).toInt() * 96 / 72, true);
    // The ini gives the size in points; at 96 dpi that is points × 96 / 72 pixels, so 16 gives 21
    // and 18 gives 24.
    p.setFont(fm);
    p.setPen(colorIni(t, QStringLiteral("MessagesBoxFontColor")));
    const QFontMetrics m(fm);
    p.setClipRect(kMensajes);
    // The baseline is worked out from the tight height of a lowercase s to place the text within
    // the band's height; the text starts 24 pixels in.
    p.drawText(kMensajes.left() + 24,
               kMensajes.top() + (kMensajes.height() - m.tightBoundingRect(QStringLiteral("s")).height()) / 2 +
                   m.ascent() - m.tightBoundingRect(QStringLiteral("s")).height() / 2,
               QStringLiteral("Bienvenidos. Recuerde marcar su salida."));
    p.setClipping(false);

    // logo, centred in its frame
    p.drawImage(kLogoMarco.left() + kLogoEn.x() + (kLogo.width() - logotipo.width()) / 2,
                kLogoMarco.top() + kLogoEn.y() + (kLogo.height() - logotipo.height()) / 2, logotipo);
    return img;
}

bool generarPiel(const Piel& t, const QDir& programa, const QString& vistas)
{
    // Each skin goes in Skins/<name> under the program folder.
    const QString carpeta = programa.filePath(QStringLiteral("Skins/") + t.nombre);
    // A folder that cannot be made fails the skin before anything is drawn.
    if (!QDir().mkpath(carpeta)) return false;
    const QDir d(carpeta);
    const QImage bg = fondo(t);
    // The digit keys sit on the flat colour of the card; the mark button is
    // drawn over the very pixels of the background under it.
    const QImage teclaFondo = imagen(kTecla, t.tarjeta);
    const QImage marcarFondo = bg.copy(kMarcar);
    bool ok = guardarBmp(bg, d.filePath(QStringLiteral("BG.bmp")));
    // The call comes before && ok, so each file is still written after an earlier failure; ok only
    // records that something failed.
    ok = guardarBmp(tira(t, t.tecla, teclaFondo, false), d.filePath(QStringLiteral("BtnDigit.bmp"))) && ok;
    ok = guardarBmp(tira(t, t.marcar, marcarFondo, true), d.filePath(QStringLiteral("Btn.bmp"))) && ok;
    ok = guardarBmp(icono(t, true), d.filePath(QStringLiteral("Ent.bmp"))) && ok;
    ok = guardarBmp(icono(t, false), d.filePath(QStringLiteral("Sal.bmp"))) && ok;
    ok = guardarBmp(sinFoto(t), d.filePath(QStringLiteral("SinFoto.bmp"))) && ok;
    ok = guardarIni(t, d.filePath(QStringLiteral("Skin.ini"))) && ok;
    if (!vistas.isEmpty()) {
        QDir().mkpath(vistas);
        // The strips and icons are drawn again from the same skin for the preview.
        const QImage muestra = vista(t, bg, tira(t, t.tecla, teclaFondo, false), tira(t, t.marcar, marcarFondo, true),
                                     icono(t, true), icono(t, false), sinFoto(t), logo());
        // The preview's save result joins ok, so a failed preview also makes the run fail.
        ok = muestra.save(QDir(vistas).filePath(QStringLiteral("Vista-") + t.nombre + QStringLiteral(".png"))) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication is made, so the tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's complaints about the session (no runtime
    // folder and the like) are no concern of a build step.
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& mensaje) {
        // Debug, info and warning messages are dropped; critical and fatal ones still reach
        // standard error.
        if (tipo == QtCriticalMsg || tipo == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(mensaje));
    });
    QGuiApplication app(argc, argv);
    // generar_recursos <program folder> [--vista <folder for previews>]
    const QStringList args = app.arguments();
    // Exactly one folder, or a folder followed by --vista and a preview folder; anything else
    // exits with 2.
    if (!(args.size() == 2 || (args.size() == 4 && args[2] == QLatin1String("--vista")))) {
        std::fprintf(stderr, "uso: generar_recursos <carpeta del programa> [--vista <carpeta>]\n");
        return 2;
    }
    const QString vistas = args.size() == 4 ? args[3] : QString();
    // Fonts are loaded before any text is drawn.
    cargarFuentes();
    const QDir programa(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(programa.path())) {
        std::fprintf(stderr, "no se puede crear %s\n", argv[1]);
        return 1;
    }
    // Every file is attempted; any failure leads to exit code 1 after the last one.
    bool ok = generarPiel(pielTavix2(), programa, vistas);
    ok = generarPiel(pielGrafito(), programa, vistas) && ok;
    ok = guardarBmp(logo(), programa.filePath(QStringLiteral("Logo.bmp"))) && ok;
    ok = guardarWav(sonidoBien(), kFrecuencia, programa.filePath(QStringLiteral("bien.wav"))) && ok;
    ok = guardarWav(sonidoMal(), kFrecuencia, programa.filePath(QStringLiteral("mal.wav"))) && ok;
    if (!ok) {
        std::fprintf(stderr, "no se pudieron escribir todos los archivos en %s\n", argv[1]);
        return 1;
    }
    return 0;
}
