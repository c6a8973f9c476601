/*
 * Builds the result window shared by the two totals reports and its two concrete forms. The
 * constructor lays out the document's headings as caption and value pairs, a read-only grid over a
 * ModeloReporte that owns the document, a two-column legend and the command buttons, with each
 * column's width from anchoColumna. Imprimir and Exportar both run inside comando() and take the
 * document back from the model, so they work on the same document the grid shows. calcularReporte
 * runs a report calculation through that same comando() path, turning a turn error into a DbError.
 */
#include "listados/ResultadosTotales.h"

#include "controls/Accesibilidad.h"
#include "controls/Mensajes.h"
#include "data/THora.h"
#include "data/Tdm.h"
#include "listados/Exportar.h"
#include "shared/Compartido.h"
#include "formularios/Selectores.h"
#include "shared/UnaLinea.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <algorithm>

namespace {

// Object name for a heading's value label: "Empleado:" gives lblEmp; any other heading loses its
// colons and gets the lbl prefix, so "Desde:" gives lblDesde.
QString nombreEtiqueta(const QString& encabezado)
{
    if (encabezado == QStringLiteral("Empleado:")) return QStringLiteral("lblEmp");
    QString n = encabezado;
    n.remove(QLatin1Char(':'));
    return QStringLiteral("lbl") + n;
}

// A column as wide as its width in the document, or wider when its heading
// or its widest cell would not fit (a year of hours reads "1872:30"). The
// widest cell is found with the grid's font and then measured by the grid's
// own delegate, so the padding is the one it draws with.
int anchoColumna(QTableView* grd, const ModeloReporte& modelo, int columna)
{
    const QFontMetrics fm(grd->font());
    // masAncha stays -1 when the model has no rows, which skips the delegate measure below.
    int masAncha = -1;
    int mayor = -1;
    // Equal texts are measured only once: the hash keeps each distinct text's advance.
    QHash<QString, int> medidos;
    for (int f = 0; f < modelo.rowCount(); ++f) {
        const QString t = modelo.data(modelo.index(f, columna)).toString();
        auto it = medidos.constFind(t);
        const int ancho = it != medidos.constEnd() ? *it : *medidos.insert(t, fm.horizontalAdvance(t));
        // Strict >, so among equally wide cells the first row is the one measured.
        if (ancho > mayor) {
            mayor = ancho;
            masAncha = f;
        }
    }
    // Floor of the width: the document's column width or the heading's size hint, whichever is
    // larger.
    int ancho = std::max(modelo.documento().columnas[columna].ancho, grd->horizontalHeader()->sectionSizeHint(columna));
    if (masAncha >= 0) {
        QStyleOptionViewItem opcion;
        opcion.initFrom(grd);
        opcion.font = grd->font();
        opcion.widget = grd;
        // One pixel for the grid line at the right of the cell.
        ancho = std::max(ancho, grd->itemDelegate()->sizeHint(opcion, modelo.index(masAncha, columna)).width() +
                                    (grd->showGrid() ? 1 : 0));
    }
    return ancho;
}

} // namespace

ResultadoTotales::ResultadoTotales(QWidget* padre, const QString& titulo, DocumentoReporte doc, ListadoTotales tipo,
                                   const QList<QPair<QString, QString>>& leyenda)
    : DialogoTavix(padre, titulo), tipo_(tipo)
{
    auto* cabecera = new QGridLayout;
    int fila = 0;
    // Each heading gives a plain caption in column 0 and a bold value in column 1; the pair is
    // kept in etiquetas_ so etiqueta() can find the value label by its caption.
    for (const EncabezadoReporte& e : doc.encabezados) {
        auto* valor = new QLabel(unaLinea(e.texto), this);
        valor->setObjectName(nombreEtiqueta(e.etiqueta));
        QFont negrita = valor->font();
        negrita.setBold(true);
        valor->setFont(negrita);
        cabecera->addWidget(new QLabel(e.etiqueta, this), fila, 0);
        cabecera->addWidget(valor, fila++, 1);
        etiquetas_.append({e.etiqueta, valor});
    }
    // Column 2 takes all spare width, keeping the pairs pressed to the left.
    cabecera->setColumnStretch(2, 1);
    raiz()->addLayout(cabecera);
    // Null when the document has no heading with exactly that caption.
    lblDesde = etiqueta(QStringLiteral("Desde:"));
    lblHasta = etiqueta(QStringLiteral("Hasta:"));

    modelo_ = new ModeloReporte(std::move(doc), this);
    grd = new QTableView(this);
    grd->setObjectName(QStringLiteral("grd"));
    grd->setAccessibleName(textoAccesible(titulo)); // the table is the report the banner names
    grd->setModel(modelo_);
    grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd->setSelectionMode(QAbstractItemView::SingleSelection);
    grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd->setWordWrap(false);
    grd->verticalHeader()->hide();
    grd->verticalHeader()->setDefaultSectionSize(grd->fontMetrics().height() + 6);
    int ancho = 0;
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        grd->setColumnWidth(c, anchoColumna(grd, *modelo_, c));
        ancho += grd->columnWidth(c);
    }
    // Minimum width is the sum of the columns plus the vertical scroll bar and 4 pixels, so every
    // column stays in view even with the scroll bar shown; minimum height is 300.
    grd->setMinimumSize(ancho + grd->verticalScrollBar()->sizeHint().width() + 4, 300);
    if (modelo_->rowCount() > 0) grd->selectRow(0);
    raiz()->addWidget(grd, 1);

    auto* caja = new QGroupBox(QStringLiteral("LEYENDA"), this);
    caja->setObjectName(QStringLiteral("pnlLeyenda"));
    auto* rejilla = new QGridLayout(caja);
    // The legend fills two columns of pairs, top to bottom first: 12 entries give 6 per column, 11
    // also give 6, so entry i sits at row i % 6 in grid columns 2*(i/6) and the next. With an
    // empty legend porColumna is 0, but the loop never runs, so nothing is divided by it.
    const int porColumna = (leyenda.size() + 1) / 2;
    for (int i = 0; i < leyenda.size(); ++i) {
        auto* clave = new QLabel(leyenda[i].first, caja);
        QFont negrita = clave->font();
        negrita.setBold(true);
        clave->setFont(negrita);
        rejilla->addWidget(clave, i % porColumna, (i / porColumna) * 2);
        rejilla->addWidget(new QLabel(leyenda[i].second, caja), i % porColumna, (i / porColumna) * 2 + 1);
    }
    raiz()->addWidget(caja);

    auto* botones = new QHBoxLayout;
    btnImprimir = botonComando(this, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    btnExportar = botonComando(this, QStringLiteral("btnExportar"), QStringLiteral("Exportar..."));
    btnCerrar = botonComando(this, QStringLiteral("btnCerrar"), QStringLiteral("Cerrar"));
    botones->addStretch(1);
    botones->addWidget(btnImprimir);
    botones->addWidget(btnExportar);
    botones->addWidget(btnCerrar);
    raiz()->addLayout(botones);
    connect(btnImprimir, &QPushButton::clicked, this, &ResultadoTotales::btnImprimirClick);
    connect(btnExportar, &QPushButton::clicked, this, &ResultadoTotales::btnExportarClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel* ResultadoTotales::etiqueta(const QString& encabezado) const
{
    // Linear search over the headings in their order; the first matching caption wins.
    for (const auto& e : etiquetas_)
        if (e.first == encabezado) return e.second;
    return nullptr;
}

void ResultadoTotales::btnImprimirClick()
{
    // The document comes from the model, and Preview chooses between preview and straight
    // printing; the bool result is dropped because the user has already been told when nothing
    // printed.
    comando([this] { imprimirTotales(this, *dm, documento(), tipo_, Preview); });
}

void ResultadoTotales::btnExportarClick()
{
    // Export gets the same document and report kind as printing.
    comando([this] { exportarTotales(this, *dm, documento(), tipo_); });
}

bool calcularReporte(DialogoTavix& dialogo, const std::function<void()>& calculo)
{
    // Returns what comando() returns. The turn error is rethrown as a DbError carrying its what()
    // text, so comando() handles it the way it handles a database error.
    return dialogo.comando([&] {
        try {
            calculo();
        } catch (const TurnoNoValido& e) {
            throw DbError(QString::fromUtf8(e.what()));
        }
    });
}

// Twelve legend entries, split six and six by the legend grid.
TfrmListarReporteEmpleados::TfrmListarReporteEmpleados(DocumentoReporte doc, QWidget* padre)
    : ResultadoTotales(padre, QStringLiteral(" Listado de totales de varios empleados de varios días..."),
                       std::move(doc), ListadoTotales::Empleados,
                       {{QStringLiteral("DAT"), QStringLiteral("=  DIAS A TRABAJAR")},
                        {QStringLiteral("DTD"), QStringLiteral("=  DIAS TRABAJADOS DENTRO")},
                        {QStringLiteral("DTF"), QStringLiteral("=  DIAS TRABAJADOS FUERA")},
                        {QStringLiteral("HRET"), QStringLiteral("=  TOTAL RETRASO")},
                        {QStringLiteral("HT"), QStringLiteral("=  HORAS TRABAJADAS")},
                        {QStringLiteral("HNT"), QStringLiteral("=  HORAS NO TRABAJADAS")},
                        {QStringLiteral("HED"), QStringLiteral("=  HORAS EXTRAS DIURNAS")},
                        {QStringLiteral("HEN"), QStringLiteral("=  HORAS EXTRAS NOCTURNAS")},
                        {QStringLiteral("FSP"), QStringLiteral("=  FALTAS SIN PERMISO")},
                        {QStringLiteral("FCP"), QStringLiteral("=  FALTAS CON PERMISO")},
                        {QStringLiteral("R"), QStringLiteral("=  RETRASOS")},
                        {QStringLiteral("E"), QStringLiteral("=  ENTRADAS EDITADAS MANUALMENTE")}})
{
}

// Eleven legend entries: the first legend column gets six, the second five.
TfrmReporteEmpleado::TfrmReporteEmpleado(DocumentoReporte doc, QWidget* padre)
    : ResultadoTotales(padre, QStringLiteral(" Totales diarios de un empleado de varios días"), std::move(doc),
                       ListadoTotales::Diario,
                       {{QStringLiteral("DTD"), QStringLiteral("=  DIA TRABAJADO DENTRO")},
                        {QStringLiteral("DTF"), QStringLiteral("=  DIA TRABAJADO FUERA")},
                        {QStringLiteral("FSP"), QStringLiteral("=  FALTA SIN PERMISO")},
                        {QStringLiteral("FCP"), QStringLiteral("=  FALTA CON PERMISO")},
                        {QStringLiteral("HT"), QStringLiteral("=  HORAS TRABAJADAS")},
                        {QStringLiteral("HNT"), QStringLiteral("=  HORAS NO TRABAJADAS")},
                        {QStringLiteral("HED"), QStringLiteral("=  HORAS EXTRAS DIURNAS")},
                        {QStringLiteral("HEN"), QStringLiteral("=  HORAS EXTRAS NOCTURNAS")},
                        {QStringLiteral("R"), QStringLiteral("=  RETRASO")},
                        {QStringLiteral("E"), QStringLiteral("=  ENTRADAS EDITADAS MANUALMENTE")},
                        {QStringLiteral("HRET"), QStringLiteral("=  TOTAL  RETRASO")}})
{
    // Looked up only after the base constructor has built the labels; null if the document has no
    // "Empleado:" heading.
    lblEmp = etiqueta(QStringLiteral("Empleado:"));
}
