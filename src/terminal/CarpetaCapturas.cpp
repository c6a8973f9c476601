#include "terminal/CarpetaCapturas.h"

#include "shared/Compartido.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

QString motivo(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// A notification left complete: its three lines, the last one ended.
bool avisoCompleto(const QByteArray& b)
{
    return b.startsWith("Empleado: \t") && b.endsWith("\r\n") && b.count("\r\n") == 3 &&
           b.contains("\r\nEvento:  \t") && b.contains("\r\nFecha - Hora:\t");
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.read(64 * 1024) : QByteArray();
}

} // namespace

const QString CarpetaCapturas::kPatronSello = QStringLiteral("\\d{14}(?:_\\d+)?");

QString CarpetaCapturas::carpeta() { return RutaPrograma + QLatin1String(kCarpetaCapturas); }

QString CarpetaCapturas::ruta() { return rutaCapturas(); }

bool CarpetaCapturas::crear(QString* error, const QString& carpetaPedida)
{
    const QString c = carpetaPedida.isEmpty() ? carpeta() : carpetaPedida;
    const QFileInfo fi(c);
    if (fi.isDir()) return true;
    if (fi.exists() || fi.isSymLink()) {
        if (error) *error = QDir::toNativeSeparators(c) + QStringLiteral("\r\nNo es una carpeta.");
        return false;
    }
    // The photo filer and the mail hand-off may both find it missing.
    const QByteArray nombre = QFile::encodeName(c);
    if (::mkdir(nombre.constData(), 0700) != 0) {
        const int err = errno;
        struct stat st {};
        if (err == EEXIST && ::lstat(nombre.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
        if (error) *error = QDir::toNativeSeparators(c) + QStringLiteral("\r\n") + motivo(err);
        return false;
    }
    return true;
}

bool CarpetaCapturas::escribirArchivo(const QString& ruta, const QByteArray& bytes, QString* error)
{
    const QFileInfo fi(ruta);
    const QString temporal = fi.path() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".tmp");
    QFile f(temporal);
    auto fallo = [&](const QString& texto) {
        if (error) *error = QDir::toNativeSeparators(ruta) + QStringLiteral("\r\n") + texto;
        f.close();
        QFile::remove(temporal);
        return false;
    };
    // Created owner-only: photos and notifications are personal data.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fallo(f.errorString());
    // A full disk shows at the flush (or, on a network disk, the close), not
    // at the buffered write. No fsync: it would make a mark with mailing
    // several times slower, and what a power cut may leave half-written is
    // sorted out at the next start (recogerRestos).
    if (f.write(bytes) != bytes.size() || !f.flush()) return fallo(f.errorString());
    f.close();
    if (f.error() != QFileDevice::NoError) return fallo(f.errorString());
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(ruta).constData()) != 0)
        return fallo(motivo(errno));
    return true;
}

void CarpetaCapturas::recogerRestos()
{
    const QByteArray c = QFile::encodeName(carpeta());
    struct stat st {};
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if ((st.st_mode & 077) != 0) ::chmod(c.constData(), 0700);

    const QString dir = ruta();
    QDir d(carpeta());
    const QDir::Filters filtro = QDir::Files | QDir::Hidden | QDir::System;
    const QRegularExpression avisoTemporal(QStringLiteral("^\\.(%1)\\.send\\.tmp$").arg(kPatronSello));
    const QRegularExpression fotoCorreo(QStringLiteral("^(%1)\\.jpg$").arg(kPatronSello));
    const QRegularExpression avisoPublicado(QStringLiteral("^(%1)\\.send$").arg(kPatronSello));
    const QRegularExpression temporal(QStringLiteral("^\\..+\\.tmp$"));

    // 1. Notifications cut between their writing and their publishing: the
    //    mark behind them is stored, so a complete one is published.
    for (const QString& n : d.entryList(filtro)) {
        const auto m = avisoTemporal.match(n);
        if (!m.hasMatch()) continue;
        const QString sello = m.captured(1);
        const QByteArray b = leer(dir + n);
        const QString jpg = dir + sello + QStringLiteral(".jpg");
        bool publicado = false;
        if (avisoCompleto(b) && (QFileInfo::exists(jpg) || escribirArchivo(jpg, QByteArray())))
            publicado = escribirArchivo(dir + sello + QStringLiteral(".send"), b);
        QFile::remove(dir + n);
        if (!publicado) QFile::remove(jpg);
    }
    // 2. Any other temporary file is a write that never finished.
    for (const QString& n : d.entryList(filtro))
        if (temporal.match(n).hasMatch()) QFile::remove(dir + n);
    // 3. A published notification cut short (a power cut before the disk
    //    had its bytes) would be mailed as garbage.
    for (const QString& n : d.entryList(filtro)) {
        const auto m = avisoPublicado.match(n);
        if (m.hasMatch() && !avisoCompleto(leer(dir + n))) QFile::remove(dir + n);
    }
    // 4. A mail photo without its notification will never be sent.
    for (const QString& n : d.entryList(filtro)) {
        const auto m = fotoCorreo.match(n);
        if (m.hasMatch() && !QFileInfo::exists(dir + m.captured(1) + QStringLiteral(".send"))) QFile::remove(dir + n);
    }
}
