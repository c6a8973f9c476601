// The inspector's pack of the time record on a small fixture: two employees
// over the end of one month and the start of the next, with a terminal pair,
// a manual exit, a deleted and an added pair and an entry still open. The
// pages read back with pdftotext, the CSV, the manifest, the checksums
// (checked by sha256sum itself), and tavix-cli's arguments.
#include "data/Auditoria.h"
#include "data/Diario.h"
#include "data/EdicionMarcas.h"
#include "data/Query.h"
#include "data/RegistroMarca.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"
#include "reports/RegistroJornada.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"

#include <QProcess>
#include <QtTest>

namespace {

TDateTime instante(int mes, int dia, int h, int m)
{
    // Every instant in the fixture falls in 2026, so month, day, hour and minute are enough to
    // name one.
    return FechaHora::desdeQDateTime(QDateTime(QDate(2026, mes, dia), QTime(h, m)));
}

struct Salida {
    // Stays -1 when the process does not exit normally, so a crash fails any check against 0, 1 or
    // 2.
    int codigo = -1;
    QString out;
    QString err;
};

// Runs a program, in dir when one is given, and waits up to 60 seconds. A program that does not
// finish aborts the whole run through qFatal instead of failing one case.
Salida correr(const QString& programa, const QStringList& args, const QString& dir = QString())
{
    QProcess p;
    if (!dir.isEmpty()) p.setWorkingDirectory(dir);
    p.start(programa, args);
    if (!p.waitForFinished(60000)) qFatal("%s no terminó", qPrintable(programa));
    // Both streams are decoded as UTF-8, because the expected texts carry accented letters such as
    // "Núñez".
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The text of a PDF as laid out on paper, lines without trailing blanks and
// without the blank lines.
QStringList lineasPdf(const QString& ruta)
{
    // With "-" as the output file, pdftotext writes the layout text to standard output, which
    // correr captures.
    const Salida s = correr(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    QStringList r;
    // Taken by value so each line can be trimmed in place without touching s.out.
    for (QString l : s.out.split(QLatin1Char('\n'))) {
        while (!l.isEmpty() && l.back().isSpace()) l.chop(1);
        // Removes the form feeds pdftotext puts between pages, so the first line of a later page
        // compares like any other line.
        l.remove(QLatin1Char('\f'));
        if (!l.isEmpty()) r << l;
    }
    return r;
}

} // namespace

// Every case reads the one fixture built in initTestCase. Each writes into its own subfolder of
// salida_, because a pack is refused in a folder that already holds files.
class TstRegistroJornada : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void paginasDeUnMes();
    void csvDeUnMes();
    void paqueteConSumasYManifiesto();
    void archivoCambiadoFallaLaComprobacion();
    void soloLosCodigosPedidos();
    void argumentosMalos_data();
    void argumentosMalos();
    void desdeLaLineaDeOrdenes();

private:
    RegistroJornada::Resultado paquete(const QString& carpeta, const QStringList& codigos = {});
    QString sello(int mes, int dia);

    std::unique_ptr<prueba::CarpetaPrograma> carpeta_;
    std::unique_ptr<Tdm> datos_;
    // The fixed clock starts at 16:00 on 2 March. initTestCase moves it to stamp the corrections
    // and leaves it at 16:00 again. That final time is the "Generado" value in the manifest and
    // the "4:00 PM" in the page header.
    RelojFijo reloj_{instante(3, 2, 16, 0)};
    QTemporaryDir salida_;
};

void TstRegistroJornada::initTestCase()
{
    QVERIFY(salida_.isValid());
    carpeta_ = std::make_unique<prueba::CarpetaPrograma>();
    // Opens the program folder's data.data with ClaveBaseDatos. The tavix-cli cases point
    // --carpeta at this same folder, so they see the same employees and marks.
    datos_ = std::make_unique<Tdm>(carpeta_->archivo("data.data"), ClaveBaseDatos);
    Tdm& d = *datos_;
    {
        // Stores the company name in the otros table. The next statement sets it in memory as
        // well. Both the page header and the manifest expect "Panadería Sol".
        Query q(d.db, "SELECT * FROM otros");
        q.abrir();
        q.editar();
        q.asignar("empresa", QStringLiteral("Panadería Sol"));
        q.grabar();
    }
    d.Empresa = QStringLiteral("Panadería Sol");
    QVariantMap h{{"nombre", "Mañana"}};
    // Gives every weekday, Sunday included, a turn T1 of 08:00-12:00. That makes Sunday 1 March a
    // day to work: it is counted in DAT, and with no marks it yields HNT 04:00 and FSP 1.
    for (const char* n : {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"}) h.insert(QString(n) + "T1", "08:00-12:00");
    const int horario = prueba::agregar(d, "horarios", h, "id_horario");
    // Adds an employee whose pin equals the code, with uevento -1, and returns the new id_emp.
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
    // The slash in "Z/1" is why every file of this employee is named Z_1_….
    const int zapata = empleado("Zapata Núñez", "Ana", "Z/1", horario, true);
    // Ríos has id_horario -1 and no marks, yet as an active employee he still gets his own files.
    empleado("Ríos", "Luis", "R1", -1, true);
    empleado("Mora", "Carla", "M1", -1, false); // neither active nor marked: no pages

    // Records a terminal mark for Zapata only, with no momento or manual flag set, and returns the
    // new idMarca.
    auto marca = [&](TDateTime t, bool entrada) {
        RegistroMarca::Pedido p;
        p.idEmp = zapata;
        p.instante = t;
        p.entrada = entrada;
        return RegistroMarca::registrar(d.db, p).idMarca;
    };
    // Friday 27 February at the terminal.
    marca(instante(2, 27, 8, 0), true);
    marca(instante(2, 27, 12, 0), false);
    // Saturday: entry at the terminal, the exit entered by the supervisor on Monday.
    marca(instante(2, 28, 8, 0), true);
    // The clock is set to 07:30 on 2 March before the manual exit is recorded. The CSV shows that
    // time as the "Momento de la corrección" of the Saturday exit.
    reloj_.fijar(instante(3, 2, 7, 30));
    const Auditor auditor(d.db, reloj_, QStringLiteral("jefa"));
    {
        RegistroMarca::Pedido p;
        p.idEmp = zapata;
        p.instante = instante(2, 28, 12, 30);
        p.momento = reloj_.ahora();
        p.entrada = false;
        p.manual = true;
        // Runs inside the registration's transaction, so the audit entry is stored together with
        // the mark. entDespues takes the entry the exit closes, and salDespues takes the exit's
        // instant.
        p.enTransaccion = [&](const MarcaRegistrada& m) {
            auditor.anotar({.accion = Auditor::kMarcarSalida,
                            .idEmp = m.idEmp,
                            .idMarca = m.idMarca,
                            .entDespues = m.entAntes,
                            .salDespues = m.instante});
        };
        RegistroMarca::registrar(d.db, p);
    }
    // Monday 2 March: a pair at the terminal that the supervisor deletes and
    // enters again five minutes earlier; then an entry that stays open.
    reloj_.fijar(instante(3, 2, 8, 0));
    marca(instante(3, 2, 8, 0), true);
    // The exit's id is kept so that EdicionMarcas can delete it.
    const int borrada = marca(instante(3, 2, 12, 0), false);
    EdicionMarcas ed(d.db, auditor);
    // The clock times 14:00 and 14:01 become the "EL" moments of the BORRAR MARCA and AGREGAR
    // MARCA rows on the March page.
    reloj_.fijar(instante(3, 2, 14, 0));
    // Borrar returns how many marks it deleted. One id was passed, so 1 is expected.
    QCOMPARE(ed.Borrar({borrada}, Auditor::kBorrarMarca), 1);
    reloj_.fijar(instante(3, 2, 14, 1));
    // The replacement pair starts five minutes before the turn's 08:00. Those five minutes are the
    // HED 00:05 on the March page.
    QVERIFY(ed.agregar(zapata, instante(3, 2, 7, 55), instante(3, 2, 12, 0)));
    marca(instante(3, 2, 15, 30), true);
    // Leaves the clock at 16:00 for every report written by the cases.
    reloj_.fijar(instante(3, 2, 16, 0));
}

// The range runs from 27 February to 2 March and so crosses a month boundary. Each employee
// therefore gets one CSV and one PDF for 2026-02 and another pair for 2026-03. An empty codigos
// list covers the employees the listing checks expect.
RegistroJornada::Resultado TstRegistroJornada::paquete(const QString& carpeta, const QStringList& codigos)
{
    RegistroJornada::Pedido p;
    p.desde = QDate(2026, 2, 27);
    p.hasta = QDate(2026, 3, 2);
    p.codigos = codigos;
    p.carpeta = carpeta;
    return RegistroJornada::escribir(*datos_, p, reloj_);
}

QString TstRegistroJornada::sello(int mes, int dia)
{
    // Lets the tests compare against the seal Diario computes for a day instead of writing the
    // seal into the expected text. These are full seals, 64 characters long.
    return Diario::selloDelDia(datos_->db, FechaHora::desdeFecha(QDate(2026, mes, dia)));
}

void TstRegistroJornada::paginasDeUnMes()
{
    const QString dir = salida_.filePath("paginas");
    paquete(dir);
    // Only the March file is read. It holds 1 and 2 March, the part of the range that falls in
    // that month.
    const QStringList marzo = lineasPdf(dir + "/Z_1_2026-03.pdf");
    // With TAVIX_CAPTURAS=folder, the pages for looking at.
    if (const QString c = qEnvironmentVariable("TAVIX_CAPTURAS"); !c.isEmpty())
        QFile::copy(dir + "/Z_1_2026-03.pdf", c + "/registro-jornada.pdf");
    // The weekday names come from FechaHora's own formatting, so the expected lines follow
    // whatever language the report prints.
    const QString domingo = FechaHora::formatear("ddd", instante(3, 1, 0, 0));
    const QString lunes = FechaHora::formatear("ddd", instante(3, 2, 0, 0));
    // The page prints the short form of each seal. The CSV carries the full seal.
    const QString corto1 = Diario::formaCorta(sello(3, 1)), corto2 = Diario::formaCorta(sello(3, 2));
    // The short form is 16 characters, against 64 for the full seal.
    QCOMPARE(corto2.size(), 16);
    // Sunday: a day of the schedule without marks. Monday: the pair the
    // supervisor entered (no marked times), the terminal's pair deleted
    // (marked times kept, nothing in force), the entry still open; hours from
    // the calculation: 07:55-12:00 on a turn of 08:00-12:00 is HT 04:00 and
    // HED 00:05; Sunday's turn not worked is HNT 04:00 and FSP 1.
    // clang-format off
    const QStringList esperado = {
        "Panadería Sol                                                                     " + lunes + ", 02/mar/2026 - 4:00 PM",
        "REGISTRO DE JORNADA: " + domingo + ", 01-mar-2026    al   " + lunes + ", 02-mar-2026",
        "TRABAJADOR: Zapata Núñez Ana",
        "CÓDIGO: Z/1",
        "E.MAR ENTRADA MARCADA                                        HT HORAS TRABAJADAS",
        "S.MAR SALIDA MARCADA                                        HNT HORAS NO TRABAJADAS",
        "E.COR ENTRADA CORREGIDA                                     HED HORAS EXTRAS DIURNAS",
        "S.COR SALIDA CORREGIDA                                      HEN HORAS EXTRAS NOCTURNAS",
        "HORAS HT + HED + HEN                                       HRET TOTAL RETRASO",
        "SELLO DEL REGISTRO AL CERRAR EL DÍA                         DTF DIA TRABAJADO FUERA",
        "  DAT DÍAS A TRABAJAR                                       FSP FALTA SIN PERMISO",
        "  DTD DIA TRABAJADO DENTRO                                  FCP FALTA CON PERMISO",
        "FECHA    E.MAR S.MAR E.COR S.COR CORRECCIÓN     POR   EL                 HORAS SELLO",
        domingo + " 01                                                                 00:00 " + corto1,
        lunes + " 02               07:55 12:00 AGREGAR MARCA jefa   2026-03-02 14:01 04:05 " + corto2,
        "         08:00 12:00 --:-- --:-- BORRAR MARCA jefa    2026-03-02 14:00",
        "         15:30",
        "TOTAL                                                                    04:05",
        "HT                                                                       04:00",
        "HNT                                                                      04:00",
        "HED                                                                      00:05",
        "HEN                                                                      00:00",
        "HRET                                                                     00:00",
        "DAT                                                                          2",
        "DTD                                                                          1",
        "DTF                                                                          0",
        "FSP                                                                          1",
        "FCP                                                                          0",
        "Sello del registro al 2026-03-02: " + corto2 + "                                                  Página 1",
    };
    // clang-format on
    QCOMPARE(marzo.join('\n'), esperado.join('\n'));
}

void TstRegistroJornada::csvDeUnMes()
{
    const QString dir = salida_.filePath("csv");
    // The lowercase "z/1" still selects Z/1, and the file names use the stored code.
    paquete(dir, {"z/1"});
    QFile f(dir + "/Z_1_2026-02.csv");
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Friday at the terminal; Saturday's exit entered by the supervisor: the
    // marked entry, the corrected exit with who and when; 12:30 on a turn
    // ending at 12:00 is HT 04:00 and HED 00:30. Full seals in the CSV.
    const QString z = "Z/1,Zapata Núñez Ana,";
    // Friday 08:00-12:00 gives 04:00 and Saturday 08:00-12:30 gives 04:30. TOTAL is 08:30, which
    // is HT 08:00 plus HED 00:30. Rows end in CRLF, and the summary rows leave the seal empty.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             "Código,Trabajador,Fecha,Entrada marcada,Salida marcada,Entrada corregida,Salida corregida,Corrección,"
             "Por,Momento de la corrección,Horas,Sello del día\r\n" +
                 z + "2026-02-27,08:00,12:00,,,,,,04:00," + sello(2, 27) + "\r\n" + z +
                 "2026-02-28,08:00,,,12:30,MARCAR SALIDA,jefa,2026-03-02 07:30:00,04:30," + sello(2, 28) + "\r\n" + z +
                 "TOTAL,,,,,,,,08:30,\r\n" + z + "HT,,,,,,,,08:00,\r\n" + z + "HNT,,,,,,,,00:00,\r\n" + z +
                 "HED,,,,,,,,00:30,\r\n" + z + "HEN,,,,,,,,00:00,\r\n" + z + "HRET,,,,,,,,00:00,\r\n" + z +
                 "DAT,,,,,,,,2,\r\n" + z + "DTD,,,,,,,,2,\r\n" + z + "DTF,,,,,,,,0,\r\n" + z + "FSP,,,,,,,,0,\r\n" + z +
                 "FCP,,,,,,,,0,\r\n");
    // Only the employee asked for, both months.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList({"MANIFIESTO.txt", "SHA256SUMS", "Z_1_2026-02.csv",
                                                            "Z_1_2026-02.pdf", "Z_1_2026-03.csv", "Z_1_2026-03.pdf"}));
}

void TstRegistroJornada::paqueteConSumasYManifiesto()
{
    const QString dir = salida_.filePath("paquete");
    const RegistroJornada::Resultado r = paquete(dir);
    // Every active employee (Ríos without marks too), not the inactive one
    // without marks; per employee and month.
    QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name),
             QStringList({"MANIFIESTO.txt", "R1_2026-02.csv", "R1_2026-02.pdf", "R1_2026-03.csv", "R1_2026-03.pdf",
                          "SHA256SUMS", "Z_1_2026-02.csv", "Z_1_2026-02.pdf", "Z_1_2026-03.csv", "Z_1_2026-03.pdf"}));
    // Counts Zapata and Ríos, while the inactive Mora is left out.
    QCOMPARE(r.trabajadores, 2);
    QVERIFY(r.verificacion.integro);

    // Runs in the pack's folder so that the relative names listed in SHA256SUMS resolve.
    const Salida s = correr("sha256sum", {"-c", "SHA256SUMS"}, dir);
    QCOMPARE(s.codigo, 0);
    QCOMPARE(s.out.split('\n', Qt::SkipEmptyParts).size(), 9); // every file but SHA256SUMS itself
    QVERIFY(!s.out.contains("SHA256SUMS"));

    QFile m(dir + "/MANIFIESTO.txt");
    QVERIFY(m.open(QIODevice::ReadOnly));
    const QString manifiesto = QString::fromUtf8(m.readAll());
    // The manifest must carry the company, the range, the generation time taken from the clock,
    // one seal line per day and the integrity line.
    for (const QString& l : {QString("Empresa: Panadería Sol\n"), QString("Desde: 2026-02-27\nHasta: 2026-03-02\n"),
                             QString("Generado: 2026-03-02 16:00:00\n"), QString("2026-02-27 " + sello(2, 27) + "\n"),
                             QString("2026-03-01 " + sello(3, 1) + "\n2026-03-02 " + sello(3, 2) + "\n"),
                             QString("Registro íntegro: 12 eventos, del 2026-02-27 al 2026-03-02\n")})
        QVERIFY2(manifiesto.contains(l), qPrintable(manifiesto));
    QCOMPARE(sello(3, 2).size(), 64);

    // A folder that already holds something is refused, and left alone.
    try {
        // A second write into the same folder must throw an Error with argumentos set. The count
        // of 10 files afterwards shows that nothing was added.
        paquete(dir);
        QFAIL("una carpeta con archivos no se rechazó");
    } catch (const RegistroJornada::Error& e) {
        QVERIFY(e.argumentos);
        QVERIFY(e.mensaje.contains("no está vacía"));
    }
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 10);
}

void TstRegistroJornada::archivoCambiadoFallaLaComprobacion()
{
    const QString dir = salida_.filePath("cambiado");
    paquete(dir);
    QFile f(dir + "/Z_1_2026-02.csv");
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    // The replacement keeps the same length. Writing it back from offset 0 therefore covers the
    // old bytes exactly and leaves no stale tail.
    b.replace("2026-02-27,08:00", "2026-02-27,07:00");
    f.seek(0);
    f.write(b);
    f.close();
    const Salida s = correr("sha256sum", {"-c", "SHA256SUMS"}, dir);
    // sha256sum exits with 1 when any check fails, and it still reports the other files as OK.
    QCOMPARE(s.codigo, 1);
    QVERIFY(s.out.contains("Z_1_2026-02.csv: FAILED"));
    QVERIFY(s.out.contains("Z_1_2026-02.pdf: OK"));
}

void TstRegistroJornada::soloLosCodigosPedidos()
{
    // Asked for by code, an employee with nothing in the range still gets its pages.
    const QString dir = salida_.filePath("mora");
    // Mora is inactive and has no marks, but once asked for by code, even in lowercase, she still
    // gets a PDF for each month.
    paquete(dir, {"m1"});
    QCOMPARE(QDir(dir).entryList({"*.pdf"}, QDir::Files), QStringList({"M1_2026-02.pdf", "M1_2026-03.pdf"}));
    // Slashes and spaces become underscores, and the expected name has an underscore before the
    // leading dots. Only the year and month of the date appear.
    QCOMPARE(RegistroJornada::nombreArchivo("../a b", QDate(2026, 3, 9)), QString("_.._a_b_2026-03"));
}

void TstRegistroJornada::argumentosMalos_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // A valid range, shared by the rows that fail for some other reason.
    const QStringList rango{"--desde", "2026-02-27", "--hasta", "2026-03-02"};
    // clang-format off
    QTest::newRow("sin salida") << rango << "Falta --salida CARPETA.";
    QTest::newRow("sin desde") << QStringList{"--hasta", "2026-03-02", "--salida", "x"} << "Falta --desde AAAA-MM-DD.";
    QTest::newRow("fecha mala") << QStringList{"--desde", "2026-02-30", "--hasta", "2026-03-02", "--salida", "x"} << "--desde: '2026-02-30' no es una fecha válida (se espera AAAA-MM-DD).";
    QTest::newRow("al reves") << QStringList{"--desde", "2026-03-02", "--hasta", "2026-02-27", "--salida", "x"} << "La fecha de inicio (2026-03-02) no puede ser mayor a la de fin (2026-02-27).";
    QTest::newRow("codigo desconocido") << rango + QStringList{"--codigo", "X9", "--salida", "x"} << "No existe un empleado con el código 'X9'.";
    QTest::newRow("opcion desconocida") << rango + QStringList{"--csv", "--salida", "x"} << "Opción desconocida: --csv";
    QTest::newRow("falta valor") << rango + QStringList{"--salida"} << "Falta el valor de --salida.";
    // Matched as a substring, because the full message also names the folder.
    QTest::newRow("carpeta con archivos") << rango + QStringList{"--salida", "ocupada"} << "no está vacía";
    // clang-format on
}

void TstRegistroJornada::argumentosMalos()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    // Each row creates the folder "ocupada" with a file in it, so the "carpeta con archivos" row
    // meets a folder that is not empty. Repeating this on later rows does no harm.
    QDir(salida_.path()).mkpath("ocupada");
    QFile(salida_.filePath("ocupada/nota.txt")).open(QIODevice::WriteOnly);
    // The placeholders "x" and "ocupada" become paths inside the temporary folder.
    for (QString& a : args)
        if (a == "x" || a == "ocupada") a = salida_.filePath(a);
    // Calls the built tavix-cli with --carpeta pointing at the fixture's folder and the
    // registro-jornada subcommand, followed by the row's arguments.
    const Salida s = correr(prueba::carpetaProgramaCompilado() + "tavix-cli",
                            QStringList{"--carpeta", carpeta_->ruta(), "registro-jornada"} + args);
    // Every bad argument ends with exit code 2 and the message on standard error.
    QCOMPARE(s.codigo, 2);
    QVERIFY2(s.err.contains(error), qPrintable(s.err));
    // No rejected call may create the output folder "x".
    QVERIFY(!QFileInfo::exists(salida_.filePath("x")));
}

void TstRegistroJornada::desdeLaLineaDeOrdenes()
{
    const QString dir = salida_.filePath("cli");
    const Salida s = correr(prueba::carpetaProgramaCompilado() + "tavix-cli",
                            {"--carpeta", carpeta_->ruta(), "registro-jornada", "--desde", "2026-02-27", "--hasta",
                             "2026-03-02", "--codigo", "R1", "--salida", dir});
    // A successful run writes nothing to standard error.
    QCOMPARE(s.err, QString());
    QCOMPARE(s.codigo, 0);
    // The 6 files for R1 are two CSVs, two PDFs, the manifest and SHA256SUMS.
    QCOMPARE(s.out, QString("Registro de jornada escrito en %1: 6 archivos de 1 trabajadores.\n"
                            "Registro íntegro: 12 eventos, del 2026-02-27 al 2026-03-02\n")
                        .arg(dir));
    // With --quiet, sha256sum prints only failures, so the exit code alone tells whether every
    // file matches.
    QCOMPARE(correr("sha256sum", {"-c", "--quiet", "SHA256SUMS"}, dir).codigo, 0);
}

// The Q_OBJECT class is declared in this .cpp, so the generated moc file must be included here for
// QTEST_MAIN's main to link.
QTEST_MAIN(TstRegistroJornada)
#include "tst_registro_jornada.moc"
