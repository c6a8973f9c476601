#pragma once
// Sends one mail. `Enviador` is the seam the queue talks to; `EnviadorSmtp`
// does it with libcurl: SMTP over TLS (implicit or STARTTLS, never plain),
// AUTH with the account, the server's certificate checked against the
// system's authorities and the optional CA file of the settings. The whole
// exchange, from the connection to the goodbye, ends within its time limit.
// What the user reads is Spanish; libcurl's own text and the server's last
// answer are kept apart for the log.
//
//     EnviadorSmtp smtp;
//     const ResultadoEnvio r = smtp.enviar(ajustes, {ajustes.asunto, texto, foto, sello + ".jpg"});
//     if (!r.aceptado) qWarning() << r.error;
#include "mailer/AjustesCorreo.h"

#include <QByteArray>
#include <QString>

struct Correo {
    QString asunto;
    QString cuerpo;        // plain text, sent as UTF-8
    QByteArray adjunto;    // a JPEG photo; empty: no attachment
    QString nombreAdjunto; // its file name
    QByteArray idMensaje;  // left part of the Message-ID; empty: a new one each time
};

// The left part of a notification's Message-ID: its stamp and a digest of its
// text, so that a mail sent again is recognisably the same mail.
QByteArray idMensajeDeAviso(const QString& sello, const QByteArray& texto);

struct ResultadoEnvio {
    bool aceptado = false;
    QString respuesta; // the server's last answer line ("250 ...")
    QString error;     // in Spanish, for the supervisor; empty when accepted
    QString detalle;   // libcurl's own text and the server's answer, for the log only
};

class Enviador {
public:
    virtual ~Enviador() = default;
    virtual ResultadoEnvio enviar(const AjustesCorreo& ajustes, const Correo& correo) = 0;
};

class EnviadorSmtp : public Enviador {
public:
    // `plazoMs` bounds the whole exchange, connection and goodbye included.
    explicit EnviadorSmtp(int plazoMs);
    ResultadoEnvio enviar(const AjustesCorreo& ajustes, const Correo& correo) override;

    // The subject as a header value: ASCII as it is, otherwise RFC 2047
    // encoded words (UTF-8, base64), none longer than 75 characters.
    static QByteArray codificarAsunto(const QString& asunto);

private:
    int plazo_;
};
