/*
 * Builds the add-holiday form, a name field and a day picker bound to the nombre and fecha columns
 * of feriados, with the saved row found again by nombre. Its checks are listed in this order: name
 * filled, name not taken, then the picked day not already used by a holiday.
 */
#include "admin/TfrmAddFeriado.h"

#include "data/Tdm.h"
#include "formularios/Selectores.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>

TfrmAddFeriado::TfrmAddFeriado(QWidget* padre)
    : DialogoEdicion(padre, QStringLiteral(" Agregar feriado"), Modo::Agregar,
                     QStringLiteral("¿Desea agregar el feriado?"))
{
    CierreComoCancelar = true;
    txtNombre = new QLineEdit(this);
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    txtNombre->setMinimumWidth(260);
    dtpFecha = selectorDia(this, QStringLiteral("dtpFecha"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nombre"), txtNombre);
    campos->addRow(QStringLiteral("Fecha"), dtpFecha);
    contenido()->addLayout(campos);

    // The table has no key of its own; a new row is found by its name,
    // which is unique.
    enlazar(Enlaces(QStringLiteral("feriados"),
                    {{txtNombre, QStringLiteral("nombre")}, {dtpFecha, QStringLiteral("fecha"), TipoCampo::Fecha}}),
            QStringLiteral("nombre"));
}

QList<Validacion> TfrmAddFeriado::validaciones()
{
    return {
        requerido(QStringLiteral("nombre"), QStringLiteral("Ingrese el nombre de feriado")),
        unico(QStringLiteral("nombre"), QStringLiteral("El nombre del feriado ya existe ingrese otro")),
        {[this] {
             // The lambda reads dtpFecha when the check is run, not when the list is built, and
             // turns the date into the stored form with FechaHora::desdeFecha; dtpFecha is paired
             // with the message.
             return dm->ExisteFecha(QStringLiteral("feriados"), QStringLiteral("fecha"),
                                    FechaHora::desdeFecha(dtpFecha->date()));
         },
         QStringLiteral("El feriado ya existe ingrese otro"), dtpFecha},
    };
}
