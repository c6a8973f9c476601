/*
 * Fixtures for the program's tests: a temporary program folder, the data module dm opened on a
 * fresh database, and helpers that add rows, make statements fail through triggers or spoil a
 * database file. CarpetaPrograma points RutaPrograma at its folder and copies in a new database
 * from a per-key template built once per process. BasePrueba opens a Tdm on that file, or on its
 * own server database when TAVIX_MOTOR_PRUEBAS asks for PostgreSQL, and sets the global dm for as
 * long as it lives. The row helpers write through dm, so they need a BasePrueba alive.
 */
#include "kit/TestSupport.h"

#include "data/BaseNueva.h"
#include "data/Claves.h"
#include "data/Database.h"
#include "shared/Compartido.h"
#include "data/Tdm.h"

#include <QCoreApplication>
#include <QFile>
#include <exception>
#include <map>

namespace prueba {

namespace {
// Every test linked with the kit hashes passwords at the lowest cost: a fresh
// database per fixture would otherwise pay a real Argon2id hash each time.
const bool hashBarato = (Claves::hashBaratoParaPruebas(), true);

// The new database every program folder of this process starts from, made
// once per key by the same code as `tavix-cli crear-base`. A copy of it is
// the same file a new one would be, without paying again for the engine's
// key derivation and the schema's writes.
QString plantilla(const QString& clave)
{
    // One template per key; operator[] adds an empty entry on the first request for a key, which
    // the check below fills.
    static std::map<QString, std::unique_ptr<QTemporaryDir>> plantillas;
    std::unique_ptr<QTemporaryDir>& dir = plantillas[clave];
    // Made again when a test took its temporary folder away.
    if (!dir || !QFile::exists(dir->filePath(QStringLiteral("data.data")))) {
        dir = std::make_unique<QTemporaryDir>();
        crearBaseNueva(dir->filePath(QStringLiteral("data.data")), clave, QStringLiteral("admin"));
    }
    return dir->filePath(QStringLiteral("data.data"));
}
} // namespace

int agregar(Tdm& d, const QString& tabla, const QVariantMap& campos, const QString& clave)
{
    // Opens every row of the table and appends a new one through the Query, so the program's own
    // write path assigns the key.
    Query q(d.db, QStringLiteral("SELECT * FROM %1").arg(tabla));
    q.abrir();
    q.agregar();
    for (auto it = campos.begin(); it != campos.end(); ++it) q.asignar(it.key(), it.value());
    q.grabar();
    // The key is read after grabar(), so it holds the value the new row was saved with; with no
    // key column named the result is 0.
    return clave.isEmpty() ? 0 : q.entero(clave);
}

int agregarMarca(Tdm& d, int idEmp, TDateTime entrada, TDateTime salida, bool editado)
{
    // Each instant is split into its day, from FechaHora::dia, and what is left of it, stored in
    // ent/hent and sal/hsal.
    return agregar(d, QStringLiteral("marcas"),
                   {{"id_emp", idEmp},
                    {"ent", double(FechaHora::dia(entrada))},
                    {"hent", entrada - FechaHora::dia(entrada)},
                    {"sal", double(FechaHora::dia(salida))},
                    {"hsal", salida - FechaHora::dia(salida)},
                    {"editado", editado}},
                   QStringLiteral("id_marca"));
}

// Ends in '/', so a file name can be appended directly, as copiarMailer() does.
QString carpetaProgramaCompilado() { return QStringLiteral(TAVIX_PROGRAMA_DIR "/"); }

CarpetaPrograma::CarpetaPrograma(bool conBase) : dir_(std::make_unique<QTemporaryDir>())
{
    // The global RutaPrograma is set to this folder before the defaults are loaded and stays set
    // after the object goes.
    RutaPrograma = ruta();
    valoresPorDefecto();
    // conBase false leaves the folder without data.data; a failed copy aborts the whole test run.
    if (conBase && !QFile::copy(plantilla(ClaveBaseDatos), archivo(QStringLiteral("data.data"))))
        qFatal("CarpetaPrograma: no se pudo copiar la base nueva a %s", qPrintable(ruta()));
}

QString CarpetaPrograma::ruta() const { return dir_->path() + QLatin1Char('/'); }

void CarpetaPrograma::escribirConfig(const QString& contenido) const
{
    QFile f(archivo(QStringLiteral("Config.ini")));
    // Replaces any earlier Config.ini with the UTF-8 bytes of contenido.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(contenido.toUtf8());
}

bool enServidor()
{
    // Case-insensitive, so "PostgreSQL" counts too; unset or any other value keeps the tests on
    // the encrypted file.
    return qEnvironmentVariable("TAVIX_MOTOR_PRUEBAS").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

// The program folder is made even on the server, so RutaPrograma and the defaults are set either
// way.
BasePrueba::BasePrueba() : carpeta_(std::make_unique<CarpetaPrograma>())
{
    if (enServidor()) {
        servidor_ = std::make_unique<ServidorPrueba>(ServidorPrueba::Contenido::BaseNueva);
        if (!servidor_->lista())
            qFatal("Esta prueba corre sobre PostgreSQL (TAVIX_MOTOR_PRUEBAS=postgresql) y no tiene servidor: %s",
                   qPrintable(servidor_->problema()));
        tdm_ = std::make_unique<Tdm>(servidor_->conexion());
    } else {
        tdm_ = std::make_unique<Tdm>(carpeta_->archivo(QStringLiteral("data.data")), ClaveBaseDatos);
    }
    dm = tdm_.get();
}

BasePrueba::~BasePrueba()
{
    // Cleared only while dm is still this fixture's, so a module installed later is left alone.
    if (dm == tdm_.get()) dm = nullptr;
    tdm_.reset();
    // The Tdm closes before the server object, whose destructor drops the database.
    servidor_.reset();
}

// Returns the id_emp the new employee was saved with.
int empleado(const QString& apellidos, const QString& nombres, const QString& codigo, const QString& pin, bool activo)
{
    return agregar(*dm, QStringLiteral("empleados"),
                   {{QStringLiteral("apellidos"), apellidos},
                    {QStringLiteral("nombres"), nombres},
                    {QStringLiteral("codigo"), codigo},
                    {QStringLiteral("pin"), pin},
                    {QStringLiteral("activo"), activo},
                    {QStringLiteral("id_horario"), -1},
                    {QStringLiteral("uevento"), -1}},
                   QStringLiteral("id_emp"));
}

void filaDeEmpleado(const QString& tabla, int idEmp, double fecha)
{
    Query q(dm->db, QStringLiteral("SELECT * FROM ") + tabla);
    q.abrir();
    q.agregar();
    q.asignar(QStringLiteral("id_emp"), idEmp);
    // Fills whichever of these date columns the table has, so one helper serves tables that name
    // their date differently.
    for (const char* c : {"fecha", "desde", "ent"})
        if (q.tieneColumna(QLatin1String(c))) q.asignar(QLatin1String(c), fecha);
    q.grabar();
}

int contar(const QString& sql)
{
    Query q(dm->db, sql);
    q.abrir();
    return q.cantidad();
}

void triggerQueFalla(Database& db, const QString& nombre, const QString& momento, const QString& mensaje,
                     const QString& cuando)
{
    // The encrypted file's engine takes the failure inline: momento carries the timing and table,
    // e.g. "BEFORE INSERT ON marcas", and cuando becomes a WHEN clause.
    if (db.motor() == TipoMotor::SqlCipher) {
        const QString si = cuando.isEmpty() ? QString() : QStringLiteral(" WHEN ") + cuando;
        db.ejecutar(QStringLiteral("CREATE TRIGGER %1 %2%3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                        .arg(nombre, momento, si, mensaje));
        return;
    }
    // PostgreSQL needs a function, named nombre + "_f", raising mensaje when cuando holds (always
    // when it is empty).
    db.ejecutar(QStringLiteral("CREATE OR REPLACE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF %2 THEN RAISE EXCEPTION '%3'; END IF; RETURN COALESCE(NEW, OLD); END $$")
                    .arg(nombre, cuando.isEmpty() ? QStringLiteral("true") : cuando, mensaje));
    db.ejecutar(QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW EXECUTE FUNCTION %1_f()").arg(nombre, momento));
}

void quitarTrigger(Database& db, const QString& nombre, const QString& tabla)
{
    // PostgreSQL triggers belong to a table and are dropped with ON tabla; on the file engine the
    // name alone is enough.
    if (db.motor() == TipoMotor::SqlCipher) db.ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(nombre));
    else db.ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(nombre, tabla));
}

bool daniarBase(const QString& ruta, const QStringList& sentencias)
{
    // With no statements the file is cut to zero bytes; the result is whether it could be opened
    // for writing.
    if (sentencias.isEmpty()) {
        QFile f(ruta);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    // Otherwise the statements run on the file opened with the program's key; the first exception
    // stops them and gives false.
    try {
        Database db;
        db.abrir(ruta, ClaveBaseDatos);
        for (const QString& sql : sentencias) db.ejecutar(sql);
    } catch (const std::exception& e) {
        qWarning("DaniarBase: %s", e.what());
        return false;
    }
    return true;
}

} // namespace prueba
