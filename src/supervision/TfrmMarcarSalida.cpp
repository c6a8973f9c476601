/*
 * Builds the manual exit form on the shared manual-mark base with three text lines: a heading, the
 * open entry formatted by FechaHora::formatear, and the prompt for the exit. The entry is kept in
 * entrada_ so that comprobar() can refuse an exit that is not later than it.
 */
#include "supervision/TfrmMarcarSalida.h"

#include "controls/Mensajes.h"

#include <QDateEdit>
#include <QLabel>
#include <QtMath>

TfrmMarcarSalida::TfrmMarcarSalida(QWidget* padre, const QString& nombre, TDateTime entrada, const QDate& hoy)
    : FichaMarcaManual(padre, QStringLiteral("Marcar Salida"), QStringLiteral("EL EMPLEADO"), nombre,
                       {QStringLiteral("MARCO ENTRADA EL:"),
                        FechaHora::formatear(QStringLiteral("dd-mmm-yyyy hh:mm AM/PM"), entrada),
                        QStringLiteral("Ingresa la fecha y hora de SALIDA.")},
                       hoy),
      entrada_(entrada)
{
    setObjectName(QStringLiteral("frmMarcarSalida"));
    // The open entry stands out like the name.
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblTexto1"))) l->setStyleSheet(QStringLiteral("color: #000080"));
}

// Returns false and leaves the form open when the chosen exit is not strictly after the entry, so
// an exit equal to the entry to the millisecond is also refused. The date box gets the focus back
// for the next try.
bool TfrmMarcarSalida::comprobar()
{
    // Compared in milliseconds: the open entry may carry seconds, the chosen
    // exit never does.
    if (qRound64(instante() * FechaHora::kMsPorDia) <= qRound64(entrada_ * FechaHora::kMsPorDia)) {
        mostrarMensajeBox(this, QStringLiteral("La fecha y hora de SALIDA debe ser mayor a la ENTRADA"));
        dtpFecha->setFocus();
        return false;
    }
    return true;
}
