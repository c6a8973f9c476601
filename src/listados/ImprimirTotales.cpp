/*
 * Builds the pages of the two totals reports and hands them to the printer seam. paginasTotales
 * first writes the document's rows into the reporte table, then lays out pages from what that
 * table reads back, and adds today's journal seal when there is one; imprimirTotales only chains
 * that to impresoraActual().
 */
#include "listados/ImprimirTotales.h"

#include "data/Diario.h"
#include "data/Tdm.h"
#include "listados/Impresora.h"
#include "reports/PaginasReporte.h"
#include "reports/TablaReporte.h"

#include "shared/Reloj.h"

DisenoPaginas paginasTotales(Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo)
{
    const QString fecha = textoFechaImpresion(FechaHora::aQDateTime(relojActual().ahora()));
    DisenoPaginas diseno;
    if (tipo == ListadoTotales::Empleados) {
        // Employees: only column 1, the name, is trimmed on the way into the table, and 14 columns
        // are read back; the daily report trims every cell and reads 12.
        guardarEnReporte(datos.db, doc, RecorteReporte::SoloColumna, 1);
        diseno = disenoTotalesEmpleados(datos.Empresa, fecha, doc, leerReporte(datos.db, 14));
    } else {
        guardarEnReporte(datos.db, doc, RecorteReporte::Todas);
        diseno = disenoTotalesDiarios(datos.Empresa, fecha, doc, leerReporte(datos.db, 12));
    }
    // The journal's head as the pages are printed: a chain written again
    // later no longer holds it (tavix-cli verificar --sello).
    const TDateTime hoy = relojActual().hoy();
    const QString sello = Diario::selloDelDia(datos.db, hoy);
    // An empty seal leaves diseno.sello as built, so the pages carry no seal line.
    if (!sello.isEmpty())
        diseno.sello = QStringLiteral("Sello del registro al %1: %2")
                           .arg(FechaHora::aFecha(hoy).toString(Qt::ISODate), Diario::formaCorta(sello));
    return diseno;
}

bool imprimirTotales(QWidget* padre, Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo, bool vistaPrevia)
{
    const DisenoPaginas diseno = paginasTotales(datos, doc, tipo);
    return impresoraActual().imprimir(padre, diseno, vistaPrevia);
}
