/*
 * Draws a one-line caption, optionally with an offset shadow, on a filled or untouched background,
 * and turns the letter after '&' into a shortcut that moves focus to another widget. Each setter
 * stores its value and schedules a repaint. setCaption, setAutoSize and font changes also go
 * through ajustar, which resizes the label to medirTexto while AutoSize is on. banderasTexto
 * builds the text flags for painting, and medirTexto uses the same flags minus the alignment, so
 * measured and drawn text agree. actualizarAtajo regrabs the shortcut whenever the caption, the
 * accelerator switch or the focus target changes, and event() turns its firing into a focus move.
 */
#include "controls/TitLabel.h"

#include "controls/Accesibilidad.h"

#include <QApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

// Text and shadow start black and the background starts as the application's Base colour.
// ParentColor starts on, so Color() follows the parent's background until setColor is called.
TitLabel::TitLabel(QWidget* parent)
    : QWidget(parent), fontColor_(colorDesdeEntero(kColorNegro)), color_(QApplication::palette().color(QPalette::Base)),
      shadowFontColor_(colorDesdeEntero(kColorNegro))
{
    // This starting size only lasts while AutoSize is off; ajustar replaces it as soon as AutoSize
    // is turned on.
    resize(65, 17);
    instalarAccesibilidad();
}

// Runs the parent-only constructor first, so the caption is set on a fully initialised label and
// gets the usual shortcut and size update.
TitLabel::TitLabel(const QString& caption, QWidget* parent) : TitLabel(parent) { setCaption(caption); }

void TitLabel::setAlignment(Qt::Alignment a)
{
    // Vertical bits are dropped because the vertical place comes only from Layout, and
    // banderasTexto always adds AlignTop.
    alignment_ = a & Qt::AlignHorizontal_Mask;
    update();
}

void TitLabel::setAutoSize(bool si)
{
    autoSize_ = si;
    // Turning AutoSize on fits the label at once; turning it off keeps the current size.
    ajustar();
}

void TitLabel::setFocusControl(QWidget* w)
{
    focusControl_ = w;
    // With no target, actualizarAtajo only releases the old shortcut, so the accelerator does
    // nothing.
    actualizarAtajo();
}

void TitLabel::setShowAccelChar(bool si)
{
    showAccelChar_ = si;
    // The switch changes what '&' means, so the shortcut is rebuilt and the text is repainted.
    actualizarAtajo();
    update();
}

void TitLabel::setTransparent(bool si)
{
    transparent_ = si;
    update();
}

void TitLabel::setLayout(TTextLayout l)
{
    layout_ = l;
    update();
}

void TitLabel::setCaption(const QString& texto)
{
    // Setting the same text returns here, so nothing is announced, regrabbed or resized.
    if (texto == caption_) return;
    const QString antes = caption_;
    caption_ = texto;
    // The clock and the last event change under the reader's eyes: say so.
    if (accessibleName().isEmpty())
        anunciarCambioTexto(this, textoAccesible(antes, showAccelChar_), textoAccesible(texto, showAccelChar_));
    // The shortcut is regrabbed first because the accelerator letter may have changed;
    // updateGeometry then tells layouts that sizeHint moved.
    actualizarAtajo();
    ajustar();
    updateGeometry();
    update();
}

void TitLabel::setFontColor(TColor c)
{
    fontColor_ = c;
    update();
}

QColor TitLabel::Color() const
{
    // The parent's palette is read on every call, so a change in the parent's colour shows on the
    // next paint without the label storing it.
    if (parentColor_ && parentWidget()) return parentWidget()->palette().color(parentWidget()->backgroundRole());
    return color_;
}

void TitLabel::setColor(TColor c)
{
    color_ = c;
    // An explicit colour overrides the parent's.
    parentColor_ = false;
    update();
}

void TitLabel::setParentColor(bool si)
{
    parentColor_ = si;
    update();
}

void TitLabel::setShadowDeep(int n)
{
    shadowDeep_ = n;
    update();
}

void TitLabel::setShadowFontColor(TColor c)
{
    shadowFontColor_ = c;
    update();
}

int TitLabel::banderasTexto() const
{
    // For example, a right-aligned label with ShowAccelChar on gives AlignRight | AlignTop |
    // TextSingleLine | TextExpandTabs | TextShowMnemonic.
    return int(alignment_) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs |
           (showAccelChar_ ? Qt::TextShowMnemonic : 0);
}

// Size of the caption in the label's font. An empty caption (or a lone '&'
// shown as an accelerator) measures as one blank, so an empty label keeps a height.
QSize TitLabel::medirTexto() const
{
    QString texto = caption_;
    if (texto.isEmpty() || (showAccelChar_ && texto == QLatin1String("&"))) texto = QStringLiteral(" ");
    // Alignment stays out of the measure: centring can round the width up by one.
    return fontMetrics().size(banderasTexto() & ~int(Qt::AlignHorizontal_Mask), texto);
}

// The hint is the bare text size with no margins, so a layout gives the label exactly its text.
QSize TitLabel::sizeHint() const { return medirTexto(); }

void TitLabel::ajustar()
{
    if (!autoSize_) return;
    const QSize medida = medirTexto();
    const QRect actual = geometry();
    // A right-aligned label grows to the left; the others to the right.
    const int x = (alignment_ & Qt::AlignRight) ? actual.x() + actual.width() - medida.width() : actual.x();
    setGeometry(x, actual.y(), medida.width(), medida.height());
}

void TitLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // When transparent, the fill is skipped and whatever lies behind the widget shows through.
    if (!transparent_) p.fillRect(rect(), Color());

    QRect zona = rect();
    if (layout_ != tlTop) {
        const int alto = medirTexto().height();
        // For example, in a 30-pixel-tall label with 17-pixel text, tlBottom moves the text down
        // 13 and tlCenter moves it down 6 (integer division).
        const int bajar = layout_ == tlBottom ? zona.height() - alto : (zona.height() - alto) / 2;
        zona = QRect(zona.left(), zona.top() + bajar, zona.width(), alto);
    }

    const int banderas = banderasTexto();
    p.setFont(font());
    if (isEnabled()) {
        if (shadowDeep_ != 0) {
            p.setPen(shadowFontColor_);
            // The shadow is drawn first so the main text covers it; a negative depth shifts it up
            // and left.
            p.drawText(zona.translated(shadowDeep_, shadowDeep_), banderas, caption_);
        }
        p.setPen(fontColor_);
        p.drawText(zona, banderas, caption_);
    } else {
        // The usual engraved look of a disabled label, never with the shadow.
        p.setPen(palette().color(QPalette::Active, QPalette::Light));
        p.drawText(zona.translated(1, 1), banderas, caption_);
        p.setPen(palette().color(QPalette::Active, QPalette::Dark));
        p.drawText(zona, banderas, caption_);
    }
}

void TitLabel::changeEvent(QEvent* e)
{
    // A font change alters the measured size, so size and geometry are refreshed; enable and
    // palette changes only affect colours.
    if (e->type() == QEvent::FontChange) {
        ajustar();
        updateGeometry();
        update();
    } else if (e->type() == QEvent::EnabledChange || e->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(e);
}

void TitLabel::actualizarAtajo()
{
    if (idAtajo_ != 0) {
        // The old grab is released before any new one, so the label holds at most one shortcut id.
        releaseShortcut(idAtajo_);
        idAtajo_ = 0;
    }
    if (!showAccelChar_ || !focusControl_) return;
    // mnemonic gives Alt plus the letter after '&', or an empty sequence when there is none; in
    // that case idAtajo_ stays 0.
    const QKeySequence atajo = QKeySequence::mnemonic(caption_);
    if (!atajo.isEmpty()) idAtajo_ = grabShortcut(atajo);
}

bool TitLabel::event(QEvent* e)
{
    // Only this label's own shortcut is handled, and it is consumed even when the focus move is
    // refused.
    if (e->type() == QEvent::Shortcut && idAtajo_ != 0 && static_cast<QShortcutEvent*>(e)->shortcutId() == idAtajo_) {
        QWidget* destino = focusControl_;
        // focusControl_ is a QPointer, so a destroyed target reads as null. The target must also
        // be enabled, visible and able to take focus.
        if (destino && isEnabled() && showAccelChar_ && destino->isEnabled() && destino->isVisible() &&
            destino->focusPolicy() != Qt::NoFocus)
            destino->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QWidget::event(e);
}

void TitLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) pulsado_ = true;
    e->accept(); // keep the mouse so the release comes back here
}

void TitLabel::mouseReleaseEvent(QMouseEvent* e)
{
    // A click needs a left press and a left release inside the label; releasing outside cancels
    // it.
    const bool clic = e->button() == Qt::LeftButton && pulsado_ && rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton) pulsado_ = false;
    if (clic) emit clicked();
}

void TitLabel::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The release after a double click is not another click.
    pulsado_ = false;
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

void TitLabel::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    emit mouseEnter();
}

void TitLabel::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    emit mouseLeave();
}
