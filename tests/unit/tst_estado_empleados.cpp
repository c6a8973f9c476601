// The rules under the day reports and the state lists: the turns in force
// on a day (special schedules first, in the order stored), the marks of a
// day (a night mark belongs to the day it began), the latest exit of a day,
// the event texts, and the three printed layouts read back from PDF.
#include "data/Query.h"
#include "data/Tdm.h"
#include "kit/DiaDetalle.h"
#include "kit/TestSupport.h"
#include "reports/DetalleDia.h"
#include "reports/EstadoEmpleados.h"
#include "reports/PaginasReporte.h"
#include "reports/TablaReporte.h"

#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// dia gives a date with no time part and momento adds hours and minutes to it, so expected values
// are built the same way as the TDateTime values the reports work with.
TDateTime dia(int y, int m, int d) { return FechaHora::desdeFecha(QDate(y, m, d)); }
TDateTime momento(int y, int m, int d, int h, int min) { return dia(y, m, d) + FechaHora::desdeHora(h, min); }

// A fixed print stamp: every expected PDF header below repeats it after the company name, so the
// printed pages do not depend on the clock.
const QString kFecha = QStringLiteral("jue, 07/mar/2024 - 9:15 AM");

// The text lines of the layout printed to PDF, blanks collapsed, empty
// lines dropped. With TAVIX_CAPTURAS=folder the PDF is kept there as `nombre`.
QStringList lineasPdf(const DisenoPaginas& d, const QString& nombre)
{
    // The temporary folder and the PDF in it are deleted when lineasPdf returns, so any capture
    // has to be copied out before then.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("r.pdf"));
    {
        // The inner scope destroys the writer before pdftotext runs, so the PDF is complete on
        // disk when it is read.
        QPdfWriter pdf(ruta);
        // A layout that prints no page or several pages returns one marker line, which cannot
        // equal any expected list, so the QCOMPARE fails and shows the reason.
        if (imprimirPaginas(pdf, d) != 1) return {QStringLiteral("(no se imprimió una página)")};
    }
    if (!qEnvironmentVariableIsEmpty("TAVIX_CAPTURAS")) {
        const QString copia =
            qEnvironmentVariable("TAVIX_CAPTURAS") + QLatin1Char('/') + nombre + QStringLiteral(".pdf");
        // QFile::copy does not overwrite an existing file, so the capture from an earlier run is
        // removed first.
        QFile::remove(copia);
        QFile::copy(ruta, copia);
    }
    QProcess p;
    // -layout keeps each printed row on one text line, so the cells of a table row come out
    // together; "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    // A missing pdftotext, a run longer than 30 seconds or a nonzero exit also gives a single
    // marker line instead of the page.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("(pdftotext falló)")};
    QStringList r;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // simplified collapses the blanks left by column alignment: "SALIDA:  vie, 08-mar-2024
        // 06:00" as stored reads back as "SALIDA: vie, 08-mar-2024 06:00", which is why the
        // expected PDF lines have single spaces.
        const QString s = l.simplified();
        if (!s.isEmpty()) r << s;
    }
    return r;
}

QList<int> idsMarcas(Query& q)
{
    QList<int> r;
    // Reads the rows in the query's own order, so comparing the lists also checks the sort order.
    for (int i = 0; i < q.cantidad(); ++i) r << q.valor(i, QStringLiteral("id_marca")).toInt();
    return r;
}

} // namespace

// Needed so QTest can hold QList<MarcaEstado> as a data column in ultimaSalida_data.
Q_DECLARE_METATYPE(MarcaEstado)

class TstEstadoEmpleados : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void turnosDelDia_data();
    void turnosDelDia();
    void marcasDelDia();
    void ultimaSalida_data();
    void ultimaSalida();
    void filasEstadoHoyYOtroDia();
    void filasUltimoEvento();
    void reporteRecortaLosExtremos();
    void pdfDetalleDia();
    void pdfListas();

private:
    // Created in initTestCase before crearDiaDetalle runs. Both base_ and d_ are shared by every
    // test function, so tests that save report rows depend on the report being emptied on each
    // save.
    std::unique_ptr<prueba::BasePrueba> base_;
    // Holds the fixture ids used below: the employees garcia, lopez and ruiz, the schedule propio,
    // the day jueves and the marks m1 to m4.
    prueba::DiaDetalle d_;
};

void TstEstadoEmpleados::initTestCase()
{
    base_ = std::make_unique<prueba::BasePrueba>();
    d_ = prueba::crearDiaDetalle();
}

void TstEstadoEmpleados::turnosDelDia_data()
{
    QTest::addColumn<QString>("quien");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QStringList>("turnos");
    // Garcia's own schedule on a Thursday with no special schedule in force. The fourth turn
    // filled after an empty third shows that each turn keeps its slot.
    const QStringList propioJueves{"08:00-12:00", "13:00-17:00", "", "21:00-22:00"};
    // Both of Garcia's special schedules cover Thursday: the one stored first decides.
    QTest::newRow("dos especiales") << "garcia" << QDate(2024, 3, 7) << QStringList{"20:00-23:00", "", "", ""};
    // Lopez's special range includes both its last day and, two rows down, its first day.
    QTest::newRow("hasta es el día") << "lopez" << QDate(2024, 3, 7) << QStringList{"06:00-10:00", "", "", ""};
    // The day after the range falls back to schedule propio, which lopez shares with garcia here,
    // and takes its Friday turns.
    QTest::newRow("día después de hasta")
        << "lopez" << QDate(2024, 3, 8) << QStringList{"08:00-12:00", "13:00-17:00", "", ""};
    QTest::newRow("desde es el día") << "lopez" << QDate(2024, 3, 4) << QStringList{"06:00-10:00", "", "", ""};
    QTest::newRow("horario propio, jueves") << "garcia" << QDate(2024, 3, 14) << propioJueves;
    // A schedule id that no schedule has, and -1 for none: both give four empty strings, never a
    // shorter list.
    QTest::newRow("horario inexistente") << "ruiz" << QDate(2024, 3, 7) << QStringList{"", "", "", ""};
    QTest::newRow("sin horario") << "sin" << QDate(2024, 3, 7) << QStringList{"", "", "", ""};
}

void TstEstadoEmpleados::turnosDelDia()
{
    QFETCH(QString, quien);
    QFETCH(QDate, fecha);
    QFETCH(QStringList, turnos);
    // Maps the row's name to the employee and schedule ids. Each comma expression sets both ids in
    // one statement.
    int id = d_.garcia, propio = d_.propio;
    if (quien == "lopez") id = d_.lopez;
    if (quien == "ruiz") id = d_.ruiz, propio = 999;
    if (quien == "sin") id = d_.ruiz, propio = -1;
    // The date is passed with no time part.
    QCOMPARE(turnosAsignados(dm->db, id, propio, FechaHora::desdeFecha(fecha)), turnos);
}

void TstEstadoEmpleados::marcasDelDia()
{
    Query q(dm->db);
    // Each call re-opens the same Query, so the rows of an earlier call are replaced, not added
    // to.
    abrirMarcasDelDia(q, d_.garcia, d_.jueves);
    // By entry time; the night mark of Wednesday is not Thursday's, the
    // night mark begun on Thursday is.
    QCOMPARE(idsMarcas(q), (QList<int>{d_.m3, d_.m2, d_.m4}));
    // Row 2 is the night mark: its entry is shown on Thursday and its exit on Friday, with dates
    // as "jue, 07-mar-2024" and times as HH:mm.
    QCOMPARE(q.textoMostrado(2, QStringLiteral("ent")), QStringLiteral("jue, 07-mar-2024"));
    QCOMPARE(q.textoMostrado(2, QStringLiteral("hent")), QStringLiteral("22:00"));
    QCOMPARE(q.textoMostrado(2, QStringLiteral("sal")), QStringLiteral("vie, 08-mar-2024"));
    QCOMPARE(q.textoMostrado(2, QStringLiteral("hsal")), QStringLiteral("06:00"));
    // The edited flag reads back as the text True or False, not as a boolean.
    QCOMPARE(q.textoMostrado(1, QStringLiteral("editado")), QStringLiteral("True"));
    QCOMPARE(q.textoMostrado(0, QStringLiteral("editado")), QStringLiteral("False"));
    // Friday lists nothing although the night mark ends on Friday, because a mark belongs to the
    // day it began.
    abrirMarcasDelDia(q, d_.garcia, d_.jueves + 1);
    QCOMPARE(idsMarcas(q), QList<int>{});
    // Wednesday lists only m1, the night mark that runs into Thursday.
    abrirMarcasDelDia(q, d_.garcia, d_.jueves - 1);
    QCOMPARE(idsMarcas(q), QList<int>{d_.m1});
    abrirMarcasDelDia(q, d_.lopez, d_.jueves);
    // Lopez has no mark on Thursday, so the query comes back with no rows.
    QVERIFY(q.vacia());
}

void TstEstadoEmpleados::ultimaSalida_data()
{
    QTest::addColumn<QList<MarcaEstado>>("marcas");
    QTest::addColumn<double>("esperada"); // -1: none
    const TDateTime jue = dia(2024, 3, 7);
    // Builds a mark of employee 1 from entry and exit dates plus hours; an exit date of 0 is
    // passed through unchanged in the last row.
    auto marca = [](TDateTime ent, int he, TDateTime sal, int hs, int ms = 0) {
        return MarcaEstado{1, ent, FechaHora::desdeHora(he, 0), sal, FechaHora::desdeHora(hs, ms)};
    };
    QTest::newRow("ninguna") << QList<MarcaEstado>{} << -1.0;
    // The later exit, 17:05, is listed first and wins over 12:00, so the result is the latest
    // exit, not the exit of the last element.
    QTest::newRow("la más tardía, no la última")
        << QList<MarcaEstado>{marca(jue, 13, jue, 17, 5), marca(jue, 8, jue, 12)} << momento(2024, 3, 7, 17, 5);
    // This mark ends at 06:00 on the asked Thursday, yet there is no result: only marks entered on
    // that day count.
    QTest::newRow("de la noche anterior") << QList<MarcaEstado>{marca(jue - 1, 22, jue, 6)} << -1.0;
    // The Friday 06:00 exit counts because its mark was entered on Thursday, and it is later than
    // 12:00.
    QTest::newRow("sale al día siguiente")
        << QList<MarcaEstado>{marca(jue, 8, jue, 12), marca(jue, 22, jue + 1, 6)} << momento(2024, 3, 8, 6, 0);
    // An exit date of zero gives no result even though the entry is on the asked day.
    QTest::newRow("salida en cero") << QList<MarcaEstado>{marca(jue, 8, 0, 0)} << -1.0;
}

void TstEstadoEmpleados::ultimaSalida()
{
    QFETCH(QList<MarcaEstado>, marcas);
    QFETCH(double, esperada);
    const std::optional<TDateTime> s = UltimaSalida(marcas, dia(2024, 3, 7) + 0.75); // the day, not the time
    if (esperada < 0) {
        QVERIFY(!s);
    } else {
        QVERIFY(s);
        // Compared as QDateTime so that a mismatch prints readable dates instead of raw doubles.
        QCOMPARE(FechaHora::aQDateTime(*s), FechaHora::aQDateTime(esperada));
    }
}

void TstEstadoEmpleados::filasEstadoHoyYOtroDia()
{
    // In these rows the third field chooses what is shown: 0 the exit moment, 1 the entry moment,
    // -1 that no mark was made.
    const QList<EmpleadoEstado> cache{
        {d_.garcia, QStringLiteral("GARCIA ANA"), 0, momento(2024, 3, 6, 8, 0), momento(2024, 3, 6, 17, 30)},
        {d_.lopez, QStringLiteral("LOPEZ LUIS"), 1, momento(2024, 3, 7, 8, 1), momento(2024, 3, 6, 18, 0)},
        {77, QStringLiteral("MORA JUAN"), -1, 0, 0}};
    const TDateTime jue = d_.jueves;
    // Today: the cache alone, whatever day its date is on.
    QCOMPARE(filasEstado(cache, marcasEntre(dm->db, jue, jue), jue, jue + 0.4),
             (QList<QStringList>{{"GARCIA ANA", "SALIDA:  mié, 06-mar-2024   17:30"},
                                 {"LOPEZ LUIS", "ENTRADA: jue, 07-mar-2024   08:01"},
                                 {"MORA JUAN", "NO REALIZO NINGUN MARCAJE"}}));
    // Another day: the marks entered that day.
    QCOMPARE(filasEstado(cache, marcasEntre(dm->db, jue, jue), jue, jue + 2),
             (QList<QStringList>{{"GARCIA ANA", "SALIDA:  vie, 08-mar-2024   06:00"},
                                 {"LOPEZ LUIS", "NO REALIZO NINGUN MARCAJE"},
                                 {"MORA JUAN", "NO REALIZO NINGUN MARCAJE"}}));
    // Asked for Wednesday with the present on Thursday, Garcia's night mark gives her exit on
    // Thursday at 06:00. The single cache row limits the output to one row, so the rows follow the
    // cache list, not the marks.
    QCOMPARE(filasEstado(cache.mid(0, 1), marcasEntre(dm->db, jue - 1, jue - 1), jue - 1, jue),
             (QList<QStringList>{{"GARCIA ANA", "SALIDA:  jue, 07-mar-2024   06:00"}}));
}

void TstEstadoEmpleados::filasUltimoEvento()
{
    const TDateTime jue = d_.jueves;
    // One row per listed day. Here there are two blanks before the time, while filasEstado puts
    // three. The :: calls the free function, not this slot of the same name.
    QCOMPARE(::filasUltimoEvento({jue}, marcasEntre(dm->db, jue, jue, d_.garcia)),
             (QList<QStringList>{{"jue, 07-mar-2024", "SALIDA:  vie, 08-mar-2024  06:00"}}));
    // Ruiz's mark of the same day is someone else's.
    QCOMPARE(marcasEntre(dm->db, jue, jue, d_.garcia).size(), 3);
    // Without an employee filter, Ruiz's Thursday mark is counted too: 3 + 1.
    QCOMPARE(marcasEntre(dm->db, jue, jue).size(), 4);

    // Across a month end: 30 April, 1 and 2 May, one line each.
    const TDateTime abr30 = dia(2024, 4, 30);
    // A night mark from 30 April to 1 May and a daytime mark on 2 May. 1 May gets no event
    // although the night exit falls on it.
    const QList<MarcaEstado> marcas{
        {d_.lopez, abr30, FechaHora::desdeHora(22, 0), abr30 + 1, FechaHora::desdeHora(6, 0)},
        {d_.lopez, abr30 + 2, FechaHora::desdeHora(8, 0), abr30 + 2, FechaHora::desdeHora(12, 30)}};
    QCOMPARE(::filasUltimoEvento({abr30, abr30 + 1, abr30 + 2}, marcas),
             (QList<QStringList>{{"mar, 30-abr-2024", "SALIDA:  mié, 01-may-2024  06:00"},
                                 {"mié, 01-may-2024", "NO REALIZO NINGUN MARCAJE"},
                                 {"jue, 02-may-2024", "SALIDA:  jue, 02-may-2024  12:30"}}));
}

void TstEstadoEmpleados::reporteRecortaLosExtremos()
{
    // Only the outer blanks of each cell are trimmed and inner runs stay. Reading three columns
    // gives an empty third cell, and an all-empty row is kept as a row.
    guardarListaEnReporte(dm->db, {{" GARCIA ANA ", "SALIDA:  vie, 08-mar-2024   06:00 "}, {"", ""}});
    QCOMPARE(leerReporte(dm->db, 3),
             (QList<QStringList>{{"GARCIA ANA", "SALIDA:  vie, 08-mar-2024   06:00", ""}, {"", "", ""}}));
    // Emptied before every print.
    guardarListaEnReporte(dm->db, {{"A", "B"}});
    // Only the new row comes back, because the earlier rows were removed on this save.
    QCOMPARE(leerReporte(dm->db, 2), (QList<QStringList>{{"A", "B"}}));
}

void TstEstadoEmpleados::pdfDetalleDia()
{
    Query q(dm->db);
    abrirMarcasDelDia(q, d_.garcia, d_.jueves);
    const DisenoPaginas d = disenoDetalleDia(QStringLiteral("Acme S.A."), kFecha, QStringLiteral("jue, 07-mar-2024"),
                                             QStringLiteral("GARCIA ANA"), {"20:00-23:00", "", "", ""}, q);
    QCOMPARE(lineasPdf(d, QStringLiteral("detalle-dia")),
             (QStringList{"Acme S.A. jue, 07/mar/2024 - 9:15 AM", "REPORTE DETALLADO DE FECHA: jue, 07-mar-2024",
                          "EMPLEADO: GARCIA ANA", "HORARIO ASIGNADO TURNO 1: 20:00-23:00",
                          "HORARIO ASIGNADO TURNO 2:", "HORARIO ASIGNADO TURNO 3:", "HORARIO ASIGNADO TURNO 4:",
                          "FECHA ENTRADA HORA FECHA SALIDA HORA EDITADO",
                          "jue, 07-mar-2024 08:02 jue, 07-mar-2024 12:00 False",
                          "jue, 07-mar-2024 13:00 jue, 07-mar-2024 17:05 True",
                          "jue, 07-mar-2024 22:00 vie, 08-mar-2024 06:00 False", "Página 1"}));
}

void TstEstadoEmpleados::pdfListas()
{
    guardarListaEnReporte(
        dm->db, {{"GARCIA ANA", "SALIDA:  vie, 08-mar-2024   06:00"}, {"LOPEZ LUIS", "NO REALIZO NINGUN MARCAJE"}});
    // The header prints d_.jueves with slashes, "07/mar/2024", while the cells keep the hyphenated
    // text saved in the report.
    QCOMPARE(lineasPdf(disenoEstadoEmpleados(QStringLiteral("Acme S.A."), kFecha, d_.jueves, leerReporte(dm->db, 2)),
                       QStringLiteral("detalle-estado")),
             (QStringList{"Acme S.A. jue, 07/mar/2024 - 9:15 AM", "ESTADO DE EMPLEADOS EN FECHA: jue, 07/mar/2024",
                          "EMPLEADO ULTIMO EVENTO", "GARCIA ANA SALIDA: vie, 08-mar-2024 06:00",
                          "LOPEZ LUIS NO REALIZO NINGUN MARCAJE", "Página 1"}));

    guardarListaEnReporte(dm->db, {{"mié, 06-mar-2024", "SALIDA:  jue, 07-mar-2024  06:00"},
                                   {"jue, 07-mar-2024", "SALIDA:  vie, 08-mar-2024  06:00"},
                                   {"vie, 08-mar-2024", "NO REALIZO NINGUN MARCAJE"}});
    // The from and to dates, jueves - 1 and jueves + 1, appear in the heading joined by AL, and
    // the employee's name is on its own line.
    QCOMPARE(lineasPdf(disenoUltimoEvento(QStringLiteral("Acme S.A."), kFecha, d_.jueves - 1, d_.jueves + 1,
                                          QStringLiteral("GARCIA ANA"), leerReporte(dm->db, 2)),
                       QStringLiteral("detalle-ultimo-evento")),
             (QStringList{"Acme S.A. jue, 07/mar/2024 - 9:15 AM",
                          "ULTIMO EVENTO DE FECHAS: mié, 06/mar/2024 AL vie, 08/mar/2024", "EMPLEADO: GARCIA ANA",
                          "FECHA ULTIMO EVENTO", "mié, 06-mar-2024 SALIDA: jue, 07-mar-2024 06:00",
                          "jue, 07-mar-2024 SALIDA: vie, 08-mar-2024 06:00",
                          "vie, 08-mar-2024 NO REALIZO NINGUN MARCAJE", "Página 1"}));
}

QTEST_MAIN(TstEstadoEmpleados)
#include "tst_estado_empleados.moc"
