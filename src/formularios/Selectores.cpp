/*
 * Builds the widgets and rows that the small dialogs share. Each widget is created with the given
 * parent, so Qt's parent-child ownership deletes it along with that parent. The returned layouts
 * have no parent until the caller adds them to one. filaRangoDias is built from selectorDia, and
 * filaAceptarCancelar from botonesAceptarCancelar, so each look is set in one place.
 */
#include "formularios/Selectores.h"

#include "shared/FechaHora.h"
#include "shared/Reloj.h"

#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QDateEdit* selectorDia(QWidget* padre, const QString& nombre, const QDate& dia)
{
    // A null or otherwise invalid dia falls back to today by the installed clock, converted from
    // the program's TDateTime to a QDate.
    auto* d = new QDateEdit(dia.isValid() ? dia : FechaHora::aFecha(relojActual().hoy()), padre);
    d->setObjectName(nombre);
    d->setLocale(FechaHora::localeNombres());
    d->setDisplayFormat(QStringLiteral("ddd, dd-MMM-yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(150);
    return d;
}

QPushButton* botonComando(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Inside a QDialog a QPushButton is auto-default, so it would take Enter while it has focus;
    // turning that off leaves Enter to the dialog's default button.
    b->setAutoDefault(false);
    return b;
}

BotonesAceptarCancelar botonesAceptarCancelar(QDialog* dialogo, const std::function<void()>& aceptar,
                                              const std::function<void()>& cancelar)
{
    auto* btnAceptar = new QPushButton(QStringLiteral("Aceptar"), dialogo);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    // Enter anywhere in the dialog presses Aceptar.
    btnAceptar->setDefault(true);
    auto* btnCancelar = new QPushButton(QStringLiteral("Cancelar"), dialogo);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {btnAceptar, btnCancelar}) b->setMinimumSize(88, 26);
    // With the dialog as the connection's context, the handler stops firing once the dialog is
    // destroyed.
    QObject::connect(btnAceptar, &QPushButton::clicked, dialogo, aceptar);
    // With no cancelar given, the button falls back to QDialog::reject, which closes the dialog
    // with Rejected, instead of calling an empty std::function.
    if (cancelar) QObject::connect(btnCancelar, &QPushButton::clicked, dialogo, cancelar);
    else QObject::connect(btnCancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    auto* fila = new QHBoxLayout;
    // The leading stretch pushes both buttons to the right edge.
    fila->addStretch();
    fila->addWidget(btnAceptar);
    fila->addWidget(btnCancelar);
    return {fila, btnAceptar, btnCancelar};
}

QHBoxLayout* filaAceptarCancelar(QDialog* dialogo, const std::function<void()>& aceptar)
{
    // The buttons are children of the dialog, so they stay reachable by their object names.
    return botonesAceptarCancelar(dialogo, aceptar).fila;
}

FilaFechas filaRangoDias(QWidget* padre, const QDate& desde, const QDate& hasta)
{
    FilaFechas r;
    r.desde = selectorDia(padre, QStringLiteral("dtpDesde"), desde);
    r.hasta = selectorDia(padre, QStringLiteral("dtpHasta"), hasta);
    r.fila = new QHBoxLayout;
    for (auto [texto, selector] : {std::pair{QStringLiteral("Desde:"), r.desde}, {QStringLiteral("Hasta:"), r.hasta}}) {
        auto* l = new QLabel(texto, padre);
        l->setBuddy(selector);
        r.fila->addWidget(l);
        r.fila->addWidget(selector);
    }
    // The trailing stretch keeps labels and pickers packed on the left.
    r.fila->addStretch(1);
    return r;
}
