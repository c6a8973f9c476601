/*
 * Works through the waiting notifications one batch per call. procesar lists the captures folder,
 * reads the settings afresh, and for each notification reads its text and photo, sends the mail
 * and then the worker's receipt through the Enviador, and files it. Any failure goes through
 * fallar, which stores the wait and the settings it happened with, so the next call waits unless
 * the settings have changed. Three sets live as long as the object: they keep a notification from
 * being mailed twice, and a file that could not be moved from being reported in every batch.
 */
#include "mailer/ColaCorreo.h"

#include "mailer/Enviador.h"
#include "mailer/Notificaciones.h"

#include "shared/Bitacora.h"
#include "shared/Compartido.h"
#include "shared/FechaHora.h"
#include "shared/Reloj.h"

#include <QFileInfo>
#include <utility>

namespace {

// Something carries the name, a dangling link included.
bool hay(const QString& ruta)
{
    // QFileInfo::exists follows links, so a link whose target is gone reports false; isSymLink
    // catches that case.
    const QFileInfo fi(ruta);
    return fi.exists() || fi.isSymLink();
}

} // namespace

ColaCorreo::ColaCorreo(QString carpetaPrograma, Enviador& enviador, Bitacora& registro)
    : carpeta_(std::move(carpetaPrograma)), enviador_(enviador), registro_(registro)
{
}

QDateTime ColaCorreo::ahora() { return FechaHora::aQDateTime(relojActual().ahora()); }

qint64 ColaCorreo::fallar(const QString& sello, const QString& error, const QString& detalle, const AjustesCorreo& a)
{
    ++fallos_;
    // The shift doubles the wait for each failure in a row and stops doubling at the seventh. With
    // the default base of 60 000 ms, failure 1 waits 1 min, failure 3 waits 4 min, and failure 7
    // would wait 64 min.
    const qint64 espera = base_ << std::min(fallos_ - 1, 6); // 1, 2, 4 ... 64
    const qint64 tope = base_ * 60;
    // The cap is 60 times the base, so from the seventh failure on the wait is 60 min with the
    // default base.
    const qint64 ms = std::min(espera, tope);
    proximo_ = ahora().addMSecs(ms);
    // Kept so procesar can tell whether the settings differ from those of this failure, and try at
    // once if they do.
    ajustesDelFallo_ = a;
    // Rounded up to whole seconds for the log: 1 500 ms prints as "2 s", and 120 000 ms as "2
    // min".
    const qint64 s = (ms + 999) / 1000;
    const QString cuando = s % 60 == 0 ? QStringLiteral("%1 min").arg(s / 60) : QStringLiteral("%1 s").arg(s);
    QString linea = QStringLiteral("NO ENVIADO %1: %2 Nuevo intento en %3.").arg(sello, error, cuando);
    if (!detalle.isEmpty()) linea += QStringLiteral(" [") + detalle + QLatin1Char(']');
    registro_.anotar(linea, a.password);
    return ms;
}

bool ColaCorreo::apartar(const QString& ruta, const QString& que, const QString& motivo, const QString& ademas)
{
    // A path that already failed to move is neither tried nor logged again; false tells the caller
    // the file stayed where it is.
    if (sinApartar_.contains(ruta)) return false;
    const QString nombre = QFileInfo(ruta).fileName();
    QString destino, error;
    if (!rechazar(ruta, &destino, &error)) {
        // Said once; it stays where it is and is never mailed.
        sinApartar_.insert(ruta);
        registro_.anotar(QStringLiteral("RECHAZADO %1 (%2): %3; no se pudo mover a %4: %5")
                             .arg(nombre, que, motivo, QLatin1String(kCarpetaRechazados), error));
        return false;
    }
    registro_.anotar(
        QStringLiteral("RECHAZADO %1 (%2): %3; movido a %4/%5%6")
            .arg(nombre, que, motivo, QLatin1String(kCarpetaRechazados), QFileInfo(destino).fileName(), ademas));
    return true;
}

qint64 ColaCorreo::procesar()
{
    const QString capturas = carpeta_ + QLatin1String(kCarpetaCapturas) + QLatin1Char('/');
    QList<Notificacion> pendientes = notificacionesPendientes(capturas);
    // Notifications that were sent but not filed, and texts that could not be put aside, drop out
    // here for the life of this object, so they are neither mailed again nor reported in every
    // batch.
    pendientes.removeIf(
        [&](const Notificacion& n) { return sinArchivar_.contains(n.sello) || sinApartar_.contains(n.rutaTexto); });
    // -1 tells the caller nothing is due; the settings are not even read.
    if (pendientes.isEmpty()) return -1;

    const AjustesCorreo a = AjustesCorreo::leer(carpeta_);
    // A wait after a failure holds only while the settings equal the ones it failed with, so a
    // corrected password is tried straight away.
    if (fallos_ > 0 && ajustesDelFallo_ == a) {
        const qint64 falta = ahora().msecsTo(proximo_);
        if (falta > 0) return falta;
    }
    // Incomplete settings count as a failure of the first pending notification, with the same
    // growing wait.
    if (const QString falta = a.incompletos(); !falta.isEmpty())
        return fallar(pendientes.first().sello, falta, QString(), a);

    for (const Notificacion& n : std::as_const(pendientes)) {
        // Checked only between notifications, so a mail under way always finishes; 0 asks the
        // caller to come back at once.
        if (detener_ && detener_()) return 0;
        const Lectura t = leerPropio(n.rutaTexto, kTopeTexto);
        // Gone meanwhile (another hand filed it) is no failure.
        if (t.estado == Lectura::Falta) continue;
        // A read error stops the batch, so later notifications never overtake this one.
        if (t.estado == Lectura::Error) return fallar(n.sello, t.motivo, QString(), a);
        QString motivo = t.motivo;
        Correo c;
        c.asunto = a.asunto;
        // A rejected read and a text that does not parse both leave the body empty, and motivo
        // then holds the reason that is logged.
        if (t.estado == Lectura::Leido) c.cuerpo = textoDeAviso(t.bytes, &motivo);
        if (c.cuerpo.isEmpty()) {
            // Not the terminal's: its photo, whatever it is, goes aside with it.
            const bool conFoto = hay(n.rutaFoto);
            // The photo moves only when the text did, so a text that could not be moved keeps its
            // photo beside it.
            if (apartar(n.rutaTexto, QStringLiteral("aviso"), motivo,
                        conFoto ? QStringLiteral(", con su foto") : QString()) &&
                conFoto) {
                QString destino, error;
                if (!rechazar(n.rutaFoto, &destino, &error)) registro_.anotar(error);
            }
            continue;
        }

        const Lectura f = leerPropio(n.rutaFoto, kTopeFoto);
        // A missing or empty photo sends the notice without an attachment and without a log line.
        if (f.estado == Lectura::Leido && !f.bytes.isEmpty()) {
            if (esJpeg(f.bytes)) c.adjunto = f.bytes;
            else
                apartar(n.rutaFoto, QStringLiteral("foto"), QStringLiteral("no es una foto JPEG"),
                        QStringLiteral("; el aviso va sin ella"));
        } else if (f.estado == Lectura::Rechazado) {
            apartar(n.rutaFoto, QStringLiteral("foto"), f.motivo, QStringLiteral("; el aviso va sin ella"));
        } else if (f.estado == Lectura::Error) {
            registro_.anotar(f.motivo + QStringLiteral("; el aviso va sin foto"));
        }
        c.nombreAdjunto = n.sello + QStringLiteral(".jpg");
        // Taken from the stamp and the text, so a retry after a failure carries the same
        // Message-ID.
        c.idMensaje = idMensajeDeAviso(n.sello, t.bytes);

        // Sent to the destinations, its receipt still due: not sent again.
        if (!sinRecibo_.contains(n.sello)) {
            const ResultadoEnvio r = enviador_.enviar(a, c);
            // Returning here leaves this notification and every later one in the folder for the
            // next try.
            if (!r.aceptado) return fallar(n.sello, r.error, r.detalle, a);
            // Any accepted mail clears the failure count, so the next failure starts again at the
            // base wait.
            fallos_ = 0;
            ajustesDelFallo_.reset();
            ++enviados_;
            QString linea = QStringLiteral("enviado %1 a %2%3")
                                .arg(n.sello, a.destinos.join(QStringLiteral(", ")),
                                     c.adjunto.isEmpty() ? QStringLiteral(" (sin foto)") : QString());
            if (!r.respuesta.isEmpty()) linea += QStringLiteral(": ") + r.respuesta;
            registro_.anotar(linea, a.password);
        }
        // The worker's receipt, to their address alone, without the photo.
        Correo recibo;
        const QString para = destinatarioRecibo(c.cuerpo, &recibo.cuerpo);
        if (!para.isEmpty()) {
            // Marked before sending: if the receipt fails, the next batch skips the main mail and
            // sends only the receipt.
            sinRecibo_.insert(n.sello);
            recibo.asunto = QStringLiteral("Recibo de marca");
            recibo.idMensaje = idMensajeDeAviso(n.sello + QStringLiteral("-recibo"), t.bytes);
            AjustesCorreo alTrabajador = a;
            alTrabajador.destinos = {para};
            const ResultadoEnvio r = enviador_.enviar(alTrabajador, recibo);
            // The failure is stored with the full settings a rather than alTrabajador, so the next
            // batch sees them as unchanged and keeps the wait.
            if (!r.aceptado) return fallar(n.sello, QStringLiteral("recibo: ") + r.error, r.detalle, a);
            sinRecibo_.remove(n.sello);
            fallos_ = 0;
            ajustesDelFallo_.reset();
            registro_.anotar(QStringLiteral("recibo %1 enviado a %2").arg(n.sello, para), a.password);
        }
        QString errorArchivo;
        const bool archivada = archivarEnviada(n, &errorArchivo);
        // Sent but still in the folder: never sent again while this runs.
        if (!archivada) sinArchivar_.insert(n.sello);
        if (!errorArchivo.isEmpty()) registro_.anotar(errorArchivo);
    }
    // -1 also when some notifications were skipped as gone or put aside.
    return -1;
}
