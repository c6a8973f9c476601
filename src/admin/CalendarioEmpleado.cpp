/*
 * The per-employee calendar dialog. The heading goes in a bold label, and `pedirDia` asks for a
 * day and a reason through a TfrmAddPermiso dialog.
 */
#include "admin/CalendarioEmpleado.h"

#include "admin/TfrmAddPermiso.h"

#include <QLabel>

CalendarioEmpleado::CalendarioEmpleado(QWidget* padre, Query& q, TextosCalendario textos)
    : DialogoCalendario(padre, q, std::move(textos))
{
    QFont f = lblEmpleado->font();
    f.setBold(true);
    lblEmpleado->setFont(f);
}

void CalendarioEmpleado::ponerEncabezado(const QString& encabezado) { lblEmpleado->setText(encabezado); }

bool CalendarioEmpleado::pedirDia(TDateTime& fecha, QString& motivo)
{
    TfrmAddPermiso f(this);
    if (!textos().captionDialogo.isEmpty()) f.setWindowTitle(textos().captionDialogo);
    // It returns false when the dialog is not accepted or when `Aceptado` was left unset. In both
    // cases `fecha` and `motivo` are left untouched.
    if (ejecutarModal(f) != QDialog::Accepted || !f.Aceptado) return false;
    fecha = f.fecha();
    motivo = f.motivo();
    return true;
}
