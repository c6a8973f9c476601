// Changes of the time mark editor below its window: the conflict test of a
// new mark, the deletes, and the record of corrections each change leaves.
#include "data/Auditoria.h"
#include "data/Database.h"
#include "data/EdicionMarcas.h"
#include "data/Esquema.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"

#include <QtTest>

namespace {

const QDate kDia(2026, 3, 4);

// Builds an instant as a day serial plus a fraction of a day, counted from kDia; for example,
// en(-1, 22, 0) is 22:00 on the day before kDia and en(1, 6, 45) is 06:45 the day after it.
TDateTime en(int dia, int h, int m) { return FechaHora::desdeFecha(kDia.addDays(dia)) + FechaHora::desdeHora(h, m); }

// Inserts a mark straight through the test support, without the editor; the conflict test expects
// no audit rows after three such inserts, so this helper writes no record.
int marca(int emp, TDateTime ent, TDateTime sal, bool editado = false)
{
    return prueba::agregarMarca(*dm, emp, ent, sal, editado);
}

// Ordered by key, so a test can compare the exact list of ids it built.
QList<int> Marcas(int emp)
{
    Query q(dm->db, QStringLiteral("SELECT id_marca FROM marcas WHERE id_emp = %1 ORDER BY id_marca").arg(emp));
    q.abrir();
    QList<int> r;
    for (q.primero(); !q.eof(); q.siguiente()) r << q.entero("id_marca");
    return r;
}

int uevento(int emp)
{
    Query q(dm->db, QStringLiteral("SELECT uevento FROM empleados WHERE id_emp = %1").arg(emp));
    q.abrir();
    return q.entero("uevento");
}

// Changes the last event through the editable query (editar, asignar, grabar), the same path a
// form would use.
void fijarUevento(int emp, int uevento)
{
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(emp));
    q.abrir();
    q.editar();
    q.asignar("uevento", uevento);
    q.grabar();
}

// Lists the audit rows in a range from 0 to 200000, wide enough to hold every instant these tests
// write.
QList<RegistroAuditoria> registro() { return Auditor::listar(dm->db, 0, 200000); }

} // namespace

class TstEdicionMarcas : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void conflictWithStoredMarks_data();
    void conflictWithStoredMarks();
    void addStoresEditedMarkWithItsRecord();
    void refusedOrFailedAddLeavesNothing();
    void deleteIntervalIncludesBothEnds_data();
    void deleteIntervalIncludesBothEnds();
    void deleteAllTouchesNoOtherEmployee();
    void deletesRecordEachMarkAndFailAsAWhole();
    void recordCannotBeChangedOrDeleted();
    void olderDatabaseGetsTheRecordOnOpen();

private:
    // The database, clock and auditor are rebuilt for each test in init and released in cleanup.
    std::unique_ptr<prueba::BasePrueba> base;
    std::unique_ptr<RelojFijo> reloj;
    std::unique_ptr<Auditor> auditor;
    int ana = 0, beto = 0;
};

// Runs before each test, so every test starts with a fresh database and two employees; the fixed
// clock stamps each audit row at day 10, 09:30.
void TstEdicionMarcas::init()
{
    base = std::make_unique<prueba::BasePrueba>();
    reloj = std::make_unique<RelojFijo>(en(10, 9, 30));
    auditor = std::make_unique<Auditor>(dm->db, *reloj, "supervisora");
    ana = prueba::empleado("PEREZ", "ANA", "P1", "1");
    beto = prueba::empleado("ROJAS", "BETO", "R1", "2");
}

// The auditor holds dm->db, so it is released before the database it writes to.
void TstEdicionMarcas::cleanup()
{
    auditor.reset();
    base.reset();
}

void TstEdicionMarcas::conflictWithStoredMarks_data()
{
    QTest::addColumn<TDateTime>("ent");
    QTest::addColumn<TDateTime>("sal");
    QTest::addColumn<bool>("conflicto");
    // Stored: 09:00-12:00 on the day, and a night from 22:00 the day before
    // to 06:00 on the day; Beto has 13:00-14:00 on the day.
    QTest::newRow("entry on a stored exit") << en(0, 12, 0) << en(0, 13, 0) << true;
    // A mark that only touches a stored one at the same minute still counts as a conflict.
    QTest::newRow("exit on a stored entry") << en(0, 7, 0) << en(0, 9, 0) << true;
    QTest::newRow("inside") << en(0, 10, 0) << en(0, 11, 0) << true;
    QTest::newRow("encloses 09:00-12:00") << en(0, 8, 0) << en(0, 18, 0) << true;
    // The night stored from 22:00 the day before to 06:00 overlaps 05:00-07:00.
    QTest::newRow("meets the night stored the day before") << en(0, 5, 0) << en(0, 7, 0) << true;
    // 12:01 is the first free minute, because the stored exit 12:00:40 counts as 12:00.
    QTest::newRow("a minute after") << en(0, 12, 1) << en(0, 12, 59) << false;
    // Leaves one free minute on each side: after the 06:00 exit and before the 09:00 entry.
    QTest::newRow("between the night and the morning") << en(0, 6, 1) << en(0, 8, 59) << false;
    QTest::newRow("another employee's hours") << en(0, 13, 0) << en(0, 14, 0) << false;
    QTest::newRow("another day") << en(1, 9, 0) << en(1, 12, 0) << false;
}

void TstEdicionMarcas::conflictWithStoredMarks()
{
    QFETCH(TDateTime, ent);
    QFETCH(TDateTime, sal);
    QFETCH(bool, conflicto);
    // The recorder keeps seconds: 12:00:40 still counts as 12:00.
    marca(ana, en(0, 9, 0), en(0, 12, 0) + 40.0 / 86400);
    marca(ana, en(-1, 22, 0), en(0, 6, 0));
    marca(beto, en(0, 13, 0), en(0, 14, 0));
    EdicionMarcas ed(dm->db, *auditor);
    // conflictos and agregar agree: a conflict leaves 2 marks and no record, and a free interval
    // adds the third mark with exactly one record.
    QCOMPARE(!ed.conflictos(ana, ent, sal).isEmpty(), conflicto);
    QCOMPARE(ed.agregar(ana, ent, sal), !conflicto);
    QCOMPARE(Marcas(ana).size(), conflicto ? 2 : 3);
    QCOMPARE(registro().size(), conflicto ? 0 : 1);
}

void TstEdicionMarcas::addStoresEditedMarkWithItsRecord()
{
    EdicionMarcas ed(dm->db, *auditor);
    int id = -1;
    // Over midnight: the exit's day is the next one.
    QVERIFY(ed.agregar(ana, en(0, 22, 15), en(1, 6, 45), &id));
    Query q(dm->db, QStringLiteral("SELECT * FROM marcas WHERE id_marca = %1").arg(id));
    q.abrir();
    QCOMPARE(q.entero("id_emp"), ana);
    // The mark keeps its date (ent, sal) apart from its time of day (hent, hsal). Times are
    // checked in whole minutes by multiplying by 1440 and rounding, which absorbs floating error:
    // 22:15 gives 1335.
    QCOMPARE(q.fecha("ent"), FechaHora::desdeFecha(kDia));
    QCOMPARE(qRound(q.fecha("hent") * 1440), 22 * 60 + 15);
    QCOMPARE(q.fecha("sal"), FechaHora::desdeFecha(kDia.addDays(1)));
    QCOMPARE(qRound(q.fecha("hsal") * 1440), 6 * 60 + 45);
    QVERIFY(q.booleano("editado"));
    QCOMPARE(uevento(ana), -1); // the employee's last event is not touched

    const QList<RegistroAuditoria> r = registro();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].usuario, QString("supervisora"));
    QCOMPARE(r[0].accion, QString("AGREGAR MARCA"));
    // The record's moment comes from the auditor's clock, not from the mark.
    QCOMPARE(r[0].momento, en(10, 9, 30));
    QCOMPARE(r[0].idEmp, ana);
    QCOMPARE(r[0].idMarca, id);
    QVERIFY(!r[0].entAntes && !r[0].salAntes);
    QCOMPARE(qRound64(*r[0].entDespues * 1440), qRound64(en(0, 22, 15) * 1440));
    QCOMPARE(qRound64(*r[0].salDespues * 1440), qRound64(en(1, 6, 45) * 1440));
}

void TstEdicionMarcas::refusedOrFailedAddLeavesNothing()
{
    // The record cannot be written (a full disk, say): the mark goes with it.
    prueba::triggerQueFalla(dm->db, "falla", "BEFORE INSERT ON auditoria", "disco lleno");
    EdicionMarcas ed(dm->db, *auditor);
    // The trigger makes the record's insert fail. agregar throws, the mark is gone, and no
    // transaction stays open, so the mark and its record are rolled back together.
    QVERIFY_THROWS_EXCEPTION(DbError, ed.agregar(ana, en(0, 8, 0), en(0, 12, 0)));
    QCOMPARE(Marcas(ana), QList<int>());
    QVERIFY(!dm->db.enTransaccion());
}

void TstEdicionMarcas::deleteIntervalIncludesBothEnds_data()
{
    QTest::addColumn<int>("desde");
    QTest::addColumn<int>("hasta");
    QTest::addColumn<QList<int>>("quedan"); // days whose mark stays
    // Both ends are included: deleting day 1 to day 1 removes one mark.
    QTest::newRow("one day") << 1 << 1 << QList<int>{0, 2, 3};
    // Days 0 to 2 remove three marks and keep only day 3.
    QTest::newRow("three days") << 0 << 2 << QList<int>{3};
}

void TstEdicionMarcas::deleteIntervalIncludesBothEnds()
{
    QFETCH(int, desde);
    QFETCH(int, hasta);
    QFETCH(QList<int>, quedan);
    QList<int> ids;
    // ids[d] is the mark of day d, used below to match records to days.
    for (int d = 0; d < 4; ++d) ids << marca(ana, en(d, 8, 0), en(d, 12, 0));
    const int deBeto = marca(beto, en(1, 8, 0), en(1, 12, 0));
    EdicionMarcas ed(dm->db, *auditor);
    // The bounds are given as the midnights of the first and last day.
    const int borradas =
        ed.borrarIntervalo(ana, FechaHora::desdeFecha(kDia.addDays(desde)), FechaHora::desdeFecha(kDia.addDays(hasta)));
    // One mark per day, so this is the number of days in range; for "one day" it is 4 - 3 = 1.
    QCOMPARE(borradas, 4 - quedan.size());
    QList<int> esperadas;
    for (int d : quedan) esperadas << ids[d];
    QCOMPARE(Marcas(ana), esperadas);
    QCOMPARE(Marcas(beto), QList<int>{deBeto});
    const QList<RegistroAuditoria> r = registro();
    QCOMPARE(r.size(), borradas);
    for (const RegistroAuditoria& a : r) {
        QCOMPARE(a.accion, QString("BORRAR INTERVALO"));
        QCOMPARE(a.idEmp, ana);
        QVERIFY(!a.entDespues && !a.salDespues);
        // The values the deleted mark had.
        const int d = ids.indexOf(a.idMarca);
        QVERIFY(d >= desde && d <= hasta);
        QCOMPARE(qRound64(*a.entAntes * 1440), qRound64(en(d, 8, 0) * 1440));
        QCOMPARE(qRound64(*a.salAntes * 1440), qRound64(en(d, 12, 0) * 1440));
    }
}

void TstEdicionMarcas::deleteAllTouchesNoOtherEmployee()
{
    marca(ana, en(0, 8, 0), en(0, 12, 0));
    marca(ana, en(5, 8, 0), en(5, 12, 0));
    const int deBeto = marca(beto, en(0, 8, 0), en(0, 12, 0));
    // Both start at 0, so only Ana's reset to -1 can show, and Beto's 0 proves he was left alone.
    fijarUevento(ana, 0);
    fijarUevento(beto, 0);
    EdicionMarcas ed(dm->db, *auditor);
    QCOMPARE(ed.borrarTodo(ana), 2);
    QCOMPARE(Marcas(ana), QList<int>());
    QCOMPARE(uevento(ana), -1);
    QCOMPARE(Marcas(beto), QList<int>{deBeto});
    QCOMPARE(uevento(beto), 0);
    // One row for the last event, one per mark.
    const QList<RegistroAuditoria> r = registro();
    // Two marks plus one row for the last event; that row carries idMarca -1 and the change "0 →
    // -1" in its detail.
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[0].idMarca, -1);
    QVERIFY(r[0].detalle.contains("0 → -1"));
    for (const RegistroAuditoria& a : r) {
        QCOMPARE(a.accion, QString("BORRAR TODO"));
        QCOMPARE(a.idEmp, ana);
    }
}

void TstEdicionMarcas::deletesRecordEachMarkAndFailAsAWhole()
{
    const int a = marca(ana, en(0, 8, 0), en(0, 12, 0));
    const int b = marca(ana, en(0, 13, 0), en(0, 17, 0));
    EdicionMarcas ed(dm->db, *auditor);
    // The second write of the record fails: neither mark is deleted.
    prueba::triggerQueFalla(dm->db, "falla", "BEFORE INSERT ON auditoria", "disco lleno",
                            "(SELECT count(*) FROM auditoria) >= 1");
    QVERIFY_THROWS_EXCEPTION(DbError, ed.Borrar({a, b}, Auditor::kBorrarDia));
    QCOMPARE(Marcas(ana), (QList<int>{a, b}));
    QCOMPARE(registro().size(), 0);

    prueba::quitarTrigger(dm->db, "falla", "auditoria");
    // Id 999 matches no mark, so it is neither deleted nor counted, and no record is written for
    // it.
    QCOMPARE(ed.Borrar({a, b, 999}, Auditor::kBorrarDia), 2);
    QCOMPARE(Marcas(ana), QList<int>());
    QCOMPARE(registro().size(), 2);
}

void TstEdicionMarcas::recordCannotBeChangedOrDeleted()
{
    EdicionMarcas ed(dm->db, *auditor);
    QVERIFY(ed.agregar(ana, en(0, 8, 0), en(0, 12, 0)));
    Query q(dm->db, "SELECT * FROM auditoria");
    q.abrir();
    // The lambda is called at once, so the macro sees the exception thrown by the edit.
    QVERIFY_THROWS_EXCEPTION(DbError, [&] {
        q.editar();
        q.asignar("usuario", "otro");
        q.grabar();
    }());
    // Leaves edit mode before trying to delete the row.
    q.cancelar();
    QVERIFY_THROWS_EXCEPTION(DbError, q.eliminar());
    QCOMPARE(registro().size(), 1);
    QCOMPARE(registro()[0].usuario, QString("supervisora"));
}

void TstEdicionMarcas::olderDatabaseGetsTheRecordOnOpen()
{
    prueba::CarpetaPrograma carpeta;
    const QString ruta = carpeta.archivo("data.data");
    {
        // A workplace's database from before the record.
        Database db;
        db.abrir(ruta, ClaveBaseDatos);
        for (const char* s : {"DROP TRIGGER auditoria_sin_cambios", "DROP TRIGGER auditoria_sin_borrados",
                              "DROP TABLE auditoria", "PRAGMA user_version = 1"})
            db.ejecutar(s);
    }
    {
        // A reader leaves it as it is and lists nothing.
        Tdm lector(ruta, ClaveBaseDatos, Apertura::SoloLectura);
        // A read-only open neither migrates nor throws: listing gives no rows and the version
        // stays 1.
        QCOMPARE(Auditor::listar(lector.db, 0, 200000).size(), 0);
        QCOMPARE(Esquema::versionDe(lector.db), 1);
    }
    // Opening for writing migrates to the current version and creates the table again.
    Tdm escritor(ruta, ClaveBaseDatos);
    QCOMPARE(Esquema::versionDe(escritor.db), Esquema::kVersion);
    RelojFijo r(en(0, 10, 0));
    Auditor a(escritor.db, r, "admin");
    {
        // The record is written inside an explicit transaction that confirmar commits.
        Transaccion tr(escritor.db);
        a.anotar({.accion = Auditor::kEliminarUsuario, .detalle = "Usuario: x"});
        tr.confirmar();
    }
    // With both bounds at midnight of day 0, the 10:00 row is still listed, so the upper bound
    // covers that whole day; days 1 to 2 hold nothing.
    QCOMPARE(Auditor::listar(escritor.db, en(0, 0, 0), en(0, 0, 0)).size(), 1);
    QCOMPARE(Auditor::listar(escritor.db, en(1, 0, 0), en(2, 0, 0)).size(), 0);
    // The guard came with the table.
    QVERIFY_THROWS_EXCEPTION(DbError, escritor.db.ejecutar("DELETE FROM auditoria"));
}

QTEST_GUILESS_MAIN(TstEdicionMarcas)
#include "tst_edicion_marcas.moc"
