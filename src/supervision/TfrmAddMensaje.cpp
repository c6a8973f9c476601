/*
 * Builds the dialog that adds one day's three rotating messages as a new row of `mensajes`. It
 * lays out a date picker and three text boxes and binds each to its column. validaciones supplies
 * the check that refuses a day already stored, and alGrabar writes the values into the record.
 * Both are overrides that DialogoEdicion calls.
 */
#include "supervision/TfrmAddMensaje.h"

#include "data/Query.h"
#include "data/Tdm.h"
#include "formularios/Selectores.h"
#include "shared/Reloj.h"
#include "supervision/Preferencias.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>

TfrmAddMensaje::TfrmAddMensaje(QWidget* padre)
    : DialogoEdicion(padre, QStringLiteral(" Agregar mensajes rotativos"), Modo::Agregar,
                     QStringLiteral("¿Desea agregar el mensaje?"))
{
    dtpFecha = selectorDia(this, QStringLiteral("dtpFecha"));
    // Each message box gets its object name and a minimum width of 380 pixels, so all three line
    // up at the same size in the form.
    auto caja = [this](const char* nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nombre));
        e->setMinimumWidth(380);
        return e;
    };
    txtMsg1 = caja("txtMsg1");
    txtMsg2 = caja("txtMsg2");
    txtMsg3 = caja("txtMsg3");
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Fecha"), dtpFecha);
    f->addRow(QStringLiteral("Mensaje 1"), txtMsg1);
    f->addRow(QStringLiteral("Mensaje 2"), txtMsg2);
    f->addRow(QStringLiteral("Mensaje 3"), txtMsg3);
    contenido()->addLayout(f);
    // The table has no key of its own: the day is the row's identity. The
    // messages are free text shown on the terminal as typed, blanks included.
    const auto libre = Blancos::Conservar;
    // The trailing "fecha" names the column that identifies the row, matching the date binding
    // above.
    enlazar(Enlaces(QStringLiteral("mensajes"), {{dtpFecha, QStringLiteral("fecha"), TipoCampo::Fecha},
                                                 {txtMsg1, QStringLiteral("msg1"), TipoCampo::Texto, libre},
                                                 {txtMsg2, QStringLiteral("msg2"), TipoCampo::Texto, libre},
                                                 {txtMsg3, QStringLiteral("msg3"), TipoCampo::Texto, libre}}),
            QStringLiteral("fecha"));
}

QList<Validacion> TfrmAddMensaje::validaciones()
{
    // The check returns true when the day must be refused; the message is shown and focus goes to
    // dtpFecha.
    return {{[this] {
                 return dm->ExisteFecha(QStringLiteral("mensajes"), QStringLiteral("fecha"),
                                        FechaHora::desdeFecha(dtpFecha->date()));
             },
             QStringLiteral("El mensaje ya existe ingrese otro"), dtpFecha}};
}

void TfrmAddMensaje::alGrabar(Query& r)
{
    // The date goes through FechaHora::desdeFecha, the same conversion the existence check uses,
    // so the stored value is the one that was checked.
    r.asignar(QStringLiteral("fecha"), FechaHora::desdeFecha(dtpFecha->date()));
    // Each message passes through textoMensaje before it is assigned.
    r.asignar(QStringLiteral("msg1"), textoMensaje(txtMsg1->text()));
    r.asignar(QStringLiteral("msg2"), textoMensaje(txtMsg2->text()));
    r.asignar(QStringLiteral("msg3"), textoMensaje(txtMsg3->text()));
}
