#pragma once
// What screen readers, switch access and test robots see of the painted
// controls. Qt knows nothing of TitLabel, TitPanel and TBitmapButton, so
// without these interfaces they reach the accessibility bus as nameless
// fillers:
//
//   control         role                         name      state            actions
//   TitLabel        StaticText (a label)          caption   disabled         -
//   TitPanel        Pane; Heading for a banner    caption   disabled         -
//   TBitmapButton   PushButton                   caption   disabled,pressed Press = a click
//
// The name is the caption without its leading and trailing blanks and
// accelerator marks, unless the widget has an accessibleName of its own.
// The controls install the factory themselves on construction, so nothing
// needs to be called; the live texts announce their changes with
// AnunciarCambioTexto.
//
//     auto* i = QAccessible::queryAccessibleInterface(btnMarcar);
//     i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
#include <QString>

class QLineEdit;
class QObject;
class QWidget;

// Registers the factory of the painted controls' interfaces, once.
void instalarAccesibilidad();

// The caption as a screen reader should say it: no surrounding blanks, '&'
// accelerator marks dropped ("&&" stays one '&') when `conAtajos`.
QString textoAccesible(const QString& caption, bool conAtajos = false);

// Makes the box read-only, and says so to assistive tools: Qt's own
// interface of a line edit calls every box "editable", read-only or not, so
// a screen reader would invite the user to type into it. The box keeps its
// name (accessibleName or its label's) and its text as its value.
//
//     cajaSoloLectura(txtNombre);      // "Ver horario": the name is only shown
void cajaSoloLectura(QLineEdit* caja);

// Tells assistive tools that the text shown by `control` went from `antes`
// to `ahora`: a text update and a name change. Nothing when no tool listens.
void anunciarCambioTexto(QObject* control, const QString& antes, const QString& ahora);
