/*
 * Dialog for adding a mark with an entry and an exit, each a date picker and a time picker,
 * starting on the given date at 08:00 and 17:00. entrada() and salida() join date and time with
 * seconds 0. btnAceptarClick accepts only when the entry lies strictly before the exit; otherwise
 * it shows a message and focuses the entry date.
 */
#include "supervision/TfrmAddMarca.h"

#include "controls/Mensajes.h"
#include "formularios/Selectores.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// 24-hour hours and minutes only; seconds never show and instante() ignores them.
QTimeEdit* nuevaHora(QWidget* padre, const char* nombre, const QTime& hora)
{
    auto* t = new QTimeEdit(hora, padre);
    t->setObjectName(QLatin1String(nombre));
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    t->setMinimumWidth(70);
    return t;
}

// Example: the picked date with 08:30 gives that date plus 8:30:00.
TDateTime instante(const QDateEdit* d, const QTimeEdit* t)
{
    const QTime h = t->time();
    return FechaHora::desdeFecha(d->date()) + FechaHora::desdeHora(h.hour(), h.minute());
}

} // namespace

TfrmAddMarca::TfrmAddMarca(QWidget* padre, const QDate& fecha) : DialogoTavix(padre, QStringLiteral(" Agregar marcaje"))
{
    // A usual working day: the supervisor mostly corrects the minutes.
    dtpFechaEntrada = selectorDia(this, QStringLiteral("dtpFechaEntrada"), fecha);
    dtpHoraEntrada = nuevaHora(this, "dtpHoraEntrada", QTime(8, 0));
    dtpFechaSalida = selectorDia(this, QStringLiteral("dtpFechaSalida"), fecha);
    dtpHoraSalida = nuevaHora(this, "dtpHoraSalida", QTime(17, 0));
    // Two pickers share each row's label: a screen reader needs them apart.
    dtpFechaEntrada->setAccessibleName(QStringLiteral("Fecha de entrada"));
    dtpHoraEntrada->setAccessibleName(QStringLiteral("Hora de entrada"));
    dtpFechaSalida->setAccessibleName(QStringLiteral("Fecha de salida"));
    dtpHoraSalida->setAccessibleName(QStringLiteral("Hora de salida"));

    auto* rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(8);
    rejilla->addWidget(new QLabel(QStringLiteral("Entrada:"), this), 0, 0);
    rejilla->addWidget(dtpFechaEntrada, 0, 1);
    rejilla->addWidget(dtpHoraEntrada, 0, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Salida:"), this), 1, 0);
    rejilla->addWidget(dtpFechaSalida, 1, 1);
    rejilla->addWidget(dtpHoraSalida, 1, 2);
    // Keeps the "Entrada:" and "Salida:" column at least 60 pixels wide.
    rejilla->setColumnMinimumWidth(0, 60);
    raiz()->addSpacing(6);
    raiz()->addLayout(rejilla);
    raiz()->addSpacing(10);

    raiz()->addLayout(filaAceptarCancelar(this, [this] { btnAceptarClick(); }));
    setMinimumWidth(330);
}

TDateTime TfrmAddMarca::entrada() const { return instante(dtpFechaEntrada, dtpHoraEntrada); }

TDateTime TfrmAddMarca::salida() const { return instante(dtpFechaSalida, dtpHoraSalida); }

void TfrmAddMarca::btnAceptarClick()
{
    // Compared as full date and time, so an exit on the next day, 22:00 to 06:00, passes, while
    // equal moments are refused.
    if (FechaHora::aQDateTime(entrada()) >= FechaHora::aQDateTime(salida())) {
        mostrarMensajeBox(this, QStringLiteral("La Entrada no puede ser igual o mayor a la Salida"));
        // Focus goes back to the entry date, the first field to correct.
        dtpFechaEntrada->setFocus();
        return;
    }
    // Set before accept() so a caller reading Aceptado after the modal run sees it.
    Aceptado = true;
    accept();
}
