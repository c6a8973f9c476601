/*
 * Loads a skin folder's pictures, button strips and Skin.ini colours and font into a Piel, and
 * logs each problem found. A picture that is missing or unreadable is left null, and sobrePiel
 * then fills it from the previous skin, so a broken skin keeps the earlier drawings. Colours and
 * the message font always get a value, from the ini or from the default. pielIncorporada builds
 * the drawn design used when no skin folder applies.
 */
#include "terminal/Piel.h"

#include "controls/Colores.h"
#include "controls/Fuentes.h"
#include "controls/Gradiente.h"
#include "shared/Bitacora.h"
#include "shared/Compartido.h"
#include "shared/IniFile.h"
#include "terminal/Disposicion.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace {

void avisar(const QString& texto) { Bitacora::programa().avisar(QStringLiteral("Tavix: ") + texto); }

} // namespace

QString carpetaPiel(const QString& nombre)
{
    // Skin comes from Config.ini, which a person may edit: a path there would
    // read pictures from anywhere on the disk.
    const bool conRuta = nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) ||
                         nombre == QLatin1String(".") || nombre == QLatin1String("..");
    // A blank name, a separator, "." or ".." gives an empty string, which leerPiel treats as the
    // built-in design.
    if (nombre.trimmed().isEmpty() || conRuta) {
        avisar(QStringLiteral("se ignora la piel \"%1\": debe ser el nombre de una carpeta dentro de %2Skins/; "
                              "se usa el diseño incorporado.")
                   .arg(nombre, RutaPrograma));
        return QString();
    }
    return RutaPrograma + QStringLiteral("Skins/") + nombre + QLatin1Char('/');
}

namespace {

// "r,g,b", three whole numbers from 0 to 255, blanks allowed around them.
bool esColor(const QString& texto)
{
    // " 12, 0 ,255" passes. "256,0,0", "1,2", "+1,0,0" and "0255,0,0" do not. The length limit of
    // three also keeps toInt far from overflow.
    const QStringList partes = texto.split(QLatin1Char(','));
    if (partes.size() != 3) return false;
    for (const QString& p : partes) {
        const QString t = p.trimmed();
        if (t.isEmpty() || t.size() > 3) return false;
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        if (t.toInt() > 255) return false;
    }
    return true;
}

QString textoDe(const QColor& c) { return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()); }

// A picture of the skin, or null when it is missing or cannot be read; the
// file's name goes to `faltan` or `ilegibles`.
QImage imagenDe(const QString& carpeta, const QString& nombre, QStringList& faltan, QStringList& ilegibles)
{
    const QString ruta = carpeta + nombre;
    if (!QFileInfo::exists(ruta)) {
        faltan << nombre;
        return {};
    }
    QImage img(ruta);
    // An unreadable file yields a null image, like a missing one, but is named under `ilegibles`
    // instead.
    if (img.isNull()) ilegibles << nombre;
    return img;
}

// The path of a button strip, or "" when it is missing.
QString tiraDe(const QString& carpeta, const QString& nombre, QStringList& faltan, QStringList& ilegibles)
{
    const QString ruta = carpeta + nombre;
    if (!QFileInfo::exists(ruta)) {
        faltan << nombre;
        return QString();
    }
    // The strip is only probed, not decoded, and its path is returned whether or not it can be
    // read; only the note differs.
    if (!QImageReader(ruta).canRead()) ilegibles << nombre;
    return ruta;
}

// The colours and font of a Skin.ini; none: every default. A value that is
// present but unusable is noted in `avisos` (once per key) with what is used.
void leerColores(Piel& r, const IniFile* ini, QStringList* avisos = nullptr)
{
    const QString s = QStringLiteral("Skin");
    QStringList dichas;
    auto mal = [&](const QString& clave, const QString& valor, const QString& esperado, const QString& usado) {
        // Each key is noted once, because LBEmpsColor is read twice.
        if (!avisos || dichas.contains(clave)) return;
        dichas << clave;
        *avisos << QStringLiteral("%1: %2=%3 no es %4; se usa %5.").arg(ini->ruta(), clave, valor, esperado, usado);
    };
    auto presente = [&](const QString& clave) { return ini && ini->tiene(s, clave); };
    auto texto = [&](const QString& clave, const QString& defecto) {
        return ini ? ini->leerTexto(s, clave, defecto) : defecto;
    };
    auto entero = [&](const QString& clave, int defecto, int minimo) {
        // The value used is leerEntero's result, raised to `minimo`; the toInt check only decides
        // whether to note it. MessagesBoxFontSize=abc is noted, and the size used is at least 1.
        const int n = ini ? ini->leerEntero(s, clave, defecto) : defecto;
        if (presente(clave)) {
            bool ok = false;
            const int leido = texto(clave, QString()).toInt(&ok, 10);
            if (!ok || leido < minimo)
                mal(clave, texto(clave, QString()), QStringLiteral("un número entero desde %1").arg(minimo),
                    QString::number(qMax(minimo, n)));
        }
        return qMax(minimo, n);
    };
    auto booleano = [&](const QString& clave, bool defecto) {
        const bool b = ini ? ini->leerBooleano(s, clave, defecto) : defecto;
        if (presente(clave)) {
            bool ok = false;
            // Only checks that the text is a whole number, so "2" raises no note; the value itself
            // comes from leerBooleano.
            texto(clave, QString()).toInt(&ok, 10);
            if (!ok)
                mal(clave, texto(clave, QString()), QStringLiteral("1 ni 0"),
                    b ? QStringLiteral("1") : QStringLiteral("0"));
        }
        return b;
    };
    auto color = [&](const char* c, const char* defecto) {
        const QString clave = QString::fromLatin1(c);
        const QString valor = texto(clave, QString::fromLatin1(defecto));
        // The colour is taken even from an invalid text, and the note reports that colour as the
        // one used.
        const QColor leido = colorDesdeEntero(TextoAColor(valor));
        if (presente(clave) && !esColor(valor))
            mal(clave, valor, QStringLiteral("un color r,g,b de 0 a 255"), textoDe(leido));
        return leido;
    };
    // In the order the keys are read; LBEmpsColor twice, with two defaults.
    r.colorLista = color("LBEmpsColor", "255,255,255");
    r.colorTecla = color("BtnDigitFontColor", "0,0,100");
    r.colorTeclaSombra = color("BtnDigitShadowFontColor", "0,0,100");
    r.colorTeclaInactiva = color("BtnDigitDisabledFontColor", "190,190,190");
    r.colorMarcar = color("BtnFontColor", "0,100,0");
    r.colorPin = color("PinFontColor", "0,255,0");
    r.colorUE = color("UEFontColor", "0,255,0");
    r.colorItem = color("LBEmpsColor", "0,0,0");
    r.colorItemTexto = color("LBEmpsFontColor", "0,255,0");
    r.colorItemSel = color("LBEmpsSelColor", "0,255,0");
    r.colorItemSelTexto = color("LBEmpsSelFontColor", "0,0,0");
    r.colorMensajes = color("MessagesBoxFontColor", "0,0,0");
    // Defaults: Impact, 15 points, bold, no italic, underline or strike-out.
    QFont f;
    f.setFamilies(familias(texto(QStringLiteral("MessagesBoxFont"), QStringLiteral("Impact"))));
    f.setPointSize(entero(QStringLiteral("MessagesBoxFontSize"), 15, 1));
    f.setBold(booleano(QStringLiteral("MessagesBoxFontB"), true));
    f.setItalic(booleano(QStringLiteral("MessagesBoxFontI"), false));
    f.setUnderline(booleano(QStringLiteral("MessagesBoxFontU"), false));
    f.setStrikeOut(booleano(QStringLiteral("MessagesBoxFontS"), false));
    r.fuenteMensajes = f;
    r.colorEvento = color("UEventoFontColor", "0,0,255");
    r.colorEventoSombra = color("UEventoShadowColor", "255,255,255");
    r.colorUECaptionSombra = color("UECaptionShadowColor", "255,255,255");
}

} // namespace

Piel leerPiel(const QString& carpeta)
{
    Piel r;
    if (carpeta.isEmpty()) {
        // An empty folder means the built-in design: default colours, no pictures, no notes.
        leerColores(r, nullptr);
        return r;
    }
    if (!QFileInfo(carpeta).isDir()) {
        // Only the colours are reset; the null pictures let sobrePiel keep the earlier ones.
        leerColores(r, nullptr);
        r.avisos << QStringLiteral("no existe la carpeta de la piel %1: se conserva el diseño anterior con los "
                                   "colores por defecto.")
                        .arg(carpeta);
    } else {
        QStringList faltan, ilegibles;
        r.entrada = imagenDe(carpeta, QStringLiteral("Ent.bmp"), faltan, ilegibles);
        r.salida = imagenDe(carpeta, QStringLiteral("Sal.bmp"), faltan, ilegibles);
        r.fondo = imagenDe(carpeta, QStringLiteral("BG.bmp"), faltan, ilegibles);
        // The background is stored as RGB32, without an alpha channel.
        if (!r.fondo.isNull()) r.fondo = r.fondo.convertToFormat(QImage::Format_RGB32);
        r.sinFoto = imagenDe(carpeta, QStringLiteral("SinFoto.bmp"), faltan, ilegibles);
        r.tiraDigitos = tiraDe(carpeta, QStringLiteral("BtnDigit.bmp"), faltan, ilegibles);
        r.tiraMarcar = tiraDe(carpeta, QStringLiteral("Btn.bmp"), faltan, ilegibles);
        if (!faltan.isEmpty())
            r.avisos << QStringLiteral("la piel %1 no tiene %2: se conservan los dibujos anteriores.")
                            .arg(carpeta, faltan.join(QStringLiteral(", ")));
        if (!ilegibles.isEmpty())
            r.avisos << QStringLiteral("en la piel %1 no se pudo leer %2 como imagen: se conservan los dibujos "
                                       "anteriores.")
                            .arg(carpeta, ilegibles.join(QStringLiteral(", ")));

        const IniFile ini(carpeta + QStringLiteral("Skin.ini"));
        if (!ini.existe())
            r.avisos << QStringLiteral("la piel %1 no tiene Skin.ini: se usan los colores por defecto.").arg(carpeta);
        else if (ini.binario())
            r.avisos
                << QStringLiteral("%1 no es un archivo de texto: se usan los colores por defecto.").arg(ini.ruta());
        else if (!ini.lineasNoEntendidas().isEmpty() || !ini.lineasNoUtf8().isEmpty())
            r.avisos
                << QStringLiteral("%1: se ignoran las líneas que no se entienden o no están en UTF-8.").arg(ini.ruta());
        // Runs even without a usable Skin.ini; absent keys give defaults, and notes go to
        // r.avisos.
        leerColores(r, &ini, &r.avisos);
    }
    // Each note is logged with the "Tavix: " prefix and also left in r.avisos for the caller.
    for (const QString& a : r.avisos) avisar(a);
    return r;
}

Piel sobrePiel(const Piel& nueva, const Piel& anterior)
{
    // Colours and font always come from `nueva`. Pictures, strips and the two face colours come
    // from `anterior` only where `nueva` lacks them. leerPiel never sets the face colours, so
    // after it they always come from `anterior`.
    Piel r = nueva;
    auto guardar = [](QImage& imagen, const QImage& antes) {
        if (imagen.isNull()) imagen = antes;
    };
    guardar(r.entrada, anterior.entrada);
    guardar(r.salida, anterior.salida);
    guardar(r.fondo, anterior.fondo);
    guardar(r.sinFoto, anterior.sinFoto);
    if (r.tiraDigitos.isEmpty()) r.tiraDigitos = anterior.tiraDigitos;
    if (r.tiraMarcar.isEmpty()) r.tiraMarcar = anterior.tiraMarcar;
    if (!r.caraDesde.isValid()) r.caraDesde = anterior.caraDesde;
    if (!r.caraHasta.isValid()) r.caraHasta = anterior.caraHasta;
    return r;
}

namespace {

QImage iconoIncorporado(bool entrada)
{
    // A 16x16 transparent square with a disc, green for entry and red for exit.
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(entrada ? QColor(24, 168, 84) : QColor(222, 62, 48));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    return img;
}

QImage sinFotoIncorporada()
{
    // The same size as pnlFotoEmp, so it fills the photo frame exactly.
    QImage img(Disposicion::pnlFotoEmp.size(), QImage::Format_RGB32);
    img.fill(QColor(226, 230, 236));
    QPainter p(&img);
    p.setPen(QColor(96, 104, 116));
    p.setFont(fuente(QStringLiteral("Arial"), 14, true));
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("SIN FOTO"));
    return img;
}

// A light panel; the PIN and the caption of the last event, whose default
// colours are bright green, sit on dark displays.
QImage fondoIncorporado()
{
    QImage img(Disposicion::pnlMain, QImage::Format_RGB32);
    QPainter p(&img);
    pintarGradiente(p, img.rect(), QColor(240, 244, 249), QColor(206, 216, 230));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 34, 48));
    // Dark rounded plates behind the PIN (4 px margin) and the first event label (6 px wide, 2 px
    // tall margin), for the bright green default text.
    p.drawRoundedRect(QRectF(Disposicion::lblPin.adjusted(-4, -4, 4, 4)), 5, 5);
    p.drawRoundedRect(QRectF(Disposicion::eventos[0].adjusted(-6, -2, 6, 2)), 4, 4);
    return img;
}

} // namespace

Piel pielIncorporada()
{
    // Gives pictures and face colours but no button strips.
    Piel r; // the colours of a skin folder without Skin.ini
    leerColores(r, nullptr);
    r.entrada = iconoIncorporado(true);
    r.salida = iconoIncorporado(false);
    r.fondo = fondoIncorporado();
    r.sinFoto = sinFotoIncorporada();
    r.caraDesde = QColor(252, 253, 255);
    r.caraHasta = QColor(196, 208, 226);
    return r;
}
