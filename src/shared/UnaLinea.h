#pragma once
// Texts that must stay on one line: a report line for a terminal, a grid
// cell, a printed field, a label or a banner. A name typed with a line break
// or a tab would otherwise split a report line in two (and look like a line
// of its own) or overflow a one-line label, so every control character, and
// the Unicode line and paragraph separators, become a blank. CSV quotes such
// characters instead and does not use this.
//
//   lblNombre->setText(unaLinea(apellidos + QLatin1Char(' ') + nombres));
#include <QString>

QString unaLinea(const QString& texto);
