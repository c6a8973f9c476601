// The record rules below the list dialogs: deleting employees, users and
// schedules with their refusals and dependent rows, special schedule ranges,
// giving a schedule to several employees, and the login's check.
#include "data/Auditoria.h"
#include "data/Claves.h"
#include "data/Empleados.h"
#include "data/Horarios.h"
#include "data/HorariosEspeciales.h"
#include "data/Tdm.h"
#include "data/Usuarios.h"
#include "kit/TestSupport.h"
#include "shared/Reloj.h"

#include <QtTest>

namespace {

// Counts the rows the given SQL returns, so each check below reads as a plain row count.
int contar(const QString& sql) { return prueba::contar(sql); }

// The record cannot be emptied; each case reads the rows after those it found.
int gRegistroAntes = 0;

// Drops the first gRegistroAntes rows, so only record rows written since init() remain. This holds
// only while listar returns the rows counted in init() ahead of newer ones.
QList<RegistroAuditoria> registro() { return Auditor::listar(dm->db, 0, 200000).mid(gRegistroAntes); }

// Adds a schedule row with just a name and returns the id_horario it was given.
int nuevoHorario(const QString& nombre) { return prueba::agregar(*dm, "horarios", {{"nombre", nombre}}, "id_horario"); }

} // namespace

// Every case runs on the one database built in initTestCase, and init() empties the tables before
// each case, so no case sees another's rows or triggers.
class TstReglasRegistros : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void eliminarEmpleado_data();
    void eliminarEmpleado();
    void eliminarEmpleadoQueFallaNoDejaNada();
    void eliminarUsuario_data();
    void eliminarUsuario();
    void validarUsuario();
    void eliminarHorario_data();
    void eliminarHorario();
    void rangoEspecialContraLosGuardados_data();
    void rangoEspecialContraLosGuardados();
    void borrarHorariosEspeciales();
    void asignarHorarioATodosONinguno();

private:
    // Test database, created once in initTestCase and released in cleanupTestCase.
    std::unique_ptr<prueba::BasePrueba> base;
    // Fixed clock: every record row written through auditor carries its value as momento.
    std::unique_ptr<RelojFijo> reloj;
    // Writes record rows as user "supervisora", using reloj for the time; the delete methods under
    // test receive it.
    std::unique_ptr<Auditor> auditor;
};

// One database for every case (a new one costs more than all the cases);
// each case starts from empty tables.
void TstReglasRegistros::initTestCase()
{
    base = std::make_unique<prueba::BasePrueba>();
    // The same value eliminarEmpleado expects in r[0].momento.
    reloj = std::make_unique<RelojFijo>(46085.5);
    auditor = std::make_unique<Auditor>(dm->db, *reloj, "supervisora");
}

void TstReglasRegistros::cleanupTestCase()
{
    // Released in reverse order of creation: the auditor first, then the database it was given.
    auditor.reset();
    base.reset();
}

void TstReglasRegistros::init()
{
    // The two trigger-installing cases leave triggers behind; no_borrar would make the DELETE FROM
    // empleados below fail, and falla would break later updates, so both go first.
    prueba::quitarTrigger(dm->db, "no_borrar", "empleados");
    prueba::quitarTrigger(dm->db, "falla", "empleados");
    for (const char* t : {"empleados", "horarios", "horariosEsp", "permisos", "diasTrabajadosFuera", "marcas"})
        dm->db.ejecutar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    // COLLATE BINARY makes the comparison case-sensitive, so a row "Admin" left by eliminarUsuario
    // is deleted and only the exact "admin" row survives.
    dm->db.ejecutar("DELETE FROM usuarios WHERE usuario <> 'admin' COLLATE BINARY");
    // Record rows cannot be deleted, so the current count marks where this case's rows begin.
    gRegistroAntes = Auditor::listar(dm->db, 0, 200000).size();
}

void TstReglasRegistros::eliminarEmpleado_data()
{
    QTest::addColumn<QStringList>("filas"); // rows hanging from the employee
    QTest::addColumn<bool>("existe");
    QTest::addColumn<int>("resultado");
    using B = Empleados::Borrado;
    QTest::newRow("sin nada") << QStringList{} << true << int(B::Hecho);
    QTest::newRow("con horarios especiales, permisos y días fuera")
        << QStringList{"horariosEsp", "horariosEsp", "permisos", "diasTrabajadosFuera"} << true << int(B::Hecho);
    // A single mark is enough to refuse the delete; the special schedule listed with it must then
    // survive too.
    QTest::newRow("con una marca") << QStringList{"horariosEsp", "marcas"} << true << int(B::TieneMarcas);
    // The employee is deleted directly before the call, so its id no longer matches a row.
    QTest::newRow("ya no existe") << QStringList{} << false << int(B::NoExiste);
}

void TstReglasRegistros::eliminarEmpleado()
{
    QFETCH(QStringList, filas);
    QFETCH(bool, existe);
    QFETCH(int, resultado);
    const int id = prueba::empleado("PEREZ", "ANA", "P1", "1");
    // A second employee whose row and special schedule must come through every case untouched.
    const int otro = prueba::empleado("ROJAS", "BETO", "R1", "2");
    for (const QString& t : filas) prueba::filaDeEmpleado(t, id);
    prueba::filaDeEmpleado("horariosEsp", otro);
    // Runs after the dependent rows are added, so "ya no existe" leaves no dependent rows behind
    // (its list is empty).
    if (!existe) dm->db.ejecutar(QStringLiteral("DELETE FROM empleados WHERE id_emp = %1").arg(id));

    QCOMPARE(int(Empleados(dm->db).eliminar(id, *auditor)), resultado);

    const bool hecho = resultado == int(Empleados::Borrado::Hecho);
    // Example: "con una marca" gives TieneMarcas, so hecho is false, existe is true and the row
    // must still be there (1); "ya no existe" expects 0.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(id)), hecho || !existe ? 0 : 1);
    // The special schedules go with the employee; permissions, days outside
    // and other employees' rows stay.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM horariosEsp WHERE id_emp = %1").arg(id)),
             hecho ? 0 : int(filas.count("horariosEsp")));
    QCOMPARE(contar(QStringLiteral("SELECT * FROM horariosEsp WHERE id_emp = %1").arg(otro)), 1);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM permisos WHERE id_emp = %1").arg(id)), int(filas.count("permisos")));
    QCOMPARE(contar(QStringLiteral("SELECT * FROM diasTrabajadosFuera WHERE id_emp = %1").arg(id)),
             int(filas.count("diasTrabajadosFuera")));
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(otro)), 1);

    const QList<RegistroAuditoria> r = registro();
    // Exactly one record row on success; a refused or missing employee writes none.
    QCOMPARE(r.size(), hecho ? 1 : 0);
    if (hecho) {
        QCOMPARE(r[0].accion, QStringLiteral("ELIMINAR EMPLEADO"));
        QCOMPARE(r[0].usuario, QStringLiteral("supervisora"));
        QCOMPARE(r[0].idEmp, id);
        QCOMPARE(r[0].idMarca, -1);
        // The detail is built as surname, names, then the code in parentheses.
        QCOMPARE(r[0].detalle, QStringLiteral("PEREZ ANA (código P1)"));
        QCOMPARE(r[0].momento, 46085.5);
        // An employee delete carries none of the mark times a correction row can hold.
        QVERIFY(!r[0].entAntes && !r[0].salAntes && !r[0].entDespues && !r[0].salDespues);
    }
}

void TstReglasRegistros::eliminarEmpleadoQueFallaNoDejaNada()
{
    const int id = prueba::empleado("PEREZ", "ANA", "P1", "1");
    prueba::filaDeEmpleado("horariosEsp", id);
    // Every delete on empleados now fails with "bloqueado".
    prueba::triggerQueFalla(dm->db, "no_borrar", "BEFORE DELETE ON empleados", "bloqueado");
    // The special schedules are deleted before or with the employee; since the row of horariosEsp
    // is still there afterwards, both deletes must be undone together.
    QVERIFY_THROWS_EXCEPTION(DbError, Empleados(dm->db).eliminar(id, *auditor));
    QCOMPARE(contar("SELECT * FROM horariosEsp"), 1);
    QCOMPARE(contar("SELECT * FROM empleados"), 1);
    // A failed delete writes no record row.
    QCOMPARE(registro().size(), 0);
}

void TstReglasRegistros::eliminarUsuario_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QStringList>("quedan");
    using B = Usuarios::Borrado;
    // Only the exact name "admin" is protected. The expected lists are sorted case-sensitively, so
    // "Admin" sorts before "admin" ('A' is 0x41, 'a' is 0x61).
    QTest::newRow("admin se protege") << "admin" << int(B::Protegido) << QStringList{"Admin", "admin", "pedro"};
    QTest::newRow("otra caja no es admin") << "Admin" << int(B::Hecho) << QStringList{"admin", "pedro"};
    QTest::newRow("uno cualquiera") << "pedro" << int(B::Hecho) << QStringList{"Admin", "admin"};
    QTest::newRow("no existe") << "nadie" << int(B::NoExiste) << QStringList{"Admin", "admin", "pedro"};
}

void TstReglasRegistros::eliminarUsuario()
{
    QFETCH(QString, usuario);
    QFETCH(int, resultado);
    QFETCH(QStringList, quedan);
    // Adds "Admin" and "pedro" beside the "admin" row that init() keeps.
    for (const char* u : {"Admin", "pedro"}) prueba::agregar(*dm, "usuarios", {{"usuario", u}, {"flags", "1"}});

    QCOMPARE(int(Usuarios(dm->db).eliminar(usuario, *auditor)), resultado);

    QStringList nombres;
    for (const TUsuarioRec& u : Usuarios(dm->db).todos()) nombres << u.usuario;
    nombres.sort();
    QCOMPARE(nombres, quedan);
    const QList<RegistroAuditoria> r = registro();
    // Only a real delete writes a record row; Protegido and NoExiste write none.
    QCOMPARE(r.size(), resultado == int(Usuarios::Borrado::Hecho) ? 1 : 0);
    if (!r.isEmpty()) {
        QCOMPARE(r[0].accion, QStringLiteral("ELIMINAR USUARIO"));
        QCOMPARE(r[0].detalle, "Usuario: " + usuario);
        QCOMPARE(r[0].idEmp, -1);
    }
}

void TstReglasRegistros::validarUsuario()
{
    // validar works on an in-memory list of users (name, hashed password, flags), with no
    // database.
    const QList<TUsuarioRec> usuarios{{"pedro", Claves::hash("secreto"), "1010"}, {"ana", Claves::hash("otra"), "1"}};
    QString flags;
    QVERIFY(Usuarios::validar(usuarios, "pedro", "secreto", flags));
    QCOMPARE(flags, QStringLiteral("1010"));
    // Cleared so the final check shows the failed calls below leave flags untouched.
    flags.clear();
    QVERIFY(!Usuarios::validar(usuarios, "Pedro", "secreto", flags)); // names keep their case
    QVERIFY(!Usuarios::validar(usuarios, "pedro", "Secreto", flags)); // and so do passwords
    // A password that is valid, but for "ana", still fails for "pedro".
    QVERIFY(!Usuarios::validar(usuarios, "pedro", "otra", flags));    // another user's password
    QVERIFY(flags.isEmpty());
}

void TstReglasRegistros::eliminarHorario_data()
{
    // Names the table whose id_horario will point at the schedule under test; empty means nothing
    // does.
    QTest::addColumn<QString>("uso"); // where the schedule is used
    QTest::addColumn<int>("enUso");
    QTest::addColumn<int>("resultado");
    QTest::newRow("libre") << "" << int(Horarios::Uso::Libre) << int(Horarios::Borrado::Hecho);
    QTest::newRow("de un empleado") << "empleados" << int(Horarios::Uso::Empleado) << int(Horarios::Borrado::EnUso);
    QTest::newRow("de un horario especial")
        << "horariosEsp" << int(Horarios::Uso::HorarioEspecial) << int(Horarios::Borrado::EnUso);
}

void TstReglasRegistros::eliminarHorario()
{
    QFETCH(QString, uso);
    QFETCH(int, enUso);
    QFETCH(int, resultado);
    const int h = nuevoHorario("MAÑANA");
    const int otro = nuevoHorario("TARDE");
    const int emp = prueba::empleado("PEREZ", "ANA", "P1", "1");
    prueba::filaDeEmpleado("horariosEsp", emp);
    // Both the employee and its special schedule first point at "TARDE", so only the table named
    // by uso refers to h.
    dm->db.ejecutar(QStringLiteral("UPDATE empleados SET id_horario = %1").arg(otro));
    dm->db.ejecutar(QStringLiteral("UPDATE horariosEsp SET id_horario = %1").arg(otro));
    // Each table holds one row here, so exactly one reference to h is made.
    if (!uso.isEmpty()) dm->db.ejecutar(QStringLiteral("UPDATE %1 SET id_horario = %2").arg(uso).arg(h));

    Horarios horarios(dm->db);
    // enUso reports which kind of reference exists, and eliminar refuses with EnUso in either
    // non-free case.
    QCOMPARE(int(horarios.enUso(h)), enUso);
    QCOMPARE(int(horarios.eliminar(h)), resultado);
    QCOMPARE(contar(QStringLiteral("SELECT * FROM horarios WHERE id_horario = %1").arg(h)),
             resultado == int(Horarios::Borrado::Hecho) ? 0 : 1);
    // The other schedule survives in every case.
    QCOMPARE(contar("SELECT * FROM horarios WHERE nombre = 'TARDE'"), 1);
}

void TstReglasRegistros::rangoEspecialContraLosGuardados_data()
{
    QTest::addColumn<int>("desde");
    QTest::addColumn<int>("hasta");
    QTest::addColumn<QString>("rechazo");
    // Stored for the employee: days 100 to 106 and 200 to 200; another
    // employee has 300 to 310.
    const QString inicio = "La fecha de Inicio esta en conflicto con otras fechas";
    const QString fin = "La fecha de Finalización esta en conflicto con otras fechas";
    QTest::newRow("antes, sin tocar") << 90 << 99 << "";
    QTest::newRow("después, sin tocar") << 107 << 199 << "";
    // Days 106 to 110 share day 106 with the stored 100 to 106, so sharing a single day is enough
    // to refuse.
    QTest::newRow("empieza el último día") << 106 << 110 << inicio;
    // Only the end, day 100, falls on a stored range, so the end message is chosen.
    QTest::newRow("termina el primer día") << 95 << 100 << fin;
    QTest::newRow("dentro") << 102 << 103 << inicio;
    QTest::newRow("el mismo día suelto") << 200 << 200 << inicio;
    // Neither 150 nor 250 lies in a stored range, yet 150 to 250 covers day 200 and is refused.
    QTest::newRow("envuelve un rango") << 150 << 250 << inicio;
    // Days 300 to 305 only overlap the other employee's range, so they are accepted: the check
    // covers one employee's rows.
    QTest::newRow("sobre el de otro empleado") << 300 << 305 << "";
}

void TstReglasRegistros::rangoEspecialContraLosGuardados()
{
    QFETCH(int, desde);
    QFETCH(int, hasta);
    QFETCH(QString, rechazo);
    const int h = nuevoHorario("MAÑANA");
    const int emp = prueba::empleado("PEREZ", "ANA", "P1", "1");
    const int otro = prueba::empleado("ROJAS", "BETO", "R1", "2");
    HorariosEspeciales esp(dm->db);
    // The setup ranges are stored out of day order, and each returns an empty string, meaning
    // accepted.
    QCOMPARE(esp.agregar(emp, 200, 200, h), QString());
    QCOMPARE(esp.agregar(emp, 100, 106, h), QString());
    QCOMPARE(esp.agregar(otro, 300, 310, h), QString());

    QCOMPARE(esp.agregar(emp, desde, hasta, h), rechazo);
    // Two stored ranges, plus one when the new range is accepted; a refusal stores nothing.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM horariosEsp WHERE id_emp = %1").arg(emp)), rechazo.isEmpty() ? 3 : 2);
    if (rechazo.isEmpty()) {
        QCOMPARE(contar(QStringLiteral("SELECT * FROM horariosEsp WHERE id_emp = %1 AND desde = %2 AND hasta = %3 "
                                       "AND id_horario = %4")
                            .arg(emp)
                            .arg(desde)
                            .arg(hasta)
                            .arg(h)),
                 1);
    }
}

void TstReglasRegistros::borrarHorariosEspeciales()
{
    const int h = nuevoHorario("MAÑANA");
    const int emp = prueba::empleado("PEREZ", "ANA", "P1", "1");
    const int otro = prueba::empleado("ROJAS", "BETO", "R1", "2");
    HorariosEspeciales esp(dm->db);
    esp.agregar(emp, 100, 106, h);
    esp.agregar(emp, 200, 206, h);
    esp.agregar(otro, 100, 106, h);
    // Ordered by desde, so the first row is the 100 to 106 range.
    Query q(dm->db, QStringLiteral("SELECT id_horarioEsp FROM horariosEsp WHERE id_emp = %1 ORDER BY desde").arg(emp));
    q.abrir();
    const int primero = q.entero("id_horarioEsp");

    QVERIFY(esp.Existe(primero));
    QVERIFY(esp.Borrar(primero));
    QVERIFY(!esp.Existe(primero));
    // Borrar returns false for an id that no longer exists.
    QVERIFY(!esp.Borrar(primero)); // already gone: nothing else goes
    QCOMPARE(esp.rangos(emp).size(), 1);
    // borrarTodo returns the number of rows it deleted: only the 200 to 206 range is left.
    QCOMPARE(esp.borrarTodo(emp), 1);
    QCOMPARE(esp.rangos(emp).size(), 0);
    QCOMPARE(esp.rangos(otro).size(), 1);
}

void TstReglasRegistros::asignarHorarioATodosONinguno()
{
    const int h = nuevoHorario("MAÑANA");
    const int a = prueba::empleado("PEREZ", "ANA", "P1", "1");
    const int b = prueba::empleado("ROJAS", "BETO", "R1", "2");
    const int c = prueba::empleado("SOSA", "CARO", "S1", "3");
    Empleados empleados(dm->db);
    // Returns the number of employees updated; id 999 matches no row and is not counted.
    QCOMPARE(empleados.asignarHorario({a, c, 999}, h), 2); // 999 no longer exists
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE id_horario = %1").arg(h)), 2);
    // Employee b, not in the list, still has -1 as its schedule.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1 AND id_horario = -1").arg(b)), 1);

    // A failure on the second employee leaves the first as it was.
    prueba::triggerQueFalla(dm->db, "falla", "BEFORE UPDATE ON empleados", "disco lleno",
                            QStringLiteral("old.id_emp = %1").arg(b));
    QVERIFY_THROWS_EXCEPTION(DbError, empleados.asignarHorario({a, b}, -1));
    // a was updated before b failed, yet it still has h, so all the updates of one call are undone
    // together.
    QCOMPARE(contar(QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1 AND id_horario = %2").arg(a).arg(h)), 1);
}

QTEST_GUILESS_MAIN(TstReglasRegistros)
#include "tst_reglas_registros.moc"
