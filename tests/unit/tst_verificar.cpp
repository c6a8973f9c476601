// `verificar` on a year of one employee's marks and a few corrections: each
// way someone holding the database key could alter the record, made with an
// SQL connection of their own, is found and named; the untouched year
// verifies; seals taken earlier expose a chain written again; and the
// command line's words, messages and exit codes.
#include "data/Auditoria.h"
#include "data/Database.h"
#include "data/Diario.h"
#include "data/EdicionMarcas.h"
#include "data/Lector.h"
#include "data/RegistroMarca.h"
#include "data/Tdm.h"
#include "data/Verificacion.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"

#include <QProcess>
#include <QtTest>

namespace {

// Every instant in the test is a day plus an hour and minute, added as TDateTime values; seconds
// are always zero.
TDateTime en(const QDate& d, int h, int m) { return FechaHora::desdeFecha(d) + FechaHora::desdeHora(h, m); }

// Outcome of one run of the command-line program: exit code, then standard output and standard
// error, both read as UTF-8.
struct Salida {
    // Stays -1 when the process did not exit normally, so a crash never matches an expected code
    // of 0, 1 or 2.
    int codigo = -1;
    QString out;
    QString err;
};

} // namespace

// Every case reads one year of data built once in initTestCase; cases that alter the database work
// on a copy made by copia, so the fixture stays as built for the cases after them.
class TstVerificar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void untouchedYearVerifies();
    void tampering_data();
    void tampering();
    void chainWrittenAgainFailsAnEarlierSeal();
    void commandLine_data();
    void commandLine();

private:
    // A copy of the fixture's folder, to be altered.
    std::unique_ptr<prueba::CarpetaPrograma> copia();
    // Runs the built command-line program's verificar command on a folder and collects what it
    // printed.
    Salida correr(const QString& carpeta, const QStringList& args);

    // Built once by initTestCase and only read afterwards, directly or through the command line.
    std::unique_ptr<prueba::CarpetaPrograma> carpeta_;
};

// Ana (P1) marks 08:00-17:00 every weekday of 2025, 261 days: rows 2 and 3
// are the entry and exit of 1 January, mark 1; weekday k (from 0) has rows
// 2 + 2k and 3 + 2k and mark k + 1. On 31 December at 20:00 a supervisor
// adds a Saturday mark for Beto (R1; mark 262, rows 524 and 525, correction
// 1) and deletes Ana's mark of 2 January (mark 2, rows 526 and 527,
// correction 2).
void TstVerificar::initTestCase()
{
    // The clock starts at noon of 31 December 2024, before any mark of 2025, and moves to the
    // evening of 31 December 2025 only when the corrections are made.
    RelojFijo reloj(en(QDate(2024, 12, 31), 12, 0));
    RelojInstalado instalado(reloj);
    carpeta_ = std::make_unique<prueba::CarpetaPrograma>();
    Tdm d(carpeta_->archivo("data.data"), ClaveBaseDatos);
    const int ana =
        prueba::agregar(d, "empleados", {{"apellidos", "PEREZ"}, {"codigo", "P1"}, {"uevento", -1}}, "id_emp");
    const int beto =
        prueba::agregar(d, "empleados", {{"apellidos", "ROJAS"}, {"codigo", "R1"}, {"uevento", -1}}, "id_emp");
    Transaccion tr(d.db); // one write to the disk for the whole year
    for (QDate dia(2025, 1, 1); dia.year() == 2025; dia = dia.addDays(1)) {
        // dayOfWeek is 6 for Saturday and 7 for Sunday, so only Monday to Friday get marks: 261
        // days in 2025.
        if (dia.dayOfWeek() > 5) continue;
        for (int hora : {8, 17}) {
            RegistroMarca::Pedido p;
            p.idEmp = ana;
            p.instante = en(dia, hora, 0);
            // The 08:00 call records the entry and the 17:00 call the exit of the same day, so
            // each day gives one mark and two journal rows.
            p.entrada = hora == 8;
            RegistroMarca::registrar(d.db, p);
        }
    }
    // Both corrections are journaled at 20:00 of 31 December, which is why rows 525 and 527 report
    // day 2025-12-31 although Beto's mark falls on the 27th.
    reloj.fijar(en(QDate(2025, 12, 31), 20, 0));
    const Auditor auditor(d.db, reloj, "supervisora");
    EdicionMarcas ed(d.db, auditor);
    // Beto's Saturday mark, 09:00 to 13:00, takes mark number 262 and correction 1.
    QVERIFY(ed.agregar(beto, en(QDate(2025, 12, 27), 9, 0), en(QDate(2025, 12, 27), 13, 0)));
    // Deletes mark 2 and expects exactly one mark deleted; this is correction 2.
    QCOMPARE(ed.Borrar({2}, Auditor::kBorrarMarca), 1);
    // Marks and corrections all reach the file in this one commit.
    tr.confirmar();
}

std::unique_ptr<prueba::CarpetaPrograma> TstVerificar::copia()
{
    // The copy lives in a folder of its own, so each altered case starts again from the untouched
    // year.
    auto c = std::make_unique<prueba::CarpetaPrograma>(false);
    // Without the copy every later check would read a missing file, so the whole run stops here.
    if (!QFile::copy(carpeta_->archivo("data.data"), c->archivo("data.data"))) qFatal("no se pudo copiar la base");
    return c;
}

Salida TstVerificar::correr(const QString& carpeta, const QStringList& args)
{
    QProcess p;
    // The program is looked up in the build's program folder; --carpeta <folder> verificar always
    // comes first, then the case's own options.
    p.start(prueba::carpetaProgramaCompilado() + "tavix-cli", QStringList{"--carpeta", carpeta, "verificar"} + args);
    // A run longer than 60 seconds stops the whole test instead of hanging it.
    if (!p.waitForFinished(60000)) qFatal("tavix-cli no terminó");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

void TstVerificar::untouchedYearVerifies()
{
    Database db;
    // Read-only, so verifying cannot change the fixture the other cases read.
    db.abrir(carpeta_->archivo("data.data"), ClaveBaseDatos, Apertura::SoloLectura);
    const Verificacion::Resultado r = Verificacion::verificar(db, {});
    // 526 events are journal rows 2 to 527: 522 for Ana's 261 days, 2 for Beto's added mark and 2
    // for the deletion.
    QCOMPARE(r.mensaje, QStringLiteral("Registro íntegro: 526 eventos, del 2025-01-01 al 2025-12-31"));
    QVERIFY(r.integro);
}

void TstVerificar::tampering_data()
{
    // Each case runs its SQL on a fresh copy through a connection of its own. Rows follow
    // initTestCase's numbering: mark 10 is weekday 9, 14 January, and its exit row 3 + 2·9 = 21 is
    // where the first case, a minute added to the entry, is reported.
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("mensaje"); // the first line printed

    // clang-format off
    QTest::newRow("a mark's time changed")
        << QStringList{"UPDATE marcas SET hent = hent + 1.0 / 1440 WHERE id_marca = 10"}
        << "Registro alterado en la fila 21 del diario (día 2025-01-14, empleado P1): la marca 10 difiere: entrada «2025-01-14 08:00:00.000» en el diario y «2025-01-14 08:01:00.000» en la tabla";
    // Mark 100 is weekday 99; its exit row is 3 + 2·99 = 201.
    QTest::newRow("a mark deleted")
        << QStringList{"DELETE FROM marcas WHERE id_marca = 100"}
        << "Registro alterado en la fila 201 del diario (día 2025-05-20, empleado P1): la marca 100 falta en la tabla de marcas";
    // The new mark takes number 263, one past Beto's 262, and no journal row names it, so it is
    // found from the table's side.
    QTest::newRow("a mark inserted")
        << QStringList{QStringLiteral("INSERT INTO marcas (ent, hent, sal, hsal, id_emp, editado) VALUES (%1, 0.375, %1, 0.5, 2, 0)")
                           .arg(FechaHora::desdeFecha(QDate(2025, 6, 7)))}
        << "Registro alterado en la marca 263 (día 2025-06-07, empleado R1): no figura en el diario";
    // The trigger that refuses deletions from the journal has to go first; the gap shows as row
    // 300 missing before row 301.
    QTest::newRow("a journal row deleted")
        << QStringList{"DROP TRIGGER diario_sin_borrados", "DELETE FROM diario WHERE id_diario = 300"}
        << "Registro alterado en la fila 300 del diario: falta; la siguiente es la fila 301 (día 2025-07-29)";
    // Mark 200's exit time and its journal row 401 (3 + 2·199) both move by one minute, so table
    // and journal agree and only the hash chain tells.
    QTest::newRow("a mark and its journal row changed alike")
        << QStringList{"DROP TRIGGER diario_sin_cambios",
                       "UPDATE marcas SET hsal = hsal + 1.0 / 1440 WHERE id_marca = 200",
                       "UPDATE diario SET contenido = replace(contenido, '2025-10-07 17:00', '2025-10-07 17:01') WHERE id_diario = 401"}
        << "Registro alterado en la fila 401 del diario (día 2025-10-07, empleado P1): su hash no corresponde a su contenido y a la fila anterior: la fila se cambió, se movió o se borró una fila anterior";
    // The swap goes through -1 so that at no step do two rows carry the same id_diario; row 50
    // then holds row 51's content, and its hash no longer follows from row 49's.
    QTest::newRow("two journal rows swapped")
        << QStringList{"DROP TRIGGER diario_sin_cambios", "UPDATE diario SET id_diario = -1 WHERE id_diario = 50",
                       "UPDATE diario SET id_diario = 50 WHERE id_diario = 51", "UPDATE diario SET id_diario = 51 WHERE id_diario = -1"}
        << "Registro alterado en la fila 50 del diario (día 2025-02-04, empleado P1): su hash no corresponde a su contenido y a la fila anterior: la fila se cambió, se movió o se borró una fila anterior";
    // Correction 1 is Beto's added mark, journaled in row 525.
    QTest::newRow("a trigger dropped and a correction edited")
        << QStringList{"DROP TRIGGER auditoria_sin_cambios", "UPDATE auditoria SET usuario = 'otro' WHERE id_auditoria = 1"}
        << "Registro alterado en la fila 525 del diario (día 2025-12-31, empleado R1): la corrección 1 difiere: usuario «supervisora» en el diario y «otro» en la tabla";
    // Correction 2, the deletion, is journaled in row 527.
    QTest::newRow("a correction deleted")
        << QStringList{"DROP TRIGGER auditoria_sin_borrados", "DELETE FROM auditoria WHERE id_auditoria = 2"}
        << "Registro alterado en la fila 527 del diario (día 2025-12-31, empleado P1): la corrección 2 falta en el registro de correcciones";
    // With the chain's last row gone no later row shows a gap, so the loss is found from the
    // correction's side.
    QTest::newRow("the last journal row deleted")
        << QStringList{"DROP TRIGGER diario_sin_borrados", "DELETE FROM diario WHERE id_diario = 527"}
        << "Registro alterado en la corrección 2 (día 2025-12-31, empleado P1): no figura en el diario";
    // clang-format on
}

void TstVerificar::tampering()
{
    QFETCH(QStringList, sql);
    QFETCH(QString, mensaje);
    const auto c = copia();
    // A false return from daniarBase fails the case here, before any verification.
    QVERIFY(prueba::daniarBase(c->archivo("data.data"), sql));
    Database db;
    db.abrir(c->archivo("data.data"), ClaveBaseDatos, Apertura::SoloLectura);
    const Verificacion::Resultado r = Verificacion::verificar(db, {});
    QVERIFY(!r.integro);
    // Anything after the first newline of the message is not checked.
    QCOMPARE(r.mensaje.section('\n', 0, 0), mensaje);
}

void TstVerificar::chainWrittenAgainFailsAnEarlierSeal()
{
    const auto c = copia();
    const QString ruta = c->archivo("data.data");
    QString selloEnero, selloJunio;
    {
        Database db;
        db.abrir(ruta, ClaveBaseDatos, Apertura::SoloLectura);
        // The January seal is taken in its short form, whose length the next check fixes; the June
        // seal stays in full.
        selloEnero = Diario::formaCorta(Diario::selloDelDia(db, FechaHora::desdeFecha(QDate(2025, 1, 31))));
        selloJunio = Diario::selloDelDia(db, FechaHora::desdeFecha(QDate(2025, 6, 30)));
        QCOMPARE(selloEnero.size(), Diario::kLargoCorto);
    }
    {
        // Someone with the key moves mark 50's exit (row 101, 11 March) and
        // writes every hash from there on again, as the documented form allows.
        Database db;
        db.abrir(ruta, ClaveBaseDatos);
        db.ejecutar("DROP TRIGGER diario_sin_cambios");
        db.ejecutar("UPDATE marcas SET hsal = hsal + 1.0 / 24 WHERE id_marca = 50");
        db.ejecutar("UPDATE diario SET contenido = replace(contenido, '2025-03-11 17:00', '2025-03-11 18:00') "
                    "WHERE id_diario = 101");
        // Hash of the previous row, carried forward; rows before 101 keep their stored hash, which
        // seeds the recomputation.
        QByteArray anterior;
        QList<QPair<qint64, QByteArray>> hashes;
        // COALESCE turns absent ids into -1 so that entero always gets a number.
        for (Lector l(db, "SELECT id_diario, momento, evento, COALESCE(id_emp, -1), COALESCE(id_marca, -1), "
                          "COALESCE(id_auditoria, -1), contenido, hash FROM diario ORDER BY id_diario");
             l.siguiente();) {
            Diario::Fila f{static_cast<qint64>(l.real(0)),
                           l.real(1),
                           l.texto(2),
                           l.entero(3),
                           l.entero(4),
                           l.entero(5),
                           l.texto(6).toUtf8()};
            // Rows before 101 are left as they are; only their stored hash is carried over, as raw
            // bytes from its hex text.
            if (f.numero < 101) {
                anterior = QByteArray::fromHex(l.texto(7).toLatin1());
                continue;
            }
            // Each new hash chains the previous one with the row's canonical content, both as
            // Diario computes them.
            anterior = Diario::encadenar(anterior, Diario::canonica(f));
            hashes.append({f.numero, Diario::hex(anterior)});
        }
        // The new hashes are written only after the reading loop has ended.
        for (const auto& [n, h] : hashes)
            db.ejecutar(QStringLiteral("UPDATE diario SET hash = '%1' WHERE id_diario = %2").arg(h).arg(n));
    }
    // The chain holds together again; only a seal taken before tells.
    QCOMPARE(correr(c->ruta(), {}).out,
             QStringLiteral("Registro íntegro: 526 eventos, del 2025-01-01 al 2025-12-31\n"));
    // The rewrite starts at 11 March, after 31 January, so the January seal still holds and the
    // run exits with 0.
    QCOMPARE(correr(c->ruta(), {"--sello", "2025-01-31=" + selloEnero}).codigo, 0);
    // The June seal was taken over the old chain; 30 June is weekday 128, whose last row is 3 +
    // 2·128 = 259, where the mismatch is reported with exit code 1.
    const Salida s = correr(c->ruta(), {"--sello", "2025-01-31=" + selloEnero, "--sello", "2025-06-30=" + selloJunio});
    QCOMPARE(s.codigo, 1);
    QCOMPARE(s.out, QStringLiteral("Registro alterado en la fila 259 del diario (día 2025-06-30): no lleva el sello %1 "
                                   "del día 2025-06-30: el diario se reescribió después de que se tomó el sello\n")
                        .arg(selloJunio));
}

void TstVerificar::commandLine_data()
{
    // Codes: 0 for an intact record, 1 for an altered one, 2 for a wrong command line. The range
    // 27 to 31 December counts 10 events: 6 rows for Ana's 29, 30 and 31 December and rows 524 to
    // 527.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("salida"); // standard output, or the start of standard error

    // clang-format off
    QTest::newRow("a range of days") << QStringList{"--desde", "2025-12-27", "--hasta", "2025-12-31"} << 0
        << "Registro íntegro: 10 eventos, del 2025-12-27 al 2025-12-31\n";
    // 3 March is weekday 43, whose last row is 3 + 2·43 = 89; the chain at that row does not carry
    // these digits.
    QTest::newRow("a wrong seal") << QStringList{"--sello", "2025-03-03=0123456789abcdef"} << 1
        << "Registro alterado en la fila 89 del diario (día 2025-03-03): no lleva el sello 0123456789abcdef del día 2025-03-03: el diario se reescribió después de que se tomó el sello\n";
    // Four hex digits are too few for a seal, so the option itself is refused.
    QTest::newRow("a seal too short") << QStringList{"--sello", "2025-03-03=0123"} << 2 << "--sello: '2025-03-03=0123' no es un sello";
    QTest::newRow("a range without its end") << QStringList{"--desde", "2025-01-01"} << 2 << "--desde y --hasta van juntos.";
    QTest::newRow("an unknown word") << QStringList{"--csv"} << 2 << "Opción desconocida: --csv";
    // clang-format on
}

void TstVerificar::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, codigo);
    QFETCH(QString, salida);
    const Salida s = correr(carpeta_->ruta(), args);
    QCOMPARE(s.codigo, codigo);
    // Errors are matched only by their start, and on failure the full standard error is printed.
    if (codigo == 2) QVERIFY2(s.err.startsWith(salida), qPrintable(s.err));
    else QCOMPARE(s.out, salida);
}

QTEST_GUILESS_MAIN(TstVerificar)
#include "tst_verificar.moc"
