/*
 * Writes log lines: linea flattens the text and blots out its secret, and escribir stamps it with
 * reloj_ or local time and appends it to ruta_. Before appending, escribir rotates once the file
 * has reached tope_. anotar reaches the file only; avisar writes the unstamped line to stderr and
 * then to the file. programa() is the one shared instance that abrirBitacora points at a path.
 */
#include "shared/Bitacora.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <utility>

Bitacora::Bitacora(QString ruta, qint64 tamanoMaximo) : ruta_(std::move(ruta)), tope_(tamanoMaximo) {}

Bitacora& Bitacora::programa()
{
    static Bitacora bitacora;
    return bitacora;
}

void abrirBitacora(const QString& ruta) { Bitacora::programa().setRuta(ruta); }

QString Bitacora::linea(const QString& texto, const QString& secreto) const
{
    QString l = texto;
    for (QChar& c : l)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    if (!secreto.isEmpty()) l.replace(secreto, QStringLiteral("********"));
    return l;
}

void Bitacora::rotar()
{
    // Works from the highest copy down, so no rename lands on a copy not yet moved: with kCopias
    // 3, .2 becomes .3 (replacing the old .3), .1 becomes .2, and the live file becomes .1.
    for (int i = kCopias - 1; i >= 1; --i) {
        const QString de = ruta_ + QLatin1Char('.') + QString::number(i);
        if (QFileInfo::exists(de))
            std::rename(QFile::encodeName(de).constData(),
                        QFile::encodeName(ruta_ + QLatin1Char('.') + QString::number(i + 1)).constData());
    }
    std::rename(QFile::encodeName(ruta_).constData(), QFile::encodeName(ruta_ + QStringLiteral(".1")).constData());
}

void Bitacora::escribir(const QString& l)
{
    if (ruta_.isEmpty()) return;
    const QDateTime ahora = reloj_ ? reloj_() : QDateTime::currentDateTime();
    const QByteArray bytes = (ahora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + l + QLatin1Char('\n')).toUtf8();
    // A missing file has size 0 and is not rotated; the check comes before writing, so a file may
    // pass tope_ by one line.
    if (QFileInfo(ruta_).size() >= tope_) rotar();
    QFile f(ruta_);
    // Names, addresses and paths: owner-only.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return;
    f.write(bytes);
}

void Bitacora::anotar(const QString& texto, const QString& secreto) { escribir(linea(texto, secreto)); }

void Bitacora::avisar(const QString& texto, const QString& secreto)
{
    const QString l = linea(texto, secreto);
    std::fputs((l + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    escribir(l);
}
