#pragma once
// Sends one mail. `Enviador` is the seam the queue talks to; `EnviadorSmtp`
// does it with libcurl: SMTP over TLS (implicit or STARTTLS, never plain),
// AUTH with the account, the server's certificate checked against the
// system's authorities and the optional CA file of the settings.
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
};

struct ResultadoEnvio {
    bool aceptado = false;
    QString respuesta; // the server's last answer line ("250 ...")
    QString error;     // in Spanish, for the supervisor; empty when accepted
};

class Enviador {
public:
    virtual ~Enviador() = default;
    virtual ResultadoEnvio enviar(const AjustesCorreo& ajustes, const Correo& correo) = 0;
};

class EnviadorSmtp : public Enviador {
public:
    // `plazoSegundos` bounds the whole exchange, connection included.
    explicit EnviadorSmtp(int plazoSegundos = 60);
    ResultadoEnvio enviar(const AjustesCorreo& ajustes, const Correo& correo) override;

    // The subject as a header value: ASCII as it is, otherwise RFC 2047
    // encoded words (UTF-8, base64), none longer than 75 characters.
    static QByteArray CodificarAsunto(const QString& asunto);

private:
    int plazo_;
};
