#include "data/Database.h"

#include "data/PostgresEngine.h"
#include "data/SqlCipherEngine.h"
#include "shared/Bitacora.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

Database::Database() = default;
Database::~Database() { cerrar(); }

void Database::forzarSoloLectura(bool si) { gForzarSoloLectura = si; }

QString DbError::textoDe(FalloBase tipo)
{
    switch (tipo) {
    case FalloBase::Ocupada:
        return QStringLiteral("La base de datos está ocupada por otro programa. Intente de nuevo.");
    case FalloBase::Lleno:
        return QStringLiteral("El disco está lleno: no se pudieron guardar los datos.");
    case FalloBase::SoloLectura:
        return QStringLiteral("La base de datos es de solo lectura: no se pueden guardar cambios.");
    case FalloBase::NoSeAbre:
        return QStringLiteral("No se pudo abrir el archivo de la base de datos: no existe o no hay permiso "
                              "sobre él o sobre su carpeta.");
    case FalloBase::Disco:
        return QStringLiteral("Error de lectura o escritura en el disco de la base de datos.");
    case FalloBase::ClaveOArchivo:
        return QStringLiteral("No se pudo abrir la base de datos: la clave no es correcta o el archivo está dañado.");
    case FalloBase::Danada:
        return QStringLiteral("El archivo de la base de datos está dañado.");
    case FalloBase::Permiso:
        return QStringLiteral("No hay permiso para usar la base de datos.");
    case FalloBase::Memoria:
        return QStringLiteral("No hay memoria suficiente para usar la base de datos.");
    case FalloBase::DatoGrande:
        return QStringLiteral("El dato es demasiado grande para la base de datos.");
    case FalloBase::ArchivoGrande:
        return QStringLiteral("El archivo de la base de datos es demasiado grande para este sistema.");
    case FalloBase::Regla:
        return QStringLiteral("Los datos no cumplen una regla de la base de datos.");
    case FalloBase::ConexionPerdida:
        return QStringLiteral("Se perdió la conexión con el servidor de la base de datos. Intente de nuevo.");
    case FalloBase::ClaveRechazada:
        return QStringLiteral("El servidor de la base de datos rechazó el usuario o la contraseña.");
    case FalloBase::CertificadoRechazado:
        return QStringLiteral("No se confía en el certificado del servidor de la base de datos: la conexión no "
                              "es segura y no se usa.");
    case FalloBase::ServidorInalcanzable:
        return QStringLiteral("No se pudo conectar con el servidor de la base de datos: no responde o no está "
                              "en marcha.");
    case FalloBase::Otro:
        break;
    }
    return QStringLiteral("Error de la base de datos.");
}

QString mensajeFallo(FalloBase tipo, const QString& lugar)
{
    QString m = DbError::textoDe(tipo);
    // Busy says what to do; which file is busy adds nothing.
    if (tipo == FalloBase::Ocupada) return m;
    if (!lugar.isEmpty()) m += QStringLiteral("\r\n") + lugar;
    return m;
}

void lanzarFallo(FalloBase tipo, int codigo, const QString& detalle, const QString& contexto, const QString& lugar)
{
    anotarMotor(codigo, detalle, contexto);
    throw DbError(tipo, mensajeFallo(tipo, lugar), codigo, detalle);
}

QString Database::textoError(int codigo) { return DbError::textoDe(SqlCipherEngine::tipoDeCodigo(codigo)); }

QString Database::mensajeError(int codigo, const QString& lugar)
{
    return mensajeFallo(SqlCipherEngine::tipoDeCodigo(codigo), lugar);
}

Engine& Database::engine() const
{
    if (!engine_) throw DbError(QStringLiteral("La base de datos no está abierta."));
    return *engine_;
}

QString Database::ultimoError() const
{
    if (!engine_) return QStringLiteral("la base de datos no está abierta");
    return engine_->lastError();
}

void Database::fallar(const QString& contexto) const
{
    if (!engine_) lanzarFallo(FalloBase::Otro, 1, QString(), contexto);
    engine_->fail(contexto);
    throw DbError(DbError::textoDe(FalloBase::Otro)); // fail() always throws
}

void Database::abrir(const QString& ruta, const QString& clave, Apertura modo)
{
    cerrar();
    if (!QFileInfo::exists(ruta))
        throw DbError(FalloBase::NoSeAbre, QStringLiteral("No se encontró la base de datos:\r\n%1").arg(ruta), 14);
    if (gForzarSoloLectura) modo = Apertura::SoloLectura;
    if (modo == Apertura::Escritura) {
        abrirArchivo(ruta, clave, SqlCipherEngine::kLecturaEscritura, QFile::encodeName(ruta));
        return;
    }
    if (leerSinArchivosLaterales(ruta)) {
        const QByteArray uri =
            QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath()).toEncoded() + QByteArrayLiteral("?immutable=1");
        abrirArchivo(ruta, clave, SqlCipherEngine::kSoloLectura | SqlCipherEngine::kUri, uri);
    } else {
        abrirArchivo(ruta, clave, SqlCipherEngine::kSoloLectura, QFile::encodeName(ruta));
    }
    soloLectura_ = true;
    ejecutar(QStringLiteral("PRAGMA query_only=1"));
}

void Database::conectar(const ConexionServidor& servidor, Apertura modo)
{
    cerrar();
    if (gForzarSoloLectura) modo = Apertura::SoloLectura;
    engine_ = PostgresEngine::conectar(servidor, modo == Apertura::SoloLectura);
    motor_ = TipoMotor::PostgreSql;
    ruta_ = static_cast<PostgresEngine&>(*engine_).lugar();
    soloLectura_ = modo == Apertura::SoloLectura;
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
    // In a folder shared with a group (setgid and writable by the group, as
    // the installed program's), the group's members run the terminal too.
    struct stat carpeta;
    const bool deGrupo = ::stat(QFile::encodeName(QFileInfo(ruta).absolutePath()).constData(), &carpeta) == 0 &&
                         (carpeta.st_mode & S_ISGID) && (carpeta.st_mode & S_IWGRP);
    ::fchmod(fd, deGrupo ? S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP : S_IRUSR | S_IWUSR);
    ::close(fd);
    try {
        // The engine gives its -wal and -shm files the mode of this file.
        abrirArchivo(ruta, clave, SqlCipherEngine::kLecturaEscritura, nombre);
        ejecutar(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (...) {
        cerrar();
        QFile::remove(ruta);
        throw;
    }
}

void Database::abrirArchivo(const QString& ruta, const QString& clave, int flags, const QByteArray& nombre)
{
    engine_ = SqlCipherEngine::abrir(ruta, clave, flags, nombre);
    motor_ = TipoMotor::SqlCipher;
    ruta_ = ruta;
    soloLectura_ = false;
}

void Database::cerrar()
{
    engine_.reset();
    motor_ = TipoMotor::SqlCipher;
    profundidad_ = 0;
    soloLectura_ = false;
}

void Database::ejecutar(const QString& sql) { engine().execute(sql); }

void Database::iniciarTransaccion(int esperaMs)
{
    if (profundidad_ == 0) engine().begin(esperaMs);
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
