// tavix-cli copiar-base, run as the real program: a small database file with
// photos, corrections and the journal moved to an empty server database.
#include "data/Auditoria.h"
#include "data/EdicionMarcas.h"
#include "data/RegistroMarca.h"
#include "data/Tdm.h"
#include "kit/ServidorPrueba.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Result of one run of the command; codigo stays -1 when the process did not end with a normal
// exit, so a crash never passes as exit code 0.
struct Salida {
    int codigo = -1;
    QString out, err;
};

// Starts the built tavix-cli with --carpeta ahead of the given words and waits up to 120 s. A hung
// command aborts the whole test binary rather than blocking it.
Salida correr(const QString& carpeta, const QStringList& args)
{
    QProcess p;
    p.start(prueba::carpetaProgramaCompilado() + "tavix-cli", QStringList{"--carpeta", carpeta} + args);
    if (!p.waitForFinished(120000)) qFatal("tavix-cli no terminó");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Whole bytes of a file, or an empty array if it cannot be opened. Tests compare these before and
// after a command to show that the database file was not touched.
QByteArray contenido(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// A day and a time of day added into one timestamp, as the database stores them.
TDateTime en(QDate dia, int hora, int minuto)
{
    return FechaHora::desdeFecha(dia) + FechaHora::desdeHora(hora, minuto);
}

// A photo that a text conversion would spoil: zero bytes, high bytes.
QByteArray foto()
{
    // Byte i is (i * 37) & 0xff, so i = 0 gives 0 and i = 7 gives 259 & 0xff = 3. Because 37 is
    // odd, every byte value from 0 to 255 appears.
    QByteArray b;
    for (int i = 0; i < 3000; ++i) b.append(static_cast<char>((i * 37) & 0xff));
    return b;
}

// "tabla filasArchivo filasServidor suma" per line of the command's output.
QHash<QString, QPair<int, int>> filasPorTabla(const QString& salida)
{
    // Lines that don't match the pattern are skipped. Each table name maps to the pair (rows in
    // the file, rows on the server).
    QHash<QString, QPair<int, int>> r;
    static const QRegularExpression re(QStringLiteral("^(\\w+)\\s+(\\d+)\\s+(\\d+)\\s+[0-9a-f]{64}$"));
    for (const QString& l : salida.split('\n')) {
        const auto m = re.match(l);
        if (m.hasMatch()) r.insert(m.captured(1), {m.captured(2).toInt(), m.captured(3).toInt()});
    }
    return r;
}

// Number of tables in the server's current schema, as the text psql prints.
QString tablasEn(const prueba::ServidorPrueba& pg)
{
    return pg.psql("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema()");
}

} // namespace

class TstCopiarBase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void copiesEveryRowAndTheJournalStillVerifies();
    void refusesAServerDatabaseThatHoldsTables();
    void aFailedOrDifferingCopyLeavesTheServerEmpty_data();
    void aFailedOrDifferingCopyLeavesTheServerEmpty();

private:
    // Built once in initTestCase and shared by every test. Each test copies this same data.data
    // and checks that it stays unchanged.
    std::unique_ptr<prueba::CarpetaPrograma> carpeta_;
};

// Ana (with a photo) marks in at 8:00 and out at 17:00 on 3, 4 and 5 March
// 2025: marks 1 to 3, journal rows 2 to 7. A supervisor adds a mark for
// Beto on Saturday 8 March (mark 4, correction 1, journal rows 8 and 9) and
// deletes it again (correction 2, journal rows 10 and 11): the file's
// counter of marks stands at 4 with 3 marks left.
void TstCopiarBase::initTestCase()
{
    // The clock starts at 7:00 on 3 March, before the first mark at 8:00.
    RelojFijo reloj(en(QDate(2025, 3, 3), 7, 0));
    RelojInstalado instalado(reloj);
    carpeta_ = std::make_unique<prueba::CarpetaPrograma>();
    Tdm d(carpeta_->archivo("data.data"), ClaveBaseDatos);
    const int ana = prueba::agregar(
        d, "empleados", {{"apellidos", "NÚÑEZ O'BRIEN"}, {"codigo", "A1"}, {"uevento", -1}, {"foto", foto()}},
        "id_emp");
    const int beto =
        prueba::agregar(d, "empleados", {{"apellidos", "ROJAS"}, {"codigo", "B1"}, {"uevento", -1}}, "id_emp");
    prueba::agregar(d, "feriados", {{"fecha", FechaHora::desdeFecha(QDate(2025, 3, 10))}, {"nombre", "Día «ñ»"}});
    for (int dia = 3; dia <= 5; ++dia)
        for (int hora : {8, 17}) {
            RegistroMarca::Pedido p;
            p.idEmp = ana;
            p.instante = en(QDate(2025, 3, dia), hora, 0);
            p.entrada = hora == 8;
            RegistroMarca::registrar(d.db, p);
        }
    // Moving the clock to Saturday 18:00 stamps the supervisor's correction and its journal rows
    // with that time.
    reloj.fijar(en(QDate(2025, 3, 8), 18, 0));
    const Auditor auditor(d.db, reloj, "supervisora");
    EdicionMarcas ed(d.db, auditor);
    int idMarca = 0;
    QVERIFY(ed.agregar(beto, en(QDate(2025, 3, 8), 9, 0), en(QDate(2025, 3, 8), 13, 0), &idMarca));
    // Ana's six in/out marks stored three marks, so Beto's mark takes key 4.
    QCOMPARE(idMarca, 4);
    // Borrar returns how many marks it removed: one here.
    QCOMPARE(ed.Borrar({4}, Auditor::kBorrarMarca), 1);
}

void TstCopiarBase::copiesEveryRowAndTheJournalStillVerifies()
{
    prueba::ServidorPrueba pg;
    // Each test gets its own fresh server database. If the server cannot be started, the test
    // fails with the reason.
    QVERIFY2(pg.lista(), qPrintable(pg.problema()));
    const QByteArray antes = contenido(carpeta_->archivo("data.data"));

    const Salida s = correr(carpeta_->ruta(), {"copiar-base", "--servidor", pg.conexion().conexion});
    QVERIFY2(s.codigo == 0, qPrintable(s.err + s.out));
    // Its own per-table check covers 15 tables.
    QVERIFY2(s.out.contains("Copia terminada y comprobada: 15 tablas"), qPrintable(s.out));
    // The copy only reads the file: it must stay identical byte for byte.
    QCOMPARE(contenido(carpeta_->archivo("data.data")), antes);

    const auto filas = filasPorTabla(s.out);
    QCOMPARE(filas.size(), 15);
    // clang-format off
    const QList<QPair<QString, int>> esperadas{
        {"empleados", 2}, {"marcas", 3}, {"auditoria", 2}, {"diario", 11}, {"feriados", 1},
        {"paises", 21}, {"usuarios", 1}, {"otros", 1}, {"horarios", 0}};
    // clang-format on
    for (const auto& [tabla, n] : esperadas) QCOMPARE(filas.value(tabla), qMakePair(n, n));

    // The values themselves, read by the server's own client.
    QCOMPARE(pg.psql("SELECT encode(foto, 'hex') FROM empleados WHERE codigo = 'A1'"), QString(foto().toHex()));
    // Accented capitals and the apostrophe have to arrive unchanged, with no quoting or encoding
    // damage.
    QCOMPARE(pg.psql("SELECT apellidos FROM empleados WHERE id_emp = 1"), QStringLiteral("NÚÑEZ O'BRIEN"));
    // 8:00 is 1/3 of a day: a double that a 15-digit copy would change.
    QCOMPARE(pg.psql("SELECT count(*) FROM marcas WHERE hent = 8::float8 / 24"), QStringLiteral("3"));
    QCOMPARE(pg.psql("SELECT string_agg(accion, ',' ORDER BY id_auditoria) FROM auditoria"),
             QStringLiteral("AGREGAR MARCA,BORRAR MARCA"));
    // The counters go on after the highest key the file ever gave.
    QCOMPARE(pg.psql("INSERT INTO marcas (id_emp) VALUES (2) RETURNING id_marca"), QStringLiteral("5"));
    // Two employees existed, so the next key is 3.
    QCOMPARE(pg.psql("INSERT INTO empleados (codigo) VALUES ('C1') RETURNING id_emp"), QStringLiteral("3"));
    // Two correction rows existed, so the next key is 3.
    QCOMPARE(pg.psql("INSERT INTO auditoria (accion) VALUES ('X') RETURNING id_auditoria"), QStringLiteral("3"));

    // The journal's chain holds on the copy, as it does on the file.
    const Salida enArchivo = correr(carpeta_->ruta(), {"verificar"});
    // Putting --servidor before the verb makes verificar read the server copy instead of the file.
    const Salida enServidor = correr(carpeta_->ruta(), {"--servidor", pg.conexion().conexion, "verificar"});
    QVERIFY2(enArchivo.codigo == 0, qPrintable(enArchivo.err));
    QVERIFY2(enServidor.codigo == 0, qPrintable(enServidor.err + enServidor.out));
    // The journal holds 11 rows: the opening row and 10 events. Only the events are reported.
    QVERIFY2(enServidor.out.contains("Registro íntegro: 10 eventos"), qPrintable(enServidor.out));
    // Both reports must match word for word, so the chain computed from the server data equals the
    // file's.
    QCOMPARE(enServidor.out, enArchivo.out);
}

void TstCopiarBase::refusesAServerDatabaseThatHoldsTables()
{
    prueba::ServidorPrueba pg;
    QVERIFY2(pg.lista(), qPrintable(pg.problema()));
    // An unrelated table holding one row. psql prints nothing when the statements succeed.
    QCOMPARE(pg.psql("CREATE TABLE ajena (x integer); INSERT INTO ajena VALUES (7)"), QString());
    const Salida s = correr(carpeta_->ruta(), {"copiar-base", "--servidor", pg.conexion().conexion});
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.err.contains("ya tiene tablas"), qPrintable(s.err));
    // The refusal leaves the foreign table in place, still holding its row.
    QCOMPARE(tablasEn(pg), QStringLiteral("1"));
    QCOMPARE(pg.psql("SELECT x FROM ajena"), QStringLiteral("7"));
}

void TstCopiarBase::aFailedOrDifferingCopyLeavesTheServerEmpty_data()
{
    // A row trigger planted on one table as the copy creates it.
    QTest::addColumn<QString>("tabla");
    // Body of the row trigger in PL/pgSQL. It either raises an error or changes the row being
    // inserted.
    QTest::addColumn<QString>("cuerpo");
    // Text that the command's error output must contain for this row.
    QTest::addColumn<QString>("error");
    // clang-format off
    QTest::newRow("falla en la 3.ª marca") << "marcas"    << "IF NEW.id_marca = 3 THEN RAISE EXCEPTION 'plantada'; END IF;" << "No se guardó nada en el servidor.";
    QTest::newRow("falla en el diario")    << "diario"    << "IF NEW.id_diario = 9 THEN RAISE EXCEPTION 'plantada'; END IF;" << "No se guardó nada en el servidor.";
    // A change of 1e-9 of a day still alters the stored double, so the comparison must be exact,
    // not rounded.
    QTest::newRow("hora cambiada")         << "marcas"    << "IF NEW.id_marca = 2 THEN NEW.hent := NEW.hent + 1e-9; END IF;" << "La copia no coincide con el archivo en: marcas.";
    QTest::newRow("foto recortada")        << "empleados" << "NEW.foto := substring(NEW.foto from 2);"                      << "La copia no coincide con el archivo en: empleados.";
    QTest::newRow("texto en mayúsculas")   << "feriados"  << "NEW.nombre := upper(NEW.nombre);"                              << "La copia no coincide con el archivo en: feriados.";
    // clang-format on
}

void TstCopiarBase::aFailedOrDifferingCopyLeavesTheServerEmpty()
{
    QFETCH(QString, tabla);
    QFETCH(QString, cuerpo);
    QFETCH(QString, error);
    prueba::ServidorPrueba pg;
    QVERIFY2(pg.lista(), qPrintable(pg.problema()));
    // An event trigger runs after each CREATE TABLE. When the new table is public.%1, it attaches
    // a BEFORE INSERT row trigger that runs %2, so the fault strikes while the copy is filling
    // that table. %1 gets the table name in lower case.
    const QString plantar =
        QStringLiteral(
            "CREATE FUNCTION plantada() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 RETURN NEW; END $$; "
            "CREATE FUNCTION plantar() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE object_identity = 'public.%1') THEN "
            "CREATE TRIGGER plantada BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION plantada(); END IF; END $$; "
            "CREATE EVENT TRIGGER plantar ON ddl_command_end WHEN TAG IN ('CREATE TABLE') "
            "EXECUTE FUNCTION plantar();")
            .arg(tabla.toLower(), cuerpo);
    QCOMPARE(pg.psql(plantar), QString());
    const QByteArray antes = contenido(carpeta_->archivo("data.data"));

    const Salida s = correr(carpeta_->ruta(), {"copiar-base", "--servidor", pg.conexion().conexion});
    // Both a failed insert and a mismatch found afterwards end with exit code 1.
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.err.contains(error), qPrintable(s.err));
    // All tables and both collations the copy creates must be gone, leaving the server as empty as
    // before.
    QCOMPARE(tablasEn(pg), QStringLiteral("0"));
    QCOMPARE(pg.psql("SELECT count(*) FROM pg_collation WHERE collname IN ('es', 'es_exacto')"), QStringLiteral("0"));
    // The file is untouched even when the copy fails.
    QCOMPARE(contenido(carpeta_->archivo("data.data")), antes);

    // Nothing left behind stands in the way of the next try.
    QCOMPARE(pg.psql("DROP EVENT TRIGGER plantar"), QString());
    // The same server database accepts a full copy now, showing that the failed run left nothing
    // behind.
    const Salida otra = correr(carpeta_->ruta(), {"copiar-base", "--servidor", pg.conexion().conexion});
    QVERIFY2(otra.codigo == 0, qPrintable(otra.err));
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TstCopiarBase)
#include "tst_copiar_base.moc"
