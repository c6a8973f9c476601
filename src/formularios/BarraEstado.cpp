/*
 * Builds a status bar with the given count of sunken plain-text labels, kept in order in paneles_.
 * texto and setTexto go through panel(i), so an index out of range reads as empty text and writes
 * nothing.
 */
#include "formularios/BarraEstado.h"

BarraEstado::BarraEstado(int paneles, QWidget* padre) : QStatusBar(padre)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < paneles; ++i) {
        auto* p = new QLabel(this);
        p->setObjectName(QStringLiteral("pnlEstado%1").arg(i + 1));
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setMinimumWidth(150);
        p->setTextFormat(Qt::PlainText);
        // The last panel takes what is left, as the old status bars did.
        addPermanentWidget(p, i == paneles - 1 ? 1 : 0);
        paneles_ << p;
    }
}

QString BarraEstado::texto(int i) const
{
    QLabel* p = panel(i);
    return p ? p->text() : QString();
}

void BarraEstado::setTexto(int i, const QString& texto)
{
    if (QLabel* p = panel(i)) p->setText(texto);
}
