/*
 * A read-only line edit that shows one turn of a schedule. The constructor fixes its font and its
 * width. `mostrarTurno` sets the text and hands the greying to `grisar`, which greys the box
 * exactly when the text is empty. `mouseReleaseEvent` turns a left click inside the enabled box
 * into `pulsada`.
 */
#include "admin/CajaTurno.h"

#include "controls/Accesibilidad.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>

CajaTurno::CajaTurno(QWidget* padre) : QLineEdit(padre)
{
    cajaSoloLectura(this);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(12);
    f.setBold(true);
    setFont(f);
    // The box is as wide as the text "00:00-00:00" in this font, plus 14 pixels for the frame and
    // margins.
    setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("00:00-00:00")) + 14);
}

void CajaTurno::mostrarTurno(const QString& turno)
{
    setText(turno);
    grisar(turno.isEmpty());
}

void CajaTurno::grisar(bool gris)
{
    setEnabled(!gris);
    // Each call starts again from the application palette. That is what lets `grisar(false)` bring
    // back the normal colours after a greying.
    QPalette p = QApplication::palette(this);
    if (gris) {
        const QColor cara = p.color(QPalette::Active, QPalette::Button);
        for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(grupo, QPalette::Base, cara);
            p.setColor(grupo, QPalette::Text, cara);
        }
    }
    setPalette(p);
}

void CajaTurno::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    // The release must fall inside the box, so a press dragged off it emits nothing. A disabled
    // (greyed) box never emits.
    if (e->button() == Qt::LeftButton && isEnabled() && rect().contains(e->position().toPoint())) emit pulsada();
}
