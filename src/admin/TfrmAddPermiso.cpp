/*
 * A form with two fields, day and reason, that binds no table and only validates. After it is
 * accepted, the opener takes the values through fecha() and motivo().
 */
#include "admin/TfrmAddPermiso.h"

#include "formularios/CampoTexto.h"
#include "formularios/Selectores.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>

TfrmAddPermiso::TfrmAddPermiso(QWidget* padre)
    : DialogoEdicion(padre, QStringLiteral(" Agregar permiso"), QString(), QString())
{
    CierreComoCancelar = true;
    dtpFecha = selectorDia(this, QStringLiteral("dtpFecha"));
    txtMotivo = new QLineEdit(this);
    txtMotivo->setObjectName(QStringLiteral("txtMotivo"));
    txtMotivo->setMinimumWidth(300);
    // Both tables keep 50 characters of reason.
    limitarAColumna(txtMotivo, QStringLiteral("permisos"), QStringLiteral("motivo"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Fecha:"), dtpFecha);
    campos->addRow(QStringLiteral("Motivo:"), txtMotivo);
    contenido()->addLayout(campos);
}

// Converts the picker's whole date-time, so the time part is whatever dtpFecha holds.
TDateTime TfrmAddPermiso::fecha() const { return FechaHora::desdeQDateTime(dtpFecha->dateTime()); }

QString TfrmAddPermiso::motivo() const { return txtMotivo->text(); }

QList<Validacion> TfrmAddPermiso::validaciones()
{
    // The qualified ::requerido checks txtMotivo itself, because this form names no bound column.
    return {::requerido(txtMotivo, QStringLiteral("Ingrese el motivo del permiso"))};
}
