#pragma once
// The fonts of the design (Tahoma, Arial, Arial Narrow, Impact) and the free
// ones that stand in for them here. Every window and the resource generator
// ask for a font through this one place:
//
//     cargarFuentes();                                     // once, before the first font
//     lbl->setFont(fuente(QStringLiteral("Tahoma"), 17, true));
//     f.setFamilies(familias(QStringLiteral("Impact")));   // a family list for a QFont of your own
//
// Header-only: it needs QtGui alone, so build tools include it without
// linking the controls library.
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

// The design's family with the nearest free ones behind it. "Impact" must
// never be asked for alone: fontconfig hands out a dingbat font for it here.
inline QStringList familias(const QString& nombre)
{
    const QString n = nombre.trimmed();
    if (n.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")};
    if (n.compare(QLatin1String("Arial Narrow"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow")};
    if (n.compare(QLatin1String("Impact"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Impact"), QStringLiteral("Liberation Sans Narrow")};
    if (n.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    return {n, QStringLiteral("Liberation Sans")};
}

// Registers the free Tahoma of Wine with the application. Only its regular
// face: Wine's "Tahoma Bold" is drawn with strokes hardly heavier than the
// regular ones, so the design's bold Tahoma read as regular. Without a bold
// face of its own, a bold Tahoma is emboldened by the font engine instead.
inline void cargarFuentes()
{
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (QFileInfo::exists(tahoma)) QFontDatabase::addApplicationFont(tahoma);
}

// A font of the design, `pixeles` high.
inline QFont fuente(const QString& nombre, int pixeles, bool negrita)
{
    cargarFuentes();
    QFont f;
    f.setFamilies(familias(nombre));
    f.setPixelSize(pixeles);
    f.setBold(negrita);
    // Impact is a heavy face: its stand-in is drawn bold.
    if (nombre.compare(QLatin1String("Impact"), Qt::CaseInsensitive) == 0 &&
        QFontInfo(f).family().compare(QLatin1String("Impact"), Qt::CaseInsensitive) != 0)
        f.setBold(true);
    return f;
}
