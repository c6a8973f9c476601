/*
 * Asks for the range of days to delete. filaRangoDias supplies two date pickers, both starting on
 * `hoy`, beside an Aceptar/Cancelar row. Aceptado is set only when the range is in order.
 */
#include "supervision/TfrmBorrarIntervalo.h"

#include "controls/Mensajes.h"
#include "formularios/Selectores.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

TfrmBorrarIntervalo::TfrmBorrarIntervalo(QWidget* padre, const QDate& hoy)
    : DialogoTavix(padre, QStringLiteral(" Borrar marcajes entre un intervalo de fechas"))
{
    const FilaFechas fechas = filaRangoDias(this, hoy, hoy);
    dtpDesde = fechas.desde;
    dtpHasta = fechas.hasta;
    raiz()->addSpacing(6);
    raiz()->addLayout(fechas.fila);
    raiz()->addSpacing(10);

    raiz()->addLayout(filaAceptarCancelar(this, [this] { btnAceptarClick(); }));
    // The banner's title is long: the dialog is at least as wide.
    const int ancho = QFontMetrics(banner()->font()).horizontalAdvance(banner()->Caption()) + 40;
    // A fixed spacer with zero height imposes the minimum width without adding any height.
    raiz()->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void TfrmBorrarIntervalo::btnAceptarClick()
{
    // Equal dates pass: 4-Mar to 4-Mar is one day. Only Hasta before Desde is refused, and focus
    // returns to Desde.
    if (dtpHasta->date() < dtpDesde->date()) {
        mostrarMensajeBox(this, QStringLiteral("La fecha de inicio no puede ser mayor a la fecha de finalización"));
        dtpDesde->setFocus();
        return;
    }
    Aceptado = true;
    accept();
}
