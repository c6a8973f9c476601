#include "formularios/Selectores.h"

#include "shared/FechaHora.h"
#include "shared/Reloj.h"

#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QDateEdit* SelectorDia(QWidget* padre, const QString& nombre, const QDate& dia)
{
    auto* d = new QDateEdit(dia.isValid() ? dia : FechaHora::AFecha(RelojActual().hoy()), padre);
    d->setObjectName(nombre);
    d->setLocale(FechaHora::LocaleNombres());
    d->setDisplayFormat(QStringLiteral("ddd, dd-MMM-yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(150);
    return d;
}

QHBoxLayout* FilaAceptarCancelar(QDialog* dialogo, const std::function<void()>& aceptar)
{
    auto* btnAceptar = new QPushButton(QStringLiteral("Aceptar"), dialogo);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    auto* btnCancelar = new QPushButton(QStringLiteral("Cancelar"), dialogo);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {btnAceptar, btnCancelar}) b->setMinimumSize(88, 26);
    QObject::connect(btnAceptar, &QPushButton::clicked, dialogo, aceptar);
    QObject::connect(btnCancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(btnAceptar);
    fila->addWidget(btnCancelar);
    return fila;
}
