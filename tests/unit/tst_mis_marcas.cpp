// The worker's own record below the terminal's window: which days of the
// two months, the time worked, and which days a supervisor corrected.
#include "data/Auditoria.h"
#include "data/Database.h"
#include "data/EdicionMarcas.h"
#include "data/MisMarcas.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"
#include "shared/Reloj.h"

#include <QtTest>

using MisMarcas::Tramo;

namespace {

// Turns a calendar date into the day number that `armarDias` and the period bounds use.
int diaDe(int a, int m, int d) { return FechaHora::dia(FechaHora::desdeFecha(QDate(a, m, d))); }
// Builds a mark time; seconds default to 0 so most tests need not give them.
TDateTime en(int a, int m, int d, int h, int mi, int s = 0)
{
    return FechaHora::codificar(QDate(a, m, d), QTime(h, mi, s));
}

// "día minutos corregido" per day, newest first, for one-line comparisons.
QStringList resumen(const QList<MisMarcas::Dia>& dias)
{
    // One line per day in the order `dias` gives, ending with the number of pairs, e.g.
    // "2026-03-02 8:30 - tramos=2".
    QStringList r;
    for (const MisMarcas::Dia& d : dias)
        r << QStringLiteral("%1 %2 %3 tramos=%4")
                 .arg(FechaHora::aFecha(d.dia).toString(Qt::ISODate), MisMarcas::textoMinutos(d.minutos),
                      d.corregido ? QStringLiteral("C") : QStringLiteral("-"))
                 .arg(d.tramos.size());
    return r;
}

} // namespace

class TstMisMarcas : public QObject {
    Q_OBJECT

private slots:
    void periodOfTwoMonths_data();
    void periodOfTwoMonths();
    void minutesAsText_data();
    void minutesAsText();
    void daysFromPairsAndCorrections();
    void readFromTheDatabase();
};

// The period runs from the first day of the previous month to the last day of the current one,
// crossing into the previous year in January and ending on 29 February in a leap year.
void TstMisMarcas::periodOfTwoMonths_data()
{
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    // clang-format off
    QTest::newRow("mid-month")        << QDate(2026, 3, 15) << QDate(2026, 2, 1)   << QDate(2026, 3, 31);
    QTest::newRow("January: last year") << QDate(2026, 1, 1) << QDate(2025, 12, 1) << QDate(2026, 1, 31);
    QTest::newRow("leap February")    << QDate(2024, 2, 29) << QDate(2024, 1, 1)   << QDate(2024, 2, 29);
    QTest::newRow("last day of year") << QDate(2026, 12, 31) << QDate(2026, 11, 1) << QDate(2026, 12, 31);
    // clang-format on
}

void TstMisMarcas::periodOfTwoMonths()
{
    QFETCH(QDate, hoy);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    // Today is given at 23:59:59 to show the time of day never moves the period.
    const auto [d, h] = MisMarcas::periodo(FechaHora::codificar(hoy, QTime(23, 59, 59)));
    QCOMPARE(FechaHora::aFecha(d), desde);
    QCOMPARE(FechaHora::aFecha(h), hasta);
}

void TstMisMarcas::minutesAsText_data()
{
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("texto");
    // Minutes are padded to two digits and hours are not capped at 24, as in 172:30.
    QTest::newRow("none") << 0 << "0:00";
    QTest::newRow("padded minutes") << 65 << "1:05";
    QTest::newRow("a month past a day") << 172 * 60 + 30 << "172:30";
}

void TstMisMarcas::minutesAsText()
{
    QFETCH(int, minutos);
    QFETCH(QString, texto);
    QCOMPARE(MisMarcas::textoMinutos(minutos), texto);
}

void TstMisMarcas::daysFromPairsAndCorrections()
{
    // The range covers February and March 2026, so the January and April pairs fall outside.
    const int desde = diaDe(2026, 2, 1), hasta = diaDe(2026, 3, 31);
    const QList<Tramo> tramos = {
        // 2 March, given out of order: 4:30 + 4:00 = 8:30.
        {en(2026, 3, 2, 13, 0), en(2026, 3, 2, 17, 30), false},
        {en(2026, 3, 2, 8, 0), en(2026, 3, 2, 12, 0), false},
        // A night: the day of its entry, 22:00 to 06:15 = 8:15.
        {en(2026, 3, 3, 22, 0), en(2026, 3, 4, 6, 15), false},
        // Entered by a supervisor: 1:00, corrected.
        {en(2026, 3, 5, 9, 0), en(2026, 3, 5, 10, 0), true},
        // Still open: shown, not counted.
        {en(2026, 3, 9, 8, 0), std::nullopt, false},
        // Outside the two months.
        {en(2026, 1, 31, 8, 0), en(2026, 1, 31, 16, 0), false},
        {en(2026, 4, 1, 8, 0), en(2026, 4, 1, 16, 0), false},
    };
    // 6 March: its marks deleted by a supervisor, nothing left; 3 March: a
    // pair changed; 20 January: outside.
    const QList<int> corregidos = {diaDe(2026, 3, 6), diaDe(2026, 3, 3), diaDe(2026, 1, 20)};
    // Days appear newest first, only where a pair or a correction lies in range; 6 March appears
    // with no pairs, while 20 January and 31 January are dropped.
    const QList<MisMarcas::Dia> dias = MisMarcas::armarDias(tramos, corregidos, desde, hasta);
    QCOMPARE(resumen(dias),
             QStringList({"2026-03-09 0:00 - tramos=1", "2026-03-06 0:00 C tramos=0", "2026-03-05 1:00 C tramos=1",
                          "2026-03-03 8:15 C tramos=1", "2026-03-02 8:30 - tramos=2"}));
    // Pairs within a day are ordered by entry, so 08:00 comes first though given second.
    QCOMPARE(dias.last().tramos[0].entrada, en(2026, 3, 2, 8, 0));
    // The open pair keeps an empty exit and adds 0:00 to its day.
    QVERIFY(!dias.first().tramos[0].salida.has_value());
}

void TstMisMarcas::readFromTheDatabase()
{
    prueba::BasePrueba base;
    const int ana = prueba::empleado("PEREZ", "ANA", "P1", "1");
    const int beto = prueba::empleado("ROJAS", "BETO", "R1", "2");
    // Seconds of a mark never count: 08:00:59 to 16:30:10 is 8:30.
    prueba::agregarMarca(*dm, ana, en(2026, 2, 27, 8, 0, 59), en(2026, 2, 27, 16, 30, 10));
    prueba::agregarMarca(*dm, ana, en(2026, 3, 2, 8, 0), en(2026, 3, 2, 12, 15));
    const int borrada = prueba::agregarMarca(*dm, ana, en(2026, 3, 3, 8, 0), en(2026, 3, 3, 12, 0));
    // 30 January is before the period, which runs from 1 February to 31 March 2026 for a reading
    // on 10 March.
    prueba::agregarMarca(*dm, ana, en(2026, 1, 30, 8, 0), en(2026, 1, 30, 12, 0)); // too old
    prueba::agregarMarca(*dm, beto, en(2026, 3, 2, 7, 0), en(2026, 3, 2, 15, 0));  // someone else's

    // A supervisor adds a pair on 4 March and deletes the one of 3 March.
    RelojFijo reloj(en(2026, 3, 10, 9, 0));
    Auditor auditor(dm->db, reloj, QStringLiteral("supervisora"));
    EdicionMarcas edicion(dm->db, auditor);
    QVERIFY(edicion.agregar(ana, en(2026, 3, 4, 9, 0), en(2026, 3, 4, 11, 45)));
    // `Borrar` returns how many marks it deleted, here the single 3 March pair.
    QCOMPARE(edicion.Borrar({borrada}, Auditor::kBorrarMarca), 1);

    // Ana is inside since 07:58 today.
    {
        // Setting `uevento` to 1 with an entry time makes today show as an open pair, whose entry
        // 07:58:30 is read as 07:58.
        Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(ana));
        q.abrir();
        q.editar();
        q.asignar(QStringLiteral("uevento"), 1);
        q.asignar(QStringLiteral("ent"), en(2026, 3, 10, 7, 58, 30));
        q.grabar();
    }

    const MisMarcas::Registro r = MisMarcas::leer(dm->db, ana, en(2026, 3, 10, 9, 0));
    QCOMPARE(r.nombre, QStringLiteral("PEREZ ANA"));
    // Traced: the 10 March open pair counts 0:00; 4 March, 9:00 to 11:45, gives 2:45 and is
    // corrected; 3 March was deleted and is left corrected with no pairs; Beto's pair and 30
    // January are absent.
    QCOMPARE(resumen(r.dias),
             QStringList({"2026-03-10 0:00 - tramos=1", "2026-03-04 2:45 C tramos=1", "2026-03-03 0:00 C tramos=0",
                          "2026-03-02 4:15 - tramos=1", "2026-02-27 8:30 - tramos=1"}));
    QCOMPARE(r.dias.first().tramos[0].entrada, en(2026, 3, 10, 7, 58));
    // February holds only 27 February's 8:30, which is 510 minutes; March sums 4:15 and 2:45 to
    // 420, and today's open pair adds nothing.
    QCOMPARE(r.minutosDelMes(r.desde), 8 * 60 + 30);
    QCOMPARE(r.minutosDelMes(r.hasta), 4 * 60 + 15 + 2 * 60 + 45);

    // An id with no employee row makes `leer` throw `DbError` instead of returning an empty
    // record.
    QVERIFY_THROWS_EXCEPTION(DbError, MisMarcas::leer(dm->db, 9999, en(2026, 3, 10, 9, 0)));
}

QTEST_GUILESS_MAIN(TstMisMarcas)
#include "tst_mis_marcas.moc"
