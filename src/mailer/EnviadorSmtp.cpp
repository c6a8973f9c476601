#include "mailer/Enviador.h"

#include "shared/FechaHora.h"
#include "shared/Reloj.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// curl_global_init once per process, before the first handle.
void iniciarCurl()
{
    static const bool hecho = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)hecho;
}

// A header value on one line: a setting cannot add headers of its own.
QByteArray unaLinea(const QString& t)
{
    QByteArray b = t.toUtf8();
    for (char& c : b)
        if (c == '\r' || c == '\n') c = ' ';
    return b;
}

// The server's answers, as curl hands them over, but for the goodbye (221),
// which is not the answer to the mail. What the client sends (which carries
// the AUTH exchange) is never looked at.
int alDepurar(CURL*, curl_infotype tipo, char* datos, size_t largo, void* destino)
{
    if (tipo == CURLINFO_HEADER_IN) {
        const QString linea = QString::fromUtf8(datos, static_cast<qsizetype>(largo)).trimmed();
        if (!linea.isEmpty() && !linea.startsWith(QLatin1String("221"))) *static_cast<QString*>(destino) = linea;
    }
    return 0;
}

// What went wrong, in Spanish: libcurl's texts and the server's answer
// (English, or whatever the server speaks) stay out of it.
QString explicar(CURLcode c, const AjustesCorreo& a, const QString& respuesta)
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
        return QStringLiteral("No se pudo establecer la conexión segura con el servidor de correo %1. Revise el "
                              "puerto: 465 es conexión segura directa, 587 usa STARTTLS.")
            .arg(servidor);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("El servidor de correo %1 no ofrece conexión segura (STARTTLS); la contraseña no se "
                              "envía sin cifrar.")
            .arg(servidor);
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("El servidor de correo %1 no respondió a tiempo.").arg(servidor);
    default:
        break;
    }
    // An answer with a code of refusal: the code says more than any text.
    static const QRegularExpression codigo(QStringLiteral("^([45])(\\d\\d)\\b"));
    if (const auto m = codigo.match(respuesta); m.hasMatch()) {
        const QString n = m.captured(1) + m.captured(2);
        return m.captured(1) == QLatin1String("4")
                   ? QStringLiteral("El servidor de correo %1 no aceptó el correo por ahora (código %2); se "
                                    "volverá a intentar.")
                         .arg(servidor, n)
                   : QStringLiteral("El servidor de correo %1 rechazó el correo (código %2).").arg(servidor, n);
    }
    if (c == CURLE_WEIRD_SERVER_REPLY)
        return QStringLiteral("El servidor de correo %1 respondió algo que no es SMTP: revise el servidor y el "
                              "puerto.")
            .arg(servidor);
    return QStringLiteral("No se pudo enviar el correo por %1: la conexión se cortó o el servidor respondió de forma "
                          "inesperada.")
        .arg(servidor);
}

// Asked by libcurl about once a second, also while it waits for an answer
// and while it says goodbye: past the deadline the exchange is given up.
int alAvanzar(void* plazo, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const QDeadlineTimer*>(plazo)->hasExpired() ? 1 : 0;
}

struct Lista {
    curl_slist* p = nullptr;
    ~Lista() { curl_slist_free_all(p); }
    void agregar(const QByteArray& b) { p = curl_slist_append(p, b.constData()); }
};

} // namespace

EnviadorSmtp::EnviadorSmtp(int plazoMs) : plazo_(std::max(plazoMs, 1)) { iniciarCurl(); }

QByteArray idMensajeDeAviso(const QString& sello, const QByteArray& texto)
{
    return sello.toLatin1() + '.' + QCryptographicHash::hash(texto, QCryptographicHash::Sha256).toHex().left(16);
}

QByteArray EnviadorSmtp::codificarAsunto(const QString& asunto)
{
    const QByteArray plano = unaLinea(asunto);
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
    // The time limit runs from here: preparing, connecting, every answer, the goodbye.
    const QDeadlineTimer plazo(plazo_);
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
    const QByteArray desde = '<' + unaLinea(a.usuario) + '>';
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
    // The whole transfer, the connection, each answer, and (through the
    // progress call) the goodbye after a failure, which libcurl would
    // otherwise wait for two minutes: all within the one deadline. The
    // transfer leaves a tenth of it (at most 2 s) for the goodbye, which
    // libcurl checks about once a second. The connection is closed by this
    // handle, never kept for a later one.
    const qint64 reserva = std::clamp<qint64>(plazo_ / 10, 1, 2000);
    const long ms = static_cast<long>(std::max<qint64>(plazo.remainingTime() - reserva, 1));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::min(ms, 20000L));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, (ms + 999) / 1000);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &alAvanzar);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &plazo);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detalle);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &alDepurar);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &r.respuesta);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

    Lista destinos;
    QByteArrayList para;
    for (const QString& d : a.destinos) {
        destinos.agregar('<' + unaLinea(d) + '>');
        para << unaLinea(d);
    }
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, destinos.p);

    Lista cabeceras;
    const QDateTime ahora = FechaHora::aQDateTime(relojActual().ahora());
    const int desfase = ahora.offsetFromUtc() / 60;
    const QString zona = QStringLiteral("%1%2%3")
                             .arg(desfase < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(desfase) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(desfase) % 60, 2, 10, QLatin1Char('0'));
    cabeceras.agregar("Date: " +
                      (QLocale::c().toString(ahora, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zona).toLatin1());
    cabeceras.agregar("From: " + desde);
    cabeceras.agregar("To: " + para.join(", "));
    cabeceras.agregar("Subject: " + codificarAsunto(correo.asunto));
    const QByteArray dominio = a.usuario.contains(QLatin1Char('@')) ? unaLinea(a.usuario.section(QLatin1Char('@'), -1))
                                                                    : QByteArrayLiteral("tavix.local");
    const QByteArray id = correo.idMensaje.isEmpty() ? QUuid::createUuid().toByteArray(QUuid::WithoutBraces)
                                                     : unaLinea(QString::fromLatin1(correo.idMensaje));
    cabeceras.agregar("Message-ID: <" + id + '@' + dominio + '>');
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabeceras.p);

    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(h), &curl_mime_free);
    const QByteArray cuerpo = correo.cuerpo.toUtf8();
    curl_mimepart* texto = curl_mime_addpart(mime.get());
    curl_mime_data(texto, cuerpo.constData(), static_cast<size_t>(cuerpo.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");
    const QByteArray nombre = unaLinea(correo.nombreAdjunto);
    if (!correo.adjunto.isEmpty()) {
        curl_mimepart* foto = curl_mime_addpart(mime.get());
        curl_mime_data(foto, correo.adjunto.constData(), static_cast<size_t>(correo.adjunto.size()));
        curl_mime_type(foto, "image/jpeg");
        curl_mime_filename(foto, nombre.isEmpty() ? "foto.jpg" : nombre.constData());
        curl_mime_encoder(foto, "base64");
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

    const CURLcode res = curl_easy_perform(h);
    // Nothing the cleanup does may write into what is about to go.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    if (res == CURLE_OK) {
        r.aceptado = true;
        return r;
    }
    r.error = explicar(res, a, r.respuesta);
    r.detalle = QStringLiteral("curl %1: %2")
                    .arg(static_cast<int>(res))
                    .arg(QString::fromUtf8(detalle[0] ? detalle : curl_easy_strerror(res)));
    if (!r.respuesta.isEmpty()) r.detalle += QStringLiteral("; última respuesta del servidor: ") + r.respuesta;
    return r;
}
