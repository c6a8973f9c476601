#pragma once
// The title banner across the top of every dialog: a gradient TitPanel 40
// pixels high that follows the dialog's width, with the title in white bold
// Arial and one leading blank.
//
// Dialogs laid out with a QLayout: install the layout first, then call
// CrearBanner; the layout's top margin grows by kAltoBanner so the content
// starts below the banner.
//     auto* lay = new QVBoxLayout(this);
//     ...
//     crearBanner(this, " Empleados");
// Dialogs with fixed geometry: call CrearBanner at any time and place the
// controls from y = kAltoBanner down.
#include "controls/TitPanel.h"

#include <QString>

class QWidget;

inline constexpr int kAltoBanner = 40;
// Object name of the banner, for findChild.
inline constexpr const char* kNombreBanner = "pnlTitulo";

// Creates the banner as a child of `dialogo`. The caption is `titulo` with one
// blank in front when it does not already begin with one (" Login" and "Login"
// both show " Login").
TitPanel* crearBanner(QWidget* dialogo, const QString& titulo);

// Gives an existing panel the banner's look (everything but its place and caption).
void aplicarEstiloBanner(TitPanel* panel);
