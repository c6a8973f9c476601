/*
 * Shows the schedule list with its week and an accept/cancel row. Accepting only sets Aceptado and
 * closes.
 */
#include "admin/TfrmAsignarHorario2.h"

#include "admin/VistaHorarios.h"
#include "formularios/Selectores.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAsignarHorario2::TfrmAsignarHorario2(QWidget* padre) : DialogoTavix(padre, QStringLiteral(" Asignar horario"))
{
    vista = new VistaHorarios(this);
    // Stretch factor 1 gives the view all the extra height.
    raiz()->addWidget(vista, 1);

    raiz()->addLayout(filaAceptarCancelar(this, [this] {
        Aceptado = true;
        accept();
    }));

    // The one pick dialog that may be resized.
    raiz()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setWindowFlags(windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(true);
    resize(sizeHint());
}
