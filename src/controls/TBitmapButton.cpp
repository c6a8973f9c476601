/*
 * Paints a push button from pictures or a gradient face and turns mouse input into clicked,
 * mouseEnter and mouseLeave signals. Three flags drive it: mouseOver_ and pressed_ pick the face
 * in paintEvent, and dentro_ tracks whether the pointer is really inside, so entrar and salir fire
 * once per crossing. Every setter repaints at once. Each paint composes the face and caption in
 * the trabajo_ pixmap and copies it to the widget in a single draw. A left press inside followed
 * by a release inside emits clicked; pulsar does the same for presses that come from elsewhere.
 */
#include "controls/TBitmapButton.h"

#include "controls/Accesibilidad.h"
#include "controls/Gradiente.h"

#include <QAccessible>

#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

TBitmapButton::TBitmapButton(QWidget* parent)
    : QWidget(parent), colorLuz_(colorDesdeEntero(kColorBlanco)), colorSombra_(colorDesdeEntero(kColorGris)),
      colorDesde_(colorDesdeEntero(kColorAmarillo)), colorHasta_(colorDesdeEntero(kColorMarino)),
      fontDisabledColor_(colorDesdeEntero(kColorNegro)), fontColor_(colorDesdeEntero(kColorNegro)),
      shadowFontColor_(colorDesdeEntero(kColorNegro))
{
    // The paint event covers every pixel from trabajo_, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Like the keypad it serves, the button never takes the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    resize(75, 25);
    instalarAccesibilidad();
}

void TBitmapButton::repintar() { repaint(); }

void TBitmapButton::pulsar()
{
    if (!isEnabled()) return;
    // Both states drop before the repaint, so the face shown when clicked is emitted is the normal
    // one.
    cambiarEstado(false, false);
    repaint();
    emit clicked();
}

// Sets the face state and tells assistive tools when "pressed" changed.
void TBitmapButton::cambiarEstado(bool mouseOver, bool pressed)
{
    const bool antes = pressed_;
    mouseOver_ = mouseOver;
    pressed_ = pressed;
    // Assistive tools are told only when "pressed" really changes; a change of mouseOver_ alone is
    // not announced.
    if (antes != pressed_ && QAccessible::isActive()) {
        QAccessible::State cambio;
        cambio.pressed = true;
        QAccessibleStateChangeEvent e(this, cambio);
        QAccessible::updateAccessibility(&e);
    }
}

void TBitmapButton::setColorLuz(TColor c)
{
    colorLuz_ = c;
    repaint();
}

void TBitmapButton::setColorSombra(TColor c)
{
    colorSombra_ = c;
    repaint();
}

void TBitmapButton::setColorDesde(TColor c)
{
    colorDesde_ = c;
    repaint();
}

void TBitmapButton::setColorHasta(TColor c)
{
    colorHasta_ = c;
    repaint();
}

void TBitmapButton::setGradiente(bool si)
{
    gradiente_ = si;
    repaint();
}

void TBitmapButton::setFontDisabledColor(TColor c)
{
    fontDisabledColor_ = c;
    repaint();
}

void TBitmapButton::setFontColor(TColor c)
{
    fontColor_ = c;
    repaint();
}

void TBitmapButton::setCaption(const QString& texto)
{
    const QString antes = caption_;
    caption_ = texto;
    repaint();
    // The caption change is announced only while accessibleName() is empty.
    if (accessibleName().isEmpty()) anunciarCambioTexto(this, textoAccesible(antes), textoAccesible(texto));
}

void TBitmapButton::setBmpIn(const QPixmap& bmp)
{
    bmpIn_ = bmp.copy();
    repaint();
}

void TBitmapButton::setBmpOut(const QPixmap& bmp)
{
    bmpOut_ = bmp.copy();
    repaint();
}

void TBitmapButton::setBmpDown(const QPixmap& bmp)
{
    bmpDown_ = bmp.copy();
    repaint();
}

void TBitmapButton::setBmpDisabled(const QPixmap& bmp)
{
    bmpDisabled_ = bmp.copy();
    repaint();
}

void TBitmapButton::setShadow(bool si)
{
    shadow_ = si;
    repaint();
}

void TBitmapButton::setShadowFontColor(TColor c)
{
    shadowFontColor_ = c;
    repaint();
}

void TBitmapButton::setWordWrap(bool si)
{
    wordWrap_ = si;
    repaint();
}

void TBitmapButton::setTop2(int n)
{
    top2_ = n;
    repaint();
}

void TBitmapButton::setBorderWidth3d(int n)
{
    borderWidth3d_ = n;
    repaint();
}

bool TBitmapButton::CargarBitmaps(const QString& archivo)
{
    // A missing or unreadable file returns before any face is touched.
    if (!QFileInfo::exists(archivo)) return false;
    const QImage tira(archivo);
    if (tira.isNull()) return false;
    const int w = width();
    const int h = height();
    // The strip is cut at the button's current size: for a 75 x 25 button, face k takes rows
    // 25k..25k+24, so the pressed face comes from rows 50..74. Later resizes do not recut the
    // strip.
    QPixmap* caras[4] = {&bmpOut_, &bmpIn_, &bmpDown_, &bmpDisabled_};
    for (int k = 0; k < 4; ++k) {
        QPixmap cara(w, h);
        cara.fill(Qt::black); // what a strip too short for the button leaves
        QPainter p(&cara);
        p.drawImage(QPoint(0, 0), tira, QRect(0, k * h, w, h));
        p.end();
        *caras[k] = cara;
    }
    repaint();
    return true;
}

void TBitmapButton::construirCaraGradiente()
{
    const QRect zona(0, 0, width(), height());
    // The face is rebuilt at the current size on every paint, so a resize or colour change needs
    // nothing else.
    caraGradiente_ = QPixmap(zona.size());
    QPainter p(&caraGradiente_);
    pintarGradiente(p, zona, colorDesde_, colorHasta_);
    // The outline covers the gradient's edge pixels, and the 3-D lines start one pixel inside it.
    pintarContorno(p, zona, Qt::black);
    pintarLineas3D(p, zona, borderWidth3d_, colorLuz_, colorSombra_);
}

void TBitmapButton::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0) return;
    if (gradiente_) construirCaraGradiente();

    const qreal escala = devicePixelRatioF();
    // The work pixmap is reallocated only when the size or the device pixel ratio changes; at
    // ratio 2, a 75 x 25 button uses 150 x 50 pixels.
    if (trabajo_.size() != size() * escala || trabajo_.devicePixelRatio() != escala) {
        trabajo_ = QPixmap(size() * escala);
        trabajo_.setDevicePixelRatio(escala);
    }
    // A face smaller than the button (or none yet) leaves the button colour around it.
    trabajo_.fill(palette().color(QPalette::Button));

    QPainter p(&trabajo_);
    p.setFont(font());

    QRect zona(0, 0, width(), height());
    const QPixmap* cara = &bmpOut_;
    QColor colorTexto = fontColor_;
    const bool habilitado = isEnabled();
    if (!habilitado) {
        cara = &bmpDisabled_;
        colorTexto = fontDisabledColor_;
    } else if (mouseOver_ && pressed_) {
        cara = &bmpDown_;
        zona.translate(2, 2);
    } else if (mouseOver_ || pressed_) {
        cara = &bmpIn_;
    }
    // The gradient face replaces whichever picture was chosen, but a press still offsets the
    // caption.
    if (gradiente_) cara = &caraGradiente_;
    if (!cara->isNull()) p.drawPixmap(0, 0, *cara);

    const int banderas =
        wordWrap_ ? (Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap) : (Qt::AlignCenter | Qt::TextSingleLine);
    // With the shadow on, the caption zone moves down by top2_ for both texts, and the shadow is
    // drawn one pixel right and down, beneath the caption.
    if (shadow_ && habilitado) {
        zona.translate(0, top2_);
        p.setPen(shadowFontColor_);
        p.drawText(zona.translated(1, 1), banderas, caption_);
    }
    p.setPen(colorTexto);
    p.drawText(zona, banderas, caption_);
    p.end();

    QPainter(this).drawPixmap(0, 0, trabajo_);
}

void TBitmapButton::changeEvent(QEvent* e)
{
    // The enabled state picks the face and the text colour, and the font sizes the caption, so
    // both changes need a repaint.
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange) repaint();
    QWidget::changeEvent(e);
}

void TBitmapButton::entrar()
{
    // Repeated enters are ignored, so mouseEnter is emitted once per crossing; salir mirrors this
    // for mouseLeave.
    if (dentro_) return;
    dentro_ = true;
    mouseOver_ = true;
    repaint();
    emit mouseEnter();
}

void TBitmapButton::salir()
{
    if (!dentro_) return;
    dentro_ = false;
    mouseOver_ = false;
    repaint();
    emit mouseLeave();
}

void TBitmapButton::enterEvent(QEnterEvent*) { entrar(); }

void TBitmapButton::leaveEvent(QEvent*) { salir(); }

// While a button is held Qt keeps the mouse here and holds back leave and enter
// until the release, so crossing the edge is followed from the moves.
void TBitmapButton::mouseMoveEvent(QMouseEvent* e)
{
    // Moves without a button held are left to enterEvent and leaveEvent.
    if (e->buttons() == Qt::NoButton) return;
    if (rect().contains(e->position().toPoint())) entrar();
    else salir();
}

void TBitmapButton::mousePressEvent(QMouseEvent* e)
{
    // Only the left button presses the button. dentro_ is set because the press proves the pointer
    // is inside, which lets a later drag outside call salir.
    if (e->button() != Qt::LeftButton) return;
    dentro_ = true;
    cambiarEstado(true, true);
    repaint();
}

void TBitmapButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // No double clicks here: the second press of a quick pair is a press like any other.
    mousePressEvent(e);
}

void TBitmapButton::mouseReleaseEvent(QMouseEvent* e)
{
    // A click needs the left button, a press that began here and a release inside. For example:
    // press, drag out (salir drops mouseOver_), release outside; there is no click, and both flags
    // end false.
    const bool clic = e->button() == Qt::LeftButton && pressed_ && rect().contains(e->position().toPoint());
    // After a click, mouseOver_ drops even though the pointer is still inside; otherwise it keeps
    // its value.
    cambiarEstado(clic ? false : mouseOver_, false);
    repaint();
    if (clic) emit clicked();
}
