#pragma once
// The printer seam: every printed report goes to paper through here. The
// program prints with QPrinter on the default CUPS queue, or shows Qt's print
// preview first; tests install an answerer of their own that renders the
// pages to PDF or records them. With no printer installed (or CUPS not
// running) the user gets a Spanish message and nothing else happens; a
// printer error is shown too. Every message goes through the message seam.
//
//   DisenoPaginas d = ...;
//   impresoraActual().imprimir(this, d, Preview); // false: not printed, the user was told
#include "reports/PaginasReporte.h"

class QWidget;

class Impresora {
public:
    virtual ~Impresora() = default;
    // With `vistaPrevia` the print preview (print from it); otherwise one copy
    // straight to the default printer. False when nothing was printed.
    virtual bool imprimir(QWidget* padre, const DisenoPaginas& diseno, bool vistaPrevia) = 0;
};

// The printer in use.
Impresora& impresoraActual();
// Installs another printer (tests) and returns the one it replaces.
Impresora* instalarImpresora(Impresora* i);

// The program's printer: QPrinter on the CUPS default queue.
class ImpresoraSistema : public Impresora {
public:
    bool imprimir(QWidget* padre, const DisenoPaginas& diseno, bool vistaPrevia) override;
};

// Texts of the messages.
inline const QString TextoSinImpresora = QStringLiteral(
    "No hay ninguna impresora instalada o el servicio de impresión no está en marcha.\nNo se puede imprimir.");
inline const QString TextoErrorImpresora = QStringLiteral("No se pudo imprimir en la impresora \"%1\".");
