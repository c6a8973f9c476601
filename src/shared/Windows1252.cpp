/*
 * Converts between text and Windows-1252 bytes, with Qt's converter when it has the code page and
 * the built-in table otherwise. Both fallbacks share k80, which gives the characters of bytes
 * 0x80..0x9F; every other byte maps to the code point of the same value.
 */
#include "shared/Windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Latin-1 plus the characters Windows puts in 0x80..0x9F (0: none there).
// Used when the system's converter has no Windows-1252 (no ICU).
constexpr char16_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QByteArray codificarWindows1252(const QString& texto)
{
    QStringEncoder cp("windows-1252", QStringConverter::Flag::Stateless);
    if (cp.isValid()) {
        QByteArray b = cp.encode(texto);
        // If the converter reports a character it lacks, the whole text is encoded again by the
        // table, so that such characters come out as '?'.
        if (!cp.hasError()) return b;
    }
    QByteArray b;
    b.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b.append(static_cast<char>(u));
            continue;
        }
        char sal = '?';
        for (int i = 0; i < 32; ++i)
            if (k80[i] != 0 && k80[i] == u) sal = static_cast<char>(0x80 + i);
        b.append(sal);
    }
    return b;
}

QString decodificarWindows1252(const QByteArray& bytes)
{
    QStringDecoder cp("windows-1252", QStringConverter::Flag::Stateless);
    if (cp.isValid()) {
        QString t = cp.decode(bytes);
        if (!cp.hasError()) return t;
    }
    QString t;
    t.reserve(bytes.size());
    for (char c : bytes) {
        const uchar u = static_cast<uchar>(c);
        if (u < 0x80 || u >= 0xA0) t.append(QChar(u));
        else t.append(QChar(k80[u - 0x80] != 0 ? k80[u - 0x80] : char16_t(0xFFFD)));
    }
    return t;
}
