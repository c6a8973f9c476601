#include "shared/CerrojoCarpeta.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CerrojoCarpeta::~CerrojoCarpeta() { soltar(); }

CerrojoCarpeta::Resultado CerrojoCarpeta::tomar(const QString& carpeta, Modo modo)
{
    soltar();
    const QByteArray ruta = QFile::encodeName(QDir(carpeta).filePath(QLatin1String(kArchivo)));
    // Read-only is enough for flock, so a lock file made by another member of
    // the folder's group serves every member; the group may write it too.
    int fd = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        fd = ::open(ruta.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0660);
        if (fd >= 0) ::fchmod(fd, 0660);
    }
    if (fd < 0) return Resultado::SinArchivo;
    if (::flock(fd, (modo == Modo::Solo ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return Resultado::Ocupado;
    }
    fd_ = fd;
    return Resultado::Tomado;
}

void CerrojoCarpeta::soltar()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
