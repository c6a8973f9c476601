// Printing the totals report of many employees to PDF: the whole road of a
// print (emptying and filling `reporte`, reading it back, the layout and
// every page painted by QPdfWriter) for 1,000 and then 2,000 employees.
// Prints both times, their ratio (the cost should grow with the lines) and
// the peak memory of the process after each run.
//
//   bench_paginas [--vueltas N] [--guardar DIR]
// With --guardar the two PDFs are left in DIR.
#include "data/Database.h"
#include "data/Esquema.h"
#include "data/ReporteTotales.h"
#include "reports/PaginasReporte.h"
#include "reports/ReportesTotales.h"
#include "reports/TablaReporte.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

long picoKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QList<TReporteItemN> empleados(int n)
{
    QList<TReporteItemN> l;
    l.reserve(n);
    for (int i = 1; i <= n; ++i) {
        TReporteItemN it;
        it.codigo = QString::number(1000 + i);
        it.nombre = QStringLiteral("Apellido%1 Segundo Nombre%1").arg(i);
        TotalesDias& t = it.totales;
        t.DAT = 22;
        t.DTD = 20 - i % 3;
        t.FSP = i % 3;
        t.HT = THora{160 + i % 17, i % 60};
        t.HNT = THora{i % 9, (i * 7) % 60};
        t.HED = THora{i % 5, 0};
        t.R = i % 4;
        t.HRET = THora{0, (i * 13) % 60};
        l.append(it);
    }
    return l;
}

// One whole print; returns the pages.
int imprimir(Database& db, const DocumentoReporte& doc, const QString& ruta)
{
    guardarEnReporte(db, doc, RecorteReporte::SoloColumna, 1);
    const DisenoPaginas d =
        disenoTotalesEmpleados(QStringLiteral("Empresa de prueba S.A."),
                               textoFechaImpresion(QDateTime::currentDateTime()), doc, leerReporte(db, 14));
    QPdfWriter pdf(ruta);
    return imprimirPaginas(pdf, d);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int vueltas = 3;
    QString guardar;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--vueltas")) vueltas = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--guardar")) guardar = args[i + 1];
    }

    QTemporaryDir dir;
    Database db;
    db.crear(dir.filePath(QStringLiteral("data.data")), QString());
    Esquema::crear(db);
    const TDateTime desde = FechaHora::desdeFecha(QDate(2024, 3, 1));

    double tiempos[2] = {0, 0};
    const int cantidades[2] = {1000, 2000};
    for (int k = 0; k < 2; ++k) {
        const DocumentoReporte doc = documentoTotalesEmpleados(empleados(cantidades[k]), desde, desde + 30);
        const QString ruta = dir.filePath(QStringLiteral("r%1.pdf").arg(cantidades[k]));
        imprimir(db, doc, ruta); // warm-up: fonts, caches
        double mejor = 1e30;
        int paginas = 0;
        for (int v = 0; v < vueltas; ++v) {
            QElapsedTimer t;
            t.start();
            paginas = imprimir(db, doc, ruta);
            mejor = std::min(mejor, t.nsecsElapsed() / 1e6);
        }
        tiempos[k] = mejor;
        std::printf("%d empleados: %d paginas, %.1f ms (mejor de %d), PDF %lld KiB, memoria pico %ld KiB\n",
                    cantidades[k], paginas, mejor, vueltas, QFileInfo(ruta).size() / 1024, picoKiB());
    }
    if (!guardar.isEmpty())
        for (int n : cantidades)
            QFile::copy(dir.filePath(QStringLiteral("r%1.pdf").arg(n)), guardar + QStringLiteral("/r%1.pdf").arg(n));
    std::printf("razon 2000/1000: %.2f (objetivo <= 2.2)\n", tiempos[1] / tiempos[0]);
    return 0;
}
