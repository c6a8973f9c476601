/*
 * Edits the terminal's exception codes in a fixed-size modal dialog. The list widget starts from
 * ListaExcepciones(), and "+" and "-" change only the widget. done reads the widget back into the
 * terminal's list and saves it to tavix.sys, so every way of closing goes through that one
 * write-back.
 */
#include "supervision/TfrmExcepciones.h"

#include "controls/Mensajes.h"
#include "formularios/DialogoTavix.h"
#include "formularios/ITerminal.h"
#include "formularios/Selectores.h"
#include "shared/Bitacora.h"
#include "shared/Compartido.h"
#include "supervision/Preferencias.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmExcepciones::TfrmExcepciones(ITerminal& terminal, QWidget* padre) : QDialog(padre), terminal_(terminal)
{
    setWindowTitle(QStringLiteral("Excepciones"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(DialogoTavix::letra());

    lbExcepciones = new QListWidget(this);
    lbExcepciones->setObjectName(QStringLiteral("lbExcepciones"));
    lbExcepciones->setAccessibleName(QStringLiteral("Excepciones"));
    // The widget is filled once, at construction.
    lbExcepciones->addItems(terminal_.ListaExcepciones());
    lbExcepciones->setFixedSize(200, 240);

    btnAgregar = botonComando(this, QStringLiteral("btnAgregar"), QStringLiteral("+"));
    btnEliminar = botonComando(this, QStringLiteral("btnEliminar"), QStringLiteral("-"));
    btnCerrar = botonComando(this, QStringLiteral("btnCerrar"), QStringLiteral("Cerrar"));
    btnAgregar->setToolTip(QStringLiteral("Agregar un código"));
    btnEliminar->setToolTip(QStringLiteral("Quitar el código elegido"));
    connect(btnAgregar, &QPushButton::clicked, this, &TfrmExcepciones::btnAgregarClick);
    connect(btnEliminar, &QPushButton::clicked, this, &TfrmExcepciones::btnEliminarClick);
    // Cerrar accepts; the title bar's close button also reaches done.
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);

    auto* botones = new QVBoxLayout;
    botones->addWidget(btnAgregar);
    botones->addWidget(btnEliminar);
    botones->addStretch();
    botones->addWidget(btnCerrar);
    auto* raiz = new QHBoxLayout(this);
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    raiz->addWidget(lbExcepciones);
    raiz->addLayout(botones);
}

void TfrmExcepciones::btnAgregarClick()
{
    const QString titulo = QStringLiteral("Ingrese el codigo del empleado");
    QString codigo;
    // A cancelled prompt changes nothing.
    if (!msg().pedirTexto(this, titulo, titulo, codigo)) return;
    QStringList lista;
    for (int i = 0; i < lbExcepciones->count(); ++i) lista << lbExcepciones->item(i)->text();
    // agregarExcepcion works on a copy of the widget's codes. A negative result means no row to
    // select. Otherwise it is the row to select, and equals count only when the code was appended:
    // with 3 codes, a new one gives 3.
    const int fila = agregarExcepcion(lista, codigo);
    if (fila < 0) return;
    if (fila == lbExcepciones->count()) lbExcepciones->addItem(lista.last());
    lbExcepciones->setCurrentRow(fila);
}

void TfrmExcepciones::btnEliminarClick()
{
    QListWidgetItem* item = lbExcepciones->currentItem();
    // A current item may exist without being selected; both are required before removing it.
    if (!item || !item->isSelected()) return;
    // Deleting a QListWidgetItem removes it from its list.
    delete item;
}

void TfrmExcepciones::done(int r)
{
    // cerrado_ makes the write-back happen on the first call only.
    if (!cerrado_) {
        cerrado_ = true;
        QStringList lista;
        for (int i = 0; i < lbExcepciones->count(); ++i) lista << lbExcepciones->item(i)->text();
        // The terminal's list is replaced before the file is written, so it holds the new codes
        // even if saving fails.
        terminal_.ListaExcepciones() = lista;
        const QString ruta = RutaPrograma + QStringLiteral("tavix.sys");
        const ArchivoAtomico::Resultado guardado = guardarExcepciones(ruta, lista);
        // On failure the detail goes to the program log and the reason to the user, and the dialog
        // still closes.
        if (!guardado) {
            Bitacora::programa().anotar(QStringLiteral("excepciones: ") + guardado.detalle);
            mostrarMensajeBox(
                this,
                QStringLiteral("No se pudo guardar la lista de excepciones en %1: %2.").arg(ruta, guardado.motivo),
                QString(), Mensajes::Icono::Error);
        }
    }
    QDialog::done(r);
}
