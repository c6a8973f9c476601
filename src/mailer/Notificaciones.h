#pragma once
// The notifications the terminal leaves in the captures folder: a stamp's
// ".send" text (three lines, Windows-1252) and its ".jpg" photo. Lists the
// ones waiting in stamp order, reads them, files sent ones in "enviados/",
// puts what is not the terminal's aside in "rechazados/" and purges old
// sent ones.
//
// Only regular files of caps/ itself are read: never through a symbolic
// link, never a second name of a file kept elsewhere, never more than the
// size a notification or a photo can have.
//
//     for (const Notificacion& n : notificacionesPendientes(rutaCapturas())) {
//         const Lectura t = leerPropio(n.rutaTexto, kTopeTexto);
//         QString motivo = t.motivo;
//         const QString texto = t.estado == Lectura::Leido ? textoDeAviso(t.bytes, &motivo) : QString();
//         if (texto.isEmpty()) { rechazar(n.rutaTexto, &error); continue; }
//         ... send ...
//         archivarEnviada(n, &error);
//     }
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Subfolder of the captures folder that keeps what was sent.
inline constexpr const char* kCarpetaEnviados = "enviados";
// Subfolder of the captures folder for files that are no notification of
// the terminal's: kept for a look, never mailed, never deleted.
inline constexpr const char* kCarpetaRechazados = "rechazados";
// Three short lines never come near this.
inline constexpr qint64 kTopeTexto = 64 * 1024;
// A camera frame as JPEG, with room to spare.
inline constexpr qint64 kTopeFoto = 8 * 1024 * 1024;

struct Notificacion {
    QString sello;     // "yyyymmddHHMMss", with "_n" when two marks shared a second
    QString rutaTexto; // the ".send"
    QString rutaFoto;  // the ".jpg" (it may be missing)
};

// What reading one file of the captures folder gave.
struct Lectura {
    enum Estado {
        Leido,     // `bytes` holds the whole file
        Falta,     // no such file (never written, or gone meanwhile)
        Rechazado, // a link, not a regular file, a second name, too big: `motivo`
        Error,     // could not be read now (permissions, I/O): `motivo`
    };
    Estado estado = Falta;
    QByteArray bytes;
    QString motivo;
};

// True when stamp `a` comes before `b`: by the fourteen digits, then by the
// number after '_' (none first).
bool selloAntes(const QString& a, const QString& b);

// The published notifications of `carpeta` (ending in '/'), oldest stamp
// first, whatever kind of entry carries the name. Temporary files being
// written are not listed.
QList<Notificacion> notificacionesPendientes(const QString& carpeta);

// Reads `ruta` when it is a regular file with this one name, of at most
// `tope` bytes, opened without following a symbolic link; the checks are made
// on the opened file, so a swap after the look changes nothing.
Lectura leerPropio(const QString& ruta, qint64 tope);

// The text of a notification decoded from Windows-1252, when `bytes` are its
// three lines ("Empleado: \t...", "Evento:  \tMARCO ENTRADA" or "... SALIDA",
// "Fecha - Hora:\t..."), each ended by CR LF and free of other control
// characters, and optionally a fourth with the seal of the time record
// ("Sello del registro:\tAAAA-MM-DD=" and 16 to 64 lowercase hexadecimal
// digits), and then optionally the two lines of a receipt for the worker
// ("Terminal:\t" and a name, "Recibo para:\t" and one valid address).
// Otherwise empty, with `motivo`.
QString textoDeAviso(const QByteArray& bytes, QString* motivo);

// The worker's address of a notification's text (as textoDeAviso gave it),
// or "" when it asks for no receipt; `recibo` receives the receipt's text.
QString destinatarioRecibo(const QString& texto, QString* recibo);

// A whole JPEG: its start-of-image marker first, its end-of-image marker last.
bool esJpeg(const QByteArray& bytes);

// Moves the text, then the photo, into "enviados/" (created owner-only),
// under a free name when a file of that stamp was filed before. Once the
// text has moved the notification counts as filed: a failure with the photo
// only leaves the photo behind (reported in `error`, result true).
bool archivarEnviada(const Notificacion& n, QString* error);

// Moves the entry `ruta` of the captures folder (a link as the link itself)
// into "rechazados/" (created owner-only), never over an older one. `destino`
// receives its new path.
bool rechazar(const QString& ruta, QString* destino, QString* error);

// Removes from "enviados/" the files last written more than `dias` days
// before `ahora`. Returns how many went.
int purgarEnviados(const QString& carpeta, int dias, const QDateTime& ahora);
