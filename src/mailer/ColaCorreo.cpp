#include "mailer/ColaCorreo.h"

#include "mailer/Enviador.h"
#include "mailer/Notificaciones.h"
#include "mailer/RegistroCorreo.h"

#include "shared/Compartido.h"

#include <QFile>
#include <utility>

ColaCorreo::ColaCorreo(QString carpetaPrograma, Enviador& enviador, RegistroCorreo& registro)
    : carpeta_(std::move(carpetaPrograma)), enviador_(enviador), registro_(registro)
{
}

qint64 ColaCorreo::fallar(const QString& sello, const QString& error, const AjustesCorreo& a)
{
    ++fallos_;
    const qint64 espera = base_ << std::min(fallos_ - 1, 6); // 1, 2, 4 ... 64
    const qint64 tope = base_ * 60;
    const qint64 ms = std::min(espera, tope);
    proximo_ = ahora().addMSecs(ms);
    ajustesDelFallo_ = a;
    const qint64 s = (ms + 999) / 1000;
    const QString cuando = s % 60 == 0 ? QStringLiteral("%1 min").arg(s / 60) : QStringLiteral("%1 s").arg(s);
    registro_.anotar(QStringLiteral("NO ENVIADO %1: %2 Nuevo intento en %3.").arg(sello, error, cuando), a.password);
    return ms;
}

qint64 ColaCorreo::procesar()
{
    const QString capturas = carpeta_ + QLatin1String(kCarpetaCapturas) + QLatin1Char('/');
    QList<Notificacion> pendientes = NotificacionesPendientes(capturas);
    pendientes.removeIf([&](const Notificacion& n) { return sinArchivar_.contains(n.sello); });
    if (pendientes.isEmpty()) return -1;

    const AjustesCorreo a = AjustesCorreo::leer(carpeta_);
    if (fallos_ > 0 && ajustesDelFallo_ == a) {
        const qint64 falta = ahora().msecsTo(proximo_);
        if (falta > 0) return falta;
    }
    if (const QString falta = a.incompletos(); !falta.isEmpty()) return fallar(pendientes.first().sello, falta, a);

    for (const Notificacion& n : std::as_const(pendientes)) {
        if (detener_ && detener_()) return 0;
        QString error;
        Correo c;
        c.asunto = a.asunto;
        c.cuerpo = LeerTextoNotificacion(n.rutaTexto, &error);
        if (!error.isEmpty()) {
            // Gone meanwhile (another hand filed it) is no failure.
            if (!QFile::exists(n.rutaTexto)) continue;
            return fallar(n.sello, error, a);
        }
        QFile foto(n.rutaFoto);
        if (foto.open(QIODevice::ReadOnly)) c.adjunto = foto.readAll();
        c.nombreAdjunto = n.sello + QStringLiteral(".jpg");

        const ResultadoEnvio r = enviador_.enviar(a, c);
        if (!r.aceptado) return fallar(n.sello, r.error, a);
        fallos_ = 0;
        ajustesDelFallo_.reset();
        ++enviados_;
        QString linea = QStringLiteral("enviado %1 a %2%3")
                            .arg(n.sello, a.destinos.join(QStringLiteral(", ")),
                                 c.adjunto.isEmpty() ? QStringLiteral(" (sin foto)") : QString());
        if (!r.respuesta.isEmpty()) linea += QStringLiteral(": ") + r.respuesta;
        registro_.anotar(linea, a.password);
        QString errorArchivo;
        const bool archivada = ArchivarEnviada(n, &errorArchivo);
        // Sent but still in the folder: never sent again while this runs.
        if (!archivada) sinArchivar_.insert(n.sello);
        if (!errorArchivo.isEmpty()) registro_.anotar(errorArchivo);
    }
    return -1;
}
