#include "shared/ArchivoAtomico.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ArchivoAtomico::Paso ArchivoAtomico::fallo_ = ArchivoAtomico::Paso::Ninguno;

ArchivoAtomico::FalloInyectado::FalloInyectado(Paso paso) : antes_(fallo_) { fallo_ = paso; }

ArchivoAtomico::FalloInyectado::~FalloInyectado() { fallo_ = antes_; }

namespace {

QString motivoDe(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("el disco está lleno");
    case EROFS:
        return QStringLiteral("el disco es de solo lectura");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para escribir en la carpeta");
    case EIO:
        return QStringLiteral("el disco dio un error de lectura o escritura");
    default:
        return QStringLiteral("el sistema no permitió escribir el archivo");
    }
}

ArchivoAtomico::Resultado fallido(const char* paso, const QString& ruta, int error)
{
    ArchivoAtomico::Resultado r;
    r.ok = false;
    r.motivo = motivoDe(error);
    r.detalle =
        QStringLiteral("%1 %2: %3").arg(QLatin1String(paso), ruta, QString::fromLocal8Bit(std::strerror(error)));
    return r;
}

int modoNuevo(const QByteArray& ruta)
{
    struct stat st;
    if (::stat(ruta.constData(), &st) == 0) return st.st_mode & 07777;
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return 0666 & ~mascara;
}

} // namespace

ArchivoAtomico::Resultado ArchivoAtomico::guardar(const QString& ruta, const QByteArray& datos, int modo)
{
    const QByteArray destino = QFile::encodeName(ruta);
    const QString carpeta = QFileInfo(ruta).absolutePath();
    QByteArray temporal = QFile::encodeName(carpeta + QStringLiteral("/.") + QFileInfo(ruta).fileName()) + ".XXXXXX";
    const int permisos = modo >= 0 ? modo : modoNuevo(destino);

    // mkstemp makes the file 0600: nothing is readable by others before fchmod.
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) return fallido("crear la copia temporal de", ruta, errno);
    auto abandonar = [&](const char* paso, int error) {
        ::unlink(temporal.constData());
        return fallido(paso, ruta, error);
    };

    if (::fchmod(fd, static_cast<mode_t>(permisos)) != 0) {
        const int e = errno;
        ::close(fd);
        return abandonar("poner los permisos de", e);
    }
    // Saved by root (an administrator's session), the file stays its owner's.
    struct stat antes;
    if (::geteuid() == 0 && ::stat(destino.constData(), &antes) == 0) {
        if (::fchown(fd, antes.st_uid, antes.st_gid) != 0) {
            const int e = errno;
            ::close(fd);
            return abandonar("poner el dueño de", e);
        }
    }
    if (fallo_ == Paso::Escribir) {
        ::close(fd);
        return abandonar("escribir", ENOSPC);
    }
    const char* p = datos.constData();
    qint64 falta = datos.size();
    while (falta > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(falta));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return abandonar("escribir", e);
        }
        p += n;
        falta -= n;
    }
    // The data on the disk before the name points at it.
    if (fallo_ == Paso::Vaciar || ::fsync(fd) != 0) {
        const int e = fallo_ == Paso::Vaciar ? EIO : errno;
        ::close(fd);
        return abandonar("vaciar al disco", e);
    }
    // A close that fails (an NFS server out of space) means data lost too.
    if (::close(fd) != 0) return abandonar("cerrar", errno);
    if (fallo_ == Paso::Renombrar || ::rename(temporal.constData(), destino.constData()) != 0)
        return abandonar("reemplazar", fallo_ == Paso::Renombrar ? EROFS : errno);

    // The rename is durable once the folder is on the disk. The file is whole
    // already: a folder that cannot be synced is no reason to call it failed.
    const int dir = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}
