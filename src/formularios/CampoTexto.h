#pragma once
// Input rules shared by the record dialogs' text boxes.
//
//     limitarAColumna(txtApellidos, "empleados", "apellidos"); // at most 50 characters
//     mayusculas(txtApellidos);                                  // upper case while typing
//     mayusculas(cbPais);                                        // editable combo box too
//
// Upper case applies to typing, pasting and setText alike, so a box always
// shows, and hands back, what will be stored.
#include <QString>

class QComboBox;
class QLineEdit;

// Limits the box to the width of a text column of the schema (no limit for
// memo and non-text columns).
void limitarAColumna(QLineEdit* caja, const QString& tabla, const QString& columna);
void limitarAColumna(QComboBox* caja, const QString& tabla, const QString& columna);

// Turns letters to upper case as they are typed.
void mayusculas(QLineEdit* caja);
void mayusculas(QComboBox* caja);
