// The rules of one schedule day: which turns collide, what the day editor
// refuses and in which order, the day total and the column names.
#include "data/Jornada.h"

#include <QtTest>

class TstJornada : public QObject {
    Q_OBJECT

private slots:
    void cruce_data();
    void cruce();
    void revisar_data();
    void revisar();
    void total();
    void nombres();
};

void TstJornada::cruce_data()
{
    QTest::addColumn<QString>("l");
    QTest::addColumn<QString>("e");
    QTest::addColumn<bool>("cruzan");
    // Turns are written "HH:MM-HH:MM"; the rows name one turn L and the other E.
    QTest::newRow("separados, E antes") << "14:00-18:00"
                                        << "08:00-12:00" << false;
    QTest::newRow("separados, E despues") << "08:00-12:00"
                                          << "13:00-17:00" << false;
    // Turns that only touch at 12:00 count as crossing, while a one-minute gap two rows down does
    // not.
    QTest::newRow("E termina cuando L empieza") << "12:00-16:00"
                                                << "08:00-12:00" << true;
    QTest::newRow("E empieza cuando L termina") << "08:00-12:00"
                                                << "12:00-16:00" << true;
    QTest::newRow("un minuto de hueco") << "12:01-16:00"
                                        << "08:00-12:00" << false;
    QTest::newRow("E se solapa al final de L") << "08:00-12:00"
                                               << "11:00-15:00" << true;
    QTest::newRow("E se solapa al inicio de L") << "10:00-14:00"
                                                << "08:00-11:00" << true;
    QTest::newRow("L dentro de E") << "10:00-12:00"
                                   << "08:00-18:00" << true;
    QTest::newRow("E dentro de L") << "08:00-18:00"
                                   << "10:00-12:00" << true;
    QTest::newRow("iguales") << "08:00-12:00"
                             << "08:00-12:00" << true;
}

void TstJornada::cruce()
{
    QFETCH(QString, l);
    QFETCH(QString, e);
    QFETCH(bool, cruzan);
    QCOMPARE(TurnosSeCruzan(l, e), cruzan);
    // Calling with the arguments swapped must agree, so the relation is checked as symmetric.
    QCOMPARE(TurnosSeCruzan(e, l), cruzan);
}

void TstJornada::revisar_data()
{
    QTest::addColumn<QStringList>("turnos");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<int>("caja");
    QTest::addColumn<QString>("mensaje");
    const QString ok;
    // cantidad is the number of turns in use; caja is the box that is reported, counted from 1; 0
    // with an empty message means the day is accepted.
    QTest::newRow("dia libre") << QStringList{"", "", "", ""} << 0 << 0 << ok;
    // Turn 2 overlaps turn 1 but lies beyond cantidad, so it is ignored.
    QTest::newRow("turnos sobrantes no cuentan") << QStringList{"08:00-12:00", "09:00-10:00", "", ""} << 1 << 0 << ok;
    QTest::newRow("caja 1 vacia") << QStringList{"", "", "", ""} << 1 << 1
                                  << "Configure la hora de Entrada y Salida del Turno 1";
    // The empty turn 3 is reported before the crossing of turns 1 and 2, so the check for empty
    // boxes covers every turn in use before any crossing is looked at.
    QTest::newRow("vacia antes que cruce") << QStringList{"08:00-12:00", "10:00-11:00", "", ""} << 3 << 3
                                           << "Configure la hora de Entrada y Salida del Turno 3";
    // Touching turns are refused, and the later box is the one reported.
    QTest::newRow("se tocan") << QStringList{"08:00-12:00", "12:00-16:00", "", ""} << 2 << 2 << "Error en el Turno 2";
    QTest::newRow("turno dentro de otro")
        << QStringList{"08:00-18:00", "10:00-12:00", "", ""} << 2 << 2 << "Error en el Turno 2";
    // Turns need not be in time order to be accepted.
    QTest::newRow("fuera de orden") << QStringList{"14:00-18:00", "08:00-12:00", "", ""} << 2 << 0 << ok;
    // Turn 2 against turn 1 is caught although turn 3 is clear of both.
    QTest::newRow("cruce entre anteriores")
        << QStringList{"08:00-12:00", "11:00-13:00", "18:00-20:00", ""} << 3 << 2 << "Error en el Turno 2";
    QTest::newRow("primer par: turno 3 antes que 4")
        << QStringList{"06:00-07:00", "09:00-10:00", "09:30-11:00", "06:30-06:45"} << 4 << 3 << "Error en el Turno 3";
    QTest::newRow("cuatro turnos limpios")
        << QStringList{"06:00-07:00", "20:00-22:00", "09:00-12:00", "13:00-17:00"} << 4 << 0 << ok;
}

void TstJornada::revisar()
{
    QFETCH(QStringList, turnos);
    QFETCH(int, cantidad);
    QFETCH(int, caja);
    QFETCH(QString, mensaje);
    const RevisionJornada r = revisarJornada(turnos, cantidad);
    QCOMPARE(r.caja, caja);
    QCOMPARE(r.mensaje, mensaje);
}

void TstJornada::total()
{
    QCOMPARE(totalJornada({"", "", "", ""}), QStringLiteral("00:00"));
    // 4:00 + 4:30 gives 08:30.
    QCOMPARE(totalJornada({"08:00-12:00", "14:00-18:30", "", ""}), QStringLiteral("08:30"));
    // 4:30 + 0:30 + 5:59 gives 10:59, so minutes carry into hours.
    QCOMPARE(totalJornada({"07:45-12:15", "13:10-13:40", "18:00-23:59", ""}), QStringLiteral("10:59"));
    // A turn written by other means that cannot be read.
    QCOMPARE(totalJornada({"08:00-1200", "", "", ""}), QStringLiteral("--:--"));
}

void TstJornada::nombres()
{
    // Days count from 0 for Monday: 2 is Wednesday and 5 is Saturday.
    QCOMPARE(nombreDia(2), QStringLiteral("Miércoles"));
    QCOMPARE(nombreDia(5), QStringLiteral("Sábado"));
    // The day is counted from 0 and the turn from 1: (0, 1) gives LunT1.
    QCOMPARE(columnaTurno(0, 1), QStringLiteral("LunT1"));
    QCOMPARE(columnaTurno(2, 3), QStringLiteral("MieT3"));
    QCOMPARE(columnaTurno(6, 4), QStringLiteral("DomT4"));
    // Hours and minutes are zero-padded to two digits.
    QCOMPARE(textoTurno(7, 30, 12, 0), QStringLiteral("07:30-12:00"));
}

QTEST_GUILESS_MAIN(TstJornada)
#include "tst_jornada.moc"
