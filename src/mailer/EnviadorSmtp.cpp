#include "mailer/Enviador.h"

#include <QDateTime>
#include <QLocale>
#include <QUuid>
#include <curl/curl.h>
#include <cstdlib>
#include <memory>

namespace {

// curl_global_init once per process, before the first handle.
void IniciarCurl()
{
    static const bool hecho = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)hecho;
}

// A header value on one line: a setting cannot add headers of its own.
QByteArray UnaLinea(const QString& t)
{
    QByteArray b = t.toUtf8();
    for (char& c : b)
        if (c == '\r' || c == '\n') c = ' ';
    return b;
}

// The server's answers, as curl hands them over. What the client sends
// (which carries the AUTH exchange) is never looked at.
int AlDepurar(CURL*, curl_infotype tipo, char* datos, size_t largo, void* destino)
{
    if (tipo == CURLINFO_HEADER_IN) {
        const QString linea = QString::fromUtf8(datos, static_cast<qsizetype>(largo)).trimmed();
        if (!linea.isEmpty()) *static_cast<QString*>(destino) = linea;
    }
    return 0;
}

QString Explicar(CURLcode c, const AjustesCorreo& a, const QString& detalle, const QString& respuesta)
{
    const QString servidor = QStringLiteral("«%1» (puerto %2)").arg(a.host).arg(a.puerto);
    switch (c) {
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("El servidor de correo rechazó el usuario o la contraseña de «%1».").arg(a.usuario);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("No se encuentra el servidor de correo «%1»: revise su nombre y la conexión a la red.")
            .arg(a.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("No se pudo conectar con el servidor de correo %1: no está en marcha, el puerto no es "
                              "el correcto o la red no llega a él.")
            .arg(servidor);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Se rechazó el certificado del servidor de correo %1: no lo firma una autoridad de "
                              "confianza o no corresponde a ese nombre. Si la empresa tiene su propio servidor, "
                              "indique su certificado en sEmailCertificado.")
            .arg(servidor);
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("No se pudo leer el certificado «%1» (sEmailCertificado).").arg(a.certificado);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("No se pudo establecer la conexión segura con el servidor de correo %1 (%2). Revise el "
                              "puerto: 465 es conexión segura directa, 587 usa STARTTLS.")
            .arg(servidor, detalle);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("El servidor de correo %1 no ofrece conexión segura (STARTTLS); la contraseña no se "
                              "envía sin cifrar.")
            .arg(servidor);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servidor de correo %1 no respondió a tiempo.").arg(servidor);
    default:
        break;
    }
    QString t = QStringLiteral("No se pudo enviar el correo por %1: %2").arg(servidor, detalle);
    if (!respuesta.isEmpty()) t += QStringLiteral(" El servidor respondió: ") + respuesta;
    return t;
}

struct Lista {
    curl_slist* p = nullptr;
    ~Lista() { curl_slist_free_all(p); }
    void agregar(const QByteArray& b) { p = curl_slist_append(p, b.constData()); }
};

} // namespace

EnviadorSmtp::EnviadorSmtp(int plazoSegundos) : plazo_(plazoSegundos) { IniciarCurl(); }

QByteArray EnviadorSmtp::CodificarAsunto(const QString& asunto)
{
    const QByteArray plano = UnaLinea(asunto);
    bool ascii = true;
    for (char c : plano)
        if (static_cast<uchar>(c) >= 0x80) ascii = false;
    if (ascii) return plano;
    // Each word holds at most 45 bytes (60 in base64, 72 with its frame),
    // cut between characters, never inside one.
    QByteArray r;
    QByteArray trozo;
    const QString limpio = QString::fromUtf8(plano);
    auto cerrar = [&] {
        if (trozo.isEmpty()) return;
        if (!r.isEmpty()) r += "\r\n ";
        r += "=?UTF-8?B?" + trozo.toBase64() + "?=";
        trozo.clear();
    };
    for (qsizetype i = 0; i < limpio.size();) {
        const qsizetype n = limpio.at(i).isHighSurrogate() && i + 1 < limpio.size() ? 2 : 1;
        const QByteArray car = limpio.mid(i, n).toUtf8();
        if (trozo.size() + car.size() > 45) cerrar();
        trozo += car;
        i += n;
    }
    cerrar();
    return r;
}

ResultadoEnvio EnviadorSmtp::enviar(const AjustesCorreo& a, const Correo& correo)
{
    ResultadoEnvio r;
    if (const QString falta = a.incompletos(); !falta.isEmpty()) {
        r.error = falta;
        return r;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
    if (!c) {
        r.error = QStringLiteral("No se pudo preparar el envío de correo.");
        return r;
    }
    CURL* h = c.get();
    const QByteArray url = (a.tlsImplicito ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
                           a.host.toUtf8() + ':' + QByteArray::number(a.puerto);
    const QByteArray usuario = a.usuario.toUtf8(), password = a.password.toUtf8();
    const QByteArray desde = '<' + UnaLinea(a.usuario) + '>';
    char detalle[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    QByteArray ca;
    if (!a.certificado.isEmpty()) {
        // The company's own authority, and the system's still trusted.
        ca = a.certificado.toLocal8Bit();
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(h, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, desde.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::min(plazo_, 20)));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(plazo_));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detalle);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &AlDepurar);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &r.respuesta);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

    Lista destinos;
    QByteArrayList para;
    for (const QString& d : a.destinos) {
        destinos.agregar('<' + UnaLinea(d) + '>');
        para << UnaLinea(d);
    }
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, destinos.p);

    Lista cabeceras;
    const QDateTime ahora = QDateTime::currentDateTime();
    const int desfase = ahora.offsetFromUtc() / 60;
    const QString zona = QStringLiteral("%1%2%3")
                             .arg(desfase < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(desfase) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(desfase) % 60, 2, 10, QLatin1Char('0'));
    cabeceras.agregar("Date: " +
                      (QLocale::c().toString(ahora, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zona).toLatin1());
    cabeceras.agregar("From: " + desde);
    cabeceras.agregar("To: " + para.join(", "));
    cabeceras.agregar("Subject: " + CodificarAsunto(correo.asunto));
    const QByteArray dominio = a.usuario.contains(QLatin1Char('@')) ? UnaLinea(a.usuario.section(QLatin1Char('@'), -1))
                                                                    : QByteArrayLiteral("tavix.local");
    cabeceras.agregar("Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + dominio + '>');
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabeceras.p);

    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(h), &curl_mime_free);
    const QByteArray cuerpo = correo.cuerpo.toUtf8();
    curl_mimepart* texto = curl_mime_addpart(mime.get());
    curl_mime_data(texto, cuerpo.constData(), static_cast<size_t>(cuerpo.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");
    const QByteArray nombre = UnaLinea(correo.nombreAdjunto);
    if (!correo.adjunto.isEmpty()) {
        curl_mimepart* foto = curl_mime_addpart(mime.get());
        curl_mime_data(foto, correo.adjunto.constData(), static_cast<size_t>(correo.adjunto.size()));
        curl_mime_type(foto, "image/jpeg");
        curl_mime_filename(foto, nombre.isEmpty() ? "foto.jpg" : nombre.constData());
        curl_mime_encoder(foto, "base64");
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

    const CURLcode res = curl_easy_perform(h);
    // The goodbye of the cleanup is not the answer to this mail.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    if (res == CURLE_OK) {
        r.aceptado = true;
        return r;
    }
    const QString d = detalle[0] ? QString::fromUtf8(detalle) : QString::fromUtf8(curl_easy_strerror(res));
    r.error = Explicar(res, a, d, r.respuesta);
    return r;
}
