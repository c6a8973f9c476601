#pragma once
// The connection to the program's database: one SQLCipher (SQLite) file,
// opened with a key, in WAL mode so that other programs can read and write
// it while the terminal runs.
#include <QString>
#include <stdexcept>

struct sqlite3;

// Every database failure: its text is ready to be shown to the user.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
    QString mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file (creating it when `crear`), applies the key ("" = plain
    // file) and checks that it can really be read. Throws DbError with a
    // Spanish message when the file is missing, the key is wrong or the file
    // is damaged.
    void abrir(const QString& ruta, const QString& clave, bool crear = false);
    void cerrar();
    bool abierta() const { return db_ != nullptr; }
    QString ruta() const { return ruta_; }
    sqlite3* handle() const { return db_; }

    // Runs statements that return no rows (schema, pragmas). Not for data:
    // data changes go through Query.
    void ejecutar(const QString& sql);

    void iniciarTransaccion();
    void confirmar();
    void deshacer();
    bool enTransaccion() const { return profundidad_ > 0; }

    // Text of the engine's last error, in the form shown to users.
    QString ultimoError() const;
    [[noreturn]] void fallar(const QString& contexto) const;

private:
    sqlite3* db_ = nullptr;
    QString ruta_;
    int profundidad_ = 0;
};

// Rolls back unless confirmar() was called.
class Transaccion {
public:
    explicit Transaccion(Database& db) : db_(db) { db_.iniciarTransaccion(); }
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
