#pragma once
// The captures folder of the program folder ("caps"): made owner-only when
// missing, files written whole or not at all, and what an interrupted
// hand-off to the mailer left behind tidied at start-up. The photo filer and
// the mail hand-off write through it.
//
//     QString error;
//     if (!CarpetaCapturas::crear(&error) ||
//         !CarpetaCapturas::escribirArchivo(CarpetaCapturas::ruta() + "12e.jpg", jpeg, &error))
//         avisar(error);
//     CarpetaCapturas::recogerRestos(); // at start-up, before the mailer runs
#include <QByteArray>
#include <QString>

class CarpetaCapturas {
public:
    // The folder, without the final separator.
    static QString carpeta();
    // The folder with the final separator, ready for a file name.
    static QString ruta();
    // `carpeta` (by default the captures folder) as a folder, created
    // owner-only when missing. False with `error` when it cannot be, or
    // something else has its name.
    static bool crear(QString* error, const QString& carpeta = QString());

    // Writes `bytes` to `ruta`, owner-only, through a temporary file renamed
    // into place once every write has succeeded: a reader sees the whole file
    // or none. False with `error` (the path and the reason) on any failure.
    static bool escribirArchivo(const QString& ruta, const QByteArray& bytes, QString* error = nullptr);

    // Tidies what an interrupted hand-off left: a complete temporary
    // notification is published (with an empty photo when its photo is
    // missing), a partial one is removed with its photo, and so are other
    // temporary files, published notifications cut short, and mail photos
    // without notification. Narrows the folder to its owner.
    static void recogerRestos();

    // Notification and photo names of the mail hand-off: a stamp, maybe a suffix.
    static const QString kPatronSello;
};
