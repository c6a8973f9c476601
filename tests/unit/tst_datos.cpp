// The database layer and the data module.
#include "data/BaseNueva.h"
#include "data/Claves.h"
#include "shared/Compartido.h"
#include "data/Esquema.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"

#include <QProcess>
#include <QtTest>

class TstDatos : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newDatabaseHasSchemaOtrosAndAdmin();
    void existeIgnoresCaseAndBindsValue_data();
    void existeIgnoresCaseAndBindsValue();
    void existeFechaComparesCalendarDays();
    void fechaSQLAndOldDialect();
    void queryAppendEditDeleteRoundTrip();
    void orderByTextIgnoresCaseAndAccents();
    void wrongKeyOrDamagedFileGivesClearMessage();
    void crearBaseNeverOverwrites();
    void sqlcipherShellReadsWhileOpen();
    void transactionRollsBack();

private:
    std::unique_ptr<prueba::CarpetaPrograma> carpeta;
    std::unique_ptr<Tdm> datos;
    void agregarEmpleado(const QString& apellidos, const QString& pin);
};

void TstDatos::init()
{
    carpeta = std::make_unique<prueba::CarpetaPrograma>();
    datos = std::make_unique<Tdm>(carpeta->archivo("data.data"), ClaveBaseDatos);
}

void TstDatos::cleanup()
{
    datos.reset();
    carpeta.reset();
}

void TstDatos::agregarEmpleado(const QString& apellidos, const QString& pin)
{
    Query q(datos->db, "SELECT * FROM empleados");
    q.abrir();
    q.agregar();
    q.asignar("apellidos", apellidos);
    q.asignar("nombres", "ANA");
    q.asignar("pin", pin);
    q.asignar("id_horario", -1);
    q.asignar("uevento", -1);
    q.grabar();
}

void TstDatos::newDatabaseHasSchemaOtrosAndAdmin()
{
    for (const char* t : {"empleados", "horarios", "horariosEsp", "feriados", "permisos", "diasTrabajadosFuera",
                          "marcas", "usuarios", "mensajes", "paises", "otros", "reporte"}) {
        Query q(datos->db, QStringLiteral("SELECT * FROM %1").arg(t));
        q.abrir();
        QCOMPARE(q.columnas(), Esquema::Columnas(t));
    }
    QCOMPARE(datos->Empresa, QString());
    QCOMPARE(HorasExtrasDiurnas, QStringLiteral("06:00-22:00"));
    QCOMPARE(datos->Tolerancia, 0);
    QCOMPARE(datos->Msg1, QStringLiteral("*"));
    QVERIFY(datos->Existe("paises", "pais", "españa"));
    Query u(datos->db, "select * from usuarios");
    u.abrir();
    QCOMPARE(u.cantidad(), 1);
    QCOMPARE(u.texto("usuario"), QStringLiteral("admin"));
    QCOMPARE(u.texto("flags"), QStringLiteral("111111111111"));
    QVERIFY(u.texto("clave") != QStringLiteral("admin")); // a hash, never the password
    QVERIFY(Claves::Verificar("admin", u.texto("clave")));
    QVERIFY(!Claves::Verificar("Admin", u.texto("clave")));
}

void TstDatos::existeIgnoresCaseAndBindsValue_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("buscado");
    QTest::addColumn<bool>("existe");
    QTest::newRow("acentos") << "MUÑOZ ÁLVAREZ"
                             << "muñoz álvarez" << true;
    QTest::newRow("comilla") << "O'HIGGINS"
                             << "o'higgins" << true;
    QTest::newRow("porcentaje literal") << "50%"
                                        << "5%" << false;
    QTest::newRow("inyeccion") << "X"
                               << "' OR '1'='1" << false;
    QTest::newRow("otro") << "PEREZ"
                          << "PERES" << false;
}

void TstDatos::existeIgnoresCaseAndBindsValue()
{
    QFETCH(QString, guardado);
    QFETCH(QString, buscado);
    QFETCH(bool, existe);
    QVERIFY(!datos->Existe("empleados", "pin", "1234")); // empty table
    agregarEmpleado(guardado, "1");
    QCOMPARE(datos->Existe("empleados", "apellidos", buscado), existe);
    QVERIFY(!datos->qry.abierta());
}

void TstDatos::existeFechaComparesCalendarDays()
{
    Query q(datos->db, "SELECT * FROM feriados");
    q.abrir();
    q.agregar();
    q.asignar("fecha", FechaHora::DesdeFecha(QDate(2026, 12, 25)));
    q.asignar("nombre", "NAVIDAD");
    q.grabar();
    const TDateTime tarde = FechaHora::Codificar(QDate(2026, 12, 25), QTime(17, 30));
    QVERIFY(datos->ExisteFecha("feriados", "fecha", tarde));
    QVERIFY(!datos->ExisteFecha("feriados", "fecha", tarde + 1));
    QVERIFY(!datos->ExisteNumero("marcas", "id_emp", 1));
}

void TstDatos::fechaSQLAndOldDialect()
{
    QCOMPARE(Tdm::FechaSQL(FechaHora::DesdeFecha(QDate(1999, 12, 31))), QStringLiteral("#12/31/1999#"));
    QCOMPARE(Tdm::FechaSQL(FechaHora::DesdeFecha(QDate(2010, 1, 1)) + 0.75), QStringLiteral("#01/01/2010#"));
    agregarEmpleado("ZETA", "9");
    Query q(datos->db);
    q.setSql("SELECT * FROM empleados WHERE activo = TRUE");
    q.abrir();
    QVERIFY(q.vacia());
    q.setSql("SELECT * FROM empleados WHERE activo = FALSE AND apellidos = \"zeta\"");
    q.abrir();
    QCOMPARE(q.cantidad(), 1);

    Query m(datos->db, "SELECT * FROM marcas");
    m.abrir();
    m.agregar();
    m.asignar("ent", FechaHora::DesdeFecha(QDate(2010, 1, 1)));
    m.asignar("id_emp", 1);
    m.grabar();
    Query d(datos->db, "SELECT * FROM marcas WHERE ent >= " + Tdm::FechaSQL(FechaHora::DesdeFecha(QDate(2010, 1, 1))) +
                           " AND ent < " + Tdm::FechaSQL(FechaHora::DesdeFecha(QDate(2010, 1, 2))));
    d.abrir();
    QCOMPARE(d.cantidad(), 1);
    QVERIFY(!d.booleano("editado")); // yes/no defaults to false
}

void TstDatos::queryAppendEditDeleteRoundTrip()
{
    Query q(datos->db, "SELECT * FROM feriados ORDER BY fecha ASC");
    q.abrir();
    q.agregar();
    q.asignar("fecha", 45000.0);
    q.asignar("nombre", "UNO");
    q.grabar();
    q.agregar();
    q.asignar("fecha", 44000.0);
    q.asignar("nombre", "DOS");
    q.grabar();
    QCOMPARE(q.texto("nombre"), QStringLiteral("DOS")); // the new row is current
    q.asignar("nombre", "DOS BIS");                     // editing starts by itself
    q.grabar();
    q.refrescar();
    QCOMPARE(q.cantidad(), 2);
    q.primero();
    QCOMPARE(q.texto("nombre"), QStringLiteral("DOS BIS"));
    q.eliminar();
    QCOMPARE(q.texto("nombre"), QStringLiteral("UNO"));
    q.refrescar();
    QCOMPARE(q.cantidad(), 1);
}

void TstDatos::orderByTextIgnoresCaseAndAccents()
{
    for (const char* a : {"zapata", "Álvarez", "BENÍTEZ", "alonso", "Ñandú", "nuñez"}) agregarEmpleado(a, "1");
    datos->qryEmpleados.abrir();
    QStringList orden;
    for (datos->qryEmpleados.primero(); !datos->qryEmpleados.eof(); datos->qryEmpleados.siguiente())
        orden << datos->qryEmpleados.texto("apellidos");
    QCOMPARE(orden, (QStringList{"alonso", "Álvarez", "BENÍTEZ", "nuñez", "Ñandú", "zapata"}));
    // a key column cannot be written through a query
    QVERIFY_THROWS_EXCEPTION(DbError, datos->qryEmpleados.asignar("id_emp", 5));
}

void TstDatos::wrongKeyOrDamagedFileGivesClearMessage()
{
    datos.reset();
    try {
        Tdm otro(carpeta->archivo("data.data"), "otra-clave");
        QFAIL("a wrong key must not open the database");
    } catch (const DbError& e) {
        QVERIFY2(e.mensaje().contains("la clave no es correcta o el archivo está dañado"), qPrintable(e.mensaje()));
    }
    QFile basura(carpeta->archivo("basura.data"));
    QVERIFY(basura.open(QIODevice::WriteOnly));
    basura.write(QByteArray(8192, 'x'));
    basura.close();
    QVERIFY_THROWS_EXCEPTION(DbError, Tdm(carpeta->archivo("basura.data"), ""));
}

void TstDatos::crearBaseNeverOverwrites()
{
    QVERIFY_THROWS_EXCEPTION(DbError, CrearBaseNueva(carpeta->archivo("data.data"), ClaveBaseDatos, "x"));
    QVERIFY_THROWS_EXCEPTION(DbError, CrearBaseNueva(carpeta->archivo("nueva.data"), ClaveBaseDatos, ""));
    QVERIFY(!QFile::exists(carpeta->archivo("nueva.data")));
    Query u(datos->db, "select * from usuarios");
    u.abrir();
    QCOMPARE(u.cantidad(), 1); // the existing database is untouched
}

void TstDatos::sqlcipherShellReadsWhileOpen()
{
    agregarEmpleado("CONCURRENTE", "4321");
    // The program still holds the database open; another program reads it and writes to it.
    QProcess shell;
    shell.start("sqlcipher", {carpeta->archivo("data.data")});
    QVERIFY(shell.waitForStarted());
    shell.write("PRAGMA key='k9t4w';\n.timeout 5000\nSELECT apellidos, pin FROM empleados;\n"
                "INSERT INTO feriados (fecha, nombre) VALUES (46000, 'DESDE FUERA');\n");
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(20000));
    const QString salida = QString::fromUtf8(shell.readAllStandardOutput());
    QVERIFY2(salida.contains("CONCURRENTE|4321"), qPrintable(salida + shell.readAllStandardError()));
    QVERIFY(datos->Existe("feriados", "nombre", "desde fuera"));
}

void TstDatos::transactionRollsBack()
{
    {
        Transaccion t(datos->db);
        agregarEmpleado("PERDIDO", "5");
    }
    QVERIFY(!datos->Existe("empleados", "apellidos", "PERDIDO"));
}

QTEST_GUILESS_MAIN(TstDatos)
#include "tst_datos.moc"
