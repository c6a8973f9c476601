/*
 * Wraps one SQLite/SQLCipher connection behind the Engine interface. abrir opens the file, applies
 * the key, and proves the key with a first read. It then registers the folding function plegar, a
 * case-ignoring like and the Spanish collation ES. Statements are wrapped in SentenciaSqlite,
 * which keeps a reference to its engine so that a failed step reports the connection's error.
 * tipoDeCodigo maps result codes to FalloBase kinds for lanzarFallo, and copiarEn takes a
 * whole-database snapshot with the backup API.
 */
#include "data/SqlCipherEngine.h"

#include "data/Filas.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <sqlite3.h>

// These re-export the sqlite3_open_v2 flags, so callers can pass them without including sqlite3.h.
const int SqlCipherEngine::kLecturaEscritura = SQLITE_OPEN_READWRITE;
const int SqlCipherEngine::kSoloLectura = SQLITE_OPEN_READONLY;
const int SqlCipherEngine::kUri = SQLITE_OPEN_URI;

namespace {

// A null value yields a null QString. The byte length is passed because the text is taken by size
// rather than by a terminating zero.
QString textoDe(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    if (!t) return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v));
}

// plegar(x): the text folded to lower case for every letter, accented ones
// included, so that comparisons ignore case as the program expects.
void fnPlegar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Numbers and blobs are returned unchanged, so plegar only alters text.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QByteArray r = textoDe(argv[0]).toCaseFolded().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because r is destroyed when the function
    // returns.
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

// LIKE with % and _ that ignores case for every letter.
bool coincide(const QString& patron, int p, const QString& texto, int t, QChar escape)
{
    while (p < patron.size()) {
        QChar c = patron[p];
        // An escape character that ends the pattern is not treated as an escape and falls through
        // to the other cases.
        if (!escape.isNull() && c == escape && p + 1 < patron.size()) {
            if (t >= texto.size() || patron[p + 1] != texto[t]) return false;
            p += 2;
            ++t;
        } else if (c == QLatin1Char('%')) {
            while (p < patron.size() && patron[p] == QLatin1Char('%')) ++p;
            // A run of % is collapsed to one, and when it ends the pattern it matches whatever
            // text is left.
            if (p == patron.size()) return true;
            // Every split point is tried, including k equal to the text's size, so % can match an
            // empty tail. For the pattern "a%c" against "abbc", the split at k=3 lets "c" match.
            for (int k = t; k <= texto.size(); ++k)
                if (coincide(patron, p, texto, k, escape)) return true;
            return false;
        } else if (c == QLatin1Char('_')) {
            if (t >= texto.size()) return false;
            ++p;
            ++t;
        } else {
            if (t >= texto.size() || c != texto[t]) return false;
            ++p;
            ++t;
        }
    }
    // Once the pattern is used up, the match holds only if the text is used up too.
    return t == texto.size();
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // In SQL, "Y LIKE X" calls like(X, Y), so argv[0] is the pattern and argv[1] is the text. A
    // NULL in either one gives NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    if (argc == 3) {
        QString e = textoDe(argv[2]);
        // The escape must be exactly one QChar, or the call ends with an SQL error.
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE debe ser un solo carácter", -1);
            return;
        }
        escape = e[0];
    }
    // The pattern and the text are case-folded the same way, so plain character comparison in
    // coincide ignores case.
    const QString patron = textoDe(argv[0]).toCaseFolded();
    const QString texto = textoDe(argv[1]).toCaseFolded();
    sqlite3_result_int(ctx, coincide(patron, 0, texto, 0, escape) ? 1 : 0);
}

// Collation "ES": Spanish order that ignores case, used by every ORDER BY.
int colacionEs(void* arg, int n1, const void* s1, int n2, const void* s2)
{
    // The collator arrives as the user pointer given when the collation was registered. The
    // strings are not zero-terminated, so their lengths are used, and the result is narrowed to
    // -1, 0 or 1.
    auto* col = static_cast<QCollator*>(arg);
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    int r = col->compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// SQLite calls this when the collation is replaced or the connection closes, which frees the
// collator allocated in abrir.
void borrarColacion(void* arg) { delete static_cast<QCollator*>(arg); }

// Owns the prepared statement and finalizes it on destruction. The engine it references must
// outlive it, because step reports errors through that engine.
class SentenciaSqlite : public EngineStatement {
public:
    SentenciaSqlite(const SqlCipherEngine& engine, sqlite3_stmt* st, const QString& contexto)
        : engine_(engine), st_(st), contexto_(contexto)
    {
    }
    ~SentenciaSqlite() override { sqlite3_finalize(st_); }

    void bind(int posicion, const QVariant& v) override { enlazar(posicion, v); }
    void bind(const QString& nombre, const QVariant& v) override
    {
        const QByteArray nom = nombre.toUtf8();
        const int idx = sqlite3_bind_parameter_index(st_, nom.constData());
        // A name that does not occur in the statement gives index 0 and is ignored without an
        // error.
        if (idx > 0) enlazar(idx, v);
    }
    bool step() override
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        // Any result other than a row or completion is raised through the engine's fail, which
        // does not return.
        if (rc != SQLITE_DONE) engine_.fail(contexto_);
        return false;
    }
    int columnCount() const override { return sqlite3_column_count(st_); }
    QString columnName(int i) const override { return QString::fromUtf8(sqlite3_column_name(st_, i)); }
    QString originTable(int i) const override { return QString::fromUtf8(sqlite3_column_table_name(st_, i)); }
    QString originColumn(int i) const override { return QString::fromUtf8(sqlite3_column_origin_name(st_, i)); }
    TipoCelda type(int i) const override
    {
        switch (sqlite3_column_type(st_, i)) {
        case SQLITE_INTEGER:
            return TipoCelda::Entero;
        case SQLITE_FLOAT:
            return TipoCelda::Real;
        case SQLITE_TEXT:
            return TipoCelda::Texto;
        case SQLITE_BLOB:
            return TipoCelda::Blob;
        default:
            return TipoCelda::Nulo;
        }
    }
    qint64 integer(int i) const override { return sqlite3_column_int64(st_, i); }
    double real(int i) const override { return sqlite3_column_double(st_, i); }
    QString text(int i) const override
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that of
        // the UTF-8 text.
        return QString::fromUtf8(t, sqlite3_column_bytes(st_, i));
    }
    QByteArrayView bytes(int i) const override
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        // The view points into SQLite's own buffer and is valid only until the next step, finalize
        // or conversion of that column. A NULL column gives an empty view.
        return QByteArrayView(t, t ? sqlite3_column_bytes(st_, i) : 0);
    }
    QByteArray blob(int i) const override
    {
        const void* b = sqlite3_column_blob(st_, i);
        return QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(st_, i));
    }

private:
    void enlazar(int i, const QVariant& v)
    {
        switch (tipoDeParametro(v)) {
        case TipoCelda::Nulo:
            sqlite3_bind_null(st_, i);
            return;
        case TipoCelda::Entero:
            sqlite3_bind_int64(st_, i, v.toLongLong());
            return;
        case TipoCelda::Real:
            sqlite3_bind_double(st_, i, realDeParametro(v));
            return;
        case TipoCelda::Blob: {
            const QByteArray b = v.toByteArray();
            // Text and blobs are bound as SQLITE_TRANSIENT because the QByteArray holding the
            // bytes is local to this call.
            sqlite3_bind_blob(st_, i, b.constData(), b.size(), SQLITE_TRANSIENT);
            return;
        }
        case TipoCelda::Texto: {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st_, i, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
        }
    }

    const SqlCipherEngine& engine_;
    sqlite3_stmt* st_;
    QString contexto_;
};

} // namespace

FalloBase SqlCipherEngine::tipoDeCodigo(int codigo)
{
    // Masking keeps the primary code, so an extended code such as SQLITE_BUSY_SNAPSHOT (517) maps
    // like SQLITE_BUSY (5).
    switch (codigo & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return FalloBase::Ocupada;
    case SQLITE_FULL:
        return FalloBase::Lleno;
    case SQLITE_READONLY:
        return FalloBase::SoloLectura;
    case SQLITE_CANTOPEN:
        return FalloBase::NoSeAbre;
    case SQLITE_IOERR:
        return FalloBase::Disco;
    case SQLITE_NOTADB:
        return FalloBase::ClaveOArchivo;
    case SQLITE_CORRUPT:
        return FalloBase::Danada;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return FalloBase::Permiso;
    case SQLITE_NOMEM:
        return FalloBase::Memoria;
    case SQLITE_TOOBIG:
        return FalloBase::DatoGrande;
    case SQLITE_NOLFS:
        return FalloBase::ArchivoGrande;
    case SQLITE_CONSTRAINT:
        return FalloBase::Regla;
    default:
        return FalloBase::Otro;
    }
}

std::unique_ptr<SqlCipherEngine> SqlCipherEngine::abrir(const QString& ruta, const QString& clave, int flags,
                                                        const QByteArray& nombre)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(nombre.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Even on failure, sqlite3_open_v2 may return a handle. Its message is read before the
        // handle is closed, and closing a null handle is harmless.
        const QString e = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        lanzarFallo(tipoDeCodigo(rc), rc & 0xff, e, ruta, ruta);
    }
    // From here the unique_ptr owns the connection, so a later throw closes it.
    std::unique_ptr<SqlCipherEngine> engine(new SqlCipherEngine(db));
    sqlite3_extended_result_codes(db, 0);
    if (!clave.isEmpty()) {
        const QByteArray k = clave.toUtf8();
        // The key must be applied before the first read, or encrypted pages cannot be read.
        if (sqlite3_key(db, k.constData(), k.size()) != SQLITE_OK)
            throw DbError(QStringLiteral("No se pudo aplicar la clave de la base de datos."));
    }
    sqlite3_busy_timeout(db, Database::kEsperaMs);
    // A wrong key or a damaged file only shows on the first read.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        int codigo = rc & 0xff;
        if (codigo == SQLITE_CORRUPT) codigo = SQLITE_NOTADB; // with a key, damage and a wrong key look alike
        // The message is read before reset closes the connection that holds it.
        const QString e = engine->lastError();
        engine.reset();
        lanzarFallo(tipoDeCodigo(codigo), codigo, e, ruta, ruta);
    }
    engine->execute(QStringLiteral("PRAGMA synchronous=FULL"));
    // Functions are registered per connection. The 2- and 3-argument "like" replace the built-in
    // LIKE and LIKE ... ESCAPE for this connection.
    sqlite3_create_function_v2(db, "plegar", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnPlegar, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnLike, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnLike, nullptr, nullptr,
                               nullptr);
    // The collator is handed to SQLite, which frees it through borrarColacion.
    auto* col = new QCollator(QLocale(QLocale::Spanish, QLocale::Spain));
    col->setCaseSensitivity(Qt::CaseInsensitive);
    col->setNumericMode(false);
    sqlite3_create_collation_v2(db, "ES", SQLITE_UTF8, col, colacionEs, borrarColacion);
    return engine;
}

SqlCipherEngine::~SqlCipherEngine() { sqlite3_close_v2(db_); }

void SqlCipherEngine::copiarEn(const QString& destino, const QString& clave)
{
    sqlite3* d = nullptr;
    const QByteArray nombre = QFile::encodeName(destino);
    int rc = sqlite3_open_v2(nombre.constData(), &d, SQLITE_OPEN_READWRITE, nullptr);
    // Closes the destination before raising, so a failed copy leaves no open handle. Closing a
    // null handle is harmless.
    auto fallar = [&](int codigo, const QString& detalle) {
        sqlite3_close_v2(d);
        lanzarFallo(tipoDeCodigo(codigo & 0xff), codigo & 0xff, detalle, destino, destino);
    };
    if (rc != SQLITE_OK) fallar(rc, d ? QString::fromUtf8(sqlite3_errmsg(d)) : QString());
    if (!clave.isEmpty()) {
        const QByteArray k = clave.toUtf8();
        if (sqlite3_key(d, k.constData(), k.size()) != SQLITE_OK) fallar(SQLITE_ERROR, QStringLiteral("sqlite3_key"));
    }
    // Copies this connection's "main" database into the destination's "main".
    sqlite3_backup* b = sqlite3_backup_init(d, "main", db_, "main");
    if (!b) fallar(sqlite3_errcode(d), QString::fromUtf8(sqlite3_errmsg(d)));
    // All pages in one step: one read transaction, so one snapshot. The
    // source only reports busy while another connection checkpoints or
    // recovers its WAL, which passes.
    QElapsedTimer espera;
    espera.start();
    do {
        // Passing -1 asks for every page in one step. While the source is busy or locked, the step
        // is retried every 20 ms, for at most kEsperaMs in all.
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
    } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && espera.elapsed() < Database::kEsperaMs);
    // finish is always called to free the backup object. The step's result is checked first, then
    // finish's own result.
    const int fin = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) fallar(rc, QString::fromUtf8(sqlite3_errmsg(d)));
    if (fin != SQLITE_OK) fallar(fin, QString::fromUtf8(sqlite3_errmsg(d)));
    // The copy carries the source's WAL mark; without it a copy is one file
    // that readers open without making -wal and -shm files beside it (on a
    // read-only disk too). The first program that writes it turns WAL on.
    rc = sqlite3_exec(d, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fallar(rc, QString::fromUtf8(sqlite3_errmsg(d)));
    rc = sqlite3_close(d);
    // The handle is cleared once closed, so it is not closed twice.
    d = nullptr;
    if (rc != SQLITE_OK) lanzarFallo(tipoDeCodigo(rc & 0xff), rc & 0xff, QStringLiteral("close"), destino, destino);
}

std::unique_ptr<EngineStatement> SqlCipherEngine::prepare(const QString& sql, const QString& contexto)
{
    const QByteArray b = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, b.constData(), b.size(), &st, nullptr) != SQLITE_OK) {
        // On failure, st may be null, and finalizing a null statement does nothing.
        sqlite3_finalize(st);
        fail(contexto);
    }
    return std::make_unique<SentenciaSqlite>(*this, st, contexto);
}

// Unlike prepare, a failure returns null instead of throwing. The SQL text itself serves as the
// statement's context.
std::unique_ptr<EngineStatement> SqlCipherEngine::tryPrepare(const QString& sql)
{
    const QByteArray b = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, b.constData(), b.size(), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return std::make_unique<SentenciaSqlite>(*this, st, sql);
}

void SqlCipherEngine::execute(const QString& sql)
{
    char* err = nullptr;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_exec(db_, s.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message buffer is freed before fail, which reads the error from the connection
        // instead.
        sqlite3_free(err);
        fail(sql);
    }
}

qint64 SqlCipherEngine::lastInsertRowid() { return sqlite3_last_insert_rowid(db_); }

void SqlCipherEngine::begin(int esperaMs)
{
    // The narrowed wait holds for taking the lock only.
    if (esperaMs >= 0) sqlite3_busy_timeout(db_, esperaMs);
    try {
        // BEGIN IMMEDIATE takes the write lock at once, so a conflict shows here rather than at
        // the first write.
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        // The default timeout is restored before the error is rethrown, so the narrowed wait does
        // not outlast this call.
        if (esperaMs >= 0) sqlite3_busy_timeout(db_, Database::kEsperaMs);
        throw;
    }
    if (esperaMs >= 0) sqlite3_busy_timeout(db_, Database::kEsperaMs);
}

QString SqlCipherEngine::lastError() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

void SqlCipherEngine::fail(const QString& contexto) const
{
    // Only the primary part of the connection's last error code is reported.
    const int codigo = sqlite3_errcode(db_) & 0xff;
    lanzarFallo(tipoDeCodigo(codigo), codigo, lastError(), contexto);
}
