#include "listados/Exportar.h"

#include "controls/Mensajes.h"
#include "reports/PaginasReporte.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

void fallo(QWidget* padre, const QString& ruta)
{
    MostrarMensajeBox(padre, QStringLiteral("No se pudo escribir el archivo \"%1\".").arg(ruta),
                      QStringLiteral("Exportar"), Mensajes::Icono::Error);
}

} // namespace

bool ExportarTotales(QWidget* padre, Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo)
{
    QString filtro;
    QString ruta =
        Msg().guardarArchivo(padre, QStringLiteral("Exportar"), FiltroPdf + QStringLiteral(";;") + FiltroCsv, filtro);
    if (ruta.isEmpty()) return false;
    const QString sufijo = QFileInfo(ruta).suffix().toLower();
    bool pdf;
    if (filtro == FiltroPdf || filtro == FiltroCsv) pdf = filtro == FiltroPdf;
    else pdf = sufijo != QStringLiteral("csv");
    if (sufijo != (pdf ? QStringLiteral("pdf") : QStringLiteral("csv")))
        ruta += pdf ? QStringLiteral(".pdf") : QStringLiteral(".csv");

    if (pdf) {
        const DisenoPaginas diseno = PaginasTotales(datos, doc, tipo);
        QPdfWriter w(ruta);
        w.setTitle(doc.titulo);
        if (ImprimirPaginas(w, diseno) == 0) {
            fallo(padre, ruta);
            return false;
        }
        return true;
    }
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(doc.comoCsv().toUtf8()) < 0 || !f.commit()) {
        fallo(padre, ruta);
        return false;
    }
    return true;
}
