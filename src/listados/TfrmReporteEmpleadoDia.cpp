/*
 * Builds the dialog for one employee's day: six captioned values (day, employee, four scheduled
 * turns), a grid of the day's marks from qry1, and a print button. btnVerClick fills the values
 * from turnosAsignados and the chosen EmpleadoDia, then reopens qry1 and reloads the grid. diseno
 * builds the printed pages from the labels' current texts and qry1, so printing reproduces
 * whatever was last shown. Each value label keeps its caption in the "rotulo" property, and
 * mostrar joins it with the text to form the accessible name.
 */
#include "listados/TfrmReporteEmpleadoDia.h"

#include "formularios/Selectores.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "formularios/ITerminal.h"
#include "formularios/Modal.h"
#include "listados/Impresora.h"
#include "reports/DetalleDia.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"
#include "shared/UnaLinea.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// A bold value label whose text can be selected with the mouse; it starts empty.
QLabel* valor(QWidget* padre, const QString& nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A value takes the focus when clicked (its text can be copied), so a screen
// reader says it with the caption beside it: "Horario asignado T2: ", even
// when the day has no such turn.
void mostrar(QLabel* valor, const QString& texto)
{
    valor->setText(texto);
    // Reads "rotulo", so that property must be set before the first call, or the name starts with
    // the bare space.
    valor->setAccessibleName(valor->property("rotulo").toString() + QLatin1Char(' ') + texto);
}

} // namespace

TfrmReporteEmpleadoDia::TfrmReporteEmpleadoDia(QWidget* padre)
    : DialogoDiaEmpleado(padre, QStringLiteral(" Marcajes de un empleado de un determinado día")), qry1(dm->db)
{
    btnImprimir = botonComando(this, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    barra()->addWidget(btnImprimir);
    barra()->addStretch(1);

    auto* datos = new QGridLayout;
    lblDia = valor(this, QStringLiteral("lblDia"));
    lblEmp = valor(this, QStringLiteral("lblEmp"));
    lblT1 = valor(this, QStringLiteral("lblT1"));
    lblT2 = valor(this, QStringLiteral("lblT2"));
    lblT3 = valor(this, QStringLiteral("lblT3"));
    lblT4 = valor(this, QStringLiteral("lblT4"));
    int fila = 0;
    // Each caption goes in column 0 and its value label in column 1, one grid row per pair, in
    // this order.
    for (auto [texto, l] : {std::pair{"Día:", lblDia},
                            {"Empleado:", lblEmp},
                            {"Horario asignado T1:", lblT1},
                            {"Horario asignado T2:", lblT2},
                            {"Horario asignado T3:", lblT3},
                            {"Horario asignado T4:", lblT4}}) {
        l->setProperty("rotulo", QString::fromUtf8(texto));
        // The empty start still gives each value its caption as accessible name.
        mostrar(l, QString());
        datos->addWidget(new QLabel(QString::fromUtf8(texto), this), fila, 0);
        datos->addWidget(l, fila++, 1);
    }
    // Only the value column takes extra width.
    datos->setColumnStretch(1, 1);
    raiz()->addLayout(datos);

    raiz()->addWidget(new QLabel(QStringLiteral("Marcajes..."), this));
    grdMarcas = new GrillaQuery(qry1,
                                {{QStringLiteral("ent"), QStringLiteral("Fecha entrada"), 175},
                                 {QStringLiteral("hent"), QStringLiteral("Hora"), 70, Qt::AlignHCenter},
                                 {QStringLiteral("sal"), QStringLiteral("Fecha salida"), 175},
                                 {QStringLiteral("hsal"), QStringLiteral("Hora"), 70, Qt::AlignHCenter},
                                 {QStringLiteral("editado"), QStringLiteral("Editado"), 75, Qt::AlignHCenter}},
                                this);
    grdMarcas->setObjectName(QStringLiteral("grdMarcas"));
    grdMarcas->setAccessibleName(QStringLiteral("Marcajes"));
    grdMarcas->setMinimumSize(grdMarcas->anchoNatural(), 170);
    raiz()->addWidget(grdMarcas);

    connect(btnImprimir, &QPushButton::clicked, this, [this] { comando([this] { btnImprimirClick(); }); });
}

void TfrmReporteEmpleadoDia::abrir(QWidget* padre, const ITerminal& terminal)
{
    if (terminal.EmpleadosActivos().isEmpty()) return;
    ::abrir<TfrmReporteEmpleadoDia>(padre);
}

void TfrmReporteEmpleadoDia::btnVerClick()
{
    EmpleadoDia e;
    if (!empleadoElegido(e)) return;
    // Fewer than four turns is fine: QStringList::value returns an empty string past the end, so
    // unused turn labels are cleared, not left from the last day.
    const QStringList turnos = turnosAsignados(dm->db, e.id_emp, e.id_horario, e.dia);
    mostrar(lblT1, turnos.value(0));
    mostrar(lblT2, turnos.value(1));
    mostrar(lblT3, turnos.value(2));
    mostrar(lblT4, turnos.value(3));
    mostrar(lblDia, FechaHora::formatear(QStringLiteral("ddd, dd-mmm-yyyy"), e.dia));
    mostrar(lblEmp, unaLinea(e.nombre));
    // The labels are set before the marks are reopened, and the grid reloads last so it shows the
    // new rows.
    abrirMarcasDelDia(qry1, e.id_emp, e.dia);
    grdMarcas->recargar();
}

DisenoPaginas TfrmReporteEmpleadoDia::diseno() const
{
    // The header texts come from the labels as shown, so before the first Ver they print empty;
    // the print time is read from relojActual.
    return disenoDetalleDia(dm->Empresa, textoFechaImpresion(FechaHora::aQDateTime(relojActual().ahora())),
                            lblDia->text(), lblEmp->text(),
                            {lblT1->text(), lblT2->text(), lblT3->text(), lblT4->text()}, qry1);
}

void TfrmReporteEmpleadoDia::btnImprimirClick() { impresoraActual().imprimir(this, diseno(), Preview); }
