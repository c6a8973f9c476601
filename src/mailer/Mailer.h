#pragma once
// The mailer program's three commands, on the program folder `carpeta`
// (ending in '/'):
//   -run           stays up, one copy per folder, and mails every notification
//                  the terminal leaves in caps/ (watched, and rescanned slowly);
//   --probar       sends one test mail with the current settings and prints
//                  the server's answer or what went wrong (exit 0 / 1);
//   --purgar DIAS  removes from caps/enviados/ what is older than DIAS days.
// Its log is caps/mailer.log, through the process's Bitacora.
//
//     return ejecutarMailer(app.arguments().mid(1), RutaPrograma, salida, errores);
#include <QString>
#include <QStringList>
#include <QTextStream>

// The test mail from the connection to the goodbye: with the start of the
// program and the settings read, the test is over within 30 seconds.
inline constexpr int kPlazoPruebaMs = 28 * 1000;
// One notification's mail in -run: a server that stalls holds the queue no longer.
inline constexpr int kPlazoCorreoMs = 60 * 1000;
// The slow rescan of the captures folder, besides the watch.
inline constexpr int kRescanMs = 30 * 1000;
// Lock file of the running copy, in the program folder.
inline constexpr const char* kCerrojoMailer = ".mailer.lock";
// The mailer's log, in the captures folder.
inline constexpr const char* kRegistroMailer = "mailer.log";

// Tests may shorten, never lengthen, the limits through the environment:
// TAVIX_MAILER_PLAZO_MS for both time limits, TAVIX_MAILER_ESPERA_MS for the
// first wait after a failure.
int ejecutarMailer(const QStringList& argumentos, const QString& carpeta, QTextStream& salida, QTextStream& errores);
