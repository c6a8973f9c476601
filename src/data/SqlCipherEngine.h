#pragma once
// The embedded engine: one SQLCipher (SQLite) file opened with a key, with
// the program's Spanish collation ES, a case-folding plegar() and a LIKE that
// ignores case for accented letters too.
//
//     auto e = SqlCipherEngine::abrir(ruta, clave, flags, nombre, soloLectura);
//     e->execute("PRAGMA journal_mode=WAL");
#include "data/Engine.h"

#include <memory>

struct sqlite3;

class SqlCipherEngine : public Engine {
public:
    // Opens the file (sqlite3_open_v2 flags; `nombre` is the path or a URI),
    // applies the key and checks that the first read works. Throws DbError
    // naming `ruta`.
    static std::unique_ptr<SqlCipherEngine> abrir(const QString& ruta, const QString& clave, int flags,
                                                  const QByteArray& nombre);
    ~SqlCipherEngine() override;

    std::unique_ptr<EngineStatement> prepare(const QString& sql, const QString& contexto) override;
    std::unique_ptr<EngineStatement> tryPrepare(const QString& sql) override;
    void execute(const QString& sql) override;
    qint64 lastInsertRowid() override;
    void begin(int esperaMs) override;
    bool readOnly() const override { return false; }
    QString lastError() const override;
    [[noreturn]] void fail(const QString& contexto) const override;

    // Copies the whole database, as one consistent snapshot, into the new
    // file `destino` (already made, empty), which takes the same key. Writers
    // of the database go on meanwhile: the copy reads one WAL snapshot.
    // Throws DbError naming `destino`.
    void copiarEn(const QString& destino, const QString& clave);

    // The kind of an engine result code (extended codes included).
    static FalloBase tipoDeCodigo(int codigo);

    // Flags of sqlite3_open_v2, so that Database needs no engine header.
    static const int kLecturaEscritura;
    static const int kSoloLectura;
    static const int kUri;

private:
    explicit SqlCipherEngine(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};
