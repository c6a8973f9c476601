#include "listados/ImprimirTotales.h"

#include "data/Diario.h"
#include "data/Tdm.h"
#include "listados/Impresora.h"
#include "reports/PaginasReporte.h"
#include "reports/TablaReporte.h"

#include "shared/Reloj.h"

DisenoPaginas PaginasTotales(Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo)
{
    const QString fecha = TextoFechaImpresion(FechaHora::AQDateTime(RelojActual().ahora()));
    DisenoPaginas diseno;
    if (tipo == ListadoTotales::Empleados) {
        GuardarEnReporte(datos.db, doc, RecorteReporte::SoloColumna, 1);
        diseno = DisenoTotalesEmpleados(datos.Empresa, fecha, doc, LeerReporte(datos.db, 14));
    } else {
        GuardarEnReporte(datos.db, doc, RecorteReporte::Todas);
        diseno = DisenoTotalesDiarios(datos.Empresa, fecha, doc, LeerReporte(datos.db, 12));
    }
    // The journal's head as the pages are printed: a chain written again
    // later no longer holds it (tavix-cli verificar --sello).
    const TDateTime hoy = RelojActual().hoy();
    const QString sello = Diario::SelloDelDia(datos.db, hoy);
    if (!sello.isEmpty())
        diseno.sello = QStringLiteral("Sello del registro al %1: %2")
                           .arg(FechaHora::AFecha(hoy).toString(Qt::ISODate), Diario::FormaCorta(sello));
    return diseno;
}

bool ImprimirTotales(QWidget* padre, Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo, bool vistaPrevia)
{
    const DisenoPaginas diseno = PaginasTotales(datos, doc, tipo);
    return ImpresoraActual().imprimir(padre, diseno, vistaPrevia);
}
