#include "admin/TfrmAddHorarioEsp.h"

#include "admin/VistaHorarios.h"
#include "controls/Mensajes.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

TfrmAddHorarioEsp::TfrmAddHorarioEsp(QWidget* padre, const QDate& hoy)
    : DialogoTavix(padre, QStringLiteral(" Asignar horario especial"))
{
    dtpDesde = nuevaFecha(this, "dtpDesde", hoy);
    dtpHasta = nuevaFecha(this, "dtpHasta", hoy);
    auto* fechas = new QHBoxLayout;
    fechas->addWidget(new QLabel(QStringLiteral("Fechas del horario especial.  Desde:"), this));
    fechas->addWidget(dtpDesde);
    fechas->addSpacing(10);
    fechas->addWidget(new QLabel(QStringLiteral("Hasta:"), this));
    fechas->addWidget(dtpHasta);
    fechas->addStretch();
    raiz()->addLayout(fechas);

    vista = new VistaHorarios(this);
    raiz()->addWidget(vista);

    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("btnAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {aceptar, cancelar}) b->setMinimumSize(88, 26);
    connect(aceptar, &QPushButton::clicked, this, &TfrmAddHorarioEsp::btnAceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(aceptar);
    fila->addWidget(cancelar);
    raiz()->addLayout(fila);
}

void TfrmAddHorarioEsp::btnAceptarClick()
{
    if (dtpHasta->date() < dtpDesde->date()) {
        MostrarMensajeBox(this, QStringLiteral("La fecha de Inicio no puede ser mayor o igual al Final"));
        dtpDesde->setFocus();
        return;
    }
    Aceptado = true;
    accept();
}
