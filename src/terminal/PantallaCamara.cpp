/*
 * A mouse-transparent widget that paints black and then the latest frame, placed by rectImagen so
 * the frame fits with bars. With a parent, an event filter on that parent keeps it covering the
 * parent's whole area.
 */
#include "terminal/PantallaCamara.h"

#include <QEvent>
#include <QPainter>

PantallaCamara::PantallaCamara(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pantallaCamara"));
    // paintEvent fills every pixel black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks go through to whatever lies below (the terminal's panel).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    } else {
        resize(kAncho, kAlto);
    }
}

void PantallaCamara::mostrar(const QImage& frame)
{
    frame_ = frame;
    update();
}

void PantallaCamara::limpiar()
{
    frame_ = QImage();
    update();
}

QRect PantallaCamara::rectImagen(const QSize& imagen, const QRect& area)
{
    if (imagen.isEmpty() || area.isEmpty()) return {};
    const QSize s = imagen.scaled(area.size(), Qt::KeepAspectRatio);
    // A 640x480 frame in a 243x180 area scales to 240x180 and lands at x+1, y+0.
    return QRect(area.x() + (area.width() - s.width()) / 2, area.y() + (area.height() - s.height()) / 2, s.width(),
                 s.height());
}

void PantallaCamara::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (frame_.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rectImagen(frame_.size(), rect()), frame_);
}

bool PantallaCamara::eventFilter(QObject* objeto, QEvent* e)
{
    // Follows the parent's resizes; the event still goes on to the base filter.
    if (objeto == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(objeto, e);
}
