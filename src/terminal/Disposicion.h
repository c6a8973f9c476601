#pragma once
// Where everything lies on the terminal's 694 x 507 panel: one table for the
// window that places its controls and for the resource generator that draws
// the skins' pictures for exactly these places. Positions are left, top
// inside the panel (inside their frame where said).
//
//     lbEmps->setGeometry(Disposicion::lbEmps);
//     p.fillRect(Disposicion::pnlMensajesRotativos, color);   // in a skin's BG.bmp
//
// Header-only and QtCore alone, so build tools include it without linking.
#include <QPoint>
#include <QRect>
#include <QSize>

struct Disposicion {
    static constexpr QSize pnlMain{694, 507};
    static constexpr QRect imgBG{0, 0, 694, 507};
    static constexpr QRect lbEmps{31, 31, 355, 252};
    static constexpr int altoItem = 21; // one row of lbEmps
    static constexpr QRect lblPin{418, 36, 247, 36};
    static constexpr QRect lblPin1{418, 36, 247, 31};

    // The twelve keys, 47 x 49 each, by rows: 7 8 9 / 4 5 6 / 1 2 3 / 0 X ?
    static constexpr QSize tecla{47, 49};
    static constexpr const char* nombresTeclas[12] = {"btn7", "btn8", "btn9", "btn4", "btn5",    "btn6",
                                                      "btn1", "btn2", "btn3", "btn0", "btnSupr", "btnAyuda"};
    static constexpr QPoint teclas[12] = {{417, 79},  {468, 79},  {519, 79},  {417, 132}, {468, 132}, {519, 132},
                                          {417, 185}, {468, 185}, {519, 185}, {417, 238}, {468, 238}, {519, 238}};
    static constexpr QRect btnMarcar{570, 79, 96, 102};

    // lblHora, lblDia, lblDiaMes, lblAnyo, one under the other.
    static constexpr QRect relojes[4] = {
        {572, 188, 91, 24}, {572, 212, 91, 24}, {572, 236, 91, 24}, {572, 260, 91, 24}};

    static constexpr QRect pnlFotoEmp{31, 298, 115, 115};
    // lblUECaption, lblUE, lblUEFechaHora, one under the other.
    static constexpr QRect eventos[3] = {{162, 308, 222, 25}, {162, 343, 222, 25}, {162, 378, 222, 25}};
    static constexpr QRect pnlMensajesRotativos{31, 428, 353, 48};
    static constexpr QRect pnlLogotipo1{417, 293, 249, 186};
    // imgLogotipo and the camera's pnlPantalla, inside pnlLogotipo1.
    static constexpr QRect imgLogotipo{3, 3, 243, 180};
    // "MIS MARCAS", over the foot of the logo frame.
    static constexpr QRect btnMisMarcas{420, 436, 243, 40};

    // lblVersion, outside the panel: placed right under it, right-aligned.
    static constexpr QSize lblVersion{287, 13};
};
