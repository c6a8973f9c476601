#include "listados/ImprimirTotales.h"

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
    return diseno;
}

bool ImprimirTotales(QWidget* padre, Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo, bool vistaPrevia)
{
    const DisenoPaginas diseno = PaginasTotales(datos, doc, tipo);
    return ImpresoraActual().imprimir(padre, diseno, vistaPrevia);
}
