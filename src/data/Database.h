#pragma once
// The connection to the program's database: one SQLCipher (SQLite) file,
// opened with a key, in WAL mode so that other programs can read and write
// it while the terminal runs, or a PostgreSQL database on a server. Readers
// (reports, the command line) open it read-only and never write, not even a
// lock for a schema check.
//
//     Database db;
//     db.abrir(ruta, clave, Apertura::SoloLectura); // throws DbError
//     db.conectar({"host=db dbname=tavix user=tavix", ""});
//     Query q(db, "SELECT * FROM otros");
//
// Opening never creates a file: only crear() does (tavix-cli crear-base).
#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

class Engine;

// What went wrong, whatever the engine: each kind has one Spanish text
// (DbError::textoDe), the same for the embedded file and the server.
enum class FalloBase {
    Otro,
    Ocupada,              // another program holds the data longer than we wait
    Lleno,                // disk full
    SoloLectura,          // the database refuses writes
    NoSeAbre,             // the file cannot be opened
    Disco,                // read or write error of the disk
    ClaveOArchivo,        // wrong key or not a database
    Danada,               // damaged or unknown contents
    Permiso,              // not allowed
    Memoria,              // out of memory
    DatoGrande,           // a value too big
    ArchivoGrande,        // a file too big for the system
    Regla,                // a rule of the database refused the data
    ConexionPerdida,      // the server went away
    ClaveRechazada,       // the server refused the password
    CertificadoRechazado, // the server's certificate is not trusted
    ServidorInalcanzable  // no server answers at that host and port
};

// Every database failure: its text is Spanish and ready to be shown to the
// user. `codigo` is the engine's result code (0 for the program's own
// refusals); `detalle` the engine's own text, which goes to the program's
// log (tavix.log) and never into a message box.
class DbError : public std::runtime_error {
public:
    // The embedded engine's codes of a database held by another connection.
    static constexpr int kCodigoOcupada = 5;   // busy: another program writes
    static constexpr int kCodigoBloqueada = 6; // a table locked within the connection

    explicit DbError(const QString& mensaje, int codigo = 0, const QString& detalle = QString())
        : DbError(codigo == kCodigoOcupada || codigo == kCodigoBloqueada ? FalloBase::Ocupada : FalloBase::Otro,
                  mensaje, codigo, detalle)
    {
    }
    DbError(FalloBase tipo, const QString& mensaje, int codigo = 0, const QString& detalle = QString())
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje), detalle_(detalle), codigo_(codigo), tipo_(tipo)
    {
    }
    QString mensaje() const { return mensaje_; }
    QString detalle() const { return detalle_; }
    int codigo() const { return codigo_; }
    FalloBase tipo() const { return tipo_; }
    // Another connection held the database longer than this one would wait:
    // trying again later may work, nothing is wrong with the data.
    bool ocupada() const { return tipo_ == FalloBase::Ocupada; }

    // The one Spanish text of each kind.
    static QString textoDe(FalloBase tipo);

private:
    QString mensaje_;
    QString detalle_;
    int codigo_ = 0;
    FalloBase tipo_ = FalloBase::Otro;
};

enum class Apertura {
    Escritura,  // the terminal and the dialogs
    SoloLectura // reports: never writes, never waits for a writer
};

// Which engine holds the data: the embedded encrypted file (the default) or
// a PostgreSQL server shared by several PCs.
enum class TipoMotor { SqlCipher, PostgreSql };

// Where a PostgreSQL database is: a libpq connection string without password
// ("host=db.empresa port=5432 dbname=tavix user=tavix") and, when the
// password is not in libpq's own ~/.pgpass or service file, a file that holds
// it on its first line and that only its owner may read.
struct ConexionServidor {
    QString conexion;
    QString archivoClave;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file, applies the key ("" = plain file) and checks
    // that it can really be read. Throws DbError with a Spanish message when
    // the file is missing, the key is wrong or the file is damaged. Whether
    // the tables are this program's is checked by Esquema::Comprobar.
    void abrir(const QString& ruta, const QString& clave, Apertura modo = Apertura::Escritura);
    // Connects to a PostgreSQL database. A reader works in read-only
    // transactions, which never wait for a writer. Throws DbError: a
    // password in the connection string, a key file others may read, a
    // refused password or certificate, no server at the host and port.
    void conectar(const ConexionServidor& servidor, Apertura modo = Apertura::Escritura);
    // Creates a new, empty database file for its owner only (and its group in
    // a setgid folder the group writes) from its first byte (its -wal, -shm
    // take that mode) and opens it to write. Refuses if `ruta` exists.
    void crear(const QString& ruta, const QString& clave);
    void cerrar();
    bool abierta() const { return engine_ != nullptr; }
    bool soloLectura() const { return soloLectura_; }
    TipoMotor motor() const { return motor_; }

    // From now on this process opens every database read-only, whatever the
    // caller asks (tavix-cli's reports).
    static void forzarSoloLectura(bool si);
    // The file, or the server's database as "host:port/dbname", for messages.
    QString ruta() const { return ruta_; }

    // Runs statements that return no rows (schema, pragmas). Not for data:
    // data changes go through Query.
    void ejecutar(const QString& sql);

    // Opens a (nested) transaction. The outermost one takes the write lock at
    // once; `esperaMs` >= 0 waits at most that long for another program's
    // lock instead of the usual kEsperaMs (then DbError::ocupada()).
    void iniciarTransaccion(int esperaMs = -1);
    void confirmar();
    void deshacer();
    bool enTransaccion() const { return profundidad_ > 0; }

    // Text of the engine's last error, as the engine gives it (English).
    QString ultimoError() const;
    // Throws the last error as a DbError with the Spanish text for its code.
    // The engine's text and `contexto` (the statement) go to the log.
    [[noreturn]] void fallar(const QString& contexto) const;

    // The Spanish text shown for a result code of the embedded engine.
    static QString textoError(int codigo);
    // The message shown: textoError, then `lugar` (the file concerned) on a
    // line of its own when not empty. Never the engine's own text.
    static QString mensajeError(int codigo, const QString& lugar = QString());

    // How long a statement waits for another program's write lock.
    static constexpr int kEsperaMs = 5000;

private:
    // Only the data layer's own readers and writers reach the engine.
    friend class Query;
    friend class Lector;
    friend class Engine;
    Engine& engine() const;
    void abrirArchivo(const QString& ruta, const QString& clave, int flags, const QByteArray& nombre);

    std::unique_ptr<Engine> engine_;
    TipoMotor motor_ = TipoMotor::SqlCipher;
    QString ruta_;
    int profundidad_ = 0;
    bool soloLectura_ = false;
};

// Rolls back unless confirmar() was called.
class Transaccion {
public:
    explicit Transaccion(Database& db) : db_(db) { db_.iniciarTransaccion(); }
    // Gives up with DbError::ocupada() when another program holds the write
    // lock longer than `esperaMs` (a terminal must not seem to hang).
    Transaccion(Database& db, int esperaMs) : db_(db) { db_.iniciarTransaccion(esperaMs); }
    ~Transaccion()
    {
        if (!hecho_) {
            try {
                db_.deshacer();
            } catch (...) {
            }
        }
    }
    void confirmar()
    {
        db_.confirmar();
        hecho_ = true;
    }

private:
    Database& db_;
    bool hecho_ = false;
};
