#include "admin/TfrmAsignarHorario2.h"

#include "admin/VistaHorarios.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAsignarHorario2::TfrmAsignarHorario2(QWidget* padre) : DialogoTavix(padre, QStringLiteral(" Asignar horario"))
{
    vista = new VistaHorarios(this);
    raiz()->addWidget(vista, 1);

    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("btnAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {aceptar, cancelar}) b->setMinimumSize(88, 26);
    connect(aceptar, &QPushButton::clicked, this, [this] {
        Aceptado = true;
        accept();
    });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(aceptar);
    fila->addWidget(cancelar);
    raiz()->addLayout(fila);

    // The one pick dialog that may be resized.
    raiz()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setWindowFlags(windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(true);
    resize(sizeHint());
}
