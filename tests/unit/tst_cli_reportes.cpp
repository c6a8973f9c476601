// tavix-cli totales and diario, run as the real program on a small database.
#include "shared/Compartido.h"
#include "kit/TestSupport.h"
#include "data/Tdm.h"

#include <QProcess>
#include <QtTest>

namespace {

// Result of one tavix-cli run; codigo is -1 when the process did not end normally.
struct Salida {
    int codigo = -1;
    QString out;
    QString err;
};

// Monday 4 March 2024; punch days and report dates count from here.
const QDate kLunes(2024, 3, 4);

// Adds one punch row whose entry and exit fall on the same day, with the date and the time in
// separate fields; dia is the offset from kLunes.
void marca(Tdm& d, int emp, int dia, QTime ent, QTime sal)
{
    const TDateTime f = FechaHora::desdeFecha(kLunes.addDays(dia));
    prueba::agregar(d, "marcas",
                    {{"id_emp", emp},
                     {"ent", f},
                     {"hent", FechaHora::desdeHora(ent.hour(), ent.minute())},
                     {"sal", f},
                     {"hsal", FechaHora::desdeHora(sal.hour(), sal.minute())},
                     {"editado", false}});
}

// Formats a day in the form that diario prints in its date column, so expected rows can be built.
QString dia(int n) { return FechaHora::formatear("ddd, dd-mmm-yyyy", FechaHora::desdeFecha(kLunes.addDays(n))); }

} // namespace

class TstCliReportes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void totales();
    void totalesPorCodigo();
    void diario();
    void tablaParaTerminal();
    void nombreConSaltoDeLinea();
    void argumentosMalos_data();
    void argumentosMalos();
    void sinBase();
    void turnoMalformado();
    void salidaQueNoSeEscribe();

private:
    Salida correr(const QStringList& args, const QString& carpeta = QString(), const QString& salida = QString());

    // Program folder shared by every test, made in initTestCase and passed by correr unless a test
    // gives another.
    std::unique_ptr<prueba::CarpetaPrograma> carpeta_;
    // Id of the inactive employee without a schedule; turnoMalformado later gives it a broken
    // schedule.
    int mora_ = 0;
};

// `salida`: a file that takes the standard output in place of a pipe.
Salida TstCliReportes::correr(const QStringList& args, const QString& carpeta, const QString& salida)
{
    QProcess p;
    if (!salida.isEmpty()) p.setStandardOutputFile(salida);
    // --carpeta is always passed, so the run never depends on TAVIX_CARPETA or on where the
    // executable lies.
    p.start(prueba::carpetaProgramaCompilado() + "tavix-cli",
            QStringList{"--carpeta", carpeta.isEmpty() ? carpeta_->ruta() : carpeta} + args);
    // A run that hangs for more than 60 seconds aborts the whole test program.
    if (!p.waitForFinished(60000)) qFatal("tavix-cli no terminó");
    // A crash reports -1, so it cannot pass for exit code 0.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

void TstCliReportes::initTestCase()
{
    carpeta_ = std::make_unique<prueba::CarpetaPrograma>();
    // One absence for every 30 minutes of lateness: Zapata's 50 minutes give one absence and 20
    // minutes left over.
    carpeta_->escribirConfig("[General]\nXMinutos1Falta=30\n");
    Tdm d(carpeta_->archivo("data.data"), ClaveBaseDatos);
    QVariantMap h{{"nombre", "Mañana"}};
    // One turn, 08:00 to 12:00, on every day of the week, so each expected day is 4 hours.
    for (const char* n : {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"}) h.insert(QString(n) + "T1", "08:00-12:00");
    const int horario = prueba::agregar(d, "horarios", h, "id_horario");
    // The PIN is the same as the code; the returned value is the new row's id_emp.
    auto empleado = [&](const QString& ap, const QString& nom, const QString& cod, int hor, bool activo) {
        return prueba::agregar(d, "empleados",
                               {{"apellidos", ap},
                                {"nombres", nom},
                                {"codigo", cod},
                                {"pin", cod},
                                {"id_horario", hor},
                                {"uevento", -1},
                                {"activo", activo}},
                               "id_emp");
    };
    const int zapata = empleado("Zapata", "Ana", "Z1", horario, true);
    // The comma in the surname makes CSV quote the name, and the accent still sorts before Mora
    // and Zapata.
    const int alvarez = empleado("Álvarez, hijo", "Beto", "A1", horario, true);
    // Inactive and without a schedule (-1), yet listed by totales with all zeros.
    mora_ = empleado("Mora", "Carla", "M1", -1, false);
    // Zapata: 50 minutes late on Monday, absent on Tuesday.
    marca(d, zapata, 0, QTime(8, 50), QTime(12, 0));
    // Álvarez: on time, and an hour early on Tuesday.
    marca(d, alvarez, 0, QTime(8, 0), QTime(12, 0));
    // An entry at 07:00 is one hour before the turn; it shows as HED 01:00.
    marca(d, alvarez, 1, QTime(7, 0), QTime(12, 0));
}

void TstCliReportes::totales()
{
    const Salida s = correr({"totales", "--desde", "2024-03-04", "--hasta", "2024-03-05", "--csv"});
    // stderr is compared first, so that a failure shows the program's own message.
    QCOMPARE(s.err, QString());
    // Álvarez's HT of 08:00 is 4 hours on each day, with Tuesday's fifth hour under HED. Zapata's
    // HT of 03:10 runs from 08:50 to 12:00. Zapata's HNT of 04:50 is Monday's 50 minutes plus
    // Tuesday's 4 hours.
    QCOMPARE(s.codigo, 0);
    // Every employee, active or not, by surnames; 50 minutes late with an
    // absence every 30 gives one more absence and 20 minutes left.
    QCOMPARE(s.out, QString("Código,Empleado,DAT,DTD,DTF,FSP,FCP,HT,HNT,HED,HEN,R,E,HRET\r\n"
                            "A1,\"Álvarez, hijo Beto\",2,2,0,0,0,08:00,00:00,01:00,00:00,0,0,00:00\r\n"
                            "M1,Mora Carla,0,0,0,0,0,00:00,00:00,00:00,00:00,0,0,00:00\r\n"
                            "Z1,Zapata Ana,2,1,0,2,0,03:10,04:50,00:00,00:00,1,0,00:20\r\n"));
}

void TstCliReportes::totalesPorCodigo()
{
    // The list's order, whatever the order of the codes; codes ignore case.
    const Salida s = correr(
        {"totales", "--desde", "2024-03-05", "--hasta", "2024-03-05", "--codigo", "Z1", "--codigo", "a1", "--csv"});
    // Z1 is asked before a1, and in the other case, yet A1's row still comes first; Mora, not
    // asked for, is left out.
    QCOMPARE(s.codigo, 0);
    const QStringList lineas = s.out.split("\r\n", Qt::SkipEmptyParts);
    // Heading plus the two rows.
    QCOMPARE(lineas.size(), 3);
    QCOMPARE(lineas[1], QString("A1,\"Álvarez, hijo Beto\",1,1,0,0,0,04:00,00:00,01:00,00:00,0,0,00:00"));
    // Zapata is absent on Tuesday: 4 hours not worked and one absence, with no lateness.
    QCOMPARE(lineas[2], QString("Z1,Zapata Ana,1,0,0,1,0,00:00,04:00,00:00,00:00,0,0,00:00"));
}

void TstCliReportes::diario()
{
    const Salida s = correr({"diario", "--codigo", "Z1", "--desde", "2024-03-04", "--hasta", "2024-03-05", "--csv"});
    QCOMPARE(s.err, QString());
    QCOMPARE(s.codigo, 0);
    // Day rows mark with "*" instead of counting. The totals row adds them up. The last row
    // converts Monday's 50 minutes into one absence with 00:20 left.
    QCOMPARE(s.out, QString("Fecha,FCP,FSP,R,DTF,DTD,HT,HNT,HED,HEN,E,HRET\r\n"
                            "\"%1\",,,*,,*,03:10,00:50,00:00,00:00,,00:50\r\n"
                            "\"%2\",,*,,,,00:00,04:00,00:00,00:00,,00:00\r\n"
                            "***TOTALES***,0,1,1,0,1,03:10,04:50,00:00,00:00,0,00:50\r\n"
                            ",,1,,,,,,,,,00:20\r\n")
                        .arg(dia(0), dia(1)));
}

void TstCliReportes::tablaParaTerminal()
{
    // A lower-case code is accepted; without --csv the output is a table with spaces.
    const Salida s = correr({"diario", "--codigo", "z1", "--desde", "2024-03-04", "--hasta", "2024-03-04"});
    QCOMPARE(s.codigo, 0);
    const QStringList lineas = s.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lineas.size(), 4); // heading, one day, totals, conversion
    QCOMPARE(lineas[0].simplified(), QString("Fecha FCP FSP R DTF DTD HT HNT HED HEN E HRET"));
    QCOMPARE(lineas[1].simplified(), dia(0) + " * * 03:10 00:50 00:00 00:00 00:50");
    // The conversion row keeps only its non-empty cells: one absence and 00:20.
    QCOMPARE(lineas[3].simplified(), QString("1 00:20"));
    // Columns line up: every figure ends where its heading ends.
    const int finHret = lineas[0].indexOf("HRET") + 4;
    QCOMPARE(lineas[1].size(), finHret);
    QCOMPARE(lineas[2].size(), finHret);

    const Salida t = correr({"totales", "--desde", "2024-03-04", "--hasta", "2024-03-04"});
    QCOMPARE(t.codigo, 0);
    const QStringList filas = t.out.split('\n', Qt::SkipEmptyParts);
    // Heading plus the three employees, Mora included.
    QCOMPARE(filas.size(), 4);
    QVERIFY(filas[0].startsWith("Código  Empleado"));
    // The code column is padded to eight characters and the name column is left-aligned.
    QVERIFY(filas[1].startsWith("A1      Álvarez, hijo Beto  "));
}

void TstCliReportes::nombreConSaltoDeLinea()
{
    // A name typed with a line break must not split the text report into a
    // line that looks like another employee's.
    prueba::CarpetaPrograma otra;
    {
        // The block ends the Tdm before tavix-cli runs on the same file.
        Tdm d(otra.archivo("data.data"), ClaveBaseDatos);
        prueba::agregar(d, "empleados",
                        {{"apellidos", "Ríos\nX9"},
                         {"nombres", "Luis\tEva"},
                         {"codigo", "R1"},
                         {"pin", "1"},
                         {"id_horario", -1},
                         {"uevento", -1},
                         {"activo", true}},
                        "id_emp");
    }
    const Salida t = correr({"totales", "--desde", "2024-03-04", "--hasta", "2024-03-04"}, otra.ruta());
    QCOMPARE(t.codigo, 0);
    const QStringList lineas = t.out.split('\n', Qt::SkipEmptyParts);
    // Only the heading and one row: the line break did not start a new line.
    QCOMPARE(lineas.size(), 2);
    // The line break and the tab come out as spaces in the text table.
    QVERIFY(lineas[1].startsWith("R1      Ríos X9 Luis Eva  "));
    // CSV quotes it and keeps it.
    const Salida c = correr({"totales", "--desde", "2024-03-04", "--hasta", "2024-03-04", "--csv"}, otra.ruta());
    // Inside the quotes the CSV keeps the line break and the tab as typed.
    QVERIFY(c.out.contains("\r\nR1,\"Ríos\nX9 Luis\tEva\",0,"));
    // The global RutaPrograma is set back to the shared folder after the run on the other folder.
    RutaPrograma = carpeta_->ruta();
}

void TstCliReportes::argumentosMalos_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // An unknown code is refused, and the message names it.
    QTest::newRow("codigo desconocido") << QStringList{"totales",    "--desde",  "2024-03-04", "--hasta",
                                                       "2024-03-05", "--codigo", "X9"}
                                        << "X9";
    QTest::newRow("codigo desconocido diario")
        << QStringList{"diario", "--codigo", "X9", "--desde", "2024-03-04", "--hasta", "2024-03-05"} << "X9";
    // 30 February does not exist, so the date is refused rather than rolled over.
    QTest::newRow("fecha imposible") << QStringList{"totales", "--desde", "2024-02-30", "--hasta", "2024-03-05"}
                                     << "2024-02-30";
    // Only the ISO form yyyy-mm-dd is accepted.
    QTest::newRow("fecha en otro formato")
        << QStringList{"totales", "--desde", "04/03/2024", "--hasta", "2024-03-05"} << "04/03/2024";
    QTest::newRow("desde despues de hasta")
        << QStringList{"diario", "--codigo", "Z1", "--desde", "2024-03-06", "--hasta", "2024-03-05"}
        << "no puede ser mayor";
    QTest::newRow("falta hasta") << QStringList{"totales", "--desde", "2024-03-04"} << "--hasta";
    QTest::newRow("diario sin codigo") << QStringList{"diario", "--desde", "2024-03-04", "--hasta", "2024-03-05"}
                                       << "--codigo";
    // 0001 to 9999 took gigabytes: more than 20 years is refused before any
    // database work; exactly 20 years is a range like any other.
    QTest::newRow("mas de veinte anios") << QStringList{"totales", "--desde", "0001-01-01", "--hasta", "9999-12-31"}
                                         << "20 años";
    // 2000-03-04 to 2020-03-05 is 20 years and one day, just past the limit.
    QTest::newRow("veinte anios y un dia")
        << QStringList{"diario", "--codigo", "Z1", "--desde", "2000-03-04", "--hasta", "2020-03-05"} << "20 años";
    QTest::newRow("opcion desconocida") << QStringList{"totales", "--desde",    "2024-03-04",
                                                       "--hasta", "2024-03-05", "--xls"}
                                        << "--xls";
}

void TstCliReportes::argumentosMalos()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const Salida s = correr(args);
    // Bad arguments exit with 2 and write nothing to stdout; failures while running exit with 1.
    QCOMPARE(s.codigo, 2);
    QCOMPARE(s.out, QString());
    QVERIFY2(s.err.contains(error), qPrintable(s.err));
}

void TstCliReportes::sinBase()
{
    // A run on this folder fails at run time, so the exit code is 1 and not the argument error's
    // 2; the message is only checked to be non-empty.
    prueba::CarpetaPrograma vacia(false);
    const Salida s = correr({"totales", "--desde", "2024-03-04", "--hasta", "2024-03-05"}, vacia.ruta());
    QCOMPARE(s.codigo, 1);
    QCOMPARE(s.out, QString());
    QVERIFY(!s.err.trimmed().isEmpty());
    // The global RutaPrograma is set back to the shared folder for the tests that follow.
    RutaPrograma = carpeta_->ruta();
}

void TstCliReportes::turnoMalformado()
{
    {
        Tdm d(carpeta_->archivo("data.data"), ClaveBaseDatos);
        // Tuesday's turn lacks the colon in "1200"; no other day has a turn.
        const int roto = prueba::agregar(d, "horarios", {{"nombre", "Roto"}, {"MarT1", "08:00-1200"}}, "id_horario");
        // Mora is moved onto the broken schedule through a query that is opened, changed and
        // saved.
        Query q(d.db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(mora_));
        q.abrir();
        q.asignar("id_horario", roto);
        q.grabar();
    }
    // Monday has no turn in that schedule; Tuesday's cannot be read.
    QCOMPARE(correr({"totales", "--desde", "2024-03-04", "--hasta", "2024-03-04", "--csv"}).codigo, 0);
    // Any range that reaches Tuesday fails with code 1 and prints nothing, whether in totales over
    // everyone or in diario for M1 alone.
    for (const QStringList& args :
         {QStringList{"totales", "--desde", "2024-03-04", "--hasta", "2024-03-05", "--csv"},
          QStringList{"diario", "--codigo", "M1", "--desde", "2024-03-05", "--hasta", "2024-03-05"}}) {
        const Salida s = correr(args);
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.out, QString());
        QCOMPARE(s.err, QString("El turno '08:00-1200' no es válido.\n"));
    }
}

void TstCliReportes::salidaQueNoSeEscribe()
{
    // A full disk: the report is lost, and the exit code and the message
    // must say so.
    for (const QStringList& args :
         {QStringList{"totales", "--desde", "2024-03-04", "--hasta", "2024-03-05", "--codigo", "Z1", "--csv"},
          QStringList{"diario", "--codigo", "Z1", "--desde", "2004-03-05", "--hasta", "2024-03-05"}}) {
        // Every write to /dev/full fails for lack of space, which stands in for a full disk.
        const Salida s = correr(args, QString(), "/dev/full");
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.err, QString("No se pudo escribir el informe: no queda espacio en el disco.\n"));
    }
    // Twenty years to a file that takes it whole is written and exits 0.
    QTemporaryDir dir;
    const QString archivo = dir.filePath("diario.txt");
    const Salida s =
        correr({"diario", "--codigo", "Z1", "--desde", "2004-03-05", "--hasta", "2024-03-05"}, QString(), archivo);
    QCOMPARE(s.err, QString());
    QCOMPARE(s.codigo, 0);
    QFile f(archivo);
    // 7,306 counts both ends: 20 × 365 days plus the leap days of 2008, 2012, 2016, 2020 and 2024
    // makes 7,305, plus one.
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Heading, 7,306 days, totals and conversion rows.
    QCOMPARE(f.readAll().count('\n'), 1 + 7306 + 2);
}

QTEST_GUILESS_MAIN(TstCliReportes)
#include "tst_cli_reportes.moc"
