#pragma once
// The connection to the program's database: one SQLCipher (SQLite) file,
// opened with a key, in WAL mode so that other programs can read and write
// it while the terminal runs. Readers (reports, the command line) open it
// read-only and never write, not even a lock for a schema check.
//
//     Database db;
//     db.abrir(ruta, clave, Apertura::SoloLectura); // throws DbError
//     Query q(db, "SELECT * FROM otros");
//
// Opening never creates a file: only crear() does (tavix-cli crear-base).
#include <QString>
#include <stdexcept>

struct sqlite3;

// Every database failure: its text is Spanish and ready to be shown to the
// user. `codigo` is the engine's result code (0 for the program's own
// refusals); `detalle` the engine's own text, which goes to the program's
// log (tavix.log) and never into a message box.
class DbError : public std::runtime_error {
public:
    // The engine's codes of a database held by another connection.
    static constexpr int kCodigoOcupada = 5;   // busy: another program writes
    static constexpr int kCodigoBloqueada = 6; // a table locked within the connection

    explicit DbError(const QString& mensaje, int codigo = 0, const QString& detalle = QString())
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje), detalle_(detalle), codigo_(codigo)
    {
    }
    QString mensaje() const { return mensaje_; }
    QString detalle() const { return detalle_; }
    int codigo() const { return codigo_; }
    // Another connection held the database longer than this one would wait:
    // trying again later may work, nothing is wrong with the data.
    bool ocupada() const { return codigo_ == kCodigoOcupada || codigo_ == kCodigoBloqueada; }

private:
    QString mensaje_;
    QString detalle_;
    int codigo_ = 0;
};

enum class Apertura {
    Escritura,  // the terminal and the dialogs
    SoloLectura // reports: never writes, never waits for a writer
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file, applies the key ("" = plain file) and checks
    // that it can really be read. Throws DbError with a Spanish message when
    // the file is missing, the key is wrong or the file is damaged. Whether
    // the tables are this program's is checked by Esquema::Comprobar.
    void abrir(const QString& ruta, const QString& clave, Apertura modo = Apertura::Escritura);
    // Creates a new, empty database file readable by its owner only from its
    // first byte (its -wal and -shm files take the same mode) and opens it
    // for writing. Refuses when anything exists at `ruta`.
    void crear(const QString& ruta, const QString& clave);
    void cerrar();
    bool abierta() const { return db_ != nullptr; }
    bool soloLectura() const { return soloLectura_; }

    // From now on this process opens every database read-only, whatever the
    // caller asks (tavix-cli's reports).
    static void forzarSoloLectura(bool si);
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

    // The Spanish text shown for an engine result code.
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
    sqlite3* handle() const { return db_; }

    void abrirArchivo(const QString& ruta, const QString& clave, int flags, const QByteArray& nombre);

    sqlite3* db_ = nullptr;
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
