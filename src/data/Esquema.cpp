#include "data/Esquema.h"

#include "data/Database.h"
#include "data/Diario.h"
#include "data/Lector.h"
#include "data/Query.h"
#include "shared/Reloj.h"

#include <QVector>

namespace Esquema {

namespace {

// Numero: a key the program gives itself (not the engine's counter).
enum class Tipo { Auto, Numero, Entero, Texto, FechaHora, SiNo, Memo, Blob };

struct Columna {
    const char* nombre;
    Tipo tipo;
    int ancho;
};

struct Tabla {
    const char* nombre;
    QVector<Columna> columnas;
    // Schema version that brought the table: a database of an older version
    // gets it only through the migration step of that number.
    int version = 0;
};

QVector<Columna> turnos()
{
    QVector<Columna> c;
    static const char* dias[] = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};
    static QByteArray nombres[28];
    int k = 0;
    for (const char* d : dias)
        for (int t = 1; t <= 4; ++t) {
            nombres[k] = QByteArray(d) + "T" + QByteArray::number(t);
            c.append({nombres[k].constData(), Tipo::Texto, 11});
            ++k;
        }
    return c;
}

const QVector<Tabla>& tablas()
{
    static const QVector<Tabla> t = [] {
        QVector<Tabla> v;
        v.append({"empleados",
                  {{"id_emp", Tipo::Auto, 0},
                   {"id_horario", Tipo::Entero, 0},
                   {"apellidos", Tipo::Texto, 50},
                   {"nombres", Tipo::Texto, 50},
                   {"ci", Tipo::Texto, 20},
                   {"codigo", Tipo::Texto, 20},
                   {"pin", Tipo::Texto, 15},
                   {"direccion", Tipo::Texto, 100},
                   {"email", Tipo::Texto, 100},
                   {"fonos", Tipo::Texto, 30},
                   {"contacto", Tipo::Texto, 75},
                   {"pais", Tipo::Texto, 50},
                   {"uevento", Tipo::Entero, 0},
                   {"ent", Tipo::FechaHora, 0},
                   {"sal", Tipo::FechaHora, 0},
                   {"foto", Tipo::Blob, 0},
                   {"notas", Tipo::Memo, 0},
                   {"activo", Tipo::SiNo, 0}}});
        Tabla h{"horarios", {{"id_horario", Tipo::Auto, 0}, {"nombre", Tipo::Texto, 50}}};
        h.columnas += turnos();
        v.append(h);
        v.append({"horariosEsp",
                  {{"id_horarioEsp", Tipo::Auto, 0},
                   {"id_emp", Tipo::Entero, 0},
                   {"desde", Tipo::FechaHora, 0},
                   {"hasta", Tipo::FechaHora, 0},
                   {"id_horario", Tipo::Entero, 0}}});
        v.append({"feriados", {{"fecha", Tipo::FechaHora, 0}, {"nombre", Tipo::Texto, 50}}});
        v.append({"permisos",
                  {{"id_permiso", Tipo::Auto, 0},
                   {"id_emp", Tipo::Entero, 0},
                   {"fecha", Tipo::FechaHora, 0},
                   {"motivo", Tipo::Texto, 50}}});
        v.append({"diasTrabajadosFuera",
                  {{"id_diatrabfuera", Tipo::Auto, 0},
                   {"id_emp", Tipo::Entero, 0},
                   {"fecha", Tipo::FechaHora, 0},
                   {"motivo", Tipo::Texto, 50}}});
        v.append({"marcas",
                  {{"id_marca", Tipo::Auto, 0},
                   {"ent", Tipo::FechaHora, 0},
                   {"hent", Tipo::FechaHora, 0},
                   {"sal", Tipo::FechaHora, 0},
                   {"hsal", Tipo::FechaHora, 0},
                   {"id_emp", Tipo::Entero, 0},
                   {"editado", Tipo::SiNo, 0}}});
        // clave holds a password hash, not the password.
        v.append({"usuarios", {{"usuario", Tipo::Texto, 15}, {"clave", Tipo::Texto, 255}, {"flags", Tipo::Texto, 25}}});
        v.append({"mensajes",
                  {{"fecha", Tipo::FechaHora, 0},
                   {"msg1", Tipo::Texto, 100},
                   {"msg2", Tipo::Texto, 100},
                   {"msg3", Tipo::Texto, 100}}});
        v.append({"paises", {{"pais", Tipo::Texto, 50}}});
        v.append({"otros",
                  {{"empresa", Tipo::Texto, 50},
                   {"hextras", Tipo::Texto, 11},
                   {"SumarHorasFCP", Tipo::SiNo, 0},
                   {"tolerancia", Tipo::Entero, 0},
                   {"msg1", Tipo::Texto, 100},
                   {"msg2", Tipo::Texto, 100},
                   {"msg3", Tipo::Texto, 100}}});
        Tabla r{"reporte", {}};
        static QByteArray cs[14];
        for (int i = 0; i < 14; ++i) {
            cs[i] = "c" + QByteArray::number(i + 1);
            r.columnas.append({cs[i].constData(), Tipo::Texto, 255});
        }
        v.append(r);
        // The record of corrections: rows are only ever added (triggers
        // refuse any change or deletion, see crearAuditoria).
        v.append({"auditoria",
                  {{"id_auditoria", Tipo::Auto, 0},
                   {"momento", Tipo::FechaHora, 0},
                   {"usuario", Tipo::Texto, 15},
                   {"accion", Tipo::Texto, 30},
                   {"id_emp", Tipo::Entero, 0},
                   {"id_marca", Tipo::Entero, 0},
                   {"ent_antes", Tipo::FechaHora, 0},
                   {"sal_antes", Tipo::FechaHora, 0},
                   {"ent_despues", Tipo::FechaHora, 0},
                   {"sal_despues", Tipo::FechaHora, 0},
                   {"detalle", Tipo::Texto, 255}},
                  2});
        // Mail notifications stored with their marks until the captures
        // folder has their files (a full disk must not lose them).
        v.append({"avisosCorreo",
                  {{"id_aviso", Tipo::Auto, 0},
                   {"sello", Tipo::Texto, 20},
                   {"empleado", Tipo::Memo, 0},
                   {"entrada", Tipo::SiNo, 0},
                   {"instante", Tipo::FechaHora, 0},
                   {"foto", Tipo::Blob, 0}},
                  3});
        // The journal: facts about working time, chained by their hashes
        // (see Diario.h); rows are only ever added (see crearDiario).
        v.append({"diario",
                  {{"id_diario", Tipo::Numero, 0},
                   {"momento", Tipo::FechaHora, 0},
                   {"evento", Tipo::Texto, 30},
                   {"id_emp", Tipo::Entero, 0},
                   {"id_marca", Tipo::Entero, 0},
                   {"id_auditoria", Tipo::Entero, 0},
                   {"contenido", Tipo::Memo, 0},
                   {"hash", Tipo::Texto, 64}},
                  4});
        return v;
    }();
    return t;
}

const Tabla* buscar(const QString& nombre)
{
    for (const Tabla& t : tablas())
        if (nombre.compare(QLatin1String(t.nombre), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// The server's types: ids from identity columns, dates as the same
// day-based floats, photos as bytea, yes/no as integers; texts compare and
// sort in Spanish ignoring case (collation es, made by Crear). Every table
// carries a rowid of its own, as the embedded engine's tables do.
QString ddlServidor(const Tabla& t)
{
    QStringList cols;
    for (const Columna& c : t.columnas) {
        QString tipo;
        switch (c.tipo) {
        case Tipo::Auto:
            tipo = QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
            break;
        case Tipo::Numero:
            tipo = QStringLiteral("integer PRIMARY KEY");
            break;
        case Tipo::Entero:
            tipo = QStringLiteral("integer");
            break;
        case Tipo::SiNo:
            tipo = QStringLiteral("integer NOT NULL DEFAULT 0");
            break;
        case Tipo::Texto:
        case Tipo::Memo:
            tipo = QStringLiteral("text COLLATE es");
            break;
        case Tipo::FechaHora:
            tipo = QStringLiteral("double precision");
            break;
        case Tipo::Blob:
            tipo = QStringLiteral("bytea");
            break;
        }
        cols << QStringLiteral("%1 %2").arg(QLatin1String(c.nombre), tipo);
    }
    cols << QStringLiteral("rowid bigint GENERATED ALWAYS AS IDENTITY UNIQUE");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.nombre), cols.join(QLatin1String(", ")));
}

QString ddl(const Tabla& t, TipoMotor motor)
{
    if (motor == TipoMotor::PostgreSql) return ddlServidor(t);
    QStringList cols;
    for (const Columna& c : t.columnas) {
        QString tipo;
        switch (c.tipo) {
        case Tipo::Auto:
            tipo = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
            break;
        case Tipo::Numero:
            tipo = QStringLiteral("INTEGER PRIMARY KEY");
            break;
        case Tipo::Entero:
            tipo = QStringLiteral("INTEGER");
            break;
        case Tipo::SiNo:
            tipo = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
            break;
        case Tipo::Texto:
            tipo = QStringLiteral("TEXT COLLATE NOCASE");
            break;
        case Tipo::Memo:
            tipo = QStringLiteral("TEXT");
            break;
        case Tipo::FechaHora:
            tipo = QStringLiteral("REAL");
            break;
        case Tipo::Blob:
            tipo = QStringLiteral("BLOB");
            break;
        }
        cols << QStringLiteral("%1 %2").arg(QLatin1String(c.nombre), tipo);
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.nombre), cols.join(QLatin1String(", ")));
}

} // namespace

bool esTabla(const QString& nombre) { return buscar(nombre) != nullptr; }

QString nombreTabla(const QString& nombre)
{
    const Tabla* t = buscar(nombre);
    return t ? QLatin1String(t->nombre) : nombre;
}

QString columnaClave(const QString& tabla)
{
    if (const Tabla* t = buscar(tabla))
        for (const Columna& c : t->columnas)
            if (c.tipo == Tipo::Auto) return QLatin1String(c.nombre);
    return QString();
}

QStringList columnas(const QString& tabla)
{
    QStringList r;
    if (const Tabla* t = buscar(tabla))
        for (const Columna& c : t->columnas) r << QLatin1String(c.nombre);
    return r;
}

bool esColumna(const QString& tabla, const QString& columna)
{
    for (const QString& c : columnas(tabla))
        if (c.compare(columna, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString nombreColumna(const QString& tabla, const QString& columna)
{
    if (const Tabla* t = buscar(tabla))
        for (const Columna& c : t->columnas)
            if (columna.compare(QLatin1String(c.nombre), Qt::CaseInsensitive) == 0) return QLatin1String(c.nombre);
    return columna;
}

int anchoColumna(const QString& tabla, const QString& columna)
{
    if (const Tabla* t = buscar(tabla))
        for (const Columna& c : t->columnas)
            if (columna.compare(QLatin1String(c.nombre), Qt::CaseInsensitive) == 0) return c.ancho;
    return 0;
}

bool esColumnaTexto(const QString& tabla, const QString& columna)
{
    if (const Tabla* t = buscar(tabla))
        for (const Columna& c : t->columnas)
            if (columna.compare(QLatin1String(c.nombre), Qt::CaseInsensitive) == 0)
                return c.tipo == Tipo::Texto || c.tipo == Tipo::Memo;
    return false;
}

namespace {

// The texts of column `n` of every row of `sql`.
QStringList columnaDe(Database& db, const QString& sql, int n = 0)
{
    const QByteArray b = sql.toUtf8();
    QStringList r;
    for (Lector l(db, b.constData()); l.siguiente();) r << l.texto(n);
    return r;
}

bool contiene(const QStringList& lista, const char* nombre)
{
    return lista.contains(QLatin1String(nombre), Qt::CaseInsensitive);
}

void crearIndices(Database& db)
{
    db.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS marcas_emp_ent ON marcas (id_emp, ent)"));
    db.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS permisos_emp ON permisos (id_emp, fecha)"));
    db.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS horariosesp_emp ON horariosEsp (id_emp)"));
}

// The record of corrections can only grow: whatever tries to change or
// remove one of its rows fails, this program or another.
void crearAuditoria(Database& db)
{
    db.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS auditoria_momento ON auditoria (momento)"));
    if (db.motor() == TipoMotor::PostgreSql) {
        db.ejecutar(QStringLiteral(
            "CREATE OR REPLACE FUNCTION auditoria_sin_cambios() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF TG_OP = 'DELETE' THEN RAISE EXCEPTION 'El registro de correcciones no se puede borrar.'; END IF; "
            "RAISE EXCEPTION 'El registro de correcciones no se puede modificar.'; END $$"));
        db.ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS auditoria_sin_cambios ON auditoria"));
        db.ejecutar(QStringLiteral("CREATE TRIGGER auditoria_sin_cambios BEFORE UPDATE OR DELETE ON auditoria "
                                   "FOR EACH ROW EXECUTE FUNCTION auditoria_sin_cambios()"));
        // TRUNCATE fires no row trigger.
        db.ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS auditoria_sin_vaciar ON auditoria"));
        db.ejecutar(QStringLiteral("CREATE TRIGGER auditoria_sin_vaciar BEFORE TRUNCATE ON auditoria "
                                   "FOR EACH STATEMENT EXECUTE FUNCTION auditoria_sin_cambios()"));
        return;
    }
    db.ejecutar(QStringLiteral("CREATE TRIGGER IF NOT EXISTS auditoria_sin_cambios BEFORE UPDATE ON auditoria "
                               "BEGIN SELECT RAISE(ABORT, 'El registro de correcciones no se puede modificar.'); END"));
    db.ejecutar(QStringLiteral("CREATE TRIGGER IF NOT EXISTS auditoria_sin_borrados BEFORE DELETE ON auditoria "
                               "BEGIN SELECT RAISE(ABORT, 'El registro de correcciones no se puede borrar.'); END"));
}

// The journal can only grow, like the record of corrections. Its hashes
// show a change made with the triggers dropped; the triggers keep the
// program and a careless hand from making one.
void crearDiario(Database& db)
{
    if (db.motor() == TipoMotor::PostgreSql) {
        db.ejecutar(QStringLiteral(
            "CREATE OR REPLACE FUNCTION diario_sin_cambios() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF TG_OP = 'UPDATE' THEN RAISE EXCEPTION 'El diario no se puede modificar.'; END IF; "
            "RAISE EXCEPTION 'El diario no se puede borrar.'; END $$"));
        db.ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS diario_sin_cambios ON diario"));
        db.ejecutar(QStringLiteral("CREATE TRIGGER diario_sin_cambios BEFORE UPDATE OR DELETE ON diario "
                                   "FOR EACH ROW EXECUTE FUNCTION diario_sin_cambios()"));
        db.ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS diario_sin_vaciar ON diario"));
        db.ejecutar(QStringLiteral("CREATE TRIGGER diario_sin_vaciar BEFORE TRUNCATE ON diario "
                                   "FOR EACH STATEMENT EXECUTE FUNCTION diario_sin_cambios()"));
        return;
    }
    db.ejecutar(QStringLiteral("CREATE TRIGGER IF NOT EXISTS diario_sin_cambios BEFORE UPDATE ON diario "
                               "BEGIN SELECT RAISE(ABORT, 'El diario no se puede modificar.'); END"));
    db.ejecutar(QStringLiteral("CREATE TRIGGER IF NOT EXISTS diario_sin_borrados BEFORE DELETE ON diario "
                               "BEGIN SELECT RAISE(ABORT, 'El diario no se puede borrar.'); END"));
}

// Now, for the first row of a journal: the process's clock (a test may stand it still).
TDateTime ahora() { return relojActual().ahora(); }

void crearTablasDeVersion(Database& db, int version)
{
    for (const Tabla& t : tablas())
        // A database stamped older by hand may already hold the table.
        if (t.version == version)
            db.ejecutar(ddl(t, db.motor())
                            .replace(QLatin1String("CREATE TABLE "), QLatin1String("CREATE TABLE IF NOT EXISTS ")));
}

// The steps from one schema version to the next, run in order by a writer
// on a database of an older version. A published step is never changed:
// a new schema adds a step with the next number (and raises kVersion).
struct Paso {
    int version;
    void (*aplicar)(Database&);
};
const Paso kPasos[] = {
    // Databases made before the version was kept always had every table;
    // this step adds the lookup indexes they may lack.
    {1, [](Database& db) { crearIndices(db); }},
    // The record of corrections (table auditoria).
    {2, [](Database& db) { crearAuditoria(db); }},
    // The notifications waiting for the captures folder (table avisosCorreo).
    {3, [](Database&) {}},
    // The journal (table diario), begun with a row that seals the marks and
    // corrections stored until now.
    {4,
     [](Database& db) {
         crearDiario(db);
         Diario::iniciar(db, ahora());
     }},
};
static_assert(sizeof(kPasos) / sizeof(kPasos[0]) == kVersion, "one migration step per schema version");

QStringList tablasPresentes(Database& db)
{
    if (db.motor() == TipoMotor::PostgreSql)
        return columnaDe(db, QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"));
    return columnaDe(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
}

QStringList columnasPresentes(Database& db, const QString& tabla)
{
    if (db.motor() == TipoMotor::PostgreSql)
        return columnaDe(db, QStringLiteral("SELECT column_name FROM information_schema.columns "
                                            "WHERE table_schema = current_schema() AND table_name = '%1'")
                                 .arg(tabla.toLower()));
    return columnaDe(db, QStringLiteral("PRAGMA table_info(%1)").arg(tabla), 1);
}

// The server keeps the version in a table of its own (one row).
constexpr const char* kTablaVersion = "version_esquema";

void estamparVersion(Database& db, int version)
{
    if (db.motor() == TipoMotor::PostgreSql)
        db.ejecutar(QStringLiteral("UPDATE %1 SET version = %2").arg(QLatin1String(kTablaVersion)).arg(version));
    else db.ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void fallarDanada(Database& db, const QString& que)
{
    throw DbError(QStringLiteral("La base de datos está dañada: %1\r\n%2").arg(que, db.ruta()));
}

// Every table the database's version must have, with its columns, and the
// row of `otros`. Reads only.
void comprobarTablas(Database& db, int version)
{
    const QStringList presentes = tablasPresentes(db);
    bool alguna = false;
    for (const Tabla& t : tablas()) alguna = alguna || contiene(presentes, t.nombre);
    if (!alguna) {
        if (db.motor() == TipoMotor::PostgreSql)
            throw DbError(QStringLiteral("La base de datos del servidor no tiene las tablas del programa: está vacía "
                                         "o es de otro programa.\r\n%1\r\nUna base nueva se crea con «tavix-cli "
                                         "crear-base --motor postgresql».")
                              .arg(db.ruta()));
        throw DbError(QStringLiteral("El archivo no contiene una base de datos del programa: está vacío o dañado.\r\n"
                                     "%1\r\nUna base nueva se crea con «tavix-cli crear-base».")
                          .arg(db.ruta()));
    }
    for (const Tabla& t : tablas()) {
        if (t.version > version) continue;
        if (!contiene(presentes, t.nombre))
            fallarDanada(db, QStringLiteral("falta la tabla '%1'.").arg(QLatin1String(t.nombre)));
        const QStringList cols = columnasPresentes(db, QLatin1String(t.nombre));
        for (const Columna& c : t.columnas)
            if (!contiene(cols, c.nombre))
                fallarDanada(
                    db,
                    QStringLiteral("falta la columna '%1.%2'.").arg(QLatin1String(t.nombre), QLatin1String(c.nombre)));
    }
    if (columnaDe(db, QStringLiteral("SELECT count(*) FROM otros")).value(0).toInt() == 0)
        fallarDanada(db, QStringLiteral("falta la fila de los datos de la empresa (tabla 'otros')."));
}

void migrar(Database& db)
{
    Transaccion tr(db);
    // The server has no database-wide write lock: two programs that start
    // at once take turns on the version's row.
    if (db.motor() == TipoMotor::PostgreSql)
        db.ejecutar(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(QLatin1String(kTablaVersion)));
    // Read again under the write lock: another writer may have done it.
    const int version = versionDe(db);
    for (const Paso& p : kPasos) {
        if (p.version <= version) continue;
        crearTablasDeVersion(db, p.version);
        p.aplicar(db);
        estamparVersion(db, p.version);
    }
    tr.confirmar();
}

} // namespace

int versionDe(Database& db)
{
    if (db.motor() == TipoMotor::PostgreSql) {
        if (!contiene(tablasPresentes(db), kTablaVersion)) return 0;
        return columnaDe(db, QStringLiteral("SELECT max(version) FROM %1").arg(QLatin1String(kTablaVersion)))
            .value(0)
            .toInt();
    }
    return columnaDe(db, QStringLiteral("PRAGMA user_version")).value(0).toInt();
}

bool tieneTabla(Database& db, const QString& nombre)
{
    return contiene(tablasPresentes(db), nombre.toUtf8().constData());
}

void crearSinFilas(Database& db)
{
    Transaccion tr(db);
    if (db.motor() == TipoMotor::PostgreSql) {
        if (!tablasPresentes(db).isEmpty())
            throw DbError(QStringLiteral("La base de datos del servidor ya tiene tablas: solo se crea el esquema en "
                                         "una base vacía.\r\n%1")
                              .arg(db.ruta()));
        // Spanish order ignoring case (and equality ignoring case) for the
        // text columns; LIKE needs a deterministic one.
        db.ejecutar(QStringLiteral(
            "CREATE COLLATION IF NOT EXISTS es (provider = icu, locale = 'es-u-ks-level2', deterministic = false)"));
        db.ejecutar(QStringLiteral("CREATE COLLATION IF NOT EXISTS es_exacto (provider = icu, locale = 'es')"));
        db.ejecutar(QStringLiteral("CREATE TABLE %1 (version integer NOT NULL)").arg(QLatin1String(kTablaVersion)));
        db.ejecutar(QStringLiteral("INSERT INTO %1 VALUES (0)").arg(QLatin1String(kTablaVersion)));
    }
    for (const Tabla& t : tablas()) db.ejecutar(ddl(t, db.motor()));
    crearIndices(db);
    crearAuditoria(db);
    crearDiario(db);
    estamparVersion(db, kVersion);
    tr.confirmar();
}

QStringList tablasDelPrograma()
{
    QStringList r;
    for (const Tabla& t : tablas()) r << QLatin1String(t.nombre);
    return r;
}

void crear(Database& db)
{
    Transaccion tr(db);
    crearSinFilas(db);
    Diario::iniciar(db, ahora());
    Query q(db, QStringLiteral("SELECT * FROM otros"));
    q.abrir();
    q.agregar();
    q.asignar(QStringLiteral("empresa"), QString());
    q.asignar(QStringLiteral("hextras"), QStringLiteral("06:00-22:00"));
    q.asignar(QStringLiteral("SumarHorasFCP"), false);
    q.asignar(QStringLiteral("tolerancia"), 0);
    q.asignar(QStringLiteral("msg1"), QStringLiteral("*"));
    q.asignar(QStringLiteral("msg2"), QStringLiteral("*"));
    q.asignar(QStringLiteral("msg3"), QStringLiteral("*"));
    q.grabar();
    q.cerrar();
    tr.confirmar();
}

void comprobar(Database& db)
{
    const int version = versionDe(db);
    if (version > kVersion)
        throw DbError(QStringLiteral("La base de datos es de una versión más nueva del programa (versión %1 del "
                                     "esquema; este programa conoce hasta la %2). Actualice el programa.\r\n%3")
                          .arg(version)
                          .arg(kVersion)
                          .arg(db.ruta()));
    comprobarTablas(db, version);
    if (db.soloLectura()) return;
    if (version < kVersion) migrar(db);
    if (db.motor() != TipoMotor::SqlCipher) return;
    // Other programs read and write while the terminal runs: keep WAL. A
    // database restored by hand may come in another journal mode.
    if (columnaDe(db, QStringLiteral("PRAGMA journal_mode"))
            .value(0)
            .compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        try {
            db.ejecutar(QStringLiteral("PRAGMA journal_mode=WAL"));
        } catch (const DbError&) {
            // A read-only medium still lets the program read; writes will say so.
        }
    }
}

QStringList paisesIniciales()
{
    return {QStringLiteral("ARGENTINA"),
            QStringLiteral("BOLIVIA"),
            QStringLiteral("CHILE"),
            QStringLiteral("COLOMBIA"),
            QStringLiteral("COSTA RICA"),
            QStringLiteral("CUBA"),
            QStringLiteral("ECUADOR"),
            QStringLiteral("EL SALVADOR"),
            QStringLiteral("ESPAÑA"),
            QStringLiteral("GUATEMALA"),
            QStringLiteral("GUINEA ECUATORIAL"),
            QStringLiteral("HONDURAS"),
            QStringLiteral("MÉXICO"),
            QStringLiteral("NICARAGUA"),
            QStringLiteral("PANAMÁ"),
            QStringLiteral("PARAGUAY"),
            QStringLiteral("PERÚ"),
            QStringLiteral("PUERTO RICO"),
            QStringLiteral("REPÚBLICA DOMINICANA"),
            QStringLiteral("URUGUAY"),
            QStringLiteral("VENEZUELA")};
}

} // namespace Esquema
