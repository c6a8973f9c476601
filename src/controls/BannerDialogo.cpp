#include "controls/BannerDialogo.h"

#include "controls/Fuentes.h"
#include "shared/UnaLinea.h"

#include <QFont>
#include <QLayout>
#include <QWidget>

void AplicarEstiloBanner(TitPanel* panel)
{
    panel->setAlignement(Qt::AlignLeft);
    panel->setBorderColor(kColorNegro);
    panel->setBorderWidth3D(1);
    panel->setLightColor(kColorBlanco);
    panel->setShadowColor(kColorGris);
    panel->setFont(Fuente(QStringLiteral("Arial"), 21, true));
    panel->setFontColor(kColorBlanco);
    panel->setColorDesde(13145600); // 0, 150, 200
    panel->setColorHasta(9843200);  // 0, 50, 150
    panel->setTipoRelleno(1);
}

TitPanel* CrearBanner(QWidget* dialogo, const QString& titulo)
{
    auto* banner = new TitPanel(dialogo);
    banner->setObjectName(QLatin1String(kNombreBanner));
    AplicarEstiloBanner(banner);
    const QString una = UnaLinea(titulo);
    banner->setCaption(una.startsWith(QLatin1Char(' ')) ? una : QLatin1Char(' ') + una);
    banner->resize(dialogo ? dialogo->width() : 0, kAltoBanner);
    banner->setAlign(TitPanel::alTop);

    if (dialogo) {
        if (QLayout* lay = dialogo->layout()) {
            QMargins margenes = lay->contentsMargins();
            margenes.setTop(margenes.top() + kAltoBanner);
            lay->setContentsMargins(margenes);
        }
        banner->raise();
        if (dialogo->isVisible()) banner->show();
    }
    return banner;
}
