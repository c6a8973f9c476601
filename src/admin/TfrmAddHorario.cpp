/*
 * The form and its checks all come from FichaHorario in add mode.
 */
#include "admin/TfrmAddHorario.h"

TfrmAddHorario::TfrmAddHorario(QWidget* padre)
    : FichaHorario(padre, QStringLiteral(" Agregar nuevo horario"), Modo::Agregar,
                   QStringLiteral("¿Desea agregar el horario?"))
{
}
