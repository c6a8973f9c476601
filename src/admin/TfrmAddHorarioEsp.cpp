/*
 * Collects a date range and a schedule but stores nothing. The pickers and VistaHorarios are
 * stacked in raiz() above an accept/cancel row. Its accept runs btnAceptarClick, which sets
 * Aceptado only when the range is not reversed.
 */
#include "admin/TfrmAddHorarioEsp.h"

#include "admin/VistaHorarios.h"
#include "controls/Mensajes.h"
#include "formularios/Selectores.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAddHorarioEsp::TfrmAddHorarioEsp(QWidget* padre, const QDate& hoy)
    : DialogoTavix(padre, QStringLiteral(" Asignar horario especial"))
{
    dtpDesde = selectorDia(this, QStringLiteral("dtpDesde"), hoy);
    dtpHasta = selectorDia(this, QStringLiteral("dtpHasta"), hoy);
    auto* fechas = new QHBoxLayout;
    auto* lblDesde = new QLabel(QStringLiteral("Fechas del horario especial.  Desde:"), this);
    auto* lblHasta = new QLabel(QStringLiteral("Hasta:"), this);
    // The labels name the pickers for screen readers.
    lblDesde->setBuddy(dtpDesde);
    lblHasta->setBuddy(dtpHasta);
    fechas->addWidget(lblDesde);
    fechas->addWidget(dtpDesde);
    fechas->addSpacing(10);
    fechas->addWidget(lblHasta);
    fechas->addWidget(dtpHasta);
    fechas->addStretch();
    raiz()->addLayout(fechas);

    vista = new VistaHorarios(this);
    raiz()->addWidget(vista);

    raiz()->addLayout(filaAceptarCancelar(this, [this] { btnAceptarClick(); }));
}

void TfrmAddHorarioEsp::btnAceptarClick()
{
    // Only Hasta strictly before Desde is refused. Desde 10 with Hasta 10 passes as a one-day
    // range. Desde 10 with Hasta 9 shows the message and puts focus back on Desde.
    if (dtpHasta->date() < dtpDesde->date()) {
        mostrarMensajeBox(this, QStringLiteral("La fecha de Inicio no puede ser mayor o igual al Final"));
        dtpDesde->setFocus();
        return;
    }
    // Aceptado is set before accept() so the opener can read it once the modal run returns.
    Aceptado = true;
    accept();
}
