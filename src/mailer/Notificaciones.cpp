#include "mailer/Notificaciones.h"

#include "shared/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

const QRegularExpression& PatronTexto()
{
    static const QRegularExpression r(QStringLiteral("^(\\d{14})(?:_(\\d{1,9}))?\\.send$"));
    return r;
}

QString Motivo(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool Mover(const QString& de, const QString& a, QString* error)
{
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) == 0) return true;
    if (error) *error = QStringLiteral("No se pudo mover %1 a %2: %3").arg(de, a, Motivo(errno));
    return false;
}

} // namespace

bool SelloAntes(const QString& a, const QString& b)
{
    const QStringView da = QStringView(a).left(14), db = QStringView(b).left(14);
    if (da != db) return da < db;
    const int na = a.size() > 15 ? a.mid(15).toInt() : -1;
    const int nb = b.size() > 15 ? b.mid(15).toInt() : -1;
    return na < nb;
}

QList<Notificacion> NotificacionesPendientes(const QString& carpeta)
{
    QList<Notificacion> r;
    const QStringList nombres = QDir(carpeta).entryList({QStringLiteral("*.send")}, QDir::Files);
    for (const QString& n : nombres) {
        const auto m = PatronTexto().match(n);
        if (!m.hasMatch()) continue;
        const QString sello = n.chopped(5);
        r.append({sello, carpeta + n, carpeta + sello + QStringLiteral(".jpg")});
    }
    std::sort(r.begin(), r.end(),
              [](const Notificacion& a, const Notificacion& b) { return SelloAntes(a.sello, b.sello); });
    return r;
}

QString LeerTextoNotificacion(const QString& ruta, QString* error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("No se pudo leer %1: %2").arg(ruta, f.errorString());
        return QString();
    }
    // Three short lines: anything past 64 KB is not the terminal's.
    return DecodificarWindows1252(f.read(64 * 1024));
}

bool ArchivarEnviada(const Notificacion& n, QString* error)
{
    const QString carpeta = QFileInfo(n.rutaTexto).path() + QLatin1Char('/') + QLatin1String(kCarpetaEnviados);
    if (!QFileInfo(carpeta).isDir() && ::mkdir(QFile::encodeName(carpeta).constData(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = QStringLiteral("No se pudo crear la carpeta %1: %2").arg(carpeta, Motivo(errno));
        return false;
    }
    // The terminal may give a stamp again once its files have left the
    // captures folder: the older evidence is never overwritten.
    QString nombre = n.sello;
    for (int i = 2; QFileInfo::exists(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".send")) ||
                    QFileInfo::exists(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".jpg"));
         ++i)
        nombre = n.sello + QStringLiteral("-") + QString::number(i);
    const QString destino = carpeta + QLatin1Char('/') + nombre;
    if (!Mover(n.rutaTexto, destino + QStringLiteral(".send"), error)) return false;
    if (QFileInfo::exists(n.rutaFoto)) Mover(n.rutaFoto, destino + QStringLiteral(".jpg"), error);
    return true;
}

int PurgarEnviados(const QString& carpeta, int dias, const QDateTime& ahora)
{
    const QDir d(carpeta + QLatin1String(kCarpetaEnviados));
    const QDateTime limite = ahora.addDays(-dias);
    int n = 0;
    for (const QFileInfo& fi : d.entryInfoList({QStringLiteral("*.send"), QStringLiteral("*.jpg")}, QDir::Files))
        if (fi.lastModified() < limite && QFile::remove(fi.absoluteFilePath())) ++n;
    return n;
}
