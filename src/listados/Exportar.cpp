/*
 * Asks for a destination through msg().guardarArchivo and turns the answer into a path and format
 * with destinoElegido. It confirms any replacement, then writes either PDF pages through
 * imprimirPaginas or the report's CSV through ArchivoAtomico. The folder of a confirmed choice is
 * kept in a file-scope variable for the rest of the run. It is stored before the write is tried,
 * so the next chooser opens there even after a failed write. Failures reach the user through
 * fallo's message box.
 */
#include "listados/Exportar.h"

#include "controls/Mensajes.h"
#include "reports/PaginasReporte.h"
#include "shared/ArchivoAtomico.h"
#include "shared/Bitacora.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QStandardPaths>

namespace {

// The folder of the last export of this run; empty until the first one.
QString ultimaCarpeta;

void fallo(QWidget* padre, const QString& ruta, const QString& motivo = QString())
{
    // With a reason, it is appended after a colon; without one, the message names only the file.
    const QString texto = motivo.isEmpty()
                              ? QStringLiteral("No se pudo escribir el archivo \"%1\".").arg(ruta)
                              : QStringLiteral("No se pudo escribir el archivo \"%1\": %2.").arg(ruta, motivo);
    mostrarMensajeBox(padre, texto, QStringLiteral("Exportar"), Mensajes::Icono::Error);
}

QString carpetaDocumentos()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location can be empty or missing on some systems; the home folder is used
    // then.
    return !docs.isEmpty() && QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

} // namespace

QString carpetaExportar() { return ultimaCarpeta.isEmpty() ? carpetaDocumentos() : ultimaCarpeta; }

void olvidarCarpetaExportar() { ultimaCarpeta.clear(); }

std::optional<DestinoExportar> destinoElegido(QString ruta, const QString& filtro)
{
    // An empty path is a cancelled chooser.
    if (ruta.isEmpty()) return std::nullopt;
    const QString sufijo = QFileInfo(ruta).suffix().toLower();
    bool pdf;
    // A typed suffix wins, compared in lower case. "x.PDF" under the CSV filter is PDF and keeps
    // its name. "informe" under the CSV filter becomes "informe.csv", and "x.txt" under the PDF
    // filter becomes "x.txt.pdf".
    if (sufijo == QStringLiteral("pdf") || sufijo == QStringLiteral("csv")) pdf = sufijo == QStringLiteral("pdf");
    else pdf = filtro != FiltroCsv;
    if (sufijo != (pdf ? QStringLiteral("pdf") : QStringLiteral("csv")))
        ruta += pdf ? QStringLiteral(".pdf") : QStringLiteral(".csv");
    return DestinoExportar{ruta, pdf};
}

bool exportarTotales(QWidget* padre, Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo)
{
    // An empty report file name falls back to "reporte".
    const QString nombre = doc.nombreArchivo.isEmpty() ? QStringLiteral("reporte") : doc.nombreArchivo;
    QString propuesta = QDir(carpetaExportar()).filePath(nombre + QStringLiteral(".pdf"));
    QString filtro = FiltroPdf;
    std::optional<DestinoExportar> destino;
    // Back to the chooser when the user would rather not replace a file.
    for (;;) {
        destino = destinoElegido(msg().guardarArchivo(padre, QStringLiteral("Exportar"),
                                                      FiltroPdf + QStringLiteral(";;") + FiltroCsv, filtro, propuesta),
                                 filtro);
        if (!destino) return false;
        // Short-circuits: there is no question when the file does not exist yet.
        if (!QFileInfo::exists(destino->ruta) ||
            preguntarSiNo(padre,
                          QStringLiteral("El archivo \"%1\" ya existe. ¿Desea reemplazarlo?")
                              .arg(QFileInfo(destino->ruta).fileName()),
                          QStringLiteral("Exportar")))
            break;
        // The next chooser offers the refused path, so the user only edits the name.
        propuesta = destino->ruta;
    }
    const QString& ruta = destino->ruta;
    ultimaCarpeta = QFileInfo(ruta).absolutePath();

    if (destino->pdf) {
        // The pages are laid out before QPdfWriter opens the file.
        const DisenoPaginas diseno = paginasTotales(datos, doc, tipo);
        QPdfWriter w(ruta);
        w.setTitle(doc.titulo);
        // Zero pages painted counts as a failure; the user sees the message without a reason.
        if (imprimirPaginas(w, diseno) == 0) {
            fallo(padre, ruta);
            return false;
        }
        return true;
    }
    // Replaced whole or not at all: a full disk never leaves half a file.
    const ArchivoAtomico::Resultado r = ArchivoAtomico::guardar(ruta, doc.comoCsv().toUtf8());
    if (!r) {
        // The detail goes to the program's log, and the short reason goes to the user.
        Bitacora::programa().anotar(QStringLiteral("exportar: ") + r.detalle);
        fallo(padre, ruta, r.motivo);
        return false;
    }
    return true;
}
