/*
 * Builds the modal form for a manual mark and turns its answer into one moment. The constructor
 * stacks the heading, the employee's name and the subclass's text lines, then a date picker and
 * hour and minute spin boxes under a single line of headings, then the accept and cancel row.
 * instante() adds hour and minute to the chosen date. btnAceptarClick asks the subclass's
 * comprobar() first and only then sets Aceptado and closes, so a subclass can keep the form open
 * on a bad moment; callers read Aceptado and instante() after the modal run.
 */
#include "supervision/FichaMarcaManual.h"

#include "formularios/DialogoTavix.h"
#include "formularios/Selectores.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kSeparacion = 8;

// Spin box from 0 to `maximo`, starting at 0; the fixed width, with the spacings below, is what
// keeps each field under its word in the heading line.
QSpinBox* nuevoNumero(QWidget* padre, const char* nombre, int maximo)
{
    auto* s = new QSpinBox(padre);
    s->setObjectName(QLatin1String(nombre));
    s->setRange(0, maximo);
    s->setValue(0);
    s->setFixedWidth(56);
    return s;
}

} // namespace

FichaMarcaManual::FichaMarcaManual(QWidget* padre, const QString& titulo, const QString& encabezado,
                                   const QString& nombre, const QStringList& textos, const QDate& hoy)
    : QDialog(padre)
{
    setWindowTitle(titulo);
    // Only a title bar and a close button: no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(DialogoTavix::letra());

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(14, 12, 14, 12);
    raiz->setSpacing(4);
    // The dialog takes the size of its contents and cannot be resized.
    raiz->setSizeConstraint(QLayout::SetFixedSize);

    // Copied from the dialog's font after setFont, so the bold and large variants keep
    // DialogoTavix's letter.
    QFont negrita = font();
    negrita.setBold(true);
    QFont grande = negrita;
    grande.setPixelSize(16);

    auto* lblEncabezado = new QLabel(encabezado, this);
    lblEncabezado->setObjectName(QStringLiteral("lblEncabezado"));
    lblEncabezado->setFont(negrita);
    raiz->addWidget(lblEncabezado);
    auto* lblNombre = new QLabel(nombre, this);
    lblNombre->setObjectName(QStringLiteral("lblNombre"));
    lblNombre->setFont(grande);
    lblNombre->setStyleSheet(QStringLiteral("color: #000080"));
    raiz->addWidget(lblNombre);
    raiz->addSpacing(6);
    for (int i = 0; i < textos.size(); ++i) {
        auto* l = new QLabel(textos[i], this);
        // Object names run lblTexto0, lblTexto1, … from zero, in the order of `textos`.
        l->setObjectName(QStringLiteral("lblTexto%1").arg(i));
        l->setFont(negrita);
        raiz->addWidget(l);
    }
    raiz->addSpacing(6);

    dtpFecha = new QDateEdit(hoy, this);
    dtpFecha->setObjectName(QStringLiteral("dtpFecha"));
    dtpFecha->setDisplayFormat(QStringLiteral("ddd, dd-MMM-yyyy"));
    dtpFecha->setCalendarPopup(true);
    dtpFecha->setFixedWidth(170);
    seHora = nuevoNumero(this, "seHora", 23);
    seMin = nuevoNumero(this, "seMin", 59);
    // One line of headings stands over the three fields; each is named on its own.
    dtpFecha->setAccessibleName(QStringLiteral("Fecha"));
    seHora->setAccessibleName(QStringLiteral("Hora"));
    seMin->setAccessibleName(QStringLiteral("Minutos"));

    // One line of headings over the three fields, as the form always had it;
    // the fields' widths put each under its word.
    auto* cabecera = new QLabel(QStringLiteral("FECHA                                    HORA       MIN"), this);
    cabecera->setObjectName(QStringLiteral("lblCabecera"));
    cabecera->setFont(negrita);
    raiz->addWidget(cabecera);
    auto* campos = new QHBoxLayout;
    // No automatic gap: only the explicit spacings (kSeparacion after the date, 4 after the hour)
    // separate the fields.
    campos->setSpacing(0);
    campos->addWidget(dtpFecha);
    campos->addSpacing(kSeparacion);
    campos->addWidget(seHora);
    campos->addSpacing(4);
    campos->addWidget(seMin);
    // The stretch keeps the three fields packed at the left edge.
    campos->addStretch();
    raiz->addLayout(campos);
    raiz->addSpacing(12);

    raiz->addLayout(filaAceptarCancelar(this, [this] { btnAceptarClick(); }));
}

TDateTime FichaMarcaManual::instante() const
{
    // Seconds are always 0: hour 7 and minute 5 give the chosen date plus 7:05:00.
    return FechaHora::desdeFecha(dtpFecha->date()) + FechaHora::desdeHora(seHora->value(), seMin->value());
}

void FichaMarcaManual::btnAceptarClick()
{
    // The base comprobar() always returns true, so without an override every click accepts.
    if (!comprobar()) return;
    // Set before accept() so that a caller reading Aceptado after the modal run sees it.
    Aceptado = true;
    accept();
}
