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

TDateTime En(int dia, int h, int m) { return FechaHora::DesdeFecha(kDia.addDays(dia)) + FechaHora::DesdeHora(h, m); }

int Marca(int emp, TDateTime ent, TDateTime sal, bool editado = false)
{
    return prueba::AgregarMarca(*dm, emp, ent, sal, editado);
}

QList<int> Marcas(int emp)
{
    Query q(dm->db, QStringLiteral("SELECT id_marca FROM marcas WHERE id_emp = %1 ORDER BY id_marca").arg(emp));
    q.abrir();
    QList<int> r;
    for (q.primero(); !q.eof(); q.siguiente()) r << q.entero("id_marca");
    return r;
}

int Uevento(int emp)
{
    Query q(dm->db, QStringLiteral("SELECT uevento FROM empleados WHERE id_emp = %1").arg(emp));
    q.abrir();
    return q.entero("uevento");
}

void FijarUevento(int emp, int uevento)
{
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(emp));
    q.abrir();
    q.editar();
    q.asignar("uevento", uevento);
    q.grabar();
}

QList<RegistroAuditoria> Registro() { return Auditor::Listar(dm->db, 0, 200000); }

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
    std::unique_ptr<prueba::BasePrueba> base;
    std::unique_ptr<RelojFijo> reloj;
    std::unique_ptr<Auditor> auditor;
    int ana = 0, beto = 0;
};

void TstEdicionMarcas::init()
{
    base = std::make_unique<prueba::BasePrueba>();
    reloj = std::make_unique<RelojFijo>(En(10, 9, 30));
    auditor = std::make_unique<Auditor>(dm->db, *reloj, "supervisora");
    ana = prueba::Empleado("PEREZ", "ANA", "P1", "1");
    beto = prueba::Empleado("ROJAS", "BETO", "R1", "2");
}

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
    QTest::newRow("entry on a stored exit") << En(0, 12, 0) << En(0, 13, 0) << true;
    QTest::newRow("exit on a stored entry") << En(0, 7, 0) << En(0, 9, 0) << true;
    QTest::newRow("inside") << En(0, 10, 0) << En(0, 11, 0) << true;
    QTest::newRow("encloses 09:00-12:00") << En(0, 8, 0) << En(0, 18, 0) << true;
    QTest::newRow("meets the night stored the day before") << En(0, 5, 0) << En(0, 7, 0) << true;
    QTest::newRow("a minute after") << En(0, 12, 1) << En(0, 12, 59) << false;
    QTest::newRow("between the night and the morning") << En(0, 6, 1) << En(0, 8, 59) << false;
    QTest::newRow("another employee's hours") << En(0, 13, 0) << En(0, 14, 0) << false;
    QTest::newRow("another day") << En(1, 9, 0) << En(1, 12, 0) << false;
}

void TstEdicionMarcas::conflictWithStoredMarks()
{
    QFETCH(TDateTime, ent);
    QFETCH(TDateTime, sal);
    QFETCH(bool, conflicto);
    // The recorder keeps seconds: 12:00:40 still counts as 12:00.
    Marca(ana, En(0, 9, 0), En(0, 12, 0) + 40.0 / 86400);
    Marca(ana, En(-1, 22, 0), En(0, 6, 0));
    Marca(beto, En(0, 13, 0), En(0, 14, 0));
    EdicionMarcas ed(dm->db, *auditor);
    QCOMPARE(!ed.Conflictos(ana, ent, sal).isEmpty(), conflicto);
    QCOMPARE(ed.Agregar(ana, ent, sal), !conflicto);
    QCOMPARE(Marcas(ana).size(), conflicto ? 2 : 3);
    QCOMPARE(Registro().size(), conflicto ? 0 : 1);
}

void TstEdicionMarcas::addStoresEditedMarkWithItsRecord()
{
    EdicionMarcas ed(dm->db, *auditor);
    int id = -1;
    // Over midnight: the exit's day is the next one.
    QVERIFY(ed.Agregar(ana, En(0, 22, 15), En(1, 6, 45), &id));
    Query q(dm->db, QStringLiteral("SELECT * FROM marcas WHERE id_marca = %1").arg(id));
    q.abrir();
    QCOMPARE(q.entero("id_emp"), ana);
    QCOMPARE(q.fecha("ent"), FechaHora::DesdeFecha(kDia));
    QCOMPARE(qRound(q.fecha("hent") * 1440), 22 * 60 + 15);
    QCOMPARE(q.fecha("sal"), FechaHora::DesdeFecha(kDia.addDays(1)));
    QCOMPARE(qRound(q.fecha("hsal") * 1440), 6 * 60 + 45);
    QVERIFY(q.booleano("editado"));
    QCOMPARE(Uevento(ana), -1); // the employee's last event is not touched

    const QList<RegistroAuditoria> r = Registro();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].usuario, QString("supervisora"));
    QCOMPARE(r[0].accion, QString("AGREGAR MARCA"));
    QCOMPARE(r[0].momento, En(10, 9, 30));
    QCOMPARE(r[0].idEmp, ana);
    QCOMPARE(r[0].idMarca, id);
    QVERIFY(!r[0].entAntes && !r[0].salAntes);
    QCOMPARE(qRound64(*r[0].entDespues * 1440), qRound64(En(0, 22, 15) * 1440));
    QCOMPARE(qRound64(*r[0].salDespues * 1440), qRound64(En(1, 6, 45) * 1440));
}

void TstEdicionMarcas::refusedOrFailedAddLeavesNothing()
{
    // The record cannot be written (a full disk, say): the mark goes with it.
    prueba::TriggerQueFalla(dm->db, "falla", "BEFORE INSERT ON auditoria", "disco lleno");
    EdicionMarcas ed(dm->db, *auditor);
    QVERIFY_THROWS_EXCEPTION(DbError, ed.Agregar(ana, En(0, 8, 0), En(0, 12, 0)));
    QCOMPARE(Marcas(ana), QList<int>());
    QVERIFY(!dm->db.enTransaccion());
}

void TstEdicionMarcas::deleteIntervalIncludesBothEnds_data()
{
    QTest::addColumn<int>("desde");
    QTest::addColumn<int>("hasta");
    QTest::addColumn<QList<int>>("quedan"); // days whose mark stays
    QTest::newRow("one day") << 1 << 1 << QList<int>{0, 2, 3};
    QTest::newRow("three days") << 0 << 2 << QList<int>{3};
}

void TstEdicionMarcas::deleteIntervalIncludesBothEnds()
{
    QFETCH(int, desde);
    QFETCH(int, hasta);
    QFETCH(QList<int>, quedan);
    QList<int> ids;
    for (int d = 0; d < 4; ++d) ids << Marca(ana, En(d, 8, 0), En(d, 12, 0));
    const int deBeto = Marca(beto, En(1, 8, 0), En(1, 12, 0));
    EdicionMarcas ed(dm->db, *auditor);
    const int borradas =
        ed.BorrarIntervalo(ana, FechaHora::DesdeFecha(kDia.addDays(desde)), FechaHora::DesdeFecha(kDia.addDays(hasta)));
    QCOMPARE(borradas, 4 - quedan.size());
    QList<int> esperadas;
    for (int d : quedan) esperadas << ids[d];
    QCOMPARE(Marcas(ana), esperadas);
    QCOMPARE(Marcas(beto), QList<int>{deBeto});
    const QList<RegistroAuditoria> r = Registro();
    QCOMPARE(r.size(), borradas);
    for (const RegistroAuditoria& a : r) {
        QCOMPARE(a.accion, QString("BORRAR INTERVALO"));
        QCOMPARE(a.idEmp, ana);
        QVERIFY(!a.entDespues && !a.salDespues);
        // The values the deleted mark had.
        const int d = ids.indexOf(a.idMarca);
        QVERIFY(d >= desde && d <= hasta);
        QCOMPARE(qRound64(*a.entAntes * 1440), qRound64(En(d, 8, 0) * 1440));
        QCOMPARE(qRound64(*a.salAntes * 1440), qRound64(En(d, 12, 0) * 1440));
    }
}

void TstEdicionMarcas::deleteAllTouchesNoOtherEmployee()
{
    Marca(ana, En(0, 8, 0), En(0, 12, 0));
    Marca(ana, En(5, 8, 0), En(5, 12, 0));
    const int deBeto = Marca(beto, En(0, 8, 0), En(0, 12, 0));
    FijarUevento(ana, 0);
    FijarUevento(beto, 0);
    EdicionMarcas ed(dm->db, *auditor);
    QCOMPARE(ed.BorrarTodo(ana), 2);
    QCOMPARE(Marcas(ana), QList<int>());
    QCOMPARE(Uevento(ana), -1);
    QCOMPARE(Marcas(beto), QList<int>{deBeto});
    QCOMPARE(Uevento(beto), 0);
    // One row for the last event, one per mark.
    const QList<RegistroAuditoria> r = Registro();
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
    const int a = Marca(ana, En(0, 8, 0), En(0, 12, 0));
    const int b = Marca(ana, En(0, 13, 0), En(0, 17, 0));
    EdicionMarcas ed(dm->db, *auditor);
    // The second write of the record fails: neither mark is deleted.
    prueba::TriggerQueFalla(dm->db, "falla", "BEFORE INSERT ON auditoria", "disco lleno",
                            "(SELECT count(*) FROM auditoria) >= 1");
    QVERIFY_THROWS_EXCEPTION(DbError, ed.Borrar({a, b}, Auditor::kBorrarDia));
    QCOMPARE(Marcas(ana), (QList<int>{a, b}));
    QCOMPARE(Registro().size(), 0);

    prueba::QuitarTrigger(dm->db, "falla", "auditoria");
    QCOMPARE(ed.Borrar({a, b, 999}, Auditor::kBorrarDia), 2);
    QCOMPARE(Marcas(ana), QList<int>());
    QCOMPARE(Registro().size(), 2);
}

void TstEdicionMarcas::recordCannotBeChangedOrDeleted()
{
    EdicionMarcas ed(dm->db, *auditor);
    QVERIFY(ed.Agregar(ana, En(0, 8, 0), En(0, 12, 0)));
    Query q(dm->db, "SELECT * FROM auditoria");
    q.abrir();
    QVERIFY_THROWS_EXCEPTION(DbError, [&] {
        q.editar();
        q.asignar("usuario", "otro");
        q.grabar();
    }());
    q.cancelar();
    QVERIFY_THROWS_EXCEPTION(DbError, q.eliminar());
    QCOMPARE(Registro().size(), 1);
    QCOMPARE(Registro()[0].usuario, QString("supervisora"));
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
        QCOMPARE(Auditor::Listar(lector.db, 0, 200000).size(), 0);
        QCOMPARE(Esquema::VersionDe(lector.db), 1);
    }
    Tdm escritor(ruta, ClaveBaseDatos);
    QCOMPARE(Esquema::VersionDe(escritor.db), Esquema::kVersion);
    RelojFijo r(En(0, 10, 0));
    Auditor a(escritor.db, r, "admin");
    {
        Transaccion tr(escritor.db);
        a.Anotar({.accion = Auditor::kEliminarUsuario, .detalle = "Usuario: x"});
        tr.confirmar();
    }
    QCOMPARE(Auditor::Listar(escritor.db, En(0, 0, 0), En(0, 0, 0)).size(), 1);
    QCOMPARE(Auditor::Listar(escritor.db, En(1, 0, 0), En(2, 0, 0)).size(), 0);
    // The guard came with the table.
    QVERIFY_THROWS_EXCEPTION(DbError, escritor.db.ejecutar("DELETE FROM auditoria"));
}

QTEST_GUILESS_MAIN(TstEdicionMarcas)
#include "tst_edicion_marcas.moc"
