#pragma once
// The mailer program's three commands, on the program folder `carpeta`
// (ending in '/'):
//   -run           stays up, one copy per folder, and mails every notification
//                  the terminal leaves in caps/ (watched, and rescanned slowly);
//   --probar       sends one test mail with the current settings and prints
//                  the server's answer or what went wrong (exit 0 / 1);
//   --purgar DIAS  removes from caps/enviados/ what is older than DIAS days.
//
//     return EjecutarMailer(app.arguments().mid(1), RutaPrograma, salida, errores);
#include <QString>
#include <QStringList>
#include <QTextStream>

// Time the test mail may take, answer included.
inline constexpr int kPlazoPruebaSegundos = 25;
// The slow rescan of the captures folder, besides the watch.
inline constexpr int kRescanMs = 30 * 1000;
// Lock file of the running copy, in the program folder.
inline constexpr const char* kCerrojoMailer = ".mailer.lock";
inline constexpr const char* kRegistroMailer = "mailer.log";

int EjecutarMailer(const QStringList& argumentos, const QString& carpeta, QTextStream& salida, QTextStream& errores);
