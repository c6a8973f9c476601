// The daily calculation and the totals of the two reports.
#include "data/CalculoDia.h"
#include "shared/Compartido.h"
#include "data/ReporteTotales.h"
#include "kit/TestSupport.h"
#include "data/Tdm.h"

#include <QtTest>

namespace {

const QDate kDia(2024, 3, 5); // a Tuesday

// Date and time of day on kDia moved by `dias`; e.g. enDia("06:00", 1) is 06:00 on the Wednesday
// after kDia.
TDateTime enDia(const QString& hhmm, int dias = 0)
{
    return FechaHora::codificar(kDia.addDays(dias), QTime::fromString(hhmm, QStringLiteral("HH:mm")));
}

// "08:05-12:00" is a pair of kDia; a '+' after the exit puts it on the next
// day, a '*' at the end marks the pair as edited.
TMarcaRec par(QString texto, int id_emp = 1)
{
    TMarcaRec m;
    m.editado = texto.endsWith(QLatin1Char('*'));
    if (m.editado) texto.chop(1);
    const bool siguiente = texto.endsWith(QLatin1Char('+'));
    if (siguiente) texto.chop(1);
    m.entrada = enDia(texto.left(5));
    m.salida = enDia(texto.mid(6, 5), siguiente ? 1 : 0);
    m.id_emp = id_emp;
    return m;
}

QString hora(const THora& h) { return HoraToStr(h); }

const QString kVentana = "06:00-22:00";

// A line of the totals of several employees as texts, in the order code,
// name, DAT, DTD, FSP, FCP, DTF, HT, HNT, HED, HEN, R, E, HRET.
QStringList textos(const TReporteItemN& it)
{
    const TotalesDias& t = it.totales;
    auto n = [](int v) { return QString::number(v); };
    return {it.codigo,  it.nombre,   n(t.DAT),    n(t.DTD),    n(t.FSP), n(t.FCP), n(t.DTF),
            hora(t.HT), hora(t.HNT), hora(t.HED), hora(t.HEN), n(t.R),   n(t.E),   hora(t.HRET)};
}

// Flags of one day joined by spaces in a fixed order, e.g. "DAT DTD R"; an empty string when none
// is set.
QString banderas(const ResultadoDia& r)
{
    QStringList b;
    if (r.DAT) b << "DAT";
    if (r.DTD()) b << "DTD";
    if (r.DTF) b << "DTF";
    if (r.FSP) b << "FSP";
    if (r.FCP) b << "FCP";
    if (r.Retrasado) b << "R";
    if (r.E) b << "E";
    return b.join(' ');
}

// A schedule with the same turns every day of the week.
int agregarHorario(Tdm& d, const QString& nombre, const QStringList& turnos)
{
    // Columns are the day name plus the turn number, e.g. LunT1 and LunT2 for two turns; all seven
    // days get the same texts.
    QVariantMap c{{"nombre", nombre}};
    for (const char* dia : {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"})
        for (int t = 0; t < turnos.size(); ++t) c.insert(QStringLiteral("%1T%2").arg(dia).arg(t + 1), turnos[t]);
    return prueba::agregar(d, "horarios", c, "id_horario");
}

// An active employee named Ana whose PIN equals the code and whose uevento is -1; returns id_emp.
int agregarEmpleado(Tdm& d, const QString& apellidos, const QString& codigo, int id_horario)
{
    return prueba::agregar(d, "empleados",
                           {{"apellidos", apellidos},
                            {"nombres", "Ana"},
                            {"codigo", codigo},
                            {"pin", codigo},
                            {"id_horario", id_horario},
                            {"uevento", -1},
                            {"activo", true}},
                           "id_emp");
}

// Day and time of day go in separate columns (ent/hent, sal/hsal), both on the same day and never
// edited, so pairs built here cannot cross midnight.
void agregarMarca(Tdm& d, int id_emp, const QDate& dia, const QString& ent, const QString& sal)
{
    const QTime e = QTime::fromString(ent, "HH:mm"), s = QTime::fromString(sal, "HH:mm");
    prueba::agregar(d, "marcas",
                    {{"id_emp", id_emp},
                     {"ent", FechaHora::desdeFecha(dia)},
                     {"hent", FechaHora::desdeHora(e.hour(), e.minute())},
                     {"sal", FechaHora::desdeFecha(dia)},
                     {"hsal", FechaHora::desdeHora(s.hour(), s.minute())},
                     {"editado", false}});
}

} // namespace

// Tests CalculoDia on tables built in memory, and the report totals on a database filled through
// the data module.
class TstCalculo : public QObject {
    Q_OBJECT

private slots:
    void ejemploTurno_data();
    void ejemploTurno();
    void aceptacion_data();
    void aceptacion();
    void calcularDia_data();
    void calcularDia();
    void procesarMarcasConTextos();
    void turnoMalformado();
    void ventanaMalformada();
    void convertirRetrasos_data();
    void convertirRetrasos();
    void totalesDeVariosEmpleados();
    void totalesDiarios();
    void turnoMalformadoEnReporte();
};

void TstCalculo::ejemploTurno_data()
{
    QTest::addColumn<QString>("pares");
    QTest::addColumn<QString>("ht");
    QTest::addColumn<QString>("hnt");
    QTest::addColumn<QString>("r");
    QTest::addColumn<bool>("tarde");
    QTest::addColumn<QString>("hed");
    QTest::addColumn<QString>("hen");
    QTest::addColumn<QString>("hntFinal");
    QTest::newRow("temprano dentro de tolerancia") << "07:55-12:00"
                                                   << "04:00"
                                                   << "00:00"
                                                   << "00:00" << false << "00:00"
                                                   << "00:00"
                                                   << "00:00";
    // 07:30 is 30 minutes early, past the 10-minute tolerance, so the half hour is daytime
    // overtime; 07:55 above stays within tolerance and gives none.
    QTest::newRow("temprano media hora") << "07:30-12:00"
                                         << "04:00"
                                         << "00:00"
                                         << "00:00" << false << "00:30"
                                         << "00:00"
                                         << "00:00";
    // Three hours early: 05:00-06:00 is before the 06:00 window and counts as night overtime,
    // 06:00-08:00 as daytime overtime.
    QTest::newRow("temprano de noche") << "05:00-12:00"
                                       << "04:00"
                                       << "00:00"
                                       << "00:00" << false << "02:00"
                                       << "01:00"
                                       << "00:00";
    QTest::newRow("tarde justo en tolerancia") << "08:10-12:00"
                                               << "04:00"
                                               << "00:00"
                                               << "00:00" << false << "00:00"
                                               << "00:00"
                                               << "00:00";
    // 08:10 is the last on-time entry; at 08:11 all 11 minutes count as late and not worked,
    // leaving HT at 12:00 - 08:11 = 03:49.
    QTest::newRow("tarde un minuto mas") << "08:11-12:00"
                                         << "03:49"
                                         << "00:11"
                                         << "00:11" << true << "00:00"
                                         << "00:00"
                                         << "00:11";
    QTest::newRow("sale antes en tolerancia") << "08:00-11:50"
                                              << "04:00"
                                              << "00:00"
                                              << "00:00" << false << "00:00"
                                              << "00:00"
                                              << "00:00";
    // Leaving 20 minutes early, past the tolerance, cuts HT and adds HNT but no lateness.
    QTest::newRow("sale antes") << "08:00-11:40"
                                << "03:40"
                                << "00:20"
                                << "00:00" << false << "00:00"
                                << "00:00"
                                << "00:20";
    // 30 minutes late plus 30 early give HNT 01:00, while R counts only the 30 late minutes.
    QTest::newRow("tarde y sale antes") << "08:30-11:30"
                                        << "03:00"
                                        << "01:00"
                                        << "00:30" << true << "00:00"
                                        << "00:00"
                                        << "01:00";
    // An hour on each side gives HED 02:00; HT stays at the turn's four hours.
    QTest::newRow("extras a ambos lados") << "07:00-13:00"
                                          << "04:00"
                                          << "00:00"
                                          << "00:00" << false << "02:00"
                                          << "00:00"
                                          << "00:00";
    // The pair is not taken, so CalcularTurno returns false; the whole day turns its 01:30 into
    // overtime and the turn's 04:00 into hntFinal.
    QTest::newRow("fuera del turno") << "12:30-14:00"
                                     << "00:00"
                                     << "00:00"
                                     << "00:00" << false << "01:30"
                                     << "00:00"
                                     << "04:00";
}

void TstCalculo::ejemploTurno()
{
    QFETCH(QString, pares);
    QFETCH(QString, ht);
    QFETCH(QString, hnt);
    QFETCH(QString, r);
    QFETCH(bool, tarde);
    QFETCH(QString, hed);
    QFETCH(QString, hen);
    QFETCH(QString, hntFinal);

    // One pair against the turn 08:00-12:00, tolerance 10, window 06:00-22:00.
    TablasCalculo tablas;
    tablas.Horarios.append(THorarioRec{1, {}});
    // Turn slots come four per day: day d's k-th turn is at d*4+k, so slot d*4 gives every day
    // this one turn.
    for (int d = 0; d < 7; ++d) tablas.Horarios[0].turnos[d * 4] = "08:00-12:00";
    tablas.HorariosEmpleados.append({1, 1});
    tablas.Marcas.append(par(pares));
    // Called once all rows are appended and before any calculation reads the tables.
    tablas.indexar();
    const CalculoDia calculo(tablas, 10, kVentana);

    ResultadoDia res;
    // Starts at 09:09 so that the on-time rows, which expect 00:00, prove CalcularTurno sets the
    // lateness rather than leaving the old value.
    THora retraso{9, 9};
    const bool acepta = calculo.CalcularTurno("08:00-12:00", enDia("00:00"), tablas.Marcas[0], res, retraso);
    // Only the pair 12:30-14:00, which starts after the turn has ended, is refused.
    QCOMPARE(acepta, QTest::currentDataTag() != QByteArray("fuera del turno"));
    if (acepta) {
        QCOMPARE(hora(res.HT), ht);
        QCOMPARE(hora(res.HNT), hnt);
        QCOMPARE(hora(retraso), r);
        QCOMPARE(res.Retrasado, tarde);
        QCOMPARE(hora(res.HED), hed);
        QCOMPARE(hora(res.HEN), hen);
        QCOMPARE(hora(res.R), QString("00:00")); // the caller adds the lateness
    }

    // The whole day: the pair not taken by the turn is overtime, and the
    // hours not worked become what the turn lacks.
    const ResultadoDia dia = calculo.CalcularDia(1, enDia("15:00"), false);
    QCOMPARE(hora(dia.HT), ht);
    QCOMPARE(hora(dia.HNT), hntFinal);
    QCOMPARE(hora(dia.R), r);
    QCOMPARE(dia.Retrasado, tarde);
    QCOMPARE(hora(dia.HED), hed);
    QCOMPARE(hora(dia.HEN), hen);
    QVERIFY(dia.DAT);
}

void TstCalculo::aceptacion_data()
{
    QTest::addColumn<QString>("pares");
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QString>("ht");
    // Turn 08:00-12:00 with no tolerance; the numbered rows are the ways a pair can overlap it,
    // and HT is the overlap clipped to the turn, e.g. 07:00-10:00 gives 02:00.
    QTest::newRow("1 antes, sale dentro") << "07:00-10:00" << true << "02:00";
    QTest::newRow("2 antes, sale al final") << "07:00-12:00" << true << "04:00";
    QTest::newRow("3 antes, sale despues") << "07:00-13:00" << true << "04:00";
    QTest::newRow("4 al inicio, sale dentro") << "08:00-10:00" << true << "02:00";
    QTest::newRow("4 largo cero al inicio") << "08:00-08:00" << true << "00:00";
    QTest::newRow("5 exacto") << "08:00-12:00" << true << "04:00";
    QTest::newRow("6 al inicio, sale despues") << "08:00-13:00" << true << "04:00";
    QTest::newRow("7 dentro") << "09:00-10:00" << true << "01:00";
    QTest::newRow("8 dentro, sale al final") << "09:00-12:00" << true << "03:00";
    QTest::newRow("8 largo cero al final") << "12:00-12:00" << true << "00:00";
    QTest::newRow("9 dentro, sale despues") << "09:00-13:00" << true << "03:00";
    // Zero-length pairs at either end are accepted with no hours, while a pair that only touches
    // 08:00 or 12:00 from outside is refused.
    QTest::newRow("termina en el inicio") << "06:00-08:00" << false << "00:00";
    QTest::newRow("todo antes") << "06:00-07:00" << false << "00:00";
    QTest::newRow("empieza en el final") << "12:00-13:00" << false << "00:00";
    QTest::newRow("todo despues") << "13:00-14:00" << false << "00:00";
}

void TstCalculo::aceptacion()
{
    QFETCH(QString, pares);
    QFETCH(bool, acepta);
    QFETCH(QString, ht);
    TablasCalculo vacias;
    // Empty tables and tolerance 0: only the pair and the turn text matter.
    const CalculoDia calculo(vacias, 0, kVentana);
    ResultadoDia r;
    THora retraso;
    QCOMPARE(calculo.CalcularTurno("08:00-12:00", enDia("00:00"), par(pares), r, retraso), acepta);
    QCOMPARE(hora(r.HT), ht);
    // A refused pair must leave HNT, HED and HEN at zero; the three texts are joined into one
    // comparison.
    if (!acepta) QCOMPARE(hora(r.HNT) + hora(r.HED) + hora(r.HEN), QString("00:0000:0000:00"));
    // An empty turn never accepts.
    QVERIFY(!calculo.CalcularTurno(QString(), enDia("00:00"), par(pares), r, retraso));
}

void TstCalculo::calcularDia_data()
{
    QTest::addColumn<QString>("turnos"); // the day's turns; "-" for an employee without a schedule
    QTest::addColumn<QString>("dia");    // feriado, permiso, fuera, sumar (SumarHorasFCP)
    QTest::addColumn<QString>("pares");
    QTest::addColumn<int>("tolerancia");
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("ht");
    QTest::addColumn<QString>("hnt");
    QTest::addColumn<QString>("hed");
    QTest::addColumn<QString>("hen");
    QTest::addColumn<QString>("r");
    QTest::addColumn<QString>("flags");

    // Two four-hour turns, eight hours on a working day.
    const QString dos = "08:00-12:00,14:00-18:00";
    // With no turns every pair is daytime overtime and the day sets no flag at all.
    QTest::newRow("sin turnos, un par") << ""
                                        << ""
                                        << "09:00-13:00" << 0 << "06:00-22:00"
                                        << "00:00"
                                        << "00:00"
                                        << "04:00"
                                        << "00:00"
                                        << "00:00"
                                        << "";
    QTest::newRow("sin turnos, sin pares") << ""
                                           << ""
                                           << "" << 0 << "06:00-22:00"
                                           << "00:00"
                                           << "00:00"
                                           << "00:00"
                                           << "00:00"
                                           << "00:00"
                                           << "";
    // On a holiday the whole pair is overtime, HED 08:00, and DAT is not set.
    QTest::newRow("feriado con turnos") << "08:00-16:00"
                                        << "feriado"
                                        << "08:00-16:00" << 0 << "06:00-22:00"
                                        << "00:00"
                                        << "00:00"
                                        << "08:00"
                                        << "00:00"
                                        << "00:00"
                                        << "";
    QTest::newRow("feriado sin pares") << dos << "feriado"
                                       << "" << 0 << "06:00-22:00"
                                       << "00:00"
                                       << "00:00"
                                       << "00:00"
                                       << "00:00"
                                       << "00:00"
                                       << "";
    // No pairs and no permission: both turns, 08:00, are missing and the day is FSP.
    QTest::newRow("falta sin permiso") << dos << ""
                                       << "" << 10 << "06:00-22:00"
                                       << "00:00"
                                       << "08:00"
                                       << "00:00"
                                       << "00:00"
                                       << "00:00"
                                       << "DAT FSP";
    // One pair across both turns is taken only by the first: HT 04:00, the second turn's 04:00
    // missing, and 12:00-18:00 six hours of overtime.
    QTest::newRow("un par cubre dos turnos") << dos << ""
                                             << "08:00-18:00" << 0 << "06:00-22:00"
                                             << "04:00"
                                             << "04:00"
                                             << "06:00"
                                             << "00:00"
                                             << "00:00"
                                             << "DAT DTD";
    // 08:05 is within the tolerance of 10 and costs nothing; 14:20 is 20 minutes late, so HT is
    // 04:00 + 03:40 = 07:40.
    QTest::newRow("dos pares tarde") << dos << ""
                                     << "08:05-12:00,14:20-18:00" << 10 << "06:00-22:00"
                                     << "07:40"
                                     << "00:20"
                                     << "00:00"
                                     << "00:00"
                                     << "00:20"
                                     << "DAT DTD R";
    // With sumar the permission credits the turns' 08:00 as worked; the next row, without it, is
    // FCP with no hours.
    QTest::newRow("permiso suma horas") << "08:00-16:00"
                                        << "permiso sumar"
                                        << "" << 0 << "06:00-22:00"
                                        << "08:00"
                                        << "00:00"
                                        << "00:00"
                                        << "00:00"
                                        << "00:00"
                                        << "DAT FCP";
    QTest::newRow("permiso no suma horas") << "08:00-16:00"
                                           << "permiso"
                                           << "" << 0 << "06:00-22:00"
                                           << "00:00"
                                           << "00:00"
                                           << "00:00"
                                           << "00:00"
                                           << "00:00"
                                           << "DAT FCP";
    // On a permission day pairs are ignored, even edited ones: no overtime and no E.
    QTest::newRow("permiso ignora pares") << "08:00-16:00"
                                          << "permiso"
                                          << "05:00-23:00*" << 0 << "06:00-22:00"
                                          << "00:00"
                                          << "00:00"
                                          << "00:00"
                                          << "00:00"
                                          << "00:00"
                                          << "DAT FCP";
    // Working outside credits the turns' 08:00 as HT whatever pairs there are.
    QTest::newRow("fuera sin pares") << dos << "fuera"
                                     << "" << 0 << "06:00-22:00"
                                     << "08:00"
                                     << "00:00"
                                     << "00:00"
                                     << "00:00"
                                     << "00:00"
                                     << "DAT DTF";
    QTest::newRow("fuera ignora pares") << dos << "fuera"
                                        << "05:00-23:00*" << 0 << "06:00-22:00"
                                        << "08:00"
                                        << "00:00"
                                        << "00:00"
                                        << "00:00"
                                        << "00:00"
                                        << "DAT DTF";
    // fuera wins over permiso here, and in the next row feriado wins over both and leaves no flag.
    QTest::newRow("fuera gana al permiso") << dos << "fuera permiso"
                                           << "" << 0 << "06:00-22:00"
                                           << "08:00"
                                           << "00:00"
                                           << "00:00"
                                           << "00:00"
                                           << "00:00"
                                           << "DAT DTF";
    QTest::newRow("feriado gana al permiso") << dos << "feriado permiso fuera"
                                             << "" << 0 << "06:00-22:00"
                                             << "00:00"
                                             << "00:00"
                                             << "00:00"
                                             << "00:00"
                                             << "00:00"
                                             << "";
    // Window 08:00-20:00: 05:00-08:00 before the turn lies outside it (HEN 03:00), 17:00-20:00
    // after it inside (HED 03:00).
    QTest::newRow("extras de dia y de noche") << "08:00-17:00"
                                              << ""
                                              << "05:00-20:00" << 0 << "08:00-20:00"
                                              << "09:00"
                                              << "00:00"
                                              << "03:00"
                                              << "03:00"
                                              << "00:00"
                                              << "DAT DTD";
    // 06:00-08:00 is still before the window's 08:00, so it is two hours of night overtime.
    QTest::newRow("extra antes de la ventana") << "08:00-17:00"
                                               << ""
                                               << "06:00-17:00" << 0 << "08:00-20:00"
                                               << "09:00"
                                               << "00:00"
                                               << "00:00"
                                               << "02:00"
                                               << "00:00"
                                               << "DAT DTD";
    // "-" gives the employee schedule -1; like a day with no turns, the pair is overtime and no
    // flag is set.
    QTest::newRow("sin horario, dia laborable") << "-"
                                                << ""
                                                << "08:00-12:00" << 0 << "06:00-22:00"
                                                << "00:00"
                                                << "00:00"
                                                << "04:00"
                                                << "00:00"
                                                << "00:00"
                                                << "";
    // Both pairs are taken by the same turn: HT 02:00 + 01:30 = 03:30, and lateness runs from the
    // turn's 08:00 to the second entry at 10:30, 02:30.
    QTest::newRow("dos pares en un turno") << "08:00-12:00"
                                           << ""
                                           << "08:00-10:00,10:30-12:00" << 10 << "06:00-22:00"
                                           << "03:30"
                                           << "00:30"
                                           << "00:00"
                                           << "00:00"
                                           << "02:30"
                                           << "DAT DTD R";
    // The turn is counted once per pair, so HT 04:00 + 03:49 goes past its length, and HNT and R
    // carry the second pair's 11 minutes.
    QTest::newRow("turno doble contado, HNT de los pares") << "08:00-12:00"
                                                           << ""
                                                           << "08:00-12:00,08:11-12:00" << 10 << "06:00-22:00"
                                                           << "07:49"
                                                           << "00:11"
                                                           << "00:00"
                                                           << "00:00"
                                                           << "00:11"
                                                           << "DAT DTD R";
    // A pair from 22:00 to 06:00 the next day lies wholly outside 06:00-22:00: eight hours of
    // night overtime.
    QTest::newRow("par pasa la medianoche") << ""
                                            << ""
                                            << "22:00-06:00+" << 0 << "06:00-22:00"
                                            << "00:00"
                                            << "00:00"
                                            << "00:00"
                                            << "08:00"
                                            << "00:00"
                                            << "";
    // Turn 08:00-16:00 does not take the night pair: the turn's 08:00 is missing and the pair is
    // night overtime.
    QTest::newRow("turno de noche no aceptado") << "08:00-16:00"
                                                << ""
                                                << "22:00-06:00+" << 0 << "06:00-22:00"
                                                << "00:00"
                                                << "08:00"
                                                << "00:00"
                                                << "08:00"
                                                << "00:00"
                                                << "DAT DTD";
    // An edited pair adds E and is otherwise counted like any other.
    QTest::newRow("editado en dia normal") << dos << ""
                                           << "08:00-12:00*,14:00-18:00" << 0 << "06:00-22:00"
                                           << "08:00"
                                           << "00:00"
                                           << "00:00"
                                           << "00:00"
                                           << "00:00"
                                           << "DAT DTD E";
    // E shows on a holiday too, where DAT is not set.
    QTest::newRow("editado en feriado") << dos << "feriado"
                                        << "07:00-08:00*" << 0 << "06:00-22:00"
                                        << "00:00"
                                        << "00:00"
                                        << "01:00"
                                        << "00:00"
                                        << "00:00"
                                        << "E";
    // 13:50 is within 10 minutes of 14:00, so the pair takes the second turn with no overtime, and
    // the first turn's four hours are missing.
    QTest::newRow("segundo turno por el par") << dos << ""
                                              << "13:50-18:00" << 10 << "06:00-22:00"
                                              << "04:00"
                                              << "04:00"
                                              << "00:00"
                                              << "00:00"
                                              << "00:00"
                                              << "DAT DTD";
    // All four slots of a day are used: the pair takes the fourth turn, the other three are
    // missing (03:00) and 13:00-13:30 is overtime.
    QTest::newRow("cuatro turnos") << "06:00-07:00,08:00-09:00,10:00-11:00,12:00-13:00"
                                   << ""
                                   << "12:00-13:30" << 10 << "06:00-22:00"
                                   << "01:00"
                                   << "03:00"
                                   << "00:30"
                                   << "00:00"
                                   << "00:00"
                                   << "DAT DTD";
}

void TstCalculo::calcularDia()
{
    QFETCH(QString, turnos);
    QFETCH(QString, dia);
    QFETCH(QString, pares);
    QFETCH(int, tolerancia);
    QFETCH(QString, ventana);

    TablasCalculo t;
    // Day number of kDia, used to place holidays, permissions and days worked outside.
    const int hoy = FechaHora::dia(enDia("00:00"));
    THorarioRec h;
    h.id_horario = 7;
    // Split at commas with empty parts dropped, so "" gives no turns; "-" fills no slot because of
    // the loop condition.
    const QStringList lista = turnos.split(',', Qt::SkipEmptyParts);
    for (int d = 0; d < 7; ++d)
        for (int k = 0; k < lista.size() && turnos != "-"; ++k) h.turnos[d * 4 + k] = lista[k];
    t.Horarios.append(h);
    t.HorariosEmpleados.append({1, turnos == "-" ? -1 : 7});
    const QStringList cosas = dia.split(' ', Qt::SkipEmptyParts);
    // Holiday at midday and permission at 06:00: the calculation has to match them to the day, not
    // to an exact value.
    if (cosas.contains("feriado")) t.Feriados.append(hoy + 0.5);
    if (cosas.contains("permiso")) t.Permisos.append({hoy + 0.25, 1});
    if (cosas.contains("fuera")) t.DiasTrabajadosFuera.append({static_cast<TDateTime>(hoy), 1, "visita"});
    for (const QString& p : pares.split(',', Qt::SkipEmptyParts)) t.Marcas.append(par(p));
    // Another employee's pair on the same day changes nothing.
    t.Marcas.append(par("03:00-23:00*", 2));
    t.indexar();

    // 13:45 only picks the day; "sumar" in dia turns on adding permission hours.
    const ResultadoDia r = CalculoDia(t, tolerancia, ventana).CalcularDia(1, enDia("13:45"), cosas.contains("sumar"));
    QTEST(hora(r.HT), "ht");
    QTEST(hora(r.HNT), "hnt");
    QTEST(hora(r.HED), "hed");
    QTEST(hora(r.HEN), "hen");
    QTEST(hora(r.R), "r");
    QTEST(banderas(r), "flags");
}

void TstCalculo::procesarMarcasConTextos()
{
    TablasCalculo t;
    for (const char* p : {"08:05-12:00", "14:20-18:00*"}) t.Marcas.append(par(p));
    t.indexar();
    const CalculoDia calculo(t, 10, kVentana);
    // The day's two turns given directly, without any schedule or employee link.
    TJornadaRec j;
    j.turnos[0] = "08:00-12:00";
    j.turnos[1] = "14:00-18:00";

    ResultadoDia r;
    // A normal day: 08:05 is within tolerance and 14:20 is 20 minutes late, so HT is 04:00 +
    // 03:40; the edited second pair sets E.
    QVERIFY(calculo.ProcesarMarcas(j, 1, enDia("09:00"), false, r));
    QCOMPARE(hora(r.HT), QString("07:40"));
    QCOMPARE(hora(r.HNT), QString("00:20")); // gathered from the pairs
    QCOMPARE(hora(r.R), QString("00:20"));
    QVERIFY(r.Retrasado && r.E);

    ResultadoDia f;
    // With true every pair is overtime: 03:55 + 03:40 = 07:35 of HED, no HT and no lateness, with
    // E still set.
    QVERIFY(calculo.ProcesarMarcas(j, 1, enDia("09:00"), true, f));
    QCOMPARE(hora(f.HT), QString("00:00"));
    QCOMPARE(hora(f.HED), QString("07:35"));
    QVERIFY(!f.Retrasado && f.E);

    ResultadoDia nada;
    // False when the employee has no pair that day: the next day, or employee 2.
    QVERIFY(!calculo.ProcesarMarcas(j, 1, enDia("09:00", 1), false, nada));
    QVERIFY(!calculo.ProcesarMarcas(j, 2, enDia("09:00"), false, nada));
}

void TstCalculo::turnoMalformado()
{
    TablasCalculo t;
    THorarioRec h;
    h.id_horario = 1;
    h.turnos[1 * 4 + 0] = "08:00-12:00"; // Tuesday
    h.turnos[1 * 4 + 1] = "14:00-1800";  // Tuesday, T2
    h.turnos[2 * 4 + 0] = "08:00-12:00"; // Wednesday
    t.Horarios.append(h);
    t.HorariosEmpleados.append({1, 1});
    // The Tuesday one week after kDia is a holiday.
    t.Feriados.append(FechaHora::dia(enDia("00:00", 7)));
    t.indexar();
    const CalculoDia calculo(t, 0, kVentana);

    // The next Wednesday is computed; Tuesday fails, on a holiday too, and
    // the error names the text.
    QCOMPARE(hora(calculo.CalcularDia(1, enDia("00:00", 1), false).HNT), QString("04:00"));
    // Tuesday's malformed second turn throws on kDia and on the holiday a week later alike, so
    // turn texts are parsed even when the holiday would not use them.
    for (int dias : {0, 7}) {
        try {
            calculo.CalcularDia(1, enDia("00:00", dias), false);
            QFAIL("no se rechazó el turno");
        } catch (const TurnoNoValido& e) {
            QCOMPARE(e.mensaje(), QString("El turno '14:00-1800' no es válido."));
        }
    }
}

void TstCalculo::ventanaMalformada()
{
    TablasCalculo t;
    THorarioRec h;
    h.id_horario = 1;
    for (int d = 0; d < 7; ++d) h.turnos[d * 4] = "08:00-12:00";
    t.Horarios.append(h);
    t.HorariosEmpleados.append({1, 1});
    t.Marcas.append(par("08:00-12:00"));
    // Employee 2 works an hour past the turn, so its day needs the overtime window.
    t.Marcas.append(par("08:00-13:00", 2));
    t.HorariosEmpleados.append({2, 1});
    t.indexar();
    const CalculoDia calculo(t, 0, "06:00-2200");
    // Without overtime the window is never needed.
    QCOMPARE(hora(calculo.CalcularDia(1, enDia("00:00"), false).HT), QString("04:00"));
    try {
        // That hour of overtime needs the malformed window, so the calculation throws with the
        // window's text.
        calculo.CalcularDia(2, enDia("00:00"), false);
        QFAIL("no se rechazó la ventana");
    } catch (const TurnoNoValido& e) {
        QCOMPARE(e.mensaje(), QString("El horario de horas extras diurnas '06:00-2200' no es válido."));
    }
    // The window is the one given, not the data module's setting.
    HorasExtrasDiurnas = "06:00-2200";
    // Window 08:00-12:30 splits employee 2's overtime 12:00-13:00: 12:30-13:00 falls outside it,
    // 00:30 of HEN.
    QCOMPARE(hora(CalculoDia(t, 0, "08:00-12:30").CalcularDia(2, enDia("00:00"), false).HEN), QString("00:30"));
    // Restored so later tests do not see the malformed global.
    HorasExtrasDiurnas = kVentana;
}

void TstCalculo::convertirRetrasos_data()
{
    QTest::addColumn<int>("minutos");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("faltas");
    QTest::addColumn<QString>("resto");
    // 100 minutes in blocks of 30 give 3 absences and 10 minutes left; 250 in blocks of 90 give 2
    // and 70 minutes, 01:10; x of 0 converts nothing.
    QTest::newRow("1:40 por 30") << 100 << 30 << 3 << "00:10";
    QTest::newRow("0:20 por 30") << 20 << 30 << 0 << "00:20";
    QTest::newRow("1:20 por 60") << 80 << 60 << 1 << "00:20";
    QTest::newRow("resto de mas de una hora") << 250 << 90 << 2 << "01:10";
    QTest::newRow("sin conversion") << 100 << 0 << 0 << "01:40";
}

void TstCalculo::convertirRetrasos()
{
    QFETCH(int, minutos);
    QFETCH(int, x);
    const RetrasosConvertidos c = ::convertirRetrasos(horaDeMinutos(minutos), x);
    QTEST(c.faltas, "faltas");
    QTEST(hora(c.resto), "resto");
}

void TstCalculo::totalesDeVariosEmpleados()
{
    prueba::CarpetaPrograma carpeta;
    // Data module opened on the folder's new database; all rows below go in through it.
    Tdm datos(carpeta.archivo("data.data"), ClaveBaseDatos);
    const int h = agregarHorario(datos, "Mañana", {"08:00-12:00"});
    const int ana = agregarEmpleado(datos, "Zapata", "Z1", h);
    const int beto = agregarEmpleado(datos, "Alvarez", "A1", h);
    const QDate lunes(2024, 3, 4);
    // Ana: late 50 minutes on Monday and on Tuesday, absent on Wednesday, a
    // permission on Thursday and an edited pair with overtime on Friday.
    agregarMarca(datos, ana, lunes, "08:50", "12:00");
    agregarMarca(datos, ana, lunes.addDays(1), "08:50", "12:00");
    prueba::agregar(datos, "permisos", {{"id_emp", ana}, {"fecha", FechaHora::desdeFecha(lunes.addDays(3))}});
    // Friday 08:00-23:00, edited: the 11 hours past the turn come out as HED 10:00 and HEN 01:00
    // in Ana's totals.
    prueba::agregar(datos, "marcas",
                    {{"id_emp", ana},
                     {"ent", FechaHora::desdeFecha(lunes.addDays(4))},
                     {"hent", FechaHora::desdeHora(8, 0)},
                     {"sal", FechaHora::desdeFecha(lunes.addDays(4))},
                     {"hsal", FechaHora::desdeHora(23, 0)},
                     {"editado", true}});
    // Beto works outside on Monday and marks exactly every other day.
    prueba::agregar(datos, "diasTrabajadosFuera", {{"id_emp", beto}, {"fecha", FechaHora::desdeFecha(lunes)}});
    // Tuesday to Sunday; the weekend marks lie after the report's Friday end.
    for (int d = 1; d < 7; ++d) agregarMarca(datos, beto, lunes.addDays(d), "08:00", "12:00");

    // Five days, Monday to Friday.
    const QList<TDateTime> dias = ListarFechas(FechaHora::desdeFecha(lunes), FechaHora::desdeFecha(lunes.addDays(4)));
    QList<EmpleadoReporte> emps = empleadosReporte(datos.db, dias.first(), dias.last());
    QCOMPARE(emps.size(), 2);
    // Names are surnames then names, sorted by surnames, so Alvarez comes before Zapata.
    QCOMPARE(emps[0].nombre, QString("Alvarez Ana")); // by surnames
    QCOMPARE(emps[0].codigo, QString("A1"));

    ParametrosReporte p;
    // Beto: five scheduled days, DTF for Monday, four worked days; HT 20:00 is Monday's 04:00
    // credited outside plus four days of 04:00.
    const QStringList beto5 = {"A1",    "Alvarez Ana", "5",     "4",     "0", "0", "1",
                               "20:00", "00:00",       "00:00", "00:00", "0", "0", "00:00"};
    // Ana: HT 03:10 + 03:10 + 04:00 = 10:20; HNT 00:50 + 00:50 + Wednesday's 04:00 = 05:40; two
    // late days totalling 100 minutes, HRET 01:40; FSP Wednesday, FCP Thursday, E Friday.
    const QStringList ana5 = {"Z1",    "Zapata Ana", "5",     "3",     "1", "1", "0",
                              "10:20", "05:40",      "10:00", "01:00", "2", "1", "01:40"};
    QList<TReporteItemN> items = calcularTotalesEmpleados(datos.db, dias, emps, p);
    QCOMPARE(items.size(), 2);
    QCOMPARE(textos(items[0]), beto5);
    QCOMPARE(textos(items[1]), ana5);

    // 100 minutes late, an absence every 30: FSP grows by 3, 10 minutes left.
    p.xMinutos1Falta = 30;
    items = calcularTotalesEmpleados(datos.db, dias, emps, p);
    QCOMPARE(items[1].totales.FSP, 4);
    QCOMPARE(hora(items[1].totales.HRET), QString("00:10"));
    // Beto was never late, so the conversion adds him nothing.
    QCOMPARE(items[0].totales.FSP, 0);

    // Individual ranges only narrow the report's: Beto's reaches past it,
    // Ana's lies outside it and gives a line of zeros.
    emps[0].desde = FechaHora::desdeFecha(lunes.addDays(3)) + 0.75;
    // Beto's range starts on Thursday at 18:00 and Thursday still counts: Thursday and Friday,
    // 08:00.
    emps[0].hasta = FechaHora::desdeFecha(lunes.addDays(30));
    emps[1].desde = FechaHora::desdeFecha(lunes.addDays(10));
    emps[1].hasta = FechaHora::desdeFecha(lunes.addDays(12));
    p.xMinutos1Falta = 0;
    // Permission hours are now added, but Ana's range holds none of the report's days.
    p.sumarHorasFCP = true;
    items = calcularTotalesEmpleados(datos.db, dias, emps, p);
    QCOMPARE(textos(items[0]), QStringList({"A1", "Alvarez Ana", "2", "2", "0", "0", "0", "08:00", "00:00", "00:00",
                                            "00:00", "0", "0", "00:00"}));
    QCOMPARE(textos(items[1]), QStringList({"Z1", "Zapata Ana", "0", "0", "0", "0", "0", "00:00", "00:00", "00:00",
                                            "00:00", "0", "0", "00:00"}));
}

void TstCalculo::totalesDiarios()
{
    prueba::CarpetaPrograma carpeta;
    Tdm datos(carpeta.archivo("data.data"), ClaveBaseDatos);
    const int h = agregarHorario(datos, "Mañana", {"08:00-16:00"});
    const int ana = agregarEmpleado(datos, "Zapata", "Z1", h);
    const QDate lunes(2024, 3, 4);
    // 40 minutes late on Monday and Tuesday: HT 07:20, and HNT and R 00:40 each.
    agregarMarca(datos, ana, lunes, "08:40", "16:00");
    agregarMarca(datos, ana, lunes.addDays(1), "08:40", "16:00");
    prueba::agregar(datos, "permisos", {{"id_emp", ana}, {"fecha", FechaHora::desdeFecha(lunes.addDays(2))}});
    prueba::agregar(datos, "feriados", {{"fecha", FechaHora::desdeFecha(lunes.addDays(3))}, {"nombre", "Fiesta"}});

    const TDateTime desde = FechaHora::desdeFecha(lunes), hasta = FechaHora::desdeFecha(lunes.addDays(4));
    ParametrosReporte p;
    p.sumarHorasFCP = true;
    // Permission hours added, and an absence for each 60 minutes of lateness.
    p.xMinutos1Falta = 60;
    // Days outside desde..hasta are not calculated.
    const QList<TDateTime> dias = ListarFechas(desde - 1, hasta + 1);
    const ReporteDiario rep = calcularTotalesDiarios(datos.db, dias, ana, desde, hasta, p);
    // Only the five days from desde to hasta, though the list holds one more day on each side.
    QCOMPARE(rep.dias.size(), 5);
    QCOMPARE(rep.dias[0].dia, desde);
    auto dia = [&](int i) {
        const ResultadoDia& r = rep.dias[i].resultado;
        return QStringList{hora(r.HT), hora(r.HNT), hora(r.HED), hora(r.HEN), hora(r.R), banderas(r)};
    };
    QCOMPARE(dia(0), QStringList({"07:20", "00:40", "00:00", "00:00", "00:40", "DAT DTD R"}));
    // Wednesday's permission with sumar credits the turn's 08:00.
    QCOMPARE(dia(2), QStringList({"08:00", "00:00", "00:00", "00:00", "00:00", "DAT FCP"}));
    // A holiday without marks: no flag at all and zero hours.
    QCOMPARE(dia(3), QStringList({"00:00", "00:00", "00:00", "00:00", "00:00", ""}));
    // Friday has no marks: the whole turn is missing and the day is FSP.
    QCOMPARE(dia(4), QStringList({"00:00", "08:00", "00:00", "00:00", "00:00", "DAT FSP"}));
    const TotalesDias& t = rep.totales;
    // DAT 4 leaves out the holiday; R and DTD count the two late days.
    QCOMPARE(QList<int>({t.FCP, t.FSP, t.R, t.DTF, t.DTD, t.E, t.DAT}), QList<int>({1, 1, 2, 0, 2, 0, 4}));
    // HT 07:20 + 07:20 + 08:00 = 22:40; HNT 00:40 + 00:40 + 08:00 = 09:20; HRET 01:20.
    QCOMPARE(QStringList({hora(t.HT), hora(t.HNT), hora(t.HED), hora(t.HEN), hora(t.HRET)}),
             QStringList({"22:40", "09:20", "00:00", "00:00", "01:20"}));
    // 80 minutes late, an absence every 60: one absence and 20 minutes; the
    // totals keep the unconverted values.
    QVERIFY(rep.conConversion);
    QCOMPARE(rep.conversion.faltas, 1);
    QCOMPARE(hora(rep.conversion.resto), QString("00:20"));

    // One day, without conversion.
    const ReporteDiario uno = calcularTotalesDiarios(datos.db, ListarFechas(hasta, hasta), ana, hasta, hasta, {});
    QCOMPARE(uno.dias.size(), 1);
    QVERIFY(!uno.conConversion);
}

void TstCalculo::turnoMalformadoEnReporte()
{
    prueba::CarpetaPrograma carpeta;
    Tdm datos(carpeta.archivo("data.data"), ClaveBaseDatos);
    // The second turn '13:00-99:00' is one the calculation refuses.
    const int h = agregarHorario(datos, "Roto", {"08:00-12:00", "13:00-99:00"});
    const int ana = agregarEmpleado(datos, "Zapata", "Z1", h);
    agregarMarca(datos, ana, QDate(2024, 3, 4), "08:00", "12:00");
    const QList<TDateTime> dias =
        ListarFechas(FechaHora::desdeFecha(QDate(2024, 3, 4)), FechaHora::desdeFecha(QDate(2024, 3, 5)));
    try {
        // The error reaches the caller of the multi-employee totals unchanged, naming the turn's
        // text.
        calcularTotalesEmpleados(datos.db, dias, empleadosReporte(datos.db, dias.first(), dias.last()), {});
        QFAIL("no se rechazó el turno");
    } catch (const TurnoNoValido& e) {
        QCOMPARE(e.mensaje(), QString("El turno '13:00-99:00' no es válido."));
    }
    // A malformed turn is no database error: whoever shows database errors
    // does not take it for one.
    try {
        calcularTotalesDiarios(datos.db, dias, ana, dias.first(), dias.last(), {});
        QFAIL("no se rechazó el turno");
    } catch (const DbError&) {
        QFAIL("un turno mal escrito no es un error de la base");
    } catch (const TurnoNoValido&) {
    }
}

QTEST_GUILESS_MAIN(TstCalculo)
#include "tst_calculo.moc"
