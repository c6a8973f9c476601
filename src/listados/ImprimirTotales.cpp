#include "listados/ImprimirTotales.h"

#include "data/Tdm.h"
#include "listados/Impresora.h"
#include "reports/PaginasReporte.h"
#include "reports/TablaReporte.h"

#include <QDateTime>

bool ImprimirTotales(QWidget* padre, Tdm& datos, const DocumentoReporte& doc, ListadoTotales tipo, bool vistaPrevia)
{
    const QString fecha = TextoFechaImpresion(QDateTime::currentDateTime());
    DisenoPaginas diseno;
    if (tipo == ListadoTotales::Empleados) {
        GuardarEnReporte(datos.db, doc, RecorteReporte::SoloColumna, 1);
        diseno = DisenoTotalesEmpleados(datos.Empresa, fecha, doc, LeerReporte(datos.db, 14));
    } else {
        GuardarEnReporte(datos.db, doc, RecorteReporte::Todas);
        diseno = DisenoTotalesDiarios(datos.Empresa, fecha, doc, LeerReporte(datos.db, 12));
    }
    return ImpresoraActual().imprimir(padre, diseno, vistaPrevia);
}
