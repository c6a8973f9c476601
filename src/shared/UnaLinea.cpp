/*
 * Replaces each UTF-16 unit that is a control character or a line or paragraph separator with a
 * blank, so the text keeps its length.
 */
#include "shared/UnaLinea.h"

namespace {

bool cortaLinea(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString unaLinea(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r)
        if (cortaLinea(c)) c = QLatin1Char(' ');
    return r;
}
