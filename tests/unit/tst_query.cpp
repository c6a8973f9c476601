// The query layer's reading of SQL: the old dialect, the Spanish sort added
// to ORDER BY, and which table a query may change.
#include "data/Tdm.h"
#include "kit/TestSupport.h"

#include <QtTest>

// Every case works on the one database that initTestCase opens and that dm reaches. init empties
// the four tables the cases fill, so rows left by one case never reach the next.
class TstQuery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void dialectoSeTraduce_data();
    void dialectoSeTraduce();
    void fechaImposibleSeRechaza();
    void ordenLlevaColacionEspanola_data();
    void ordenLlevaColacionEspanola();
    void tablaQueSeEscribe_data();
    void tablaQueSeEscribe();
    void consultaSobreUnionEscribeSoloSuTabla();
    void consultaSinTablaNoCambiaNada();
    void columnaCalculadaNoSeAsigna();

private:
    // Owns the shared database from initTestCase until cleanupTestCase resets it. The cases
    // themselves reach it only through dm->db.
    std::unique_ptr<prueba::BasePrueba> base;
};

// One database for every case: a new one costs more than all the cases.
void TstQuery::initTestCase() { base = std::make_unique<prueba::BasePrueba>(); }

void TstQuery::cleanupTestCase() { base.reset(); }

// Runs before every case. Emptying these tables, instead of building a new database, keeps the
// saving of initTestCase while each case still starts with no rows.
void TstQuery::init()
{
    for (const char* t : {"empleados", "horarios", "feriados", "marcas"})
        dm->db.ejecutar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}

// Each row pairs old-dialect SQL with what Query::traducir must return. #month/day/year# becomes a
// day number, TRUE and FALSE in any case become 1 and 0, and double-quoted strings become
// single-quoted; nothing inside a single-quoted literal changes.
void TstQuery::dialectoSeTraduce_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("traducido");
    // Day numbers counted by hand from 1899-12-30 (day 0): 2026-01-01 is
    // 46023 (36526 for 2000-01-01 + 26 years with 7 leap days), plus 62.
    QTest::newRow("fecha") << "SELECT * FROM feriados WHERE fecha = #03/04/2026#"
                           << "SELECT * FROM feriados WHERE fecha = 46085";
    // Months and days without leading zeros are accepted. 12/30/1899 is day 0, and 1/2/1900 is
    // three days on (Dec 31, Jan 1, Jan 2), so 3.
    QTest::newRow("fecha sin ceros") << "ent BETWEEN #12/30/1899# AND #1/2/1900#"
                                     << "ent BETWEEN 0 AND 3";
    QTest::newRow("sí y no") << "WHERE activo = TRUE AND editado = false"
                             << "WHERE activo = 1 AND editado = 0";
    // The apostrophe inside the double-quoted text is doubled when the quotes change: "O'Hara"
    // becomes 'O''Hara'.
    QTest::newRow("comillas dobles") << "WHERE apellidos = \"O'Hara\""
                                     << "WHERE apellidos = 'O''Hara'";
    QTest::newRow("literal intacto") << "WHERE nombre = 'TRUE #1/2/1900# \"x\"'"
                                     << "WHERE nombre = 'TRUE #1/2/1900# \"x\"'";
    // A doubled quote does not end the literal, so the TRUE after it is still literal text.
    QTest::newRow("comilla doblada") << "WHERE nombre = 'it''s TRUE'"
                                     << "WHERE nombre = 'it''s TRUE'";
    // Only whole words are replaced: truex and es_false contain the words but stay as written.
    QTest::newRow("palabras que contienen true") << "SELECT truex, es_false FROM t"
                                                 << "SELECT truex, es_false FROM t";
    // A lone # inside a literal, and #x#, which is not a date, are both left as written.
    QTest::newRow("almohadilla suelta") << "WHERE a = '#' OR b = #x#"
                                        << "WHERE a = '#' OR b = #x#";
}

// Shared body for every row of dialectoSeTraduce_data. Only the translated text is compared;
// nothing is run on the engine.
void TstQuery::dialectoSeTraduce()
{
    QFETCH(QString, sql);
    QFETCH(QString, traducido);
    QCOMPARE(Query::traducir(sql), traducido);
}

// A date written in the dialect but absent from the calendar makes traducir throw DbError rather
// than return a number. 13/01 fails because the first field is the month; read day first, it would
// be a valid date.
void TstQuery::fechaImposibleSeRechaza()
{
    QVERIFY_THROWS_EXCEPTION(DbError, Query::traducir("WHERE fecha = #02/30/2026#"));
    QVERIFY_THROWS_EXCEPTION(DbError, Query::traducir("WHERE fecha = #13/01/2026#"));
}

// Rows for the COLLATE ES that traducir adds to each ORDER BY term. A bare column gets it after
// its name, a longer expression is first wrapped in parentheses, and ASC or DESC stays after the
// collation.
void TstQuery::ordenLlevaColacionEspanola_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("traducido");
    const QString e = "SELECT * FROM empleados ";
    QTest::newRow("dos columnas") << e + "ORDER BY apellidos, nombres ASC"
                                  << e + "ORDER BY apellidos COLLATE ES, nombres COLLATE ES ASC";
    QTest::newRow("con tabla") << e + "ORDER BY empleados.apellidos DESC"
                               << e + "ORDER BY empleados.apellidos COLLATE ES DESC";
    QTest::newRow("hasta limit") << e + "ORDER BY apellidos DESC LIMIT 5"
                                 << e + "ORDER BY apellidos COLLATE ES DESC LIMIT 5";
    // Column numbers, and terms that already carry a COLLATE, are left as they are.
    QTest::newRow("número de columna") << e + "ORDER BY 2 DESC, 3" << e + "ORDER BY 2 DESC, 3";
    QTest::newRow("colación propia") << e + "ORDER BY codigo COLLATE BINARY" << e + "ORDER BY codigo COLLATE BINARY";
    QTest::newRow("expresión entera") << e + "ORDER BY apellidos || ' ' || nombres"
                                      << e + "ORDER BY (apellidos || ' ' || nombres) COLLATE ES";
    // The comma inside coalesce( ) does not split the term. Only the two top-level terms get a
    // collation each.
    QTest::newRow("función con coma")
        << e + "ORDER BY coalesce(apellidos, nombres) DESC, id_emp"
        << e + "ORDER BY (coalesce(apellidos, nombres)) COLLATE ES DESC, id_emp COLLATE ES";
    // The ORDER BY ends at the subquery's closing parenthesis, so the collation goes there and the
    // outer WHERE is untouched.
    QTest::newRow("dentro de subconsulta")
        << "SELECT * FROM (SELECT * FROM empleados ORDER BY apellidos) WHERE activo = 1"
        << "SELECT * FROM (SELECT * FROM empleados ORDER BY apellidos COLLATE ES) WHERE activo = 1";
    QTest::newRow("punto y coma") << e + "ORDER BY apellidos;" << e + "ORDER BY apellidos COLLATE ES;";
    // ORDER BY inside a literal is text, not a clause.
    QTest::newRow("en un literal") << e + "WHERE notas = 'order by x'" << e + "WHERE notas = 'order by x'";
}

// Besides comparing the text, each row is opened on the engine. A collation the engine did not
// know, or a COLLATE in the wrong place, would throw from abrir and fail the row.
void TstQuery::ordenLlevaColacionEspanola()
{
    QFETCH(QString, sql);
    QFETCH(QString, traducido);
    QCOMPARE(Query::traducir(sql), traducido);
    // and the engine takes it
    Query q(dm->db, sql);
    q.abrir();
}

// Rows for the table that a query opened without escribirEn reports as writable: a single plain
// table read directly, and the empty string for anything else.
void TstQuery::tablaQueSeEscribe_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("tabla");
    QTest::newRow("una tabla") << "SELECT * FROM empleados ORDER BY apellidos"
                               << "empleados";
    // The name comes back spelled as the schema has it, horariosEsp, not as the SQL wrote it,
    // HorariosEsp.
    QTest::newRow("como la escribe el esquema") << "select * from HorariosEsp WHERE id_horarioEsp = 1"
                                                << "horariosEsp";
    QTest::newRow("con alias") << "SELECT e.* FROM empleados e WHERE e.activo = TRUE"
                               << "empleados";
    QTest::newRow("orden por expresión") << "SELECT * FROM empleados ORDER BY apellidos || nombres"
                                         << "empleados";
    // The word join inside a literal does not count as a second table.
    QTest::newRow("join en un literal") << "SELECT * FROM feriados WHERE nombre = 'a join b, c'"
                                        << "feriados";
    // Joins, comma lists, aggregates, subqueries, DISTINCT, GROUP BY, UNION and the engine's own
    // catalog all leave the query with no writable table.
    QTest::newRow("left join") << "SELECT Empleados.id_emp, Horarios.nombre FROM Empleados LEFT JOIN Horarios\n"
                                  "ON Empleados.Id_horario = Horarios.Id_horario"
                               << "";
    QTest::newRow("dos tablas con coma") << "SELECT horariosEsp.desde, horarios.nombre from horariosEsp, horarios\n"
                                            "WHERE horarios.id_horario = horariosEsp.id_horario"
                                         << "";
    QTest::newRow("count") << "SELECT count(*) FROM marcas"
                           << "";
    QTest::newRow("count con alias") << "SELECT COUNT (*) AS n FROM marcas WHERE id_emp = 1"
                                     << "";
    QTest::newRow("max") << "SELECT max(ent) FROM marcas"
                         << "";
    QTest::newRow("subconsulta en where") << "SELECT * FROM empleados WHERE id_emp IN (SELECT id_emp FROM marcas)"
                                          << "";
    QTest::newRow("subconsulta en from") << "SELECT * FROM (SELECT * FROM empleados)"
                                         << "";
    QTest::newRow("distinct") << "SELECT DISTINCT pais FROM empleados"
                              << "";
    QTest::newRow("group by") << "SELECT pais FROM empleados GROUP BY pais"
                              << "";
    QTest::newRow("union") << "SELECT nombre FROM feriados UNION SELECT nombre FROM horarios"
                           << "";
    // prueba::enServidor picks the catalog of the engine in use: pg_tables on the server,
    // sqlite_master otherwise.
    QTest::newRow("tabla del motor") << (prueba::enServidor() ? "SELECT * FROM pg_tables"
                                                              : "SELECT * FROM sqlite_master")
                                     << "";
}

// With no writable table, both adding and deleting rows must throw DbError.
void TstQuery::tablaQueSeEscribe()
{
    QFETCH(QString, sql);
    QFETCH(QString, tabla);
    Query q(dm->db, sql);
    q.abrir();
    QCOMPARE(q.tabla(), tabla);
    if (tabla.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(DbError, q.agregar());
        QVERIFY_THROWS_EXCEPTION(DbError, q.eliminar());
    }
}

// escribirEn names the one table a joined query may change. Assignments to that table's columns
// are saved, a column of the other table throws, and eliminar deletes only the employee row.
void TstQuery::consultaSobreUnionEscribeSoloSuTabla()
{
    const int h = prueba::agregar(base->tdm(), "horarios", {{"nombre", "MAÑANA"}}, "id_horario");
    const int e = prueba::empleado("PEREZ", "ANA", "P1", "1");
    // Links the new employee to the schedule, so the LEFT JOIN reads MAÑANA.
    dm->db.ejecutar(QStringLiteral("UPDATE empleados SET id_horario = %1").arg(h));

    Query q(dm->db);
    q.setSql("SELECT Empleados.id_emp, Empleados.apellidos, Horarios.nombre\n"
             "FROM Empleados LEFT JOIN Horarios ON Empleados.Id_horario = Horarios.Id_horario");
    q.escribirEn("empleados");
    q.abrir();
    QCOMPARE(q.tabla(), QStringLiteral("empleados"));
    // The schedule's name belongs to another table: refused, not dropped.
    QVERIFY_THROWS_EXCEPTION(DbError, q.asignar("nombre", "TARDE"));
    // The pending edit is cancelled before the accepted assignment begins.
    q.cancelar();
    q.asignar("apellidos", "PÉREZ");
    q.grabar();
    QCOMPARE(q.texto("apellidos"), QStringLiteral("PÉREZ"));
    QCOMPARE(q.texto("nombre"), QStringLiteral("MAÑANA")); // the joined column stays as read
    QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM horarios WHERE nombre = 'MAÑANA'")), 1);
    QCOMPARE(prueba::contar(QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1 AND apellidos = 'PÉREZ'").arg(e)),
             1);
    // Deleting through the join removes the employee row, while the schedule row it was joined to
    // stays.
    q.eliminar();
    QCOMPARE(prueba::contar("SELECT * FROM empleados"), 0);
    QCOMPARE(prueba::contar("SELECT * FROM horarios"), 1);

    // A table the query does not read cannot be the one it writes.
    q.setSql("SELECT * FROM feriados");
    q.escribirEn("empleados");
    // The target is checked against the tables read only when the query opens. A table that does
    // not exist at all is refused by escribirEn itself.
    QVERIFY_THROWS_EXCEPTION(DbError, q.abrir());
    QVERIFY_THROWS_EXCEPTION(DbError, q.escribirEn("no_existe"));
}

// Passing an empty name overrides the detection that would otherwise pick empleados for this
// one-table query, as in the row una tabla.
void TstQuery::consultaSinTablaNoCambiaNada()
{
    prueba::empleado("PEREZ", "ANA", "P1", "1");
    Query q(dm->db, "SELECT * FROM empleados");
    q.escribirEn(QString()); // a plain list that must stay read-only
    q.abrir();
    QCOMPARE(q.tabla(), QString());
    QVERIFY_THROWS_EXCEPTION(DbError, q.asignar("apellidos", "X"));
    QVERIFY_THROWS_EXCEPTION(DbError, q.eliminar());
    QCOMPARE(prueba::contar("SELECT * FROM empleados WHERE apellidos = 'PEREZ'"), 1);
}

// A computed column has no column in the table to write to, so asignar refuses it even though the
// query's table is known.
void TstQuery::columnaCalculadaNoSeAsigna()
{
    prueba::empleado("PEREZ", "ANA", "P1", "1");
    Query q(dm->db, "SELECT *, apellidos || ' ' || nombres AS completo FROM empleados");
    q.abrir();
    QCOMPARE(q.tabla(), QStringLiteral("empleados"));
    QVERIFY_THROWS_EXCEPTION(DbError, q.asignar("completo", "GOMEZ ANA"));
    q.cancelar();
    // A column read under another name is still the table's own.
    Query r(dm->db, "SELECT id_emp, apellidos AS ap FROM empleados");
    r.abrir();
    r.asignar("ap", "GOMEZ");
    r.grabar();
    QCOMPARE(r.texto("ap"), QStringLiteral("GOMEZ"));
    QCOMPARE(prueba::contar("SELECT * FROM empleados WHERE apellidos = 'GOMEZ'"), 1);
}

QTEST_GUILESS_MAIN(TstQuery)
#include "tst_query.moc"
