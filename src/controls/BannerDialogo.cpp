/*
 * Builds the title banner of a dialog: aplicarEstiloBanner sets the gradient look, and crearBanner
 * adds the one-line caption with a leading blank, pins the panel to the top, and makes room for it
 * in the dialog's layout.
 */
#include "controls/BannerDialogo.h"

#include "controls/Fuentes.h"
#include "shared/UnaLinea.h"

#include <QFont>
#include <QLayout>
#include <QWidget>

void aplicarEstiloBanner(TitPanel* panel)
{
    panel->setAlignement(Qt::AlignLeft);
    panel->setBorderColor(kColorNegro);
    panel->setBorderWidth3D(1);
    panel->setLightColor(kColorBlanco);
    panel->setShadowColor(kColorGris);
    panel->setFont(fuente(QStringLiteral("Arial"), 21, true));
    panel->setFontColor(kColorBlanco);
    panel->setColorDesde(13145600); // 0, 150, 200
    panel->setColorHasta(9843200);  // 0, 50, 150
    panel->setTipoRelleno(1);
}

TitPanel* crearBanner(QWidget* dialogo, const QString& titulo)
{
    auto* banner = new TitPanel(dialogo);
    // The object name is what makes AccesibleTitPanel report the panel as a heading and lets
    // findChild locate it.
    banner->setObjectName(QLatin1String(kNombreBanner));
    aplicarEstiloBanner(banner);
    // The title is reduced to one line before the leading blank is added.
    const QString una = unaLinea(titulo);
    banner->setCaption(una.startsWith(QLatin1Char(' ')) ? una : QLatin1Char(' ') + una);
    banner->resize(dialogo ? dialogo->width() : 0, kAltoBanner);
    banner->setAlign(TitPanel::alTop);

    if (dialogo) {
        if (QLayout* lay = dialogo->layout()) {
            QMargins margenes = lay->contentsMargins();
            // Example: a layout top margin of 9 becomes 49, so the content starts below the
            // 40-pixel banner.
            margenes.setTop(margenes.top() + kAltoBanner);
            lay->setContentsMargins(margenes);
        }
        banner->raise();
        // A child added to a dialog already on screen stays hidden until shown.
        if (dialogo->isVisible()) banner->show();
    }
    return banner;
}
