/*
 * Creates the date editor used by the calendar dialogs: it starts on today by the installed clock,
 * opens a calendar popup and is at least 160 pixels wide.
 */
#include "admin/SelectorDia.h"

#include "shared/FechaHora.h"
#include "shared/Reloj.h"

#include <QDateEdit>

QDateEdit* NuevoSelectorDia(QWidget* padre, const char* nombre)
{
    auto* d = new QDateEdit(FechaHora::AFecha(RelojActual().hoy()), padre);
    d->setObjectName(QLatin1String(nombre));
    d->setLocale(FechaHora::LocaleNombres());
    d->setDisplayFormat(QStringLiteral("ddd, dd-MMM-yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(160);
    return d;
}
