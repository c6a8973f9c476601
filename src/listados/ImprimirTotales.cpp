#include "listados/ImprimirTotales.h"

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
        guardarEnReporte(datos.db, doc, RecorteReporte::SoloColumna, 1);
        diseno = disenoTotalesEmpleados(datos.Empresa, fecha, doc, leerReporte(datos.db, 14));
    } else {
        guardarEnReporte(datos.db, doc, RecorteReporte::Todas);
        diseno = disenoTotalesDiarios(datos.Empresa, fecha, doc, leerReporte(datos.db, 12));
    }
    return diseno;
}

bool imprimirTotales(QWidget* padre, Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo, bool vistaPrevia)
{
    const DisenoPaginas diseno = paginasTotales(datos, doc, tipo);
    return impresoraActual().imprimir(padre, diseno, vistaPrevia);
}
