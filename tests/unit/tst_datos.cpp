// The database layer and the data module.
#include "data/BaseNueva.h"
#include "data/Claves.h"
#include "shared/Bitacora.h"
#include "shared/Compartido.h"
#include "data/Esquema.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"

#include <QProcess>
#include <QtTest>
#include <sys/stat.h>

class TstDatos : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each one starts on a fresh program
    // folder and a new database: a server connection when the suite runs against the server,
    // otherwise the file data.data in that folder. A server that is not ready fails the test with
    // the server's own explanation.
    void init();
    void cleanup();
    void newDatabaseHasSchemaOtrosAndAdmin();
    void existeIgnoresCaseAndBindsValue_data();
    void existeIgnoresCaseAndBindsValue();
    void existeFechaComparesCalendarDays();
    void fechaSQLAndOldDialect();
    void queryAppendEditDeleteRoundTrip();
    void queryRowsKeepEveryKindOfValue();
    void orderByTextIgnoresCaseAndAccents();
    void wrongKeyOrDamagedFileGivesClearMessage();
    void crearBaseNeverOverwrites();
    void sqlcipherShellReadsWhileOpen();
    void transactionRollsBack();
    void damagedDatabaseIsRefusedAndLeftAlone_data();
    void damagedDatabaseIsRefusedAndLeftAlone();
    void olderVersionIsMigratedOnlyByAWriter();
    void readerNeverWritesNorWaitsForAWriter();
    void errorCodesGiveSpanishText_data();
    void errorCodesGiveSpanishText();
    void engineErrorsReachUsersInSpanish();
    void newFileIsOwnerOnlyFromItsFirstByte();
    void crearBaseRefusesPasswordsTheLoginCannotTake();

private:
    // Fresh per test; it holds data.data and any other files a test makes, and is dropped in
    // cleanup.
    std::unique_ptr<prueba::CarpetaPrograma> carpeta;
    std::unique_ptr<prueba::ServidorPrueba> servidor;
    // The data module under test; several file-only tests reset it early so they can open the same
    // file their own way.
    std::unique_ptr<Tdm> datos;
    void agregarEmpleado(const QString& apellidos, const QString& pin);
};

// The tests about the database file itself (keys, damage, modes, the
// engine's shell) have no meaning on a server.
#define SOLO_ARCHIVO()                                                                                                 \
    do {                                                                                                               \
        if (prueba::enServidor()) QSKIP("trata del archivo de la base; en el servidor no aplica");                     \
    } while (false)

void TstDatos::init()
{
    carpeta = std::make_unique<prueba::CarpetaPrograma>();
    if (prueba::enServidor()) {
        servidor = std::make_unique<prueba::ServidorPrueba>(prueba::ServidorPrueba::Contenido::BaseNueva);
        QVERIFY2(servidor->lista(), qPrintable(servidor->problema()));
        datos = std::make_unique<Tdm>(servidor->conexion());
    } else {
        datos = std::make_unique<Tdm>(carpeta->archivo("data.data"), ClaveBaseDatos);
    }
}

// Destroys in reverse order of creation: datos was built on the server's connection or on a file
// inside carpeta, so it is released before either of them.
void TstDatos::cleanup()
{
    datos.reset();
    servidor.reset();
    carpeta.reset();
}

// Appends one employee row through a query; nombres is always ANA, so tests vary only the surname
// and the pin. activo is not set here, and fechaSQLAndOldDialect relies on that, since it finds
// the new row only under activo = FALSE.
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
    // Each table's columns, as the opened query reports them, must match the schema's list for
    // that table, so a new database holds the whole schema.
    for (const char* t : {"empleados", "horarios", "horariosEsp", "feriados", "permisos", "diasTrabajadosFuera",
                          "marcas", "usuarios", "mensajes", "paises", "otros", "reporte"}) {
        Query q(datos->db, QStringLiteral("SELECT * FROM %1").arg(t));
        q.abrir();
        QCOMPARE(q.columnas(), Esquema::columnas(t));
    }
    // These defaults come from the single row of otros that a new database gets.
    QCOMPARE(datos->Empresa, QString());
    QCOMPARE(HorasExtrasDiurnas, QStringLiteral("06:00-22:00"));
    QCOMPARE(datos->Tolerancia, 0);
    QCOMPARE(datos->Msg1, QStringLiteral("*"));
    QVERIFY(datos->Existe("paises", "pais", "españa"));
    Query u(datos->db, "select * from usuarios");
    u.abrir();
    QCOMPARE(u.cantidad(), 1);
    QCOMPARE(u.texto("usuario"), QStringLiteral("admin"));
    // The admin user is created with twelve '1' flags.
    QCOMPARE(u.texto("flags"), QStringLiteral("111111111111"));
    QVERIFY(u.texto("clave") != QStringLiteral("admin")); // a hash, never the password
    QVERIFY(Claves::verificar("admin", u.texto("clave")));
    // The check is case-sensitive: "Admin" does not verify against the hash of "admin".
    QVERIFY(!Claves::verificar("Admin", u.texto("clave")));
}

void TstDatos::existeIgnoresCaseAndBindsValue_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("buscado");
    QTest::addColumn<bool>("existe");
    // Accented capitals match their lower-case forms, so case is ignored beyond plain ASCII.
    QTest::newRow("acentos") << "MUÑOZ ÁLVAREZ"
                             << "muñoz álvarez" << true;
    QTest::newRow("comilla") << "O'HIGGINS"
                             << "o'higgins" << true;
    // "5%" must not match "50%": the percent sign is compared as a literal character, not as a
    // wildcard.
    QTest::newRow("porcentaje literal") << "50%"
                                        << "5%" << false;
    // The quoted text is bound as a value, so it cannot widen the WHERE clause to every row.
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
    // Each data row starts on an empty database from init, so no pin is found before the insert.
    QVERIFY(!datos->Existe("empleados", "pin", "1234")); // empty table
    agregarEmpleado(guardado, "1");
    QCOMPARE(datos->Existe("empleados", "apellidos", buscado), existe);
}

void TstDatos::existeFechaComparesCalendarDays()
{
    Query q(datos->db, "SELECT * FROM feriados");
    q.abrir();
    q.agregar();
    // A holiday stored at midnight of the day; the lookup below uses 17:30 of the same day.
    q.asignar("fecha", FechaHora::desdeFecha(QDate(2026, 12, 25)));
    q.asignar("nombre", "NAVIDAD");
    q.grabar();
    const TDateTime tarde = FechaHora::codificar(QDate(2026, 12, 25), QTime(17, 30));
    // ExisteFecha matches on the calendar day, so 17:30 on 25 December finds the midnight row;
    // tarde + 1, a whole day later on 26 December, finds nothing.
    QVERIFY(datos->ExisteFecha("feriados", "fecha", tarde));
    QVERIFY(!datos->ExisteFecha("feriados", "fecha", tarde + 1));
    // ExisteNumero on a table that is still empty gives false.
    QVERIFY(!datos->ExisteNumero("marcas", "id_emp", 1));
}

void TstDatos::fechaSQLAndOldDialect()
{
    // FechaSQL writes the date as month/day/year between # signs: 31 December 1999 gives
    // #12/31/1999#.
    QCOMPARE(Tdm::FechaSQL(FechaHora::desdeFecha(QDate(1999, 12, 31))), QStringLiteral("#12/31/1999#"));
    // The time part is dropped: 0.75 of a day (18:00) still gives #01/01/2010#.
    QCOMPARE(Tdm::FechaSQL(FechaHora::desdeFecha(QDate(2010, 1, 1)) + 0.75), QStringLiteral("#01/01/2010#"));
    agregarEmpleado("ZETA", "9");
    Query q(datos->db);
    // The old dialect's TRUE and FALSE are accepted; the employee just added has activo false, so
    // this is empty.
    q.setSql("SELECT * FROM empleados WHERE activo = TRUE");
    q.abrir();
    QVERIFY(q.vacia());
    // The double-quoted "zeta" is taken as a text value and matched against ZETA regardless of
    // case.
    q.setSql("SELECT * FROM empleados WHERE activo = FALSE AND apellidos = \"zeta\"");
    q.abrir();
    QCOMPARE(q.cantidad(), 1);

    Query m(datos->db, "SELECT * FROM marcas");
    m.abrir();
    m.agregar();
    m.asignar("ent", FechaHora::desdeFecha(QDate(2010, 1, 1)));
    m.asignar("id_emp", 1);
    m.grabar();
    // A day range from two FechaSQL values, [1 Jan 2010, 2 Jan 2010), finds the mark stored at
    // midnight of 1 January.
    Query d(datos->db, "SELECT * FROM marcas WHERE ent >= " + Tdm::FechaSQL(FechaHora::desdeFecha(QDate(2010, 1, 1))) +
                           " AND ent < " + Tdm::FechaSQL(FechaHora::desdeFecha(QDate(2010, 1, 2))));
    d.abrir();
    QCOMPARE(d.cantidad(), 1);
    QVERIFY(!d.booleano("editado")); // yes/no defaults to false
}

void TstDatos::queryAppendEditDeleteRoundTrip()
{
    // Rows come back in fecha order, so after the refresh DOS (44000) comes before UNO (45000).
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
    // After saving, the row just appended stays current, not the first row of the order.
    QCOMPARE(q.texto("nombre"), QStringLiteral("DOS")); // the new row is current
    // Assigning to a field of a saved row starts an edit without an explicit call.
    q.asignar("nombre", "DOS BIS");                     // editing starts by itself
    q.grabar();
    q.refrescar();
    QCOMPARE(q.cantidad(), 2);
    q.primero();
    QCOMPARE(q.texto("nombre"), QStringLiteral("DOS BIS"));
    // Deleting the current row makes the following one, UNO, current.
    q.eliminar();
    QCOMPARE(q.texto("nombre"), QStringLiteral("UNO"));
    q.refrescar();
    QCOMPARE(q.cantidad(), 1);
}

void TstDatos::queryRowsKeepEveryKindOfValue()
{
    // Every kind of cell in one table, a text where a date goes included.
    const QByteArray foto("\x00\x01\xff", 3);
    // The photo bytes include a zero and 0xff, so a blob cut at its first zero or decoded as text
    // would fail the comparison below.
    prueba::agregar(*datos, "empleados", {{"apellidos", "Álvarez"}, {"foto", foto}, {"ent", 45000.5}});
    // The server refuses a text in a date column; the file keeps it.
    const QVariant texto = prueba::enServidor() ? QVariant(45001.0) : QVariant(QStringLiteral("pendiente"));
    // Row 1 gets a text in the date column on a file, and a number on the server.
    prueba::agregar(*datos, "empleados", {{"apellidos", "Núñez"}, {"ent", texto}, {"id_horario", 3}});
    // The third row adds a two-line note and id_horario 7, which the deletion check below reads
    // back.
    prueba::agregar(*datos, "empleados", {{"apellidos", "Ruiz"}, {"notas", "línea 1\nlínea 2"}, {"id_horario", 7}});

    Query q(datos->db, "SELECT * FROM empleados ORDER BY id_emp");
    q.abrir();
    QCOMPARE(q.cantidad(), 3);
    QCOMPARE(q.blob("foto"), foto);
    // A fractional date (45000.5) comes back as a Double.
    QCOMPARE(q.valor("ent").typeId(), QMetaType::Double);
    // Columns not given when appending stay null.
    QVERIFY(q.esNulo("id_horario") && q.esNulo("notas"));
    QCOMPARE(q.valor(1, "ent"), texto);
    // Integers come back as 64-bit (qlonglong), so the comparison uses that type.
    QCOMPARE(q.valor(1, "id_horario"), QVariant(qlonglong(3)));

    // An edit holds what the database holds: a date-time as its number, a
    // yes/no as 1.
    q.irA(1);
    const QDateTime mediodia(QDate(2025, 1, 2), QTime(12, 0));
    q.asignar("apellidos", "Núñez Paz");
    q.asignar("ent", mediodia);
    q.asignar("activo", true);
    q.asignar("foto", QByteArray("jpg"));
    q.grabar();
    // The QDateTime is held as the day number FechaHora gives for it, both in the row after saving
    // and, as the refresh below shows, in the database.
    QCOMPARE(q.real("ent"), FechaHora::desdeQDateTime(mediodia));
    QCOMPARE(q.valor("activo"), QVariant(qlonglong(1)));
    QCOMPARE(q.texto("apellidos"), QStringLiteral("Núñez Paz"));

    // Snapshots every cell of every row, so comparing before and after a refresh shows that the
    // query's cached rows equal what the database returns.
    auto filas = [&] {
        QList<QVariantList> r;
        for (int i = 0; i < q.cantidad(); ++i) {
            QVariantList f;
            for (const QString& c : q.columnas()) f << q.valor(i, c);
            r << f;
        }
        return r;
    };
    const QList<QVariantList> editadas = filas();
    q.refrescar();
    QCOMPARE(filas(), editadas);

    // Deleting a row leaves the texts and blobs of the others in place.
    q.irA(0);
    // Row 0 (Álvarez) is deleted; the other rows shift down one place but keep their texts and
    // blobs.
    q.eliminar();
    QCOMPARE(q.cantidad(), 2);
    QCOMPARE(q.valor(0, "apellidos"), QVariant(QStringLiteral("Núñez Paz")));
    QCOMPARE(q.valor(0, "foto"), QVariant(QByteArray("jpg")));
    QCOMPARE(q.valor(1, "notas"), QVariant(QStringLiteral("línea 1\nlínea 2")));
    // localizar found "Ruiz" from "RUIZ", so the match ignores case, and it made that row current
    // at position 1.
    QVERIFY(q.localizar("apellidos", "RUIZ"));
    QCOMPARE(q.posicion(), 1);
    QCOMPARE(q.entero("id_horario"), 7);
    const QList<QVariantList> antes = filas();
    q.refrescar();
    QCOMPARE(filas(), antes);
}

void TstDatos::orderByTextIgnoresCaseAndAccents()
{
    // Six surnames mixing case, accents and ñ, inserted out of order.
    for (const char* a : {"zapata", "Álvarez", "BENÍTEZ", "alonso", "Ñandú", "nuñez"}) agregarEmpleado(a, "1");
    // qryEmpleados orders by apellidos.
    datos->qryEmpleados.abrir();
    QStringList orden;
    for (datos->qryEmpleados.primero(); !datos->qryEmpleados.eof(); datos->qryEmpleados.siguiente())
        orden << datos->qryEmpleados.texto("apellidos");
    // Á sorts as a ("alonso" before "Álvarez", o before v) and case is ignored ("BENÍTEZ" among
    // lower-case names), but Ñ sorts as its own letter after n, so "nuñez" comes before "Ñandú".
    QCOMPARE(orden, (QStringList{"alonso", "Álvarez", "BENÍTEZ", "nuñez", "Ñandú", "zapata"}));
    // a key column cannot be written through a query
    QVERIFY_THROWS_EXCEPTION(DbError, datos->qryEmpleados.asignar("id_emp", 5));
}

void TstDatos::wrongKeyOrDamagedFileGivesClearMessage()
{
    SOLO_ARCHIVO();
    // Releases the test's own connection first, so only the instance below has the file open.
    datos.reset();
    try {
        Tdm otro(carpeta->archivo("data.data"), "otra-clave");
        QFAIL("a wrong key must not open the database");
    } catch (const DbError& e) {
        // The error names both possible causes, since a wrong key and a damaged file cannot be
        // told apart.
        QVERIFY2(e.mensaje().contains("la clave no es correcta o el archivo está dañado"), qPrintable(e.mensaje()));
    }
    QFile basura(carpeta->archivo("basura.data"));
    QVERIFY(basura.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' are not a database under any key, so an empty key is refused too.
    basura.write(QByteArray(8192, 'x'));
    basura.close();
    QVERIFY_THROWS_EXCEPTION(DbError, Tdm(carpeta->archivo("basura.data"), ""));
}

void TstDatos::crearBaseNeverOverwrites()
{
    SOLO_ARCHIVO();
    // data.data already exists (made by init), so creation is refused.
    QVERIFY_THROWS_EXCEPTION(DbError, crearBaseNueva(carpeta->archivo("data.data"), ClaveBaseDatos, "x"));
    // An empty password is refused before any file is made.
    QVERIFY_THROWS_EXCEPTION(DbError, crearBaseNueva(carpeta->archivo("nueva.data"), ClaveBaseDatos, ""));
    QVERIFY(!QFile::exists(carpeta->archivo("nueva.data")));
    Query u(datos->db, "select * from usuarios");
    u.abrir();
    // One user row is still there, so the refused call did not replace the open database.
    QCOMPARE(u.cantidad(), 1); // the existing database is untouched
}

void TstDatos::sqlcipherShellReadsWhileOpen()
{
    SOLO_ARCHIVO();
    agregarEmpleado("CONCURRENTE", "4321");
    // The program still holds the database open; another program reads it and writes to it.
    QProcess shell;
    // Starts the engine's own shell on the same file while datos still has it open.
    shell.start("sqlcipher", {carpeta->archivo("data.data")});
    QVERIFY(shell.waitForStarted());
    // .timeout makes the shell wait up to 5 seconds for a lock instead of failing at once; the
    // INSERT proves an outside writer can commit while the program holds the file.
    shell.write("PRAGMA key='k9t4w';\n.timeout 5000\nSELECT apellidos, pin FROM empleados;\n"
                "INSERT INTO feriados (fecha, nombre) VALUES (46000, 'DESDE FUERA');\n");
    // Closing its input lets the shell run the statements and exit; waitForFinished then allows up
    // to 20 seconds.
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(20000));
    const QString salida = QString::fromUtf8(shell.readAllStandardOutput());
    // The shell prints columns joined by '|', so the row appears as CONCURRENTE|4321; on failure
    // its error output is shown too.
    QVERIFY2(salida.contains("CONCURRENTE|4321"), qPrintable(salida + shell.readAllStandardError()));
    // The program sees the outside insert, found here in lower case.
    QVERIFY(datos->Existe("feriados", "nombre", "desde fuera"));
}

void TstDatos::transactionRollsBack()
{
    {
        // The transaction is never committed; leaving the block must roll back the insert made
        // inside it.
        Transaccion t(datos->db);
        agregarEmpleado("PERDIDO", "5");
    }
    QVERIFY(!datos->Existe("empleados", "apellidos", "PERDIDO"));
}

namespace {

// The file's bytes and modification time.
struct Huella {
    // Comparing the bytes and the modification time catches any write to the file, even one that
    // leaves the same bytes.
    QByteArray bytes;
    QDateTime cambio;
    bool operator==(const Huella&) const = default;
};

Huella huellaDe(const QString& ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return {f.readAll(), QFileInfo(ruta).lastModified()};
}

// Gives the file's permission bits (for example 0600), or -1 when stat fails, such as when the
// file does not exist.
int modo(const QString& ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return -1;
    return st.st_mode & 0777;
}

} // namespace

void TstDatos::damagedDatabaseIsRefusedAndLeftAlone_data()
{
    QTest::addColumn<QStringList>("danio"); // statements run on the good database; empty = a 0-byte file
    QTest::addColumn<QString>("mensaje");
    // clang-format off
    QTest::newRow("0 bytes")                  << QStringList()                                              << "está vacío o dañado";
    QTest::newRow("tabla borrada")            << QStringList{"DROP TABLE marcas"}                           << "falta la tabla 'marcas'";
    // Even a version-0 database, which a writer would migrate, is refused when a table is missing,
    // rather than having the table created.
    QTest::newRow("tabla borrada, versión 0") << QStringList{"DROP TABLE usuarios", "PRAGMA user_version = 0"} << "falta la tabla 'usuarios'";
    // The table is swapped for one with a different column, so the table exists but paises.pais
    // does not.
    QTest::newRow("columna perdida")          << QStringList{"ALTER TABLE paises RENAME TO viejo", "CREATE TABLE paises (nombre TEXT)", "DROP TABLE viejo"} << "falta la columna 'paises.pais'";
    // otros must hold its single row.
    QTest::newRow("sin fila de otros")        << QStringList{"DELETE FROM otros"}                           << "tabla 'otros'";
    // A version above the program's is refused too, not downgraded.
    QTest::newRow("versión futura")           << QStringList{"PRAGMA user_version = 99"}                    << "versión más nueva";
    // clang-format on
}

void TstDatos::damagedDatabaseIsRefusedAndLeftAlone()
{
    SOLO_ARCHIVO();
    QFETCH(QStringList, danio);
    QFETCH(QString, mensaje);
    datos.reset();
    const QString ruta = carpeta->archivo("data.data");
    // Applies the row's statements to the file, or empties it for the 0-byte row.
    QVERIFY(prueba::daniarBase(ruta, danio));
    const Huella antes = huellaDe(ruta);
    // Neither the terminal (writer) nor a report (reader) may make it a new database.
    for (Apertura modo : {Apertura::SoloLectura, Apertura::Escritura}) {
        try {
            Tdm d(ruta, ClaveBaseDatos, modo);
            QFAIL("a damaged database must be refused");
        } catch (const DbError& e) {
            QVERIFY2(e.mensaje().contains(mensaje), qPrintable(e.mensaje()));
            // The message also names the file's path.
            QVERIFY2(e.mensaje().contains(ruta), qPrintable(e.mensaje()));
        }
        // Neither attempt changed the file's bytes or its modification time.
        QVERIFY(huellaDe(ruta) == antes);
    }
}

void TstDatos::olderVersionIsMigratedOnlyByAWriter()
{
    SOLO_ARCHIVO();
    datos.reset();
    const QString ruta = carpeta->archivo("data.data");
    {
        // A database from before the schema kept its version: every table, no lookup index.
        Database db;
        // Opens the bare database layer, without the data module, to bring the file back to an
        // older shape.
        db.abrir(ruta, ClaveBaseDatos);
        QCOMPARE(Esquema::versionDe(db), Esquema::kVersion);
        for (const char* i : {"marcas_emp_ent", "permisos_emp", "horariosesp_emp"})
            db.ejecutar(QStringLiteral("DROP INDEX %1").arg(i));
        // Nor the record of corrections, nor the mail notifications, nor the journal, which came later.
        db.ejecutar("DROP TABLE auditoria");
        db.ejecutar("DROP TABLE avisosCorreo");
        db.ejecutar("DROP TABLE diario");
        // Version 0 marks the file as older than the schema's versioning.
        db.ejecutar("PRAGMA user_version = 0");
    }
    // Lists the indexes the code creates; the engine's own automatic indexes start with sqlite and
    // are left out.
    auto indices = [](Database& db) {
        Query q(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite%' ORDER BY name");
        q.abrir();
        QStringList r;
        for (q.primero(); !q.eof(); q.siguiente()) r << q.texto("name");
        return r;
    };
    const Huella antes = huellaDe(ruta);
    {
        // A reader leaves the old file as it is: still version 0, no indexes, and defaults still
        // read from otros.
        Tdm lector(ruta, ClaveBaseDatos, Apertura::SoloLectura);
        QCOMPARE(Esquema::versionDe(lector.db), 0);
        QCOMPARE(indices(lector.db), QStringList());
        QCOMPARE(lector.Msg1, QStringLiteral("*"));
    }
    // Opening for reading did not touch the file at all.
    QVERIFY(huellaDe(ruta) == antes);
    // A writer migrates: the version becomes 4, the dropped indexes and tables return, and an
    // index on auditoria is added.
    Tdm escritor(ruta, ClaveBaseDatos);
    QCOMPARE(Esquema::versionDe(escritor.db), 4);
    QCOMPARE(indices(escritor.db),
             (QStringList{"auditoria_momento", "horariosesp_emp", "marcas_emp_ent", "permisos_emp"}));
    Query avisos(escritor.db, "SELECT * FROM avisosCorreo");
    avisos.abrir();
    // The recreated avisosCorreo table has the foto column.
    QVERIFY(avisos.tieneColumna("foto"));
    // The journal, begun by the row that seals what was there.
    Query diario(escritor.db, "SELECT evento FROM diario");
    diario.abrir();
    // The migration starts the journal with exactly one INICIO row.
    QCOMPARE(diario.cantidad(), 1);
    QCOMPARE(diario.texto("evento"), QStringLiteral("INICIO"));
}

void TstDatos::readerNeverWritesNorWaitsForAWriter()
{
    SOLO_ARCHIVO();
    agregarEmpleado("GUARDADO", "1");
    datos.reset();
    const QString ruta = carpeta->archivo("data.data");
    // Another program holds the write lock with a change not yet committed,
    // and keeps it for the whole test: a reader that waited would fail.
    Database otro;
    otro.abrir(ruta, ClaveBaseDatos);
    // The uncommitted UPDATE keeps this connection's write lock held until deshacer at the end.
    otro.iniciarTransaccion();
    otro.ejecutar("UPDATE empleados SET apellidos = 'PENDIENTE'");
    const Huella antes = huellaDe(ruta);
    {
        Tdm lector(ruta, ClaveBaseDatos, Apertura::SoloLectura);
        // The instance opened for reading reports a read-only connection.
        QVERIFY(lector.db.soloLectura());
        QVERIFY(lector.Existe("empleados", "apellidos", "GUARDADO"));
        // The reader sees the committed GUARDADO, not the pending change, and gets it without
        // waiting for the writer to finish.
        QVERIFY(!lector.Existe("empleados", "apellidos", "PENDIENTE"));
        Query q(lector.db, "SELECT * FROM feriados");
        q.abrir();
        q.agregar();
        q.asignar("fecha", 46000.0);
        q.asignar("nombre", "NO");
        try {
            q.grabar();
            QFAIL("a reader must not write");
        } catch (const DbError& e) {
            // Saving through the reader fails with the read-only text, not with a busy or locked
            // error.
            QVERIFY2(e.mensaje().startsWith("La base de datos es de solo lectura"), qPrintable(e.mensaje()));
        }
    }
    // Nothing the reader did changed the file.
    QVERIFY(huellaDe(ruta) == antes);
    // Rolls back the outside change so the file keeps only committed data.
    otro.deshacer();
}

// The engine's result codes (stable numbers of its interface).
constexpr int SQLITE_ERROR = 1, SQLITE_PERM = 3, SQLITE_BUSY = 5, SQLITE_NOMEM = 7, SQLITE_READONLY = 8,
              SQLITE_IOERR = 10, SQLITE_CORRUPT = 11, SQLITE_FULL = 13, SQLITE_CANTOPEN = 14, SQLITE_NOTADB = 26;
// An extended code keeps its primary code in the low 8 bits: SQLITE_IOERR_WRITE is 10 | (3 << 8) =
// 778, and 778 & 0xff = 10. The rows below expect each one to give its primary code's text.
constexpr int SQLITE_IOERR_WRITE = SQLITE_IOERR | (3 << 8), SQLITE_READONLY_DBMOVED = SQLITE_READONLY | (4 << 8),
              SQLITE_CANTOPEN_ISDIR = SQLITE_CANTOPEN | (2 << 8);

void TstDatos::errorCodesGiveSpanishText_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("lleno") << SQLITE_FULL << "El disco está lleno";
    QTest::newRow("solo lectura") << SQLITE_READONLY << "es de solo lectura";
    QTest::newRow("solo lectura extendido") << SQLITE_READONLY_DBMOVED << "es de solo lectura";
    QTest::newRow("no se abre") << SQLITE_CANTOPEN << "No se pudo abrir el archivo";
    QTest::newRow("es carpeta") << SQLITE_CANTOPEN_ISDIR << "No se pudo abrir el archivo";
    QTest::newRow("disco") << SQLITE_IOERR << "Error de lectura o escritura en el disco";
    QTest::newRow("disco al escribir") << SQLITE_IOERR_WRITE << "Error de lectura o escritura en el disco";
    QTest::newRow("no es base") << SQLITE_NOTADB << "la clave no es correcta o el archivo está dañado";
    QTest::newRow("dañada") << SQLITE_CORRUPT << "está dañado";
    QTest::newRow("permiso") << SQLITE_PERM << "No hay permiso";
    QTest::newRow("memoria") << SQLITE_NOMEM << "No hay memoria suficiente";
    QTest::newRow("otro") << SQLITE_ERROR << "Error de la base de datos.";
}

void TstDatos::errorCodesGiveSpanishText()
{
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    QVERIFY2(Database::textoError(codigo).contains(texto), qPrintable(Database::textoError(codigo)));
    // For these codes the message is the text, then "\r\n", then the file's path.
    QCOMPARE(Database::mensajeError(codigo, "/x/data.data"), Database::textoError(codigo) + "\r\n/x/data.data");
    // busy says what to do; which file adds nothing
    QCOMPARE(Database::mensajeError(SQLITE_BUSY, "/x/data.data"),
             QStringLiteral("La base de datos está ocupada por otro programa. Intente de nuevo."));
}

void TstDatos::engineErrorsReachUsersInSpanish()
{
    SOLO_ARCHIVO();
    // What the user reads is Spanish only; the engine's own words, and the
    // statement that failed, are in the program's log.
    const QString log = carpeta->archivo("tavix.log");
    // The current log path is saved so it can be restored once the log has been read.
    const QString logAnterior = Bitacora::programa().ruta();
    abrirBitacora(log);
    auto leerLog = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // Returns the DbError the action throws, or one with an empty message when it throws none, so
    // the comparisons that follow fail.
    auto errorDe = [](auto accion) {
        try {
            accion();
        } catch (const DbError& e) {
            return e;
        }
        return DbError(QString());
    };
    const QString bloqueo = QStringLiteral("bloqueado por la prueba");
    struct Caso {
        // The full text the user sees.
        QString mensaje;     // the whole box
        QString motor;       // the engine's text, only in the log
        QString contextoLog; // what else the log line names
    };
    QList<Caso> casos;

    // a full disk, shown by a database that may not grow
    datos->db.ejecutar("PRAGMA max_page_count = 1");
    DbError lleno = errorDe([&] { agregarEmpleado(QString(20000, 'X'), "1"); });
    casos.append({"El disco está lleno: no se pudieron guardar los datos.", "database or disk is full", "INSERT"});
    QCOMPARE(lleno.mensaje(), casos.last().mensaje);
    // The engine's own words go into detail(), not into the message.
    QCOMPARE(lleno.detalle(), casos.last().motor);
    // Lifts the cap again so the cases below can write.
    datos->db.ejecutar("PRAGMA max_page_count = 1000000");

    // a rule of the database refuses the change
    datos->db.ejecutar(
        QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON paises BEGIN SELECT RAISE(ABORT, '%1'); END").arg(bloqueo));
    // The trigger aborts every insert into paises with the test's own text, which reaches only the
    // log.
    DbError regla = errorDe([&] { datos->AgregarPais("NARNIA"); });
    casos.append({"Los datos no cumplen una regla de la base de datos.", bloqueo, "paises"});
    QCOMPARE(regla.mensaje(), casos.last().mensaje);

    // a file that cannot be opened: the box names the file
    Database db;
    // A folder cannot be opened as a database file.
    DbError carpetaComoBase = errorDe([&] { db.abrir(carpeta->ruta(), ""); });
    casos.append({"No se pudo abrir el archivo de la base de datos: no existe o no hay permiso sobre él o sobre su "
                  "carpeta.\r\n" +
                      carpeta->ruta(),
                  "unable to open database file", carpeta->ruta()});
    QCOMPARE(carpetaComoBase.mensaje(), casos.last().mensaje);

    // the wrong key
    DbError clave = errorDe([&] { db.abrir(carpeta->archivo("data.data"), "otra clave"); });
    casos.append({"No se pudo abrir la base de datos: la clave no es correcta o el archivo está dañado.\r\n" +
                      carpeta->archivo("data.data"),
                  "file is encrypted or is not a database", carpeta->archivo("data.data")});
    QCOMPARE(clave.mensaje(), casos.last().mensaje);

    // writing through a read-only connection
    db.abrir(carpeta->archivo("data.data"), ClaveBaseDatos, Apertura::SoloLectura);
    DbError soloLectura = errorDe([&] { db.ejecutar("DELETE FROM paises"); });
    casos.append({"La base de datos es de solo lectura: no se pueden guardar cambios.",
                  "attempt to write a readonly database", ""});
    QCOMPARE(soloLectura.mensaje(), casos.last().mensaje);

    const QString registro = leerLog();
    // The log is read before the old log file is restored.
    abrirBitacora(logAnterior);
    for (const Caso& c : casos) {
        QVERIFY2(registro.contains(c.motor), qPrintable(c.motor + " not in log:\n" + registro));
        // An empty contextoLog passes; otherwise the log line must name it, such as INSERT, paises
        // or a path.
        QVERIFY2(!c.contextoLog.isEmpty() ? registro.contains(c.contextoLog) : true, qPrintable(c.contextoLog));
    }
}

void TstDatos::newFileIsOwnerOnlyFromItsFirstByte()
{
    SOLO_ARCHIVO();
    // With umask 022 a default-created file would get 0644, so reading 0600 below shows owner-only
    // was asked for when the file was made.
    const mode_t anterior = ::umask(022);
    const QString ruta = carpeta->archivo("nueva.data");
    {
        Database db;
        db.crear(ruta, ClaveBaseDatos);
        // The mode is checked before any table exists, so there is no moment when others could
        // read the file.
        QCOMPARE(modo(ruta), 0600); // before anything is written
        db.ejecutar("CREATE TABLE t (a TEXT)");
        db.ejecutar("INSERT INTO t VALUES ('secreto')");
        // The -wal and -shm files the engine creates beside the database get 0600 too.
        QCOMPARE(modo(ruta + "-wal"), 0600);
        QCOMPARE(modo(ruta + "-shm"), 0600);
    }
    ::umask(anterior);
    // nothing that already exists is opened or followed: a link planted at the path stays unfollowed
    const QString objetivo = carpeta->archivo("objetivo.data");
    // enlace.data becomes a symbolic link to a file that does not exist yet.
    QVERIFY(QFile::link(objetivo, carpeta->archivo("enlace.data")));
    Database db;
    QVERIFY_THROWS_EXCEPTION(DbError, db.crear(carpeta->archivo("enlace.data"), ClaveBaseDatos));
    // Creating at the link's path failed without making the link's target.
    QVERIFY(!QFile::exists(objetivo));
    // A second create at a path that now holds a database is refused and leaves it in place.
    QVERIFY_THROWS_EXCEPTION(DbError, db.crear(ruta, ClaveBaseDatos));
    QVERIFY(QFile::exists(ruta));
}

void TstDatos::crearBaseRefusesPasswordsTheLoginCannotTake()
{
    SOLO_ARCHIVO();
    const QString ruta = carpeta->archivo("nueva.data");
    // An empty password and one of 65 characters are refused with a message about the password,
    // and neither leaves a file.
    for (const QString& mala : {QString(), QString(65, 'a')}) {
        try {
            crearBaseNueva(ruta, ClaveBaseDatos, mala);
            QFAIL("refused password accepted");
        } catch (const DbError& e) {
            QVERIFY2(e.mensaje().contains("contraseña"), qPrintable(e.mensaje()));
        }
        QVERIFY(!QFile::exists(ruta));
    }
    // 63 'a' plus 'ñ' is 64 characters but 65 bytes in UTF-8; it is accepted while 65 'a' are not,
    // so the limit counts characters, not bytes.
    const QString larga = QString(63, 'a') + QStringLiteral("ñ"); // 64 characters, 65 bytes
    crearBaseNueva(ruta, ClaveBaseDatos, larga);
    Tdm d(ruta, ClaveBaseDatos);
    Query u(d.db, "select * from usuarios");
    u.abrir();
    // The stored hash verifies the long password.
    QVERIFY(Claves::verificar(larga, u.texto("clave")));
}

// Runs the suite without a graphical application object.
QTEST_GUILESS_MAIN(TstDatos)
#include "tst_datos.moc"
