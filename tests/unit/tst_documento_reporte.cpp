// The report document: the two totals reports built from typed rows, and
// their renderings to the on-screen grid model, to CSV and to text.
#include "data/ReporteTotales.h"
#include "reports/DocumentoReporte.h"
#include "reports/ModeloReporte.h"
#include "reports/ReportesTotales.h"

#include <QtTest>

namespace {

const TDateTime kLunes = FechaHora::desdeFecha(QDate(2024, 3, 4));

QString dia(TDateTime d) { return FechaHora::formatear("ddd, dd-mmm-yyyy", d); }

THora hm(int h, int m) { return THora{h, m}; }

// Every cell of a grid row as the screen shows it.
QStringList filaGrilla(const ModeloReporte& m, int fila)
{
    QStringList r;
    for (int c = 0; c < m.columnCount(); ++c) r << m.data(m.index(fila, c)).toString();
    return r;
}

QStringList titulosGrilla(const ModeloReporte& m)
{
    QStringList r;
    for (int c = 0; c < m.columnCount(); ++c) r << m.headerData(c, Qt::Horizontal).toString();
    return r;
}

int alineacion(const ModeloReporte& m, int columna)
{
    return m.data(m.index(0, columna), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
}

ReporteDiario diarioDeEjemplo()
{
    ReporteDiario rep;
    ResultadoDia tarde;
    tarde.DAT = tarde.Retrasado = tarde.E = true;
    tarde.HT = hm(7, 20);
    tarde.HNT = hm(0, 40);
    tarde.R = hm(0, 40);
    ResultadoDia permiso;
    permiso.DAT = permiso.FCP = true;
    permiso.HT = hm(8, 0);
    ResultadoDia feriado; // a holiday without marks: nothing at all
    rep.dias = {{kLunes, tarde}, {kLunes + 1, permiso}, {kLunes + 2, feriado}};
    for (const TReporteItem& it : rep.dias) rep.totales.agregar(it.resultado);
    return rep;
}

} // namespace

class TstDocumentoReporte : public QObject {
    Q_OBJECT

private slots:
    void totalesDiarios();
    void totalesDeVariosEmpleados();
    void csvYTexto();
    void controlesEnUnaLinea();
};

void TstDocumentoReporte::totalesDiarios()
{
    ReporteDiario rep = diarioDeEjemplo();
    rep.conConversion = true;
    rep.conversion = convertirRetrasos(rep.totales.HRET, 30); // 40 minutes: one absence, 10 left
    const DocumentoReporte doc = documentoTotalesDiarios(rep, "Zapata Ana", kLunes, kLunes + 2);
    QCOMPARE(doc.encabezado("Empleado:"), QString("Zapata Ana"));
    QCOMPARE(doc.encabezado("Desde:"), dia(kLunes));
    QCOMPARE(doc.encabezado("Hasta:"), dia(kLunes + 2));

    const ModeloReporte m(doc);
    QCOMPARE(titulosGrilla(m),
             QStringList({" Fecha", "FCP", "FSP", "R", "DTF", "DTD", "HT ", "HNT ", "HED ", "HEN ", "E ", "HRET "}));
    QCOMPARE(m.rowCount(), 5); // three days, totals, conversion
    QCOMPARE(filaGrilla(m, 0),
             QStringList({" " + dia(kLunes), "", "", "*", "", "*", "07:20", "00:40", "00:00", "00:00", "*", "00:40"}));
    QCOMPARE(filaGrilla(m, 1).mid(1),
             QStringList({"*", "", "", "", "", "08:00", "00:00", "00:00", "00:00", "", "00:00"}));
    QCOMPARE(filaGrilla(m, 2).mid(1),
             QStringList({"", "", "", "", "", "00:00", "00:00", "00:00", "00:00", "", "00:00"}));
    // The totals keep the whole lateness; the next row turns it into absences.
    QCOMPARE(filaGrilla(m, 3).mid(1),
             QStringList({"1", "0", "1", "0", "1", "15:20", "00:40", "00:00", "00:00", "1", "00:40"}));
    // Only the day rows start with a blank.
    QCOMPARE(filaGrilla(m, 3)[0], QString("***TOTALES***"));
    QCOMPARE(filaGrilla(m, 4)[0], QString());
    QCOMPARE(filaGrilla(m, 4).mid(1), QStringList({"", "1", "", "", "", "", "", "", "", "", "00:10"}));
    QVERIFY(!m.data(m.index(2, 0), ModeloReporte::RolTotal).toBool());
    QVERIFY(m.data(m.index(3, 0), ModeloReporte::RolTotal).toBool());

    // Widths and alignments of the result window.
    for (int c = 0; c < 12; ++c) QCOMPARE(doc.columnas[c].ancho, c == 0 ? 175 : 46);
    QCOMPARE(alineacion(m, 0), int(Qt::AlignLeft));
    for (int c : {1, 2, 3, 4, 5, 10, 11}) QCOMPARE(alineacion(m, c), int(Qt::AlignHCenter));
    for (int c : {6, 7, 8, 9}) QCOMPARE(alineacion(m, c), int(Qt::AlignRight));
    QVERIFY(m.data(m.index(0, 6), Qt::TextAlignmentRole).toInt() & Qt::AlignVCenter);
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));

    // Without the conversion: the days and the totals row only.
    QCOMPARE(documentoTotalesDiarios(diarioDeEjemplo(), "Zapata Ana", kLunes, kLunes + 2).cantidadFilas(), 4);
}

void TstDocumentoReporte::totalesDeVariosEmpleados()
{
    TReporteItemN ana{"Z1", "Zapata Ana", {}};
    TotalesDias& t = ana.totales;
    t.DAT = 5;
    t.DTD = 3;
    t.FSP = 4;
    t.FCP = 1;
    t.DTF = 2;
    t.R = 6;
    t.E = 7;
    t.HT = hm(176, 0);
    t.HNT = hm(5, 40);
    t.HED = hm(10, 0);
    t.HEN = hm(1, 5);
    t.HRET = hm(0, 10);
    const DocumentoReporte doc = documentoTotalesEmpleados({ana}, kLunes, kLunes + 4);
    QCOMPARE(doc.encabezado("Desde:"), dia(kLunes));
    QCOMPARE(doc.encabezado("Hasta:"), dia(kLunes + 4));
    QVERIFY(doc.totales.isEmpty());

    const ModeloReporte m(doc);
    QCOMPARE(titulosGrilla(m), QStringList({"Código", " Empleado", "DAT", "DTD", "DTF", "FSP", "FCP", "HT ", "HNT ",
                                            "HED ", "HEN ", "R", "E", "HRET"}));
    // DTF comes before FSP and FCP; the name after a blank; hours pass 24.
    QCOMPARE(filaGrilla(m, 0), QStringList({"Z1", " Zapata Ana", "5", "3", "2", "4", "1", "176:00", "05:40", "10:00",
                                            "01:05", "6", "7", "00:10"}));
    QCOMPARE(doc.filas[0][1], QString("Zapata Ana"));

    QList<int> anchos;
    for (const ColumnaReporte& c : doc.columnas) anchos << c.ancho;
    QCOMPARE(anchos, QList<int>({58, 249, 26, 26, 26, 26, 26, 41, 41, 41, 41, 25, 25, 41}));
    for (int c : {0, 1}) QCOMPARE(alineacion(m, c), int(Qt::AlignLeft));
    for (int c : {2, 3, 4, 5, 6, 11, 12, 13}) QCOMPARE(alineacion(m, c), int(Qt::AlignHCenter));
    for (int c : {7, 8, 9, 10}) QCOMPARE(alineacion(m, c), int(Qt::AlignRight));
}

void TstDocumentoReporte::csvYTexto()
{
    DocumentoReporte doc;
    doc.columnas = {{"Nombre", 100}, {"HT", 40, Qt::AlignRight}, {"R", 20, Qt::AlignHCenter}};
    doc.filas = {{"Pérez, \"el Bueno\"", "08:00", "*"}, {"Ana", "123:05", ""}};
    doc.totales = {{"***TOTALES***", "131:05", "1"}};

    // Commas and quotes are quoted, quotes doubled; CR LF ends each record.
    QCOMPARE(doc.comoCsv(), QString("Nombre,HT,R\r\n"
                                    "\"Pérez, \"\"el Bueno\"\"\",08:00,*\r\n"
                                    "Ana,123:05,\r\n"
                                    "***TOTALES***,131:05,1\r\n"));
    // Padded to the widest cell, left-aligned texts, other columns to the
    // right, no blanks at the end of a line.
    QCOMPARE(doc.comoTexto(), QString("Nombre                 HT  R\n"
                                      "Pérez, \"el Bueno\"   08:00  *\n"
                                      "Ana                123:05\n"
                                      "***TOTALES***      131:05  1\n"));
}

void TstDocumentoReporte::controlesEnUnaLinea()
{
    // A name typed with a line break, a tab or a Unicode line separator.
    TReporteItemN raro{"Z\t1", "Zapata\nAna\r\nMaría\u2028Luz", {}};
    TReporteItemN otro{"B2", "Bravo Eva", {}};
    const DocumentoReporte doc = documentoTotalesEmpleados({raro, otro}, kLunes, kLunes);

    // Text: one line per employee, the controls turned into blanks.
    const QStringList lineas = doc.comoTexto().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lineas.size(), 3);
    QVERIFY(lineas[1].startsWith("Z 1     Zapata Ana  María Luz  "));
    QVERIFY(lineas[2].startsWith("B2      Bravo Eva"));
    // CSV keeps them (quoting the line breaks).
    QVERIFY(doc.comoCsv().contains(QString("\r\nZ\t1,\"Zapata\nAna\r\nMaría\u2028Luz\",0,")));
    // The grid shows one line too.
    const ModeloReporte m(doc);
    QCOMPARE(filaGrilla(m, 0).mid(0, 2), QStringList({"Z 1", " Zapata Ana  María Luz"}));
}

QTEST_GUILESS_MAIN(TstDocumentoReporte)
#include "tst_documento_reporte.moc"
