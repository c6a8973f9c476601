/*
 * Builds the dialog that lists one employee's marks for a day together with the camera's photos.
 * It has a bold line with the employee and the count, a strip of column heads, and a grid over
 * qry1 whose rows are kAltoFila pixels tall. A delegate paints every cell: the text at the top
 * and, in the entry and exit date columns, the image that fotos_ returns for the row's id_marca,
 * sized to rectanguloFoto. btnVerClick reopens qry1 for the chosen employee and day, empties the
 * photo cache and then reloads the grid, so repainting reads the files again.
 */
#include "listados/TfrmRepEmpMarcasDiaFoto.h"

#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "formularios/ITerminal.h"
#include "formularios/Modal.h"
#include "reports/DetalleDia.h"
#include "shared/Compartido.h"
#include "shared/UnaLinea.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Shared by the head strip and the grid, so each head lines up over its column; with
// rectanguloFoto's margins, 180 - 20 - 12 = 148 across and 130 - 17 - 2 = 111 down.
constexpr int kAnchoFecha = 180; // the photo inside is 148 x 111, the camera's 4:3
constexpr int kAnchoHora = 70;

// grdMarcasDrawColumnCell: the value at the top of the cell and, in the two
// date columns, the photo (or an empty frame) below it.
class DelegadoFotos : public QStyledItemDelegate {
public:
    // Parented to the dialog, so the delegate is deleted with it and the reference d_ never
    // outlives the dialog.
    DelegadoFotos(TfrmRepEmpMarcasDiaFoto& dialogo) : QStyledItemDelegate(&dialogo), d_(dialogo) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& i) const override
    {
        // Selection decides both the fill and the text colour, so a selected row is highlighted
        // behind its photo too.
        const bool elegida = opcion.state & QStyle::State_Selected;
        p->save();
        p->fillRect(opcion.rect, opcion.palette.brush(elegida ? QPalette::Highlight : QPalette::Base));
        p->setPen(opcion.palette.color(elegida ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(opcion.font);
        // The text is inset 4 pixels at each side and 1 at the top, and it stays in the 17 pixels
        // above the photo area.
        p->drawText(opcion.rect.adjusted(4, 1, -4, 0), Qt::AlignLeft | Qt::AlignTop, i.data().toString());
        const int columna = i.column();
        if (columna == TfrmRepEmpMarcasDiaFoto::ColEnt || columna == TfrmRepEmpMarcasDiaFoto::ColSal) {
            const QRect r = TfrmRepEmpMarcasDiaFoto::rectanguloFoto(opcion.rect);
            // Uses the grid row as the query row, so this depends on GrillaQuery showing qry1's
            // rows in their own order.
            const int id = d_.qry1.valor(i.row(), QStringLiteral("id_marca")).toInt();
            // The same mark id yields the entry photo when the flag is true and the exit photo
            // when it is false, asked at the size it is drawn.
            const QImage foto = d_.fotos().foto(id, columna == TfrmRepEmpMarcasDiaFoto::ColEnt, r.size());
            if (!foto.isNull()) {
                p->drawImage(r, foto);
            } else {
                // With no photo, a 1-pixel frame in the palette's Mid colour marks where it would
                // go; the rect is shrunk by 1 at the right and bottom so the outline stays inside
                // r.
                p->setPen(QPen(opcion.palette.color(QPalette::Mid), 1));
                p->setBrush(Qt::NoBrush);
                p->drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
        // Undoes the pen, brush and font changes so the next cell starts from the state saved at
        // the top.
        p->restore();
    }

private:
    TfrmRepEmpMarcasDiaFoto& d_;
};

// A bold fixed-width label for the head strip; its width is the column's, which keeps heads and
// cells aligned.
QLabel* cabeza(QWidget* padre, const QString& texto, int ancho)
{
    auto* l = new QLabel(texto, padre);
    l->setFixedWidth(ancho);
    l->setContentsMargins(4, 2, 4, 2);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TfrmRepEmpMarcasDiaFoto::TfrmRepEmpMarcasDiaFoto(QWidget* padre)
    : DialogoDiaEmpleado(padre, QStringLiteral(" Marcajes de un empleado de un determinado día")), qry1(dm->db),
      fotos_(rutaCapturas())
{
    setWindowTitle(QStringLiteral("Tavix"));
    // A stretch at the end of the inherited bar keeps whatever it holds at the left.
    barra()->addStretch(1);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlMarcas"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* caja = new QVBoxLayout(panel);
    caja->setContentsMargins(6, 6, 6, 6);
    auto* arriba = new QHBoxLayout;
    lblEmp = new QLabel(panel);
    lblEmp->setObjectName(QStringLiteral("lblEmp"));
    lblCantidad = new QLabel(panel);
    lblCantidad->setObjectName(QStringLiteral("lblCantidad"));
    for (QLabel* l : {lblEmp, lblCantidad}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    arriba->addWidget(lblEmp, 1);
    arriba->addWidget(lblCantidad);
    caja->addLayout(arriba);

    // The heads over the four columns (the grid itself has no title row).
    auto* tira = new QFrame(panel);
    tira->setObjectName(QStringLiteral("pnlCabezas"));
    tira->setFrameShape(QFrame::StyledPanel);
    tira->setBackgroundRole(QPalette::Button);
    tira->setAutoFillBackground(true);
    auto* cabezas = new QHBoxLayout(tira);
    cabezas->setContentsMargins(1, 0, 0, 0);
    cabezas->setSpacing(0);
    cabezas->addWidget(cabeza(tira, QStringLiteral("FECHA ENTRADA"), kAnchoFecha));
    cabezas->addWidget(cabeza(tira, QStringLiteral("HORA"), kAnchoHora));
    cabezas->addWidget(cabeza(tira, QStringLiteral("FECHA SALIDA"), kAnchoFecha));
    cabezas->addWidget(cabeza(tira, QStringLiteral("HORA"), kAnchoHora));
    cabezas->addStretch(1);
    caja->addWidget(tira);

    // The column order must match ColEnt..ColHsal, because the delegate picks the photo columns by
    // number.
    grdMarcas = new GrillaQuery(qry1,
                                {{QStringLiteral("ent"), QStringLiteral("FECHA ENTRADA"), kAnchoFecha},
                                 {QStringLiteral("hent"), QStringLiteral("HORA"), kAnchoHora},
                                 {QStringLiteral("sal"), QStringLiteral("FECHA SALIDA"), kAnchoFecha},
                                 {QStringLiteral("hsal"), QStringLiteral("HORA"), kAnchoHora}},
                                panel);
    grdMarcas->setObjectName(QStringLiteral("grdMarcas"));
    grdMarcas->setAccessibleName(QStringLiteral("Marcas"));
    // The head strip above replaces the hidden header; the last section stretches to fill the
    // grid's width.
    grdMarcas->horizontalHeader()->hide();
    grdMarcas->horizontalHeader()->setStretchLastSection(true);
    grdMarcas->verticalHeader()->setDefaultSectionSize(kAltoFila);
    grdMarcas->setItemDelegate(new DelegadoFotos(*this));
    grdMarcas->setShowGrid(true);
    // Room for three full rows: 3 * 130 + 2 * frameWidth, so 392 with a 1-pixel frame.
    grdMarcas->setMinimumSize(grdMarcas->anchoNatural(), 3 * kAltoFila + 2 * grdMarcas->frameWidth());
    caja->addWidget(grdMarcas);
    raiz()->addWidget(panel);
}

void TfrmRepEmpMarcasDiaFoto::abrir(QWidget* padre, const ITerminal& terminal)
{
    // Without active employees the dialog is not opened at all.
    if (terminal.EmpleadosActivos().isEmpty()) return;
    ::abrir<TfrmRepEmpMarcasDiaFoto>(padre);
}

// For a 180 x 130 cell at (0,0) this gives the rect at (20,17) of 148 x 111.
QRect TfrmRepEmpMarcasDiaFoto::rectanguloFoto(const QRect& celda) { return celda.adjusted(20, 17, -12, -2); }

void TfrmRepEmpMarcasDiaFoto::btnVerClick()
{
    EmpleadoDia e;
    // Nothing changes when no employee or day is chosen.
    if (!empleadoElegido(e)) return;
    lblEmp->setText(unaLinea(e.nombre));
    abrirMarcasDelDia(qry1, e.id_emp, e.dia);
    // Photos of another listing, or files that appeared since: read afresh.
    fotos_.vaciar();
    lblCantidad->setText(QString::number(qry1.cantidad()) + QStringLiteral(" Marcaje(s)"));
    grdMarcas->recargar();
}
