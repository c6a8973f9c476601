// The same month of 200 employees, stored in the database file, in a server
// database filled by the same code, and in a server database copied from the
// file: tavix-cli's totals and daily reports come out byte for byte the same.
#include "data/Auditoria.h"
#include "data/EdicionMarcas.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "kit/ServidorPrueba.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Result of one tavix-cli run: exit code, standard output as bytes and standard error as text.
struct Salida {
    // Stays -1 when the process does not end normally, such as after a crash.
    int codigo = -1;
    QByteArray out;
    QString err;
};

// Runs the built tavix-cli with --carpeta before the other arguments. It writes entrada and closes
// standard input, so any read past it sees the end of input, then waits up to 180 seconds. A
// timeout stops the whole test run through qFatal.
Salida correr(const QString& carpeta, const QStringList& args, const QByteArray& entrada = QByteArray())
{
    QProcess p;
    p.start(prueba::carpetaProgramaCompilado() + "tavix-cli", QStringList{"--carpeta", carpeta} + args);
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(180000)) qFatal("tavix-cli no terminó");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

const QDate kPrimero(2025, 3, 1);
const QDate kUltimo(2025, 3, 31);
constexpr int kEmpleados = 200;

// Adds minutes as a fraction of a day; for example 9 * 60 adds 540 / 1440 = 0.375.
TDateTime en(QDate dia, int minutos) { return FechaHora::desdeFecha(dia) + minutos / 1440.0; }

// Surnames whose Spanish order differs from a byte order or a case-blind
// one: accents, ñ, ü, lower case, "de la", and pairs equal but for case.
// clang-format off
const char* const kApellidos[] = {"Álvarez", "alvarez", "Ávila", "Avila", "Núñez", "Nuñez", "Nunez", "Ñandú",
                                  "de la Vega", "De La Vega", "Delgado", "Müller", "Muller", "Élez", "Eloy",
                                  "García", "GARCÍA", "garcia", "Ochoa", "Zúñiga"};
const char* const kNombres[] = {"Ana", "ana", "Ángel", "Luis", "Íñigo", "Sofía", "José", "Lucía"};
// clang-format on

// Fills the open database through the program's own query object and mark
// editor, from a fixed seed: the same rows, in the same order, wherever it
// runs. Four schedules (one of a single turn), holidays, special
// schedules, permissions, days outside, a month of marks and a few
// corrections.
void generar(Tdm& d)
{
    // Fixed seed: every generar call draws the same sequence. Each entre call consumes values in
    // order, so adding or moving one call shifts every later value.
    QRandomGenerator azar(2025);
    // Both ends are included: bounded's upper limit is exclusive, hence b + 1.
    auto entre = [&](int a, int b) { return static_cast<int>(azar.bounded(a, b + 1)); };
    struct Turnos {
        const char* nombre;
        const char* t1;
        const char* t2;
        bool sabado;
    };
    // clang-format off
    const Turnos turnos[] = {{"Oficina", "08:00-12:00", "13:00-17:00", false},
                             {"Comercio", "09:30-13:30", "15:00-19:00", true},
                             {"Planta", "06:00-10:00", "10:30-14:30", true},
                             {"Tarde", "14:00-22:00", "", false}};
    // clang-format on
    auto minutos = [](const char* hhmm) {
        return QTime::fromString(QString::fromLatin1(hhmm), "HH:mm").msecsSinceStartOfDay() / 60000;
    };

    // Every insert below runs in one transaction, confirmed only at the end of generar.
    Transaccion tr(d.db);
    QVector<int> horarios;
    for (const Turnos& t : turnos) {
        QVariantMap h{{"nombre", t.nombre}};
        // Keys are the weekday plus T1 or T2, such as "LunT1". Saturday is added only for
        // schedules with sabado, and T2 only when the second turn is not empty.
        for (const char* dia : {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab"}) {
            if (QByteArray(dia) == "Sab" && !t.sabado) continue;
            h.insert(QString(dia) + "T1", t.t1);
            if (*t.t2) h.insert(QString(dia) + "T2", t.t2);
        }
        horarios << prueba::agregar(d, "horarios", h, "id_horario");
    }
    for (const QDate& f : {QDate(2025, 3, 3), QDate(2025, 3, 24)})
        prueba::agregar(d, "feriados", {{"fecha", FechaHora::desdeFecha(f)}, {"nombre", "Feriado"}});

    QVector<int> ids, turnoDe;
    for (int i = 0; i < kEmpleados; ++i) {
        // Employees cycle through the four schedules; those with i % 4 == 3 get the single-turn
        // "Tarde".
        const int t = i % 4;
        // Surnames get a suffix " 0" to " 3" (from i / 60) unless i % 3 == 0. For example i = 61
        // gives "alvarez 1". Codes are E001 to E200, and employees with i % 40 == 39 (i = 39, 79,
        // ..., 199) are inactive.
        ids << prueba::agregar(d, "empleados",
                               {{"apellidos", QString::fromUtf8(kApellidos[i % 20]) +
                                                  (i % 3 == 0 ? QString() : QStringLiteral(" %1").arg(i / 60))},
                                {"nombres", QString::fromUtf8(kNombres[i % 8])},
                                {"codigo", QStringLiteral("E%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                                {"pin", QString::number(1000 + i)},
                                {"id_horario", horarios[t]},
                                {"uevento", -1},
                                {"activo", i % 40 != 39}},
                               "id_emp");
        turnoDe << t;
        // Every tenth employee gets a seven-day special schedule starting on one of days 0 to 20
        // of March. (t + 1) % 3 never picks index 3, the single-turn one.
        if (i % 10 == 0) {
            const int desde = entre(0, 20);
            prueba::agregar(d, "horariosEsp",
                            {{"id_emp", ids.last()},
                             {"desde", FechaHora::desdeFecha(kPrimero.addDays(desde))},
                             {"hasta", FechaHora::desdeFecha(kPrimero.addDays(desde + 6))},
                             {"id_horario", horarios[(t + 1) % 3]}});
        }
        // Every seventh employee gets a permission, and every ninth (below) a day outside, each on
        // a random day of March.
        if (i % 7 == 0)
            prueba::agregar(d, "permisos",
                            {{"id_emp", ids.last()},
                             {"fecha", FechaHora::desdeFecha(kPrimero.addDays(entre(0, 30)))},
                             {"motivo", "médico"}});
        if (i % 9 == 0)
            prueba::agregar(d, "diasTrabajadosFuera",
                            {{"id_emp", ids.last()},
                             {"fecha", FechaHora::desdeFecha(kPrimero.addDays(entre(0, 30)))},
                             {"motivo", "cliente"}});
    }

    // This query is used only to append marks through agregar, asignar and grabar.
    Query q(d.db, "SELECT * FROM marcas WHERE id_marca < 0");
    q.abrir();
    auto par = [&](int emp, QDate dia, int ent, int sal) {
        // Seconds as the terminal stores them: fractions of a day.
        const double segEnt = entre(0, 59) / 86400.0, segSal = entre(0, 59) / 86400.0;
        q.agregar();
        q.asignar("id_emp", emp);
        // Minutes may pass 1440: whole days go to the date and the rest to the time. For example,
        // sal = 1500 gives the next day and 60 / 1440 as the exit time.
        q.asignar("ent", FechaHora::desdeFecha(dia.addDays(ent / 1440)));
        q.asignar("hent", (ent % 1440) / 1440.0 + segEnt);
        q.asignar("sal", FechaHora::desdeFecha(dia.addDays(sal / 1440)));
        q.asignar("hsal", (sal % 1440) / 1440.0 + segSal);
        q.asignar("editado", false);
        q.grabar();
    };
    for (QDate dia = kPrimero; dia <= kUltimo; dia = dia.addDays(1)) {
        // Sundays are skipped, and Saturdays too for schedules without sabado.
        if (dia.dayOfWeek() == 7) continue;
        for (int i = 0; i < kEmpleados; ++i) {
            const Turnos& t = turnos[turnoDe[i]];
            if (dia.dayOfWeek() == 6 && !t.sabado) continue;
            // r picks the day's kind: below 4 absent, 4 to 9 two pairs when there is a second
            // turn, below 13 a short pair, otherwise one pair. With a single turn, r from 4 to 9
            // falls to the short pair.
            const int r = entre(0, 99);
            if (r < 4) continue; // absent
            // t.t1 + 6 points past "HH:MM-", at the end of the first turn.
            const int i1 = minutos(t.t1), f1 = minutos(t.t1 + 6);
            const int fin = *t.t2 ? minutos(t.t2 + 6) : f1;
            // In 10% of days the entry is 6 to 70 minutes late, otherwise 20 minutes early to 4
            // late. In 12% the exit is 20 to 240 minutes of overtime, otherwise 15 early to 10
            // late.
            const int ent = i1 + (entre(0, 99) < 10 ? entre(6, 70) : entre(-20, 4));
            const int sal = fin + (entre(0, 99) < 12 ? entre(20, 240) : entre(-15, 10));
            if (r < 10 && *t.t2) {
                par(ids[i], dia, ent, f1 + entre(-3, 3));
                par(ids[i], dia, minutos(t.t2) + entre(-5, 8), sal);
            } else if (r < 13) {
                par(ids[i], dia, ent, ent + entre(1, 5)); // a mark forgotten and closed at once
            } else {
                par(ids[i], dia, ent, sal);
            }
        }
    }
    q.cerrar();

    // A supervisor adds a Sunday for five employees and deletes a day of
    // three others, with their rows of the record of corrections.
    RelojFijo reloj(en(QDate(2025, 4, 1), 9 * 60));
    const Auditor auditor(d.db, reloj, "supervisora");
    EdicionMarcas ed(d.db, auditor);
    // A Sunday mark from 9:00 to 14:30; a false return means it clashed, and the run stops.
    for (int i : {1, 42, 77, 120, 199})
        if (!ed.agregar(ids[i], en(QDate(2025, 3, 16), 9 * 60), en(QDate(2025, 3, 16), 14 * 60 + 30)))
            qFatal("la marca del domingo chocó con otra");
    // Deletes the marks from March 12 to March 12 for three employees, writing their correction
    // rows.
    for (int i : {5, 60, 150})
        ed.borrarIntervalo(ids[i], FechaHora::desdeFecha(QDate(2025, 3, 12)),
                           FechaHora::desdeFecha(QDate(2025, 3, 12)));
    tr.confirmar();
}

// March 2025 whole, with CSV output.
const QStringList kPeriodo{"--desde", "2025-03-01", "--hasta", "2025-03-31", "--csv"};

// The employees whose daily reports are compared: corrected ones, special
// schedules, the night shift, an inactive one, accented names.
const QStringList kCodigos{"E001", "E002", "E004", "E006", "E011", "E040", "E043", "E061", "E078", "E121", "E200"};

} // namespace

class TstReportesMotores : public QObject {
    Q_OBJECT

private slots:
    void sameMonthGivesTheSameReportsOnEveryEngine();
};

void TstReportesMotores::sameMonthGivesTheSameReportsOnEveryEngine()
{
    prueba::CarpetaPrograma carpeta;
    // Every tavix-cli run uses this folder, so all engines' reports read the same configuration.
    carpeta.escribirConfig("[General]\nXMinutos1Falta=30\n");
    {
        // The block ends the file database's object before tavix-cli reads or copies the file.
        Tdm archivo(carpeta.archivo("data.data"), ClaveBaseDatos);
        generar(archivo);
    }

    prueba::ServidorPrueba generado;
    // lista() false means no test server could be started; problema() gives the reason.
    QVERIFY2(generado.lista(), qPrintable(generado.problema()));
    const Salida creada = correr(
        carpeta.ruta(), {"--servidor", generado.conexion().conexion, "crear-base", "--motor", "postgresql"}, "admin\n");
    QVERIFY2(creada.codigo == 0, qPrintable(creada.err));
    {
        Tdm servidor(generado.conexion());
        // The same seed gives this server the same rows as the file.
        generar(servidor);
    }

    prueba::ServidorPrueba copiado;
    QVERIFY2(copiado.lista(), qPrintable(copiado.problema()));
    // The second server gets the file's data through copiar-base rather than generar.
    const Salida copia = correr(carpeta.ruta(), {"copiar-base", "--servidor", copiado.conexion().conexion});
    QVERIFY2(copia.codigo == 0, qPrintable(copia.err));

    // Totals first, then one daily report per code in kCodigos order, so index k names the same
    // report on every engine.
    auto informes = [&](const QStringList& servidor) {
        QList<QPair<QString, QByteArray>> r;
        const Salida t = correr(carpeta.ruta(), servidor + QStringList{"totales"} + kPeriodo);
        if (t.codigo != 0) qFatal("totales falló: %s", qPrintable(t.err));
        r.append({"totales", t.out});
        for (const QString& c : kCodigos) {
            const Salida d = correr(carpeta.ruta(), servidor + QStringList{"diario", "--codigo", c} + kPeriodo);
            if (d.codigo != 0) qFatal("diario %s falló: %s", qPrintable(c), qPrintable(d.err));
            r.append({"diario " + c, d.out});
        }
        return r;
    };
    const auto enArchivo = informes({});
    // One heading plus one line per employee, inactive ones included: 201 line ends.
    QCOMPARE(enArchivo.first().second.count('\n'), qsizetype(kEmpleados + 1)); // a heading and one line each
    for (const auto& [nombre, servidor] :
         {qMakePair(QStringLiteral("generada"), QStringList{"--servidor", generado.conexion().conexion}),
          qMakePair(QStringLiteral("copiada"), QStringList{"--servidor", copiado.conexion().conexion})}) {
        const auto enServidor = informes(servidor);
        // On the first report that differs, i becomes the first differing byte, and the line
        // holding it is printed from both sides.
        for (int k = 0; k < enArchivo.size(); ++k) {
            const QByteArray& a = enArchivo[k].second;
            const QByteArray& b = enServidor[k].second;
            if (a == b) continue;
            qsizetype i = 0;
            while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
            const qsizetype inicio = a.lastIndexOf('\n', i - 1) + 1;
            QFAIL(qPrintable(QStringLiteral("%1, base %2: difiere en el byte %3\narchivo:  %4\nservidor: %5")
                                 .arg(enArchivo[k].first, nombre)
                                 .arg(i)
                                 .arg(QString::fromUtf8(a.mid(inicio, a.indexOf('\n', i) - inicio)),
                                      QString::fromUtf8(b.mid(inicio, b.indexOf('\n', i) - inicio)))));
        }
    }
}

QTEST_GUILESS_MAIN(TstReportesMotores)
#include "tst_reportes_motores.moc"
