// The journal: its canonical form against vectors worked out by hand, the
// rows each writer of working time appends inside its own transaction, the
// guard against changes, and the first row that seals an older database.
#include "data/Auditoria.h"
#include "data/Database.h"
#include "data/Diario.h"
#include "data/EdicionMarcas.h"
#include "data/Empleados.h"
#include "data/Esquema.h"
#include "data/Query.h"
#include "data/RegistroMarca.h"
#include "data/Tdm.h"
#include "data/Verificacion.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {

const QDate kDia(2026, 3, 4);

TDateTime en(int dia, int h, int m, int s = 0, int ms = 0)
{
    return FechaHora::desdeFecha(kDia.addDays(dia)) + FechaHora::desdeHora(h, m, s, ms);
}

QStringList eventos(Database& db)
{
    Query q(db, QStringLiteral("SELECT evento FROM diario ORDER BY id_diario"));
    q.abrir();
    QStringList r;
    for (q.primero(); !q.eof(); q.siguiente()) r << q.texto("evento");
    return r;
}

QByteArray contenido(Database& db, int fila)
{
    Query q(db, QStringLiteral("SELECT contenido FROM diario WHERE id_diario = %1").arg(fila));
    q.abrir();
    return q.texto("contenido").toUtf8();
}

// A mark of the keypad (entry or exit as the row decides) or, with
// `manual`, one the editor fixes.
RegistroMarca::Hecho marcar(Database& db, int emp, TDateTime t, std::optional<bool> entrada = std::nullopt,
                            AlRegistrarMarca enTransaccion = {})
{
    RegistroMarca::Pedido p;
    p.idEmp = emp;
    p.instante = t;
    p.entrada = entrada;
    p.manual = entrada.has_value();
    p.decidir = [](int uevento, TDateTime, TDateTime) {
        return uevento == 1 ? ResultadoMarca::Tipo::Salida : ResultadoMarca::Tipo::Entrada;
    };
    p.enTransaccion = std::move(enTransaccion);
    return RegistroMarca::registrar(db, p);
}

} // namespace

class TstDiario : public QObject {
    Q_OBJECT

private slots:
    void canonicalFormMatchesHandWorkedVectors();
    void instants_data();
    void instants();
    void everyWriterAppendsItsFacts();
    void failedChangeLeavesNoRow();
    void journalRefusesChanges();
    void olderDatabaseSealedByFirstRow();
};

void TstDiario::canonicalFormMatchesHandWorkedVectors()
{
    // Bytes written out by hand and hashed with sha256sum (the first row's
    // "hash before" is 32 zero bytes).
    const QByteArray marca("2:12,1:7,23:2026-03-04 08:00:00.000,23:2026-03-04 17:30:00.000,1:0,");
    QCOMPARE(Diario::contenidoMarca(12, 7, en(0, 0, 0), FechaHora::desdeHora(8, 0), en(0, 0, 0),
                                    FechaHora::desdeHora(17, 30), false),
             marca);
    Diario::Fila f;
    f.numero = 2;
    f.momento = en(0, 17, 30, 0, 250);
    f.evento = Diario::kSalida;
    f.idEmp = 7;
    f.idMarca = 12;
    f.contenido = marca;
    const QByteArray canonica = Diario::canonica(f);
    QCOMPARE(canonica, QByteArray("\x01"
                                  "1:2,23:2026-03-04 17:30:00.250,6:SALIDA,1:7,2:12,0:,67:") +
                           marca + ',');
    const QByteArray h1 = Diario::encadenar(QByteArray(32, '\0'), canonica);
    QCOMPARE(Diario::hex(h1), QByteArray("1e842615360f12a0fe28da9e303729693fcc5077a2ec47fcf537f1d4f35696f0"));

    // The next row chains on it; a length counts bytes, not letters.
    Diario::Fila g;
    g.numero = 3;
    g.momento = en(1, 9, 0);
    g.evento = Diario::kEmpleadoEliminado;
    g.idEmp = 8;
    g.contenido = Diario::campo(QStringLiteral("PÉREZ")) + Diario::campo(QStringLiteral("ANA")) +
                  Diario::campo(QStringLiteral("P8"));
    QCOMPARE(g.contenido, QByteArray("6:P\xc3\x89REZ,3:ANA,2:P8,"));
    QCOMPARE(Diario::hex(Diario::encadenar(h1, Diario::canonica(g))),
             QByteArray("776201bd3f87ac5b5cbf1a632db8a2f9717b261a4180a1d41bb186ca6506563b"));

    // And a content reads back into its fields.
    const auto campos = Diario::campos(g.contenido);
    QVERIFY(campos);
    QCOMPARE(*campos, (QList<QByteArray>{"P\xc3\x89REZ", "ANA", "P8"}));
    QVERIFY(!Diario::campos("3:AB,"));
    QVERIFY(!Diario::campos("2:AB"));
}

void TstDiario::instants_data()
{
    QTest::addColumn<TDateTime>("t");
    QTest::addColumn<QByteArray>("texto");
    QTest::newRow("day 0") << 0.0 << QByteArray("1899-12-30 00:00:00.000");
    QTest::newRow("before 1970") << FechaHora::desdeFecha(QDate(1950, 6, 15)) + FechaHora::desdeHora(6, 7, 8)
                                 << QByteArray("1950-06-15 06:07:08.000");
    QTest::newRow("leap day, last millisecond")
        << FechaHora::desdeFecha(QDate(2024, 2, 29)) + FechaHora::desdeHora(23, 59, 59, 999)
        << QByteArray("2024-02-29 23:59:59.999");
    QTest::newRow("2100 is no leap year")
        << FechaHora::desdeFecha(QDate(2100, 3, 1)) << QByteArray("2100-03-01 00:00:00.000");
    // 10:01 is not exact in binary: it must not read as 10:00:59.999.
    QTest::newRow("inexact fraction") << FechaHora::desdeFecha(kDia) + 601.0 / 1440
                                      << QByteArray("2026-03-04 10:01:00.000");
}

void TstDiario::instants()
{
    QFETCH(TDateTime, t);
    QFETCH(QByteArray, texto);
    QCOMPARE(Diario::instante(t), texto);
}

void TstDiario::everyWriterAppendsItsFacts()
{
    RelojFijo reloj(en(-10, 12, 0)); // the new database's first row
    RelojInstalado instalado(reloj);
    prueba::BasePrueba base;
    reloj.fijar(en(2, 18, 0));
    const Auditor auditor(dm->db, reloj, "supervisora");
    const int ana = prueba::empleado("PEREZ", "ANA", "P1", "1");
    const int beto = prueba::empleado("ROJAS", "BETO", "R1", "2");

    marcar(dm->db, ana, en(0, 8, 0));                              // entry
    const int primera = marcar(dm->db, ana, en(0, 17, 0)).idMarca; // exit: the pair
    // The editor's manual entry tells the recorder, and writes its record, in one transaction.
    marcar(dm->db, ana, en(1, 8, 30), true, [&](const MarcaRegistrada& m) {
        auditor.anotar({.accion = Auditor::kMarcarEntrada, .idEmp = m.idEmp, .entDespues = m.instante});
    });
    EdicionMarcas ed(dm->db, auditor);
    int agregada = -1;
    QVERIFY(ed.agregar(ana, en(-1, 9, 0), en(-1, 13, 0), &agregada));
    QCOMPARE(ed.Borrar({primera}, Auditor::kBorrarMarca), 1);
    QCOMPARE(ed.borrarTodo(ana), 1); // the added mark, and the open entry forgotten
    QCOMPARE(Empleados(dm->db).eliminar(beto, auditor), Empleados::Borrado::Hecho);

    QCOMPARE(eventos(dm->db),
             (QStringList{"INICIO", "ENTRADA", "SALIDA", "ENTRADA MANUAL", "CORRECCION", "MARCA AGREGADA", "CORRECCION",
                          "MARCA BORRADA", "CORRECCION", "ULTIMO EVENTO", "CORRECCION", "MARCA BORRADA", "CORRECCION",
                          "EMPLEADO ELIMINADO", "CORRECCION"}));
    // The entry's instant; the deleted mark whole, as the exit stored it.
    QCOMPARE(contenido(dm->db, 2), QByteArray("23:2026-03-04 08:00:00.000,"));
    const QByteArray par = QStringLiteral("%1:%2,1:%3,23:2026-03-04 08:00:00.000,23:2026-03-04 17:00:00.000,1:0,")
                               .arg(QString::number(primera).size())
                               .arg(primera)
                               .arg(ana)
                               .toUtf8();
    QCOMPARE(contenido(dm->db, 3), par);
    QCOMPARE(contenido(dm->db, 8), par);
    QCOMPARE(contenido(dm->db, 10), QByteArray("1:1,2:-1,")); // last event 1 → -1
    QCOMPARE(contenido(dm->db, 14), QByteArray("5:ROJAS,4:BETO,2:R1,"));

    const Verificacion::Resultado r = Verificacion::verificar(dm->db, {});
    QVERIFY2(r.integro, qPrintable(r.mensaje));
    QCOMPARE(r.eventos, 14);
    // The head is the last row's hash; the seal of a day, the last of that day or before.
    Query q(dm->db, "SELECT id_diario, hash FROM diario ORDER BY id_diario");
    q.abrir();
    q.ultimo();
    QCOMPARE(Diario::cabeza(dm->db), q.texto("hash"));
    q.irA(2); // row 3, the exit of day 0 (rows 4 on are written on day 1 and 2)
    QCOMPARE(Diario::selloDelDia(dm->db, en(0, 0, 0)), q.texto("hash"));
    QCOMPARE(Diario::selloDelDia(dm->db, en(-5, 0, 0)), q.valor(0, "hash").toString()); // only the first row
}

void TstDiario::failedChangeLeavesNoRow()
{
    prueba::BasePrueba base;
    RelojFijo reloj(en(0, 12, 0));
    const Auditor auditor(dm->db, reloj, "supervisora");
    const int ana = prueba::empleado("PEREZ", "ANA", "P1", "1");
    QVERIFY_THROWS_EXCEPTION(
        DbError, marcar(dm->db, ana, en(0, 8, 0), true, [](const MarcaRegistrada&) { throw DbError("disco lleno"); }));
    EdicionMarcas ed(dm->db, auditor);
    QVERIFY(ed.agregar(ana, en(0, 9, 0), en(0, 10, 0)));
    QVERIFY(!ed.agregar(ana, en(0, 9, 30), en(0, 11, 0))); // meets the first
    QCOMPARE(eventos(dm->db), (QStringList{"INICIO", "MARCA AGREGADA", "CORRECCION"}));
}

void TstDiario::journalRefusesChanges()
{
    prueba::BasePrueba base;
    for (const char* sql : {"UPDATE diario SET evento = 'X'", "DELETE FROM diario"})
        QVERIFY_THROWS_EXCEPTION(DbError, dm->db.ejecutar(sql));
    QCOMPARE(eventos(dm->db), QStringList{"INICIO"});
}

void TstDiario::olderDatabaseSealedByFirstRow()
{
    prueba::CarpetaPrograma carpeta;
    const QString ruta = carpeta.archivo("data.data");
    RelojFijo reloj(en(5, 7, 0));
    RelojInstalado instalado(reloj);
    int ana = 0, m1 = 0, m2 = 0;
    {
        // A workplace's database from before the journal, with two marks and a correction.
        Tdm d(ruta, ClaveBaseDatos);
        ana = prueba::agregar(d, "empleados", {{"apellidos", "PEREZ"}, {"nombres", "ANA"}, {"codigo", "P1"}}, "id_emp");
        m1 = prueba::agregarMarca(d, ana, en(0, 8, 0), en(0, 12, 0));
        m2 = prueba::agregarMarca(d, ana, en(1, 8, 0), en(1, 12, 0, 30), true);
        prueba::agregar(d, "auditoria",
                        {{"momento", en(1, 13, 0)},
                         {"usuario", "admin"},
                         {"accion", "AGREGAR MARCA"},
                         {"id_emp", ana},
                         {"id_marca", m2},
                         {"ent_despues", en(1, 8, 0)},
                         {"sal_despues", en(1, 12, 0)}});
        for (const char* s : {"DROP TRIGGER diario_sin_cambios", "DROP TRIGGER diario_sin_borrados",
                              "DROP TABLE diario", "PRAGMA user_version = 3"})
            d.db.ejecutar(s);
    }
    {
        // A reader does not migrate, and cannot verify yet.
        Tdm lector(ruta, ClaveBaseDatos, Apertura::SoloLectura);
        QVERIFY_THROWS_EXCEPTION(DbError, Verificacion::verificar(lector.db, {}));
    }
    Tdm d(ruta, ClaveBaseDatos);
    QCOMPARE(Esquema::versionDe(d.db), Esquema::kVersion);
    QCOMPARE(eventos(d.db), QStringList{"INICIO"});

    // Their count, highest key and SHA-256 (Qt's own) of their contents written by hand.
    auto n = [](int v) { return QString::number(v).toUtf8(); };
    auto campo = [](const QByteArray& b) { return QByteArray::number(b.size()) + ':' + b + ','; };
    const QByteArray marcas = campo(n(m1)) + campo(n(ana)) +
                              "23:2026-03-04 08:00:00.000,23:2026-03-04 12:00:00.000,1:0," + campo(n(m2)) +
                              campo(n(ana)) + "23:2026-03-05 08:00:00.000,23:2026-03-05 12:00:30.000,1:1,";
    const QByteArray correccion = "1:1,23:2026-03-05 13:00:00.000,5:admin,13:AGREGAR MARCA," + campo(n(ana)) +
                                  campo(n(m2)) + "0:,0:,23:2026-03-05 08:00:00.000,23:2026-03-05 12:00:00.000,0:,";
    auto sha = [](const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); };
    QCOMPARE(contenido(d.db, 1), "1:2," + campo(n(m2)) + "64:" + sha(marcas) + ",1:1,1:1,64:" + sha(correccion) + ",");
    QVERIFY2(Verificacion::verificar(d.db, {}).integro, qPrintable(Verificacion::verificar(d.db, {}).mensaje));

    // An older mark may still be deleted in the editor: the journal keeps what it was.
    const Auditor auditor(d.db, reloj, "supervisora");
    EdicionMarcas(d.db, auditor).Borrar({m1}, Auditor::kBorrarMarca);
    QVERIFY2(Verificacion::verificar(d.db, {}).integro, qPrintable(Verificacion::verificar(d.db, {}).mensaje));

    // Changed behind the program's back, it no longer matches the seal.
    d.db.ejecutar(QStringLiteral("UPDATE marcas SET hsal = hsal + 1.0 / 1440 WHERE id_marca = %1").arg(m2));
    const Verificacion::Resultado r = Verificacion::verificar(d.db, {});
    QVERIFY(!r.integro);
    QCOMPARE(r.fila, 1);
    QVERIFY2(
        r.mensaje.contains("las marcas anteriores al diario no son las que selló (2 selladas, 2 halladas, con otros "
                           "datos)"),
        qPrintable(r.mensaje));
}

QTEST_GUILESS_MAIN(TstDiario)
#include "tst_diario.moc"
