#pragma once
// A skin as a value: the pictures of a skin folder and the colours and font
// of its Skin.ini, read once. The terminal applies it (TfrmMain::CargarSkin);
// the preferences dialog may read one to preview it without touching the
// terminal.
//
//     const Piel piel = leerPiel(carpetaPiel(QStringLiteral("Tavix2")));
//     if (!piel.fondo.isNull()) vista->setPixmap(QPixmap::fromImage(piel.fondo));
//     etiqueta->setStyleSheet(...piel.colorPin...);
//
// Every file of a skin is optional: a picture that is missing (or cannot be
// read) is null here, and whoever applies the skin keeps what it showed
// before. The colours always hold a value: the key's, or the key's default.
// Nothing of that is silent: what was missing or unusable is listed in
// `avisos` and said on stderr and in the program's log (tavix.log).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

struct Piel {
    // Pictures; null when the file is missing.
    QImage entrada;      // Ent.bmp, icon of an employee whose entry is open
    QImage salida;       // Sal.bmp
    QImage fondo;        // BG.bmp, the whole panel
    QImage sinFoto;      // SinFoto.bmp
    QString tiraDigitos; // BtnDigit.bmp (path), the keys' four-state strip; empty when missing
    QString tiraMarcar;  // Btn.bmp (path), the mark button's strip; empty when missing

    // Skin.ini, section "Skin".
    QColor colorLista;           // LBEmpsColor, the list control's own background
    QColor colorTecla;           // BtnDigitFontColor, keys and clock
    QColor colorTeclaSombra;     // BtnDigitShadowFontColor, keys, mark button and clock
    QColor colorTeclaInactiva;   // BtnDigitDisabledFontColor, keys and mark button
    QColor colorMarcar;          // BtnFontColor
    QColor colorPin;             // PinFontColor
    QColor colorUE;              // UEFontColor, lblUECaption
    QColor colorItem;            // LBEmpsColor read again: the items' background
    QColor colorItemTexto;       // LBEmpsFontColor
    QColor colorItemSel;         // LBEmpsSelColor
    QColor colorItemSelTexto;    // LBEmpsSelFontColor
    QColor colorMensajes;        // MessagesBoxFontColor
    QFont fuenteMensajes;        // MessagesBoxFont, ...Size (points), ...B, ...I, ...U, ...S
    QColor colorEvento;          // UEventoFontColor, lblUE and lblUEFechaHora
    QColor colorEventoSombra;    // UEventoShadowColor
    QColor colorUECaptionSombra; // UECaptionShadowColor

    // The built-in design only: the keys' gradient face while no strip is loaded.
    QColor caraDesde, caraHasta;

    // What reading the folder ignored or missed, and what was used instead.
    QStringList avisos;
};

// RutaPrograma + "Skins/" + name + "/". Only a folder name right under
// "Skins/" is a skin: a name with a path in it ("/", "\\", ".", "..") or an
// empty one gives "" (the built-in design) and says so.
QString carpetaPiel(const QString& nombre);

// Reads the skin folder `carpeta` (ending in '/'). A missing folder gives no
// pictures and the default colours.
Piel leerPiel(const QString& carpeta);

// `nueva` applied over `anterior`: its colours and font, and its pictures
// where it has them; the pictures it lacks are the earlier ones.
Piel sobrePiel(const Piel& nueva, const Piel& anterior);

// The design shown before any skin is applied and kept where a skin lacks a
// picture: light pictures, so the default text colours (blue, dark blue,
// black) read on them.
Piel pielIncorporada();
