#pragma once
// The mailer's work: the notifications waiting in the captures folder, sent
// one by one in stamp order with the settings read afresh for each batch,
// filed in "enviados/" when the server took them. A failure stops the batch
// (the later ones would not overtake it) and the next try waits 1, 2, 4 ...
// minutes, at most an hour; a change of the settings is tried at once.
// Nothing unsent is removed. A file that is no notification of the
// terminal's (a link, a malformed text, a photo that is no JPEG) is put aside
// in "rechazados/" with one line in the log and never mailed; a notification
// whose photo was put aside goes without it.
//
//     EnviadorSmtp smtp(kPlazoCorreoMs);
//     ColaCorreo cola(RutaPrograma, smtp, Bitacora::programa());
//     const qint64 ms = cola.procesar(); // -1: nothing waits; else call again in ms
#include "mailer/AjustesCorreo.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class Bitacora;
class Enviador;
struct Notificacion;

class ColaCorreo {
public:
    static constexpr qint64 kEsperaBaseMs = 60 * 1000;

    ColaCorreo(QString carpetaPrograma, Enviador& enviador, Bitacora& registro);

    // First wait after a failure (it doubles up to 60 times itself).
    void setEsperaBase(qint64 ms) { base_ = ms; }
    // Asked between two mails: true ends the batch early (the process is told to stop).
    void setDetener(std::function<bool()> detener) { detener_ = std::move(detener); }

    // Sends what waits until the first failure. Returns -1 when nothing is
    // left, or the milliseconds until the next try is due (0 when stopped early).
    qint64 procesar();

    int fallosSeguidos() const { return fallos_; }
    int enviados() const { return enviados_; }

private:
    static QDateTime ahora();
    qint64 fallar(const QString& sello, const QString& error, const QString& detalle, const AjustesCorreo& a);
    // Puts the entry `ruta` aside with one line saying why; false when it could not move.
    bool apartar(const QString& ruta, const QString& que, const QString& motivo, const QString& ademas = QString());

    QString carpeta_;
    Enviador& enviador_;
    Bitacora& registro_;
    std::function<bool()> detener_;
    qint64 base_ = kEsperaBaseMs;
    int fallos_ = 0;
    int enviados_ = 0;
    QDateTime proximo_;
    std::optional<AjustesCorreo> ajustesDelFallo_;
    QSet<QString> sinArchivar_; // sent, but their text could not leave the folder
    QSet<QString> sinApartar_;  // turned down, but could not leave the folder
    QSet<QString> sinRecibo_;   // sent to the destinations, the worker's receipt not yet
};
