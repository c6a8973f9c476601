/*
 * Paints a panel with a plain or gradient fill, an outline, a caption cut to fit and a 3-D frame,
 * and can pin itself to an edge of its parent. Every setter stores its value and repaints at once
 * through cambio. Align keeps its place by filtering the parent's resize events: vigilarPadre
 * moves the filter when the parent changes, and alinear recomputes the geometry each time. Mouse
 * events are passed on as signals carrying the button, modifiers and position. When the panel's
 * objectName marks it as a dialog banner, its caption also becomes the window's accessible
 * description.
 */
#include "controls/TitPanel.h"

#include "controls/Accesibilidad.h"
#include "controls/BannerDialogo.h"
#include "controls/Gradiente.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

// Every colour starts black except the fill, which starts as the application's Base colour.
TitPanel::TitPanel(QWidget* parent)
    : QWidget(parent), borderColor_(colorDesdeEntero(kColorNegro)),
      color_(QApplication::palette().color(QPalette::Base)), lightColor_(colorDesdeEntero(kColorNegro)),
      shadowColor_(colorDesdeEntero(kColorNegro)), fontColor_(colorDesdeEntero(kColorNegro)),
      colorDesde_(colorDesdeEntero(kColorNegro)), colorHasta_(colorDesdeEntero(kColorNegro))
{
    // Opaque: the paint covers every pixel, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With tracking on, moves arrive without a pressed button, so mouseMove fires while hovering.
    setMouseTracking(true);
    // Children that take their parent's colour see the panel's fill.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color_);
    setPalette(pal);
    // A parent given here is watched at once; later reparenting is handled in event().
    vigilarPadre();
    instalarAccesibilidad();
}

// repaint redraws synchronously, so every setter call redraws the panel before it returns.
void TitPanel::cambio() { repaint(); }

// Every dialog is captioned "Tavix...": its banner's title is what tells one
// from another, so that is the window's accessible description.
void TitPanel::describirVentana()
{
    // Only a panel whose objectName is the banner name describes its window.
    if (objectName() != QLatin1String(kNombreBanner)) return;
    QWidget* ventana = window();
    // A top-level panel is its own window, so there is nothing to describe.
    if (ventana == this) return;
    ventana->setAccessibleDescription(textoAccesible(caption_));
}

void TitPanel::setAlign(TAlign a)
{
    align_ = a;
    // The new place is applied at once rather than at the parent's next resize.
    alinear();
    cambio();
}

void TitPanel::setAlignement(Qt::Alignment a)
{
    // Vertical bits are dropped because paintEvent always centres the caption vertically.
    alignement_ = a & Qt::AlignHorizontal_Mask;
    cambio();
}

void TitPanel::setBorderColor(TColor c)
{
    borderColor_ = c;
    cambio();
}

void TitPanel::setBorderWidth3D(int n)
{
    borderWidth3D_ = n;
    cambio();
}

void TitPanel::setColor(TColor c)
{
    color_ = c;
    QPalette pal = palette();
    // The palette's Window colour is kept equal to the fill, so children drawn in their parent's
    // colour match it.
    pal.setColor(QPalette::Window, color_);
    setPalette(pal);
    cambio();
}

void TitPanel::setLightColor(TColor c)
{
    lightColor_ = c;
    cambio();
}

void TitPanel::setShadowColor(TColor c)
{
    shadowColor_ = c;
    cambio();
}

void TitPanel::setCaption(const QString& texto)
{
    const QString antes = caption_;
    caption_ = texto;
    // Unlike the label, the same text is not skipped: each call repaints, refreshes the window
    // description and, when no accessible name is set, announces the change.
    cambio();
    describirVentana();
    if (accessibleName().isEmpty()) anunciarCambioTexto(this, textoAccesible(antes), textoAccesible(texto));
}

void TitPanel::setFontColor(TColor c)
{
    fontColor_ = c;
    cambio();
}

// Only direct children are counted; widgets inside a nested panel are not.
int TitPanel::ComponentCount() const { return findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(); }

void TitPanel::setColorDesde(TColor c)
{
    colorDesde_ = c;
    cambio();
}

void TitPanel::setColorHasta(TColor c)
{
    colorHasta_ = c;
    cambio();
}

void TitPanel::setTipoRelleno(int tipo)
{
    tipoRelleno_ = tipo;
    cambio();
}

void TitPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect zona = rect();
    if (tipoRelleno_ != 0) {
        pintarGradiente(p, zona, colorDesde_, colorHasta_);
    } else {
        p.fillRect(zona, color_);
    }
    // The outline goes down before the caption and the 3-D lines go last, so text never covers the
    // frame.
    pintarContorno(p, zona, borderColor_);

    // One line, vertically centred, cut with an ellipsis; '&' is plain text here.
    const QRect texto = zona.adjusted(borderWidth3D_, borderWidth3D_, -borderWidth3D_, -borderWidth3D_);
    // For example, a 100x20 panel with BorderWidth3D 3 leaves a 94x14 text area; a panel 6 or
    // fewer pixels wide or tall leaves none, and the caption is skipped.
    if (!caption_.isEmpty() && texto.width() > 0 && texto.height() > 0) {
        p.save();
        p.setClipRect(texto);
        p.setFont(font());
        p.setPen(fontColor_);
        const int banderas = Qt::TextSingleLine | Qt::TextExpandTabs;
        // Eliding to the inset width ends a long caption with an ellipsis instead of letting it
        // run under the frame; the clip rectangle bounds anything drawn beyond the area.
        const QString visible = p.fontMetrics().elidedText(caption_, Qt::ElideRight, texto.width(), banderas);
        p.drawText(texto, int(alignement_) | Qt::AlignVCenter | banderas, visible);
        p.restore();
    }

    pintarLineas3D(p, zona, borderWidth3D_, lightColor_, shadowColor_);
}

void TitPanel::changeEvent(QEvent* e)
{
    // Font and enable changes only need a redraw; the panel's size does not follow its text.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange) repaint();
    QWidget::changeEvent(e);
}

bool TitPanel::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange) {
        // A new parent gets the resize filter, the panel is refitted to it, and the new window may
        // get the description.
        vigilarPadre();
        alinear();
        describirVentana();
    }
    // Describing again on show covers an objectName set after the constructor.
    if (e->type() == QEvent::Show) describirVentana();
    return QWidget::event(e);
}

bool TitPanel::eventFilter(QObject* objeto, QEvent* e)
{
    // Only resizes of the watched parent refit the panel; the base filter still sees every event.
    if (objeto == padreVigilado_ && e->type() == QEvent::Resize) alinear();
    return QWidget::eventFilter(objeto, e);
}

void TitPanel::vigilarPadre()
{
    // With the same parent the filter is already installed, so repeated calls never install it
    // twice.
    if (padreVigilado_ == parentWidget()) return;
    if (padreVigilado_) padreVigilado_->removeEventFilter(this);
    padreVigilado_ = parentWidget();
    if (padreVigilado_) padreVigilado_->installEventFilter(this);
}

void TitPanel::alinear()
{
    const QWidget* padre = parentWidget();
    if (!padre || align_ == alNone) return;
    const int pw = padre->width();
    const int ph = padre->height();
    switch (align_) {
    case alTop:
        // For example, a 40-pixel-tall alTop panel in a 400x300 parent becomes (0, 0, 400, 40); as
        // alBottom it becomes (0, 260, 400, 40).
        setGeometry(0, 0, pw, height());
        break;
    case alBottom:
        setGeometry(0, ph - height(), pw, height());
        break;
    case alLeft:
        setGeometry(0, 0, width(), ph);
        break;
    case alRight:
        setGeometry(pw - width(), 0, width(), ph);
        break;
    case alClient:
        setGeometry(0, 0, pw, ph);
        break;
    case alNone:
        break;
    }
}

void TitPanel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) pulsado_ = true;
    const QPoint pos = e->position().toPoint();
    // Every button press is reported, not only the left one.
    emit mouseDown(e->button(), e->modifiers(), pos.x(), pos.y());
}

void TitPanel::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // A click needs a left press and a left release inside the panel; releasing outside cancels
    // it.
    const bool clic = e->button() == Qt::LeftButton && pulsado_ && rect().contains(pos);
    if (e->button() == Qt::LeftButton) pulsado_ = false;
    emit mouseUp(e->button(), e->modifiers(), pos.x(), pos.y());
    if (clic) emit clicked();
}

void TitPanel::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The release that follows a double click is not another click.
    pulsado_ = false;
    const QPoint pos = e->position().toPoint();
    // A double click is reported as another mouseDown as well as doubleClicked.
    emit mouseDown(e->button(), e->modifiers(), pos.x(), pos.y());
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

void TitPanel::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    emit mouseMove(e->modifiers(), pos.x(), pos.y());
}
