// Hour:minute arithmetic, turn texts and the day/night split of overtime.
#include "data/TablasReferencia.h"
#include "data/THora.h"
#include "data/Tdm.h"

#include <QtTest>

// Lets THora be used as a QTest data column and in QFETCH.
Q_DECLARE_METATYPE(THora)

char* toString(const THora& h) { return QTest::toString(QStringLiteral("(%1, %2)").arg(h.horas).arg(h.minutos)); }

namespace {

// "hh:mm" of a given day (dia 0 = the test's day, 1 = the next one).
TDateTime instante(const QString& hhmm, int dia = 0)
{
    const QDate base(2024, 3, 5);
    // The "HH:mm" format needs two digits on each side.
    const QTime t = QTime::fromString(hhmm, QStringLiteral("HH:mm"));
    return FechaHora::codificar(base.addDays(dia), t);
}

THora H(int h, int m) { return THora{h, m}; }

} // namespace

class TstTHora : public QObject {
    Q_OBJECT

private slots:
    void horaToStr_data();
    void horaToStr();
    void sumarRestar_data();
    void sumarRestar();
    void horaMenor();
    void diferenciaHoras_data();
    void diferenciaHoras();
    void instantesDeTurno();
    void textosMalformados_data();
    void textosMalformados();
    void horasTurnosYContar();
    void separarDiurnasNocturnas_data();
    void separarDiurnasNocturnas();
    void separarAcumulaYVentanaMala();
};

void TstTHora::horaToStr_data()
{
    QTest::addColumn<THora>("h");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cero") << H(0, 0) << "00:00";
    QTest::newRow("10:09") << H(10, 9) << "10:09";
    QTest::newRow("07:45") << H(7, 45) << "07:45";
    QTest::newRow("08:05") << H(8, 5) << "08:05";
    QTest::newRow("cientos") << H(123, 40) << "123:40";
    // -1 h plus 45 min is -15 minutes, so negative values keep positive minutes and print with a
    // leading minus.
    QTest::newRow("negativo") << H(-1, 45) << "-00:15";
}

void TstTHora::horaToStr()
{
    QFETCH(THora, h);
    QFETCH(QString, texto);
    QCOMPARE(HoraToStr(h), texto);
    THora s;
    // SetHora is fed the same fields and must give back an equal value.
    SetHora(s, h.horas, h.minutos);
    QCOMPARE(s, h);
}

void TstTHora::sumarRestar_data()
{
    QTest::addColumn<THora>("a");
    QTest::addColumn<THora>("b");
    QTest::addColumn<bool>("suma");
    QTest::addColumn<THora>("r");
    // 45 + 30 minutes is 75, which carries one hour: 4:15.
    QTest::newRow("suma con acarreo") << H(1, 45) << H(2, 30) << true << H(4, 15);
    QTest::newRow("suma justo 60") << H(0, 30) << H(0, 30) << true << H(1, 0);
    // Hours do not wrap at 24.
    QTest::newRow("suma pasa 24") << H(170, 0) << H(6, 0) << true << H(176, 0);
    // 8:00 - 8:15 is -15 minutes, held as (-1, 45).
    QTest::newRow("resta negativa") << H(8, 0) << H(8, 15) << false << H(-1, 45);
    // -15 + 45 minutes gives 0:30.
    QTest::newRow("negativa mas positiva") << H(-1, 45) << H(0, 45) << true << H(0, 30);
    QTest::newRow("resta con prestamo") << H(12, 30) << H(8, 45) << false << H(3, 45);
    QTest::newRow("resta cero") << H(4, 0) << H(4, 0) << false << H(0, 0);
}

void TstTHora::sumarRestar()
{
    QFETCH(THora, a);
    QFETCH(THora, b);
    QFETCH(bool, suma);
    QFETCH(THora, r);
    QCOMPARE(suma ? SumarHoras(a, b) : RestarHoras(a, b), r);
}

void TstTHora::horaMenor()
{
    QVERIFY(HoraMenor(H(3, 59), H(4, 0)));
    QVERIFY(HoraMenor(H(4, 0), H(4, 1)));
    QVERIFY(!HoraMenor(H(4, 0), H(4, 0)));
    QVERIFY(!HoraMenor(H(5, 0), H(4, 59)));
    // (-1, 45), that is -15 minutes, is below zero.
    QVERIFY(HoraMenor(H(-1, 45), H(0, 0)));
}

void TstTHora::diferenciaHoras_data()
{
    QTest::addColumn<TDateTime>("a");
    QTest::addColumn<TDateTime>("b");
    QTest::addColumn<THora>("r");
    QTest::newRow("mismo dia") << instante("17:30") << instante("08:00") << H(9, 30);
    // 02:00 the next day minus 22:00 is 4 hours across midnight.
    QTest::newRow("cruza medianoche") << instante("02:00", 1) << instante("22:00") << H(4, 0);
    // 26 hours apart gives 2:00: whole days are dropped.
    QTest::newRow("dias enteros perdidos") << instante("10:00", 1) << instante("08:00") << H(2, 0);
    QTest::newRow("cero") << instante("08:00") << instante("08:00") << H(0, 0);
    // Seconds are dropped, not rounded: 59 s gives 0:00.
    QTest::newRow("segundos perdidos") << instante("08:00") + 59.0 / 86400 << instante("08:00") << H(0, 0);
    // 0.4 ms short of 09:00 still gives 1:00, so the gap is rounded to whole milliseconds before
    // the minutes are taken.
    QTest::newRow("redondeo al ms") << instante("09:00") - 0.0004 / 86400 << instante("08:00") << H(1, 0);
}

void TstTHora::diferenciaHoras()
{
    QFETCH(TDateTime, a);
    QFETCH(TDateTime, b);
    QFETCH(THora, r);
    QCOMPARE(DiferenciaHoras(a, b), r);
}

void TstTHora::instantesDeTurno()
{
    // The text is read as hours and minutes placed on the given year, month and day.
    QCOMPARE(InicioTurno("08:15-12:30", 2024, 3, 5), instante("08:15"));
    QCOMPARE(FinTurno("08:15-12:30", 2024, 3, 5), instante("12:30"));
    // Only the digits are read: the separators may be anything.
    QCOMPARE(FinTurno("08x15y12z30", 2024, 3, 5), instante("12:30"));
    QCOMPARE(InicioTurno("00:00-23:59", 2024, 3, 6), instante("00:00", 1));
}

void TstTHora::textosMalformados_data()
{
    QTest::addColumn<QString>("turno");
    QTest::newRow("hora 25") << "25:00-26:00";
    // 24:00 is refused even as an end time.
    QTest::newRow("hora 24") << "08:00-24:00";
    QTest::newRow("minuto 60") << "08:60-12:00";
    QTest::newRow("letras") << "ab:00-12:00";
    QTest::newRow("espacio") << " 8:00-12:00";
    QTest::newRow("corto") << "08:00-12:0";
    // An end before the start is refused rather than taken as crossing midnight.
    QTest::newRow("cruza medianoche") << "22:00-06:00";
    QTest::newRow("blancos") << "           ";
}

// Each of the four entry points must throw TurnoNoValido carrying the fixed message and the text
// exactly as given.
void TstTHora::textosMalformados()
{
    QFETCH(QString, turno);
    const QString esperado = QStringLiteral("El turno '%1' no es válido.").arg(turno);
    auto comprobar = [&](auto&& f) {
        try {
            f();
            QFAIL("no se rechazó el turno");
        } catch (const TurnoNoValido& e) {
            QCOMPARE(e.mensaje(), esperado);
            QCOMPARE(e.texto(), turno);
        }
    };
    comprobar([&] { InicioTurno(turno, 2024, 3, 5); });
    comprobar([&] { FinTurno(turno, 2024, 3, 5); });
    // The bad turn is passed second, after a valid one.
    comprobar([&] { HorasTurnos("08:00-12:00", turno, "", ""); });
    TJornadaRec j;
    // The bad turn sits in the fourth slot, and HorasJornada still finds it.
    j.turnos[3] = turno;
    comprobar([&] { HorasJornada(j); });
}

void TstTHora::horasTurnosYContar()
{
    // An empty turn adds nothing.
    QCOMPARE(HorasTurnos("08:00-12:30", "", "", ""), H(4, 30));
    TJornadaRec j;
    j.turnos[0] = "08:00-12:00";
    j.turnos[1] = "14:00-18:30";
    QCOMPARE(HorasJornada(j), H(8, 30));
    QVERIFY(TieneTurnos(j));
    QCOMPARE(HorasJornada(TJornadaRec{}), H(0, 0));
    QVERIFY(!TieneTurnos(TJornadaRec{}));
    // 1:40 + 1:20 + 0:30 + 11:59 makes 15:29.
    QCOMPARE(HorasTurnos("07:10-08:50", "09:20-10:40", "11:00-11:30", "12:00-23:59"), H(15, 29));

    const QString t = "08:00-12:00";
    QCOMPARE(ContarTurnos("", "", "", ""), 0);
    QCOMPARE(ContarTurnos(t, "", "", ""), 1);
    QCOMPARE(ContarTurnos(t, t, "", ""), 2);
    QCOMPARE(ContarTurnos(t, t, t, ""), 3);
    QCOMPARE(ContarTurnos(t, t, t, t), 4);
    // When an empty slot comes before a filled one, both cases shown give 4, not the number of
    // filled slots.
    QCOMPARE(ContarTurnos("", t, "", ""), 4);
    QCOMPARE(ContarTurnos(t, "", t, ""), 4);
}

void TstTHora::separarDiurnasNocturnas_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hasta");
    QTest::addColumn<int>("diaHasta");
    QTest::addColumn<THora>("diurnas");
    QTest::addColumn<THora>("nocturnas");
    QTest::newRow("dentro") << "09:00"
                            << "11:00" << 0 << H(2, 0) << H(0, 0);
    QTest::newRow("antes") << "05:00"
                           << "07:00" << 0 << H(0, 0) << H(2, 0);
    QTest::newRow("termina en el inicio") << "05:00"
                                          << "08:00" << 0 << H(0, 0) << H(3, 0);
    QTest::newRow("cruza el inicio") << "06:00"
                                     << "10:00" << 0 << H(2, 0) << H(2, 0);
    QTest::newRow("ventana entera") << "06:00"
                                    << "20:00" << 0 << H(12, 0) << H(2, 0);
    // With a 08:00-20:00 window, 06:00-22:00 gives the 12 hours inside as day time and 2 + 2 hours
    // outside as night time.
    QTest::newRow("envuelve") << "06:00"
                              << "22:00" << 0 << H(12, 0) << H(4, 0);
    QTest::newRow("cruza el fin") << "08:00"
                                  << "21:00" << 0 << H(12, 0) << H(1, 0);
    // 19:00-20:00 is day time and 20:00-23:30 night time.
    QTest::newRow("media hora") << "19:00"
                                << "23:30" << 0 << H(1, 0) << H(3, 30);
    QTest::newRow("empieza en el fin") << "20:00"
                                       << "21:00" << 0 << H(0, 0) << H(1, 0);
    // With diaHasta 1 the interval crosses midnight and lies wholly outside the window: 5 hours of
    // night.
    QTest::newRow("dia siguiente") << "21:00"
                                   << "02:00" << 1 << H(0, 0) << H(5, 0);
}

void TstTHora::separarDiurnasNocturnas()
{
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    QFETCH(int, diaHasta);
    QFETCH(THora, diurnas);
    QFETCH(THora, nocturnas);
    // The day window is a global text read on every call.
    HorasExtrasDiurnas = "08:00-20:00";
    THora d, n;
    SepararDiurnasNocturnas(d, n, 2024, 3, 5, instante(desde), instante(hasta, diaHasta));
    QCOMPARE(d, diurnas);
    QCOMPARE(n, nocturnas);
}

void TstTHora::separarAcumulaYVentanaMala()
{
    // The totals carry on from what they hold; the window always sits on the
    // given day, even when the interval lies on the next one.
    HorasExtrasDiurnas = "06:00-22:00";
    // Starts from non-zero totals to show that the call adds to them.
    THora d{1, 40}, n{0, 50};
    // With a 06:00-22:00 window, 30 minutes fall inside and 30 after 22:00: 1:40 + 0:30 = 2:10 and
    // 0:50 + 0:30 = 1:20.
    SepararDiurnasNocturnas(d, n, 2024, 3, 5, instante("21:30"), instante("22:30"));
    QCOMPARE(d, H(2, 10));
    QCOMPARE(n, H(1, 20));
    // The window stays on 5 March, so 07:00-09:00 on the 6th is all night time: 1:20 + 2:00 =
    // 3:20.
    SepararDiurnasNocturnas(d, n, 2024, 3, 5, instante("07:00", 1), instante("09:00", 1));
    QCOMPARE(d, H(2, 10));
    QCOMPARE(n, H(3, 20));

    // A new window is used at once.
    HorasExtrasDiurnas = "08:00-20:00";
    THora d2, n2;
    // With the 08:00-20:00 window, 07:00-09:00 splits into 1 hour each.
    SepararDiurnasNocturnas(d2, n2, 2024, 3, 5, instante("07:00"), instante("09:00"));
    QCOMPARE(d2, H(1, 0));
    QCOMPARE(n2, H(1, 0));

    // An empty window, one without minutes and a reversed one each throw TurnoNoValido with the
    // day-window message.
    for (const QString& mala : {QString(), QStringLiteral("8-20"), QStringLiteral("20:00-08:00")}) {
        HorasExtrasDiurnas = mala;
        try {
            SepararDiurnasNocturnas(d2, n2, 2024, 3, 5, instante("07:00"), instante("09:00"));
            QFAIL("no se rechazó la ventana");
        } catch (const TurnoNoValido& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("El horario de horas extras diurnas '%1' no es válido.").arg(mala));
        }
    }
    // Sets the window back to the value this test started from.
    HorasExtrasDiurnas = "06:00-22:00";
}

QTEST_GUILESS_MAIN(TstTHora)
#include "tst_thora.moc"
