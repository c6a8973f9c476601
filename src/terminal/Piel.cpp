#include "terminal/Piel.h"

#include "controls/Colores.h"
#include "controls/Fuentes.h"
#include "controls/Gradiente.h"
#include "shared/Compartido.h"
#include "shared/IniFile.h"
#include "terminal/Disposicion.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

QString CarpetaPiel(const QString& nombre)
{
    return RutaPrograma + QStringLiteral("Skins/") + nombre + QLatin1Char('/');
}

namespace {

// A picture of the skin, or null when it is missing or cannot be read.
QImage imagenDe(const QString& ruta)
{
    if (!QFileInfo::exists(ruta)) return {};
    return QImage(ruta);
}

// The colours and font of a Skin.ini; none: every default.
void leerColores(Piel& r, const IniFile* ini)
{
    const QString s = QStringLiteral("Skin");
    auto texto = [&](const QString& clave, const QString& defecto) {
        return ini ? ini->leerTexto(s, clave, defecto) : defecto;
    };
    auto entero = [&](const QString& clave, int defecto) { return ini ? ini->leerEntero(s, clave, defecto) : defecto; };
    auto booleano = [&](const QString& clave, bool defecto) {
        return ini ? ini->leerBooleano(s, clave, defecto) : defecto;
    };
    auto color = [&](const char* clave, const char* defecto) {
        return ColorDesdeEntero(TextoAColor(texto(QString::fromLatin1(clave), QString::fromLatin1(defecto))));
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
    QFont f;
    f.setFamilies(Familias(texto(QStringLiteral("MessagesBoxFont"), QStringLiteral("Impact"))));
    f.setPointSize(qMax(1, entero(QStringLiteral("MessagesBoxFontSize"), 15)));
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

Piel LeerPiel(const QString& carpeta)
{
    Piel r;
    if (carpeta.isEmpty()) {
        leerColores(r, nullptr);
        return r;
    }
    r.entrada = imagenDe(carpeta + QStringLiteral("Ent.bmp"));
    r.salida = imagenDe(carpeta + QStringLiteral("Sal.bmp"));
    r.fondo = imagenDe(carpeta + QStringLiteral("BG.bmp"));
    if (!r.fondo.isNull()) r.fondo = r.fondo.convertToFormat(QImage::Format_RGB32);
    r.sinFoto = imagenDe(carpeta + QStringLiteral("SinFoto.bmp"));
    if (QFileInfo::exists(carpeta + QStringLiteral("BtnDigit.bmp")))
        r.tiraDigitos = carpeta + QStringLiteral("BtnDigit.bmp");
    if (QFileInfo::exists(carpeta + QStringLiteral("Btn.bmp"))) r.tiraMarcar = carpeta + QStringLiteral("Btn.bmp");

    const IniFile ini(carpeta + QStringLiteral("Skin.ini"));
    leerColores(r, &ini);
    return r;
}

Piel SobrePiel(const Piel& nueva, const Piel& anterior)
{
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
    QImage img(Disposicion::pnlFotoEmp.size(), QImage::Format_RGB32);
    img.fill(QColor(226, 230, 236));
    QPainter p(&img);
    p.setPen(QColor(96, 104, 116));
    p.setFont(Fuente(QStringLiteral("Arial"), 14, true));
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("SIN FOTO"));
    return img;
}

// A light panel; the PIN and the caption of the last event, whose default
// colours are bright green, sit on dark displays.
QImage fondoIncorporado()
{
    QImage img(Disposicion::pnlMain, QImage::Format_RGB32);
    QPainter p(&img);
    PintarGradiente(p, img.rect(), QColor(240, 244, 249), QColor(206, 216, 230));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 34, 48));
    p.drawRoundedRect(QRectF(Disposicion::lblPin.adjusted(-4, -4, 4, 4)), 5, 5);
    p.drawRoundedRect(QRectF(Disposicion::eventos[0].adjusted(-6, -2, 6, 2)), 4, 4);
    return img;
}

} // namespace

Piel PielIncorporada()
{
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
