#include "data/Database.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <sqlite3.h>

namespace {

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
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QByteArray r = textoDe(argv[0]).toCaseFolded().toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

// LIKE with % and _ that ignores case for every letter.
bool coincide(const QString& patron, int p, const QString& texto, int t, QChar escape)
{
    while (p < patron.size()) {
        QChar c = patron[p];
        if (!escape.isNull() && c == escape && p + 1 < patron.size()) {
            if (t >= texto.size() || patron[p + 1] != texto[t]) return false;
            p += 2;
            ++t;
        } else if (c == QLatin1Char('%')) {
            while (p < patron.size() && patron[p] == QLatin1Char('%')) ++p;
            if (p == patron.size()) return true;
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
    return t == texto.size();
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    if (argc == 3) {
        QString e = textoDe(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE debe ser un solo carácter", -1);
            return;
        }
        escape = e[0];
    }
    const QString patron = textoDe(argv[0]).toCaseFolded();
    const QString texto = textoDe(argv[1]).toCaseFolded();
    sqlite3_result_int(ctx, coincide(patron, 0, texto, 0, escape) ? 1 : 0);
}

// Collation "ES": Spanish order that ignores case, used by every ORDER BY.
int colacionEs(void* arg, int n1, const void* s1, int n2, const void* s2)
{
    auto* col = static_cast<QCollator*>(arg);
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    int r = col->compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void borrarColacion(void* arg) { delete static_cast<QCollator*>(arg); }

} // namespace

Database::~Database() { cerrar(); }

QString Database::ultimoError() const
{
    if (!db_) return QStringLiteral("la base de datos no está abierta");
    return QString::fromUtf8(sqlite3_errmsg(db_));
}

void Database::fallar(const QString& contexto) const
{
    const int codigo = db_ ? sqlite3_errcode(db_) : SQLITE_ERROR;
    if (codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED)
        throw DbError(QStringLiteral("La base de datos está ocupada por otro programa. Intente de nuevo."));
    QString m = QStringLiteral("Error de la base de datos: %1").arg(ultimoError());
    if (!contexto.isEmpty()) m += QStringLiteral("\r\n") + contexto;
    throw DbError(m);
}

void Database::abrir(const QString& ruta, const QString& clave, bool crear)
{
    cerrar();
    if (!crear && !QFileInfo::exists(ruta))
        throw DbError(QStringLiteral("No se encontró la base de datos:\r\n%1").arg(ruta));
    const QByteArray r = ruta.toUtf8();
    int flags = SQLITE_OPEN_READWRITE | (crear ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(r.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString e = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        throw DbError(QStringLiteral("No se pudo abrir la base de datos:\r\n%1\r\n%2").arg(ruta, e));
    }
    db_ = db;
    ruta_ = ruta;
    sqlite3_extended_result_codes(db_, 0);
    if (!clave.isEmpty()) {
        const QByteArray k = clave.toUtf8();
        if (sqlite3_key(db_, k.constData(), k.size()) != SQLITE_OK) {
            cerrar();
            throw DbError(QStringLiteral("No se pudo aplicar la clave de la base de datos."));
        }
    }
    sqlite3_busy_timeout(db_, 5000);
    // A wrong key or a damaged file only shows on the first read.
    rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const bool noEsBase = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
        const QString e = ultimoError();
        cerrar();
        if (noEsBase)
            throw DbError(QStringLiteral("No se pudo abrir la base de datos: la clave no es correcta "
                                         "o el archivo está dañado.\r\n%1")
                              .arg(ruta));
        throw DbError(QStringLiteral("No se pudo abrir la base de datos:\r\n%1\r\n%2").arg(ruta, e));
    }
    try {
        ejecutar(QStringLiteral("PRAGMA journal_mode=WAL"));
        ejecutar(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (const DbError&) {
        // A read-only medium still lets the program read; writes will say so.
    }
    sqlite3_create_function_v2(db_, "plegar", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnPlegar, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db_, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnLike, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db_, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnLike, nullptr, nullptr,
                               nullptr);
    auto* col = new QCollator(QLocale(QLocale::Spanish, QLocale::Spain));
    col->setCaseSensitivity(Qt::CaseInsensitive);
    col->setNumericMode(false);
    sqlite3_create_collation_v2(db_, "ES", SQLITE_UTF8, col, colacionEs, borrarColacion);
}

void Database::cerrar()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    profundidad_ = 0;
}

void Database::ejecutar(const QString& sql)
{
    if (!db_) throw DbError(QStringLiteral("La base de datos no está abierta."));
    char* err = nullptr;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_exec(db_, s.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        fallar(QString());
    }
}

void Database::iniciarTransaccion()
{
    if (profundidad_ == 0) ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
    else ejecutar(QStringLiteral("SAVEPOINT t%1").arg(profundidad_));
    ++profundidad_;
}

void Database::confirmar()
{
    if (profundidad_ <= 0) return;
    --profundidad_;
    if (profundidad_ == 0) ejecutar(QStringLiteral("COMMIT"));
    else ejecutar(QStringLiteral("RELEASE t%1").arg(profundidad_));
}

void Database::deshacer()
{
    if (profundidad_ <= 0) return;
    --profundidad_;
    if (profundidad_ == 0) {
        ejecutar(QStringLiteral("ROLLBACK"));
    } else {
        ejecutar(QStringLiteral("ROLLBACK TO t%1").arg(profundidad_));
        ejecutar(QStringLiteral("RELEASE t%1").arg(profundidad_));
    }
}
