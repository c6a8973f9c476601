#pragma once
// The form of one e-mail address as the program accepts it for a worker's
// receipts: plain ASCII "nombre@dominio.tld", no blanks, no list, no display
// name, at most 100 characters (the width of the column). The employees
// dialog checks it on saving; the mailer checks it again before sending.
//
//     if (!DireccionCorreo::valida(txtEmail->text().trimmed())) ... // "El email no es válido"
#include <QString>

namespace DireccionCorreo {

inline constexpr int kLargoMaximo = 100;

bool valida(const QString& direccion);

} // namespace DireccionCorreo
