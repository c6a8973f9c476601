#include "supervision/TfrmBorrarIntervalo.h"

#include "controls/Mensajes.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QDateEdit* nuevaFecha(QWidget* padre, const char* nombre, const QDate& hoy)
{
    auto* d = new QDateEdit(hoy, padre);
    d->setObjectName(QLatin1String(nombre));
    d->setDisplayFormat(QStringLiteral("ddd, dd-MMM-yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(150);
    return d;
}

} // namespace

TfrmBorrarIntervalo::TfrmBorrarIntervalo(QWidget* padre, const QDate& hoy)
    : DialogoTavix(padre, QStringLiteral(" Borrar marcajes entre un intervalo de fechas"))
{
    dtpDesde = nuevaFecha(this, "dtpDesde", hoy);
    dtpHasta = nuevaFecha(this, "dtpHasta", hoy);
    auto* fechas = new QHBoxLayout;
    fechas->addWidget(new QLabel(QStringLiteral("Desde:"), this));
    fechas->addWidget(dtpDesde);
    fechas->addSpacing(12);
    fechas->addWidget(new QLabel(QStringLiteral("Hasta:"), this));
    fechas->addWidget(dtpHasta);
    fechas->addStretch();
    raiz()->addSpacing(6);
    raiz()->addLayout(fechas);
    raiz()->addSpacing(10);

    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("btnAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {aceptar, cancelar}) b->setMinimumSize(88, 26);
    connect(aceptar, &QPushButton::clicked, this, &TfrmBorrarIntervalo::btnAceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(aceptar);
    fila->addWidget(cancelar);
    raiz()->addLayout(fila);
    // The banner's title is long: the dialog is at least as wide.
    const int ancho = QFontMetrics(banner()->font()).horizontalAdvance(banner()->Caption()) + 40;
    raiz()->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void TfrmBorrarIntervalo::btnAceptarClick()
{
    if (dtpHasta->date() < dtpDesde->date()) {
        MostrarMensajeBox(this, QStringLiteral("La fecha de inicio no puede ser mayor a la fecha de finalización"));
        dtpDesde->setFocus();
        return;
    }
    Aceptado = true;
    accept();
}
