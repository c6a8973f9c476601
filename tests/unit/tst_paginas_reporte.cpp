// The printed totals reports: the rows through the table `reporte`, the date
// texts of the page header, and both layouts rendered to PDF and read back
// with pdftotext (header on every page, the detail lines, page numbers, the
// alignment of the columns).
#include "data/Database.h"
#include "data/Esquema.h"
#include "data/ReporteTotales.h"
#include "reports/PaginasReporte.h"
#include "reports/ReportesTotales.h"
#include "reports/TablaReporte.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const TDateTime kLunes = FechaHora::desdeFecha(QDate(2024, 3, 4));

// The text of a PDF laid out as on paper, one string per page.
QStringList textoPdf(const QString& ruta)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

// Right edge (in points) of every word of a PDF with that text.
QList<double> bordesDerechos(const QString& ruta, const QString& palabra)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"[^\"]*\" yMin=\"[^\"]*\" xMax=\"([^\"]*)\"[^>]*>([^<]*)</word>"));
    QList<double> r;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2) == palabra) r << m.captured(1).toDouble();
    }
    return r;
}

// The detail lines of a page: those between the column headings and the
// page number.
QStringList detalle(const QString& pagina, const QString& primerTitulo)
{
    QStringList r;
    bool dentro = false;
    for (const QString& l : pagina.split(QLatin1Char('\n'))) {
        if (l.trimmed().startsWith(primerTitulo)) {
            dentro = true;
            continue;
        }
        if (l.contains(QStringLiteral("Página"))) break;
        if (dentro && !l.trimmed().isEmpty()) r << l;
    }
    return r;
}

// Left and right edges (in points) of every word of a PDF with that text.
QList<QPair<double, double>> bordes(const QString& ruta, const QString& palabra)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([^\"]*)\" yMin=\"[^\"]*\" xMax=\"([^\"]*)\"[^>]*>([^<]*)</word>"));
    QList<QPair<double, double>> r;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(3) == palabra) r.append({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return r;
}

// A line of the several-employee report: code, name, the five counts, the
// four sums, R, E and HRET.
QStringList lineaEmpleado(const QString& nombre, const QString& cuenta, const QString& suma)
{
    return {QStringLiteral("E1"),
            nombre,
            cuenta,
            cuenta,
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            suma,
            suma,
            suma,
            suma,
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("00:00")};
}

// Column where a text ends on the line, or -1.
int finDe(const QString& linea, const QString& texto)
{
    const int i = linea.lastIndexOf(texto);
    return i < 0 ? -1 : i + texto.size();
}

// 40 days of 8 hours, each 40 minutes late on the first two days.
ReporteDiario cuarentaDias(int xMinutos1Falta)
{
    ReporteDiario rep;
    for (int i = 0; i < 40; ++i) {
        ResultadoDia d;
        d.DAT = true;
        d.HT = THora{8, 0};
        if (i < 2) {
            d.Retrasado = true;
            d.R = THora{0, 40};
        }
        rep.dias.append({kLunes + i, d});
        rep.totales.agregar(d);
    }
    rep.conConversion = xMinutos1Falta > 0;
    rep.conversion = convertirRetrasos(rep.totales.HRET, xMinutos1Falta);
    return rep;
}

QList<TReporteItemN> empleados(int n)
{
    QList<TReporteItemN> l;
    for (int i = 1; i <= n; ++i) {
        TReporteItemN it;
        it.codigo = QString::number(i);
        it.nombre = QStringLiteral(" Empleado %1").arg(i, 4, 10, QLatin1Char('0'));
        it.totales.DAT = 22;
        it.totales.DTD = 22;
        it.totales.HT = THora{176, 0};
        it.totales.HNT = THora{0, i % 60};
        it.totales.HRET = THora{i, 0};
        l.append(it);
    }
    return l;
}

} // namespace

class TstPaginasReporte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void textosDeFecha();
    void tablaReporteGuardaSoloLaUltimaImpresion();
    void diarioDeCuarentaDias_data();
    void diarioDeCuarentaDias();
    void variosEmpleadosEnVariasPaginas();
    void tablaVaciaImprimeEncabezadoYPie();
    void dispositivoQueNoSePuedePintar();
    void columnasAjustadas_data();
    void columnasAjustadas();
    void sumasDeUnAnoNoInvadenLaColumnaVecina();

private:
    QString pdf(const DisenoPaginas& d, int* paginas = nullptr);

    QTemporaryDir dir;
    Database db;
};

void TstPaginasReporte::initTestCase()
{
    QVERIFY(dir.isValid());
    db.crear(dir.filePath(QStringLiteral("data.data")), QString());
    Esquema::crear(db);
}

QString TstPaginasReporte::pdf(const DisenoPaginas& d, int* paginas)
{
    static int n = 0;
    const QString ruta = dir.filePath(QStringLiteral("r%1.pdf").arg(++n));
    QPdfWriter w(ruta);
    const int hechas = imprimirPaginas(w, d);
    if (paginas) *paginas = hechas;
    return ruta;
}

void TstPaginasReporte::textosDeFecha()
{
    const QDate dia(2024, 3, 4);
    const QString d = FechaHora::formatear(QStringLiteral("ddd"), QDateTime(dia, QTime(0, 0)));
    QCOMPARE(textoFechaImpresion(QDateTime(dia, QTime(15, 7, 59))), d + QStringLiteral(", 04/mar/2024 - 3:07 PM"));
    QCOMPARE(textoFechaImpresion(QDateTime(dia, QTime(0, 5))), d + QStringLiteral(", 04/mar/2024 - 12:05 AM"));
    QCOMPARE(textoFechaImpresion(QDateTime(dia, QTime(12, 30))), d + QStringLiteral(", 04/mar/2024 - 12:30 PM"));
    QCOMPARE(textoFechasReporte(QStringLiteral("lun, 04-mar-2024"), QStringLiteral("mar, 05-mar-2024")),
             QStringLiteral("lun, 04-mar-2024  al  mar, 05-mar-2024"));
}

void TstPaginasReporte::tablaReporteGuardaSoloLaUltimaImpresion()
{
    // Several employees: only the name loses its blanks.
    QList<TReporteItemN> l = empleados(3);
    l[0].codigo = QStringLiteral(" 7 ");
    DocumentoReporte varios = documentoTotalesEmpleados(l, kLunes, kLunes + 21);
    guardarEnReporte(db, varios, RecorteReporte::SoloColumna, 1);
    QList<QStringList> filas = leerReporte(db, 14);
    QCOMPARE(filas.size(), 3);
    QCOMPARE(filas[0].mid(0, 3), QStringList({" 7 ", "Empleado 0001", "22"}));
    QCOMPARE(filas[2][1], QStringLiteral("Empleado 0003"));
    QCOMPARE(filas[2][7], QStringLiteral("176:00"));

    // Then one employee's days: every cell trimmed, c13 and c14 empty, and
    // nothing of the first print left.
    DocumentoReporte diario =
        documentoTotalesDiarios(cuarentaDias(60), QStringLiteral("Zapata Ana"), kLunes, kLunes + 39);
    diario.filas[0][0] = QStringLiteral("  ") + diario.filas[0][0] + QStringLiteral(" ");
    guardarEnReporte(db, diario, RecorteReporte::Todas);
    filas = leerReporte(db, 14);
    QCOMPARE(filas.size(), 42);
    QCOMPARE(filas[0][0], diario.filas[0][0].trimmed());
    QCOMPARE(filas[40][0], QStringLiteral("***TOTALES***"));
    QCOMPARE(filas[40][6], QStringLiteral("320:00"));
    QCOMPARE(filas[41][2], QStringLiteral("1"));      // 80 minutes late: one absence of 60
    QCOMPARE(filas[41][11], QStringLiteral("00:20")); // and 20 minutes left
    for (const QStringList& f : filas) QCOMPARE(f.mid(12), QStringList({"", ""}));
}

void TstPaginasReporte::diarioDeCuarentaDias_data()
{
    QTest::addColumn<int>("xMinutos1Falta");
    QTest::addColumn<int>("lineas");
    QTest::newRow("sin conversion") << 0 << 41;
    QTest::newRow("con conversion") << 30 << 42;
}

void TstPaginasReporte::diarioDeCuarentaDias()
{
    QFETCH(int, xMinutos1Falta);
    QFETCH(int, lineas);
    const DocumentoReporte doc =
        documentoTotalesDiarios(cuarentaDias(xMinutos1Falta), QStringLiteral("Zapata Ana"), kLunes, kLunes + 39);
    guardarEnReporte(db, doc, RecorteReporte::Todas);
    DisenoPaginas d = disenoTotalesDiarios(QStringLiteral("Acme S.A."), QStringLiteral("lun, 04/mar/2024 - 3:07 PM"),
                                           doc, leerReporte(db, 12));
    d.sello = QStringLiteral("Sello del registro al 2024-04-12: 0123456789abcdef");
    int hechas = 0;
    const QString ruta = pdf(d, &hechas);
    const QStringList paginas = textoPdf(ruta);
    QCOMPARE(paginas.size(), hechas);
    QVERIFY(!paginas.isEmpty());
    QStringList todas;
    for (int i = 0; i < paginas.size(); ++i) {
        const QString& p = paginas[i];
        QVERIFY(p.contains(QStringLiteral("Acme S.A.")));
        QVERIFY(p.contains(QStringLiteral("lun, 04/mar/2024 - 3:07 PM")));
        QVERIFY(p.simplified().contains(QStringLiteral("REPORTE GENERAL DE FECHAS: ") +
                                        doc.encabezado(QStringLiteral("Desde:")) + QStringLiteral(" al ") +
                                        doc.encabezado(QStringLiteral("Hasta:"))));
        QVERIFY(p.contains(QStringLiteral("EMPLEADO: Zapata Ana")));
        for (const char* t :
             {"FCP = FALTA CON PERMISO", "FSP = FALTA SIN PERMISO", "R = RETRASO", "DTF = DIA TRABAJADO FUERA",
              "DTD = DIA TRABAJADO DENTRO", "HT = HORAS TRABAJADAS", "HNT = HORAS NO TRABAJADAS",
              "HED = HORAS EXTRAS DIURNAS", "HEN = HORAS EXTRAS NOCTURNAS", "E = ENTRADAS EDITADAS"})
            QVERIFY2(p.simplified().contains(QString::fromUtf8(t)), t);
        QVERIFY(
            p.contains(QRegularExpression(QStringLiteral("FECHA +FCP +FSP +R +DTF +DTD +HT +HNT +HED +HEN +E +HRET"))));
        // The seal at the left of the footer, the page number at its right.
        QVERIFY(p.contains(QRegularExpression(
            QStringLiteral("\n\\s*Sello del registro al 2024-04-12: 0123456789abcdef\\s+Página %1\\s*$").arg(i + 1))));
        todas += detalle(p, QStringLiteral("FECHA"));
    }
    QCOMPARE(todas.size(), lineas);
    QVERIFY(todas[0].trimmed().startsWith(doc.filas[0][0]));
    QVERIFY(todas[40].trimmed().startsWith(QStringLiteral("***TOTALES***")));

    // HT is right-aligned: 08:00 and 320:00 end together.
    const QList<double> dias = bordesDerechos(ruta, QStringLiteral("08:00"));
    const QList<double> total = bordesDerechos(ruta, QStringLiteral("320:00"));
    QCOMPARE(dias.size(), 40);
    QCOMPARE(total.size(), 1);
    for (double x : dias) QVERIFY(qAbs(x - total[0]) < 0.2);
    if (xMinutos1Falta) QVERIFY(todas[41].contains(QRegularExpression(QStringLiteral("^\\s+2\\s+00:20\\s*$"))));
}

void TstPaginasReporte::variosEmpleadosEnVariasPaginas()
{
    const DocumentoReporte doc = documentoTotalesEmpleados(empleados(130), kLunes, kLunes + 21);
    guardarEnReporte(db, doc, RecorteReporte::SoloColumna, 1);
    const DisenoPaginas d =
        disenoTotalesEmpleados(QStringLiteral("Acme S.A."), QStringLiteral("x"), doc, leerReporte(db, 14));
    int hechas = 0;
    const QString ruta = pdf(d, &hechas);
    const QStringList paginas = textoPdf(ruta);
    QVERIFY(hechas >= 3);
    QCOMPARE(paginas.size(), hechas);
    QStringList todas;
    for (int i = 0; i < paginas.size(); ++i) {
        const QString& p = paginas[i];
        QVERIFY(p.contains(QStringLiteral("Acme S.A.")));
        QVERIFY(p.contains(QStringLiteral("REPORTE GENERAL DE FECHAS:")));
        for (const char* t : {"DAT = DÍAS A TRABAJAR", "DTD = DIA TRABAJADO DENTRO", "DTF = DIA TRABAJADO FUERA",
                              "FSP = FALTA SIN PERSMISO", "FCP = FALTA CON PERMISO", "HRET = TOTAL RETRASO",
                              "HT = HORAS TRABAJADAS", "HNT = HORAS NO TRABAJADAS", "HED = HORAS EXTRAS DIURNAS",
                              "HEN = HORAS EXTRAS NOCTURNAS", "R = RETRASO", "E = ENTRADAS EDITADAS"})
            QVERIFY2(p.simplified().contains(QString::fromUtf8(t)), t);
        QVERIFY(p.contains(QRegularExpression(
            QStringLiteral("CODIGO +EMPLEADO +DAT +DTD +DTF +FSP +FCP +HT +HNT +HED +HEN +R +E +HRET"))));
        QVERIFY(p.contains(QRegularExpression(QStringLiteral("Página %1\\s*$").arg(i + 1))));
        todas += detalle(p, QStringLiteral("CODIGO"));
    }
    QCOMPARE(todas.size(), 130);
    // In table order, and the name under its heading without the blank the
    // screen puts before it.
    QString titulos;
    for (const QString& l : paginas[0].split(QLatin1Char('\n')))
        if (l.trimmed().startsWith(QStringLiteral("CODIGO"))) titulos = l;
    const int columnaNombre = titulos.indexOf(QStringLiteral("EMPLEADO"));
    for (int i = 0; i < todas.size(); ++i) {
        const QString nombre = QStringLiteral("Empleado %1").arg(i + 1, 4, 10, QLatin1Char('0'));
        QCOMPARE(todas[i].indexOf(nombre), columnaNombre);
    }
    // HRET right-aligned, whatever the width of its text ("01:00", "130:00").
    QVERIFY(finDe(todas[0], QStringLiteral("01:00")) > titulos.indexOf(QStringLiteral("HRET")));
    const QList<double> borde = bordesDerechos(ruta, QStringLiteral("01:00"));
    QCOMPARE(borde.size(), 1);
    for (int i : {9, 99, 129}) {
        const QList<double> otro = bordesDerechos(ruta, HoraToStr(THora{i + 1, 0}));
        QCOMPARE(otro.size(), 1);
        QVERIFY(qAbs(otro[0] - borde[0]) < 0.2);
    }
}

void TstPaginasReporte::tablaVaciaImprimeEncabezadoYPie()
{
    guardarEnReporte(db, documentoTotalesEmpleados({}, kLunes, kLunes), RecorteReporte::SoloColumna, 1);
    QVERIFY(leerReporte(db, 14).isEmpty());
    const DisenoPaginas d = disenoTotalesEmpleados(QStringLiteral("Acme S.A."), QStringLiteral("x"),
                                                   documentoTotalesEmpleados({}, kLunes, kLunes), {});
    int hechas = 0;
    const QStringList paginas = textoPdf(pdf(d, &hechas));
    QCOMPARE(hechas, 1);
    QCOMPARE(paginas.size(), 1);
    QVERIFY(paginas[0].contains(QStringLiteral("CODIGO")));
    QVERIFY(paginas[0].contains(QStringLiteral("Página 1")));
    QVERIFY(detalle(paginas[0], QStringLiteral("CODIGO")).isEmpty());
}

void TstPaginasReporte::dispositivoQueNoSePuedePintar()
{
    QPdfWriter w(dir.filePath(QStringLiteral("no-existe/r.pdf")));
    QCOMPARE(imprimirPaginas(w, DisenoPaginas()), 0);
}

void TstPaginasReporte::columnasAjustadas_data()
{
    QTest::addColumn<QList<QStringList>>("filas");
    QTest::addColumn<QList<int>>("anchos");
    // The layout: CODIGO 7, EMPLEADO 28, five counts of 3, four sums of 6,
    // R and E 3, HRET 6: 99 characters with the 13 blanks between them.
    const QList<int> base{7, 28, 3, 3, 3, 3, 3, 6, 6, 6, 6, 3, 3, 6};
    QTest::newRow("un mes") << QList<QStringList>{lineaEmpleado("Ana", "22", "176:00")} << base;
    // A year: four-digit sums widen their columns; 103 characters, so the
    // name gives back one.
    QList<int> anio = base;
    anio[7] = anio[8] = anio[9] = anio[10] = 7;
    anio[1] = 27;
    QTest::newRow("un año") << QList<QStringList>{lineaEmpleado("Ana", "261", "1810:27"),
                                                  lineaEmpleado("Eva", "5", "08:00")}
                            << anio;
    // Twenty years: 109 characters; the name gives back 7 of its 28.
    QList<int> veinte = base;
    veinte[2] = veinte[3] = 4;
    veinte[7] = veinte[8] = veinte[9] = veinte[10] = 8;
    veinte[1] = 21;
    QTest::newRow("veinte años") << QList<QStringList>{lineaEmpleado("Ana", "7300", "14608:00")} << veinte;
    // A long name takes what is left of the line (102 characters), no more.
    QList<int> largo = base;
    largo[1] = 31;
    QTest::newRow("nombre largo") << QList<QStringList>{lineaEmpleado(QString(40, QLatin1Char('N')), "22", "08:00")}
                                  << largo;
}

void TstPaginasReporte::columnasAjustadas()
{
    QFETCH(QList<QStringList>, filas);
    QFETCH(QList<int>, anchos);
    const DisenoPaginas d = disenoTotalesEmpleados(QStringLiteral("Acme S.A."), QStringLiteral("x"),
                                                   documentoTotalesEmpleados({}, kLunes, kLunes), filas);
    // Letter less two margins of 10 mm is 195.9 mm; Courier 9 pt advances
    // 5.4 pt (1.905 mm) a character: 102 whole characters.
    const QList<ColumnaPagina> columnas = ::columnasAjustadas(d, 102);
    QList<int> r;
    for (int c = 0; c < columnas.size(); ++c) {
        r << columnas[c].ancho;
        QCOMPARE(columnas[c].titulo, d.columnas[c].titulo);
        QCOMPARE(columnas[c].alineacion, d.columnas[c].alineacion);
    }
    QCOMPARE(r, anchos);
}

void TstPaginasReporte::sumasDeUnAnoNoInvadenLaColumnaVecina()
{
    QStringList anio = lineaEmpleado(QStringLiteral("Ana"), QStringLiteral("261"), QStringLiteral("1810:27"));
    anio[6] = QStringLiteral("4"); // FCP
    const DisenoPaginas d = disenoTotalesEmpleados(
        QStringLiteral("Acme S.A."), QStringLiteral("x"), documentoTotalesEmpleados({}, kLunes, kLunes),
        {anio, lineaEmpleado(QStringLiteral("Eva"), QStringLiteral("5"), QStringLiteral("08:00"))});
    const QString ruta = pdf(d);
    const double caracter = 9 * 0.6; // Courier's advance at 9 pt
    // At least the blank between columns and the count's own padding
    // separate the FCP count from the HT sum after it.
    const auto fcp = bordes(ruta, QStringLiteral("4"));
    const auto ht = bordes(ruta, QStringLiteral("1810:27"));
    QCOMPARE(fcp.size(), 1);
    QCOMPARE(ht.size(), 4);
    QVERIFY2(ht[0].first - fcp[0].second > 1.5 * caracter,
             qPrintable(QStringLiteral("%1 a %2").arg(fcp[0].second).arg(ht[0].first)));
    // The sums stay right-aligned under their headings.
    const auto corto = bordes(ruta, QStringLiteral("08:00"));
    const auto titulo = bordes(ruta, QStringLiteral("HT"));
    QCOMPARE(corto.size(), 4);
    QCOMPARE(titulo.size(), 2); // the legend and the column heading
    QVERIFY(qAbs(corto[0].second - ht[0].second) < 0.2);
    QVERIFY(qAbs(titulo[1].second - ht[0].second) < 0.2);
    // Each sum lies wholly to the right of the one before it.
    for (int i = 1; i < 4; ++i) QVERIFY(ht[i].first - ht[i - 1].second >= caracter - 0.2);
}

QTEST_MAIN(TstPaginasReporte)
#include "tst_paginas_reporte.moc"
