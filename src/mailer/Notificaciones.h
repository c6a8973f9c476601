#pragma once
// The notifications the terminal leaves in the captures folder: a stamp's
// ".send" text (three lines, Windows-1252) and its ".jpg" photo. Lists the
// ones waiting in stamp order, reads them, files sent ones in "enviados/"
// and purges old ones from there.
//
//     for (const Notificacion& n : NotificacionesPendientes(RutaCapturas())) {
//         const QString texto = LeerTextoNotificacion(n.rutaTexto, &error);
//         ... send ...
//         ArchivarEnviada(n, &error);
//     }
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Subfolder of the captures folder that keeps what was sent.
inline constexpr const char* kCarpetaEnviados = "enviados";

struct Notificacion {
    QString sello;     // "yyyymmddHHMMss", with "_n" when two marks shared a second
    QString rutaTexto; // the ".send"
    QString rutaFoto;  // the ".jpg" (it may be missing)
};

// True when stamp `a` comes before `b`: by the fourteen digits, then by the
// number after '_' (none first).
bool SelloAntes(const QString& a, const QString& b);

// The published notifications of `carpeta` (ending in '/'), oldest stamp
// first. Temporary files being written are not listed.
QList<Notificacion> NotificacionesPendientes(const QString& carpeta);

// The text of a ".send" decoded from Windows-1252. Empty, with `error`, when
// it cannot be read.
QString LeerTextoNotificacion(const QString& ruta, QString* error);

// Moves the text, then the photo, into "enviados/" (created owner-only),
// under a free name when a file of that stamp was filed before. Once the
// text has moved the notification counts as filed: a failure with the photo
// only leaves the photo behind (reported in `error`, result true).
bool ArchivarEnviada(const Notificacion& n, QString* error);

// Removes from "enviados/" the files last written more than `dias` days
// before `ahora`. Returns how many went.
int PurgarEnviados(const QString& carpeta, int dias, const QDateTime& ahora);
