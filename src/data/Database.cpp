#include "data/Database.h"

#include "shared/Bitacora.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool gForzarSoloLectura = false;

// What the engine said, in its own words, for whoever reads the log.
void anotarMotor(int codigo, const QString& detalle, const QString& contexto)
{
    QString linea = QStringLiteral("Base de datos, código %1: %2").arg(codigo).arg(detalle);
    if (!contexto.isEmpty()) linea += QStringLiteral(" | ") + contexto;
    Bitacora::programa().anotar(linea);
}

// Why a new file could not be made, in Spanish; the system's text is logged.
QString motivoCreacion(int e)
{
    switch (e) {
    case EACCES:
    case EPERM:
        return QStringLiteral("No hay permiso para escribir en la carpeta.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("El disco está lleno.");
    case EROFS:
        return QStringLiteral("El disco es de solo lectura.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("La carpeta no existe.");
    default:
        return QString();
    }
}

bool esOcupada(int codigo) { return codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED || codigo == SQLITE_PROTOCOL; }

// A reader that may not write the file or its folder must not leave -shm
// and -wal files behind (they would carry its owner and the file's mode and
// could lock the terminal out), and in a read-only folder it cannot create
// them at all (this engine predates read-only WAL). With no -wal file no
// writer has anything pending, so the file alone is the whole database and
// is read as immutable, without locks or side files.
bool leerSinArchivosLaterales(const QString& ruta)
{
    if (QFileInfo::exists(ruta + QStringLiteral("-wal"))) return false;
    const QFileInfo f(ruta);
    return ::access(QFile::encodeName(f.absolutePath()).constData(), W_OK) != 0 ||
           ::access(QFile::encodeName(f.absoluteFilePath()).constData(), W_OK) != 0;
}

} // namespace

Database::~Database() { cerrar(); }

void Database::forzarSoloLectura(bool si) { gForzarSoloLectura = si; }

QString Database::textoError(int codigo)
{
    switch (codigo & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return QStringLiteral("La base de datos está ocupada por otro programa. Intente de nuevo.");
    case SQLITE_FULL:
        return QStringLiteral("El disco está lleno: no se pudieron guardar los datos.");
    case SQLITE_READONLY:
        return QStringLiteral("La base de datos es de solo lectura: no se pueden guardar cambios.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se pudo abrir el archivo de la base de datos: no existe o no hay permiso "
                              "sobre él o sobre su carpeta.");
    case SQLITE_IOERR:
        return QStringLiteral("Error de lectura o escritura en el disco de la base de datos.");
    case SQLITE_NOTADB:
        return QStringLiteral("No se pudo abrir la base de datos: la clave no es correcta o el archivo está dañado.");
    case SQLITE_CORRUPT:
        return QStringLiteral("El archivo de la base de datos está dañado.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("No hay permiso para usar la base de datos.");
    case SQLITE_NOMEM:
        return QStringLiteral("No hay memoria suficiente para usar la base de datos.");
    case SQLITE_TOOBIG:
        return QStringLiteral("El dato es demasiado grande para la base de datos.");
    case SQLITE_NOLFS:
        return QStringLiteral("El archivo de la base de datos es demasiado grande para este sistema.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("Los datos no cumplen una regla de la base de datos.");
    default:
        return QStringLiteral("Error de la base de datos.");
    }
}

QString Database::mensajeError(int codigo, const QString& lugar)
{
    QString m = textoError(codigo);
    // Busy says what to do; which file is busy adds nothing.
    if (esOcupada(codigo & 0xff)) return m;
    if (!lugar.isEmpty()) m += QStringLiteral("\r\n") + lugar;
    return m;
}

QString Database::ultimoError() const
{
    if (!db_) return QStringLiteral("la base de datos no está abierta");
    return QString::fromUtf8(sqlite3_errmsg(db_));
}

void Database::fallar(const QString& contexto) const
{
    const int codigo = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_ERROR;
    const QString detalle = db_ ? ultimoError() : QString();
    anotarMotor(codigo, detalle, contexto);
    throw DbError(mensajeError(codigo), codigo, detalle);
}

void Database::abrir(const QString& ruta, const QString& clave, Apertura modo)
{
    cerrar();
    if (!QFileInfo::exists(ruta))
        throw DbError(QStringLiteral("No se encontró la base de datos:\r\n%1").arg(ruta), SQLITE_CANTOPEN);
    if (gForzarSoloLectura) modo = Apertura::SoloLectura;
    if (modo == Apertura::Escritura) {
        abrirArchivo(ruta, clave, SQLITE_OPEN_READWRITE, QFile::encodeName(ruta));
        return;
    }
    if (leerSinArchivosLaterales(ruta)) {
        const QByteArray uri =
            QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath()).toEncoded() + QByteArrayLiteral("?immutable=1");
        abrirArchivo(ruta, clave, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uri);
    } else {
        abrirArchivo(ruta, clave, SQLITE_OPEN_READONLY, QFile::encodeName(ruta));
    }
    soloLectura_ = true;
    ejecutar(QStringLiteral("PRAGMA query_only=1"));
}

void Database::crear(const QString& ruta, const QString& clave)
{
    cerrar();
    const QByteArray nombre = QFile::encodeName(ruta);
    // Owner-only from the first byte: nobody can open it while it is being
    // filled. O_EXCL also refuses a symbolic link planted at the path.
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int e = errno;
        if (e == EEXIST) throw DbError(QStringLiteral("Ya existe la base de datos %1; no se sobrescribe.").arg(ruta));
        const QString sistema = QString::fromLocal8Bit(std::strerror(e));
        Bitacora::programa().anotar(QStringLiteral("No se pudo crear %1: %2").arg(ruta, sistema));
        QString m = QStringLiteral("No se pudo crear la base de datos:\r\n%1").arg(ruta);
        if (const QString motivo = motivoCreacion(e); !motivo.isEmpty()) m += QStringLiteral("\r\n") + motivo;
        throw DbError(m, 0, sistema);
    }
    // The umask may have narrowed the mode further; the owner must write.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    try {
        // The engine gives its -wal and -shm files the mode of this file.
        abrirArchivo(ruta, clave, SQLITE_OPEN_READWRITE, nombre);
        ejecutar(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (...) {
        cerrar();
        QFile::remove(ruta);
        throw;
    }
}

void Database::abrirArchivo(const QString& ruta, const QString& clave, int flags, const QByteArray& nombre)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(nombre.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString e = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        anotarMotor(rc & 0xff, e, ruta);
        throw DbError(mensajeError(rc, ruta), rc & 0xff, e);
    }
    db_ = db;
    ruta_ = ruta;
    soloLectura_ = false;
    sqlite3_extended_result_codes(db_, 0);
    if (!clave.isEmpty()) {
        const QByteArray k = clave.toUtf8();
        if (sqlite3_key(db_, k.constData(), k.size()) != SQLITE_OK) {
            cerrar();
            throw DbError(QStringLiteral("No se pudo aplicar la clave de la base de datos."));
        }
    }
    sqlite3_busy_timeout(db_, kEsperaMs);
    // A wrong key or a damaged file only shows on the first read.
    rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        int codigo = rc & 0xff;
        if (codigo == SQLITE_CORRUPT) codigo = SQLITE_NOTADB; // with a key, damage and a wrong key look alike
        const QString e = ultimoError();
        cerrar();
        anotarMotor(codigo, e, ruta);
        throw DbError(mensajeError(codigo, ruta), codigo, e);
    }
    ejecutar(QStringLiteral("PRAGMA synchronous=FULL"));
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
    soloLectura_ = false;
}

void Database::ejecutar(const QString& sql)
{
    if (!db_) throw DbError(QStringLiteral("La base de datos no está abierta."));
    char* err = nullptr;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_exec(db_, s.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        fallar(sql);
    }
}

void Database::iniciarTransaccion(int esperaMs)
{
    if (profundidad_ == 0) {
        // The narrowed wait holds for taking the lock only.
        if (esperaMs >= 0 && db_) sqlite3_busy_timeout(db_, esperaMs);
        try {
            ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            if (esperaMs >= 0 && db_) sqlite3_busy_timeout(db_, kEsperaMs);
            throw;
        }
        if (esperaMs >= 0) sqlite3_busy_timeout(db_, kEsperaMs);
    } else {
        ejecutar(QStringLiteral("SAVEPOINT t%1").arg(profundidad_));
    }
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
