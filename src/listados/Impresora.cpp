/*
 * Keeps a replaceable current printer in a function-local static pointer that starts at a static
 * ImpresoraSistema. instalarImpresora swaps it and returns the previous one, so a caller can
 * restore it. ImpresoraSistema prints to the system's default printer, directly or through Qt's
 * preview dialog, and reports a failure in a message box.
 */
#include "listados/Impresora.h"

#include "controls/Mensajes.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

Impresora*& instalada()
{
    static ImpresoraSistema sistema;
    static Impresora* actual = &sistema;
    return actual;
}

void avisar(QWidget* padre, const QString& texto)
{
    mostrarMensajeBox(padre, texto, QStringLiteral("Imprimir"), Mensajes::Icono::Error);
}

} // namespace

Impresora& impresoraActual() { return *instalada(); }

// The pointer is not owned: an installed printer must outlive its use, and reinstalling the
// returned pointer restores the previous one.
Impresora* instalarImpresora(Impresora* i)
{
    Impresora* anterior = instalada();
    instalada() = i;
    return anterior;
}

bool ImpresoraSistema::imprimir(QWidget* padre, const DisenoPaginas& diseno, bool vistaPrevia)
{
    // With no CUPS running there is no default printer, and painting on a
    // QPrinter would fail at once.
    const QPrinterInfo destino = QPrinterInfo::defaultPrinter();
    if (destino.isNull() || destino.printerName().isEmpty()) {
        avisar(padre, TextoSinImpresora);
        return false;
    }
    // HighResolution paints at the printer's own resolution rather than the screen's.
    QPrinter impresora(destino, QPrinter::HighResolution);
    impresora.setCopyCount(1);
    impresora.setDocName(QStringLiteral("Tavix"));
    bool fallo = false;
    if (vistaPrevia) {
        QPrintPreviewDialog vista(&impresora, padre);
        vista.setWindowTitle(QStringLiteral("Vista preliminar"));
        QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista, [&](QPrinter* p) {
            // Zero pages counts as a failure only when painting for the native printer, not when
            // the preview renders to another format.
            if (imprimirPaginas(*p, diseno) == 0 && p->outputFormat() == QPrinter::NativeFormat) fallo = true;
        });
        vista.exec();
    } else {
        fallo = imprimirPaginas(impresora, diseno) == 0;
    }
    // The printer can also end up in an error state after the pages were painted.
    if (fallo || impresora.printerState() == QPrinter::Error) {
        avisar(padre, TextoErrorImpresora.arg(destino.printerName()));
        return false;
    }
    return true;
}
