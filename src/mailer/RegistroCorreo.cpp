/*
 * Appends timestamped lines to one log file. Before a write, if the file has reached its size
 * limit, it is rotated into numbered copies.
 */
#include "mailer/RegistroCorreo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <utility>

RegistroCorreo::RegistroCorreo(QString ruta, qint64 tamanoMaximo) : ruta_(std::move(ruta)), tope_(tamanoMaximo) {}

void RegistroCorreo::rotar()
{
    // Oldest first, so each copy moves before its name is reused: .2 to .3, .1 to .2, then the log
    // to .1; the rename replaces the old .3.
    for (int i = kCopias - 1; i >= 1; --i) {
        const QString de = ruta_ + QLatin1Char('.') + QString::number(i);
        if (QFileInfo::exists(de))
            std::rename(QFile::encodeName(de).constData(),
                        QFile::encodeName(ruta_ + QLatin1Char('.') + QString::number(i + 1)).constData());
    }
    std::rename(QFile::encodeName(ruta_).constData(), QFile::encodeName(ruta_ + QStringLiteral(".1")).constData());
}

void RegistroCorreo::anotar(const QString& texto, const QString& secreto)
{
    QString linea = texto;
    // Line breaks become blanks before the timestamp is added, so one entry is always one line.
    linea.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!secreto.isEmpty()) linea.replace(secreto, QStringLiteral("********"));
    linea = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + linea + QLatin1Char('\n');
    // A missing log has size 0, so the first write never rotates.
    if (QFileInfo(ruta_).size() >= tope_) rotar();
    QFile f(ruta_);
    // Names of employees and addresses: owner-only.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return;
    f.write(linea.toUtf8());
}
