#include "mailer/AjustesCorreo.h"

#include "shared/Compartido.h"

#include <QDir>
#include <QRegularExpression>

// Splits on both ";" and ","; trimmed empty pieces are dropped, so "a; ,b" gives ["a", "b"].
QStringList separarDestinos(const QString& texto)
{
    static const QRegularExpression separador(QStringLiteral("[;,]"));
    QStringList r;
    for (const QString& d : texto.split(separador)) {
        const QString t = d.trimmed();
        if (!t.isEmpty()) r << t;
    }
    return r;
}

AjustesCorreo AjustesCorreo::desde(const QString& host, const QString& puerto, const QString& usuario,
                                   const QString& password, const QString& destino, const QString& asunto,
                                   const QString& certificado, const QString& carpetaPrograma)
{
    AjustesCorreo a;
    a.textoPuerto = puerto.trimmed();
    bool ok = false;
    const int p = a.textoPuerto.toInt(&ok);
    // 0 marks an invalid port: not a number, zero, negative or above 65535; the trimmed text is
    // kept for the message.
    a.puerto = ok && p > 0 && p <= 65535 ? p : 0;
    a.host = host.trimmed();
    // A scheme before the host chooses the kind of TLS on any port.
    bool esquema = false;
    if (a.host.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive)) {
        a.host = a.host.mid(8);
        a.tlsImplicito = true;
        esquema = true;
    } else if (a.host.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive)) {
        a.host = a.host.mid(7);
        esquema = true;
    }
    while (a.host.endsWith(QLatin1Char('/'))) a.host.chop(1);
    // Without a scheme, implicit TLS is on only for port 465; with one, the scheme decides
    // whatever the port.
    if (!esquema) a.tlsImplicito = a.puerto == 465;
    a.usuario = usuario.trimmed();
    a.password = password;
    a.destinos = separarDestinos(destino);
    a.asunto = asunto;
    const QString c = certificado.trimmed();
    // An empty path stays empty; a relative one is joined by plain concatenation, so
    // carpetaPrograma must end with its separator; cleanPath then tidies the result.
    a.certificado = c.isEmpty() || QDir::isAbsolutePath(c) ? c : QDir::cleanPath(carpetaPrograma + c);
    return a;
}

AjustesCorreo AjustesCorreo::leer(const QString& carpetaPrograma)
{
    const ValoresAjustes v = leerAjustes(carpetaPrograma + QLatin1String(kArchivoConfig));
    auto t = [&](const char* clave) { return v.value(QLatin1String(clave)).toString(); };
    return desde(t("sEmailHost"), t("sEmailPuerto"), t("sEmailUsuario"), t("sEmailPassword"), t("sEmailDestino"),
                 t("sEmailAsunto"), t("sEmailCertificado"), carpetaPrograma);
}

QString AjustesCorreo::incompletos() const
{
    // Letters, digits, dots, colons, brackets and hyphens only, which admits host names and
    // bracketed IPv6 literals.
    static const QRegularExpression nombreHost(QStringLiteral("^[A-Za-z0-9.:\\[\\]-]+$"));
    // Checks run in this order and the first failure is the one reported.
    if (host.isEmpty()) return QStringLiteral("Falta el servidor de correo (Host).");
    if (!nombreHost.match(host).hasMatch())
        return QStringLiteral("El servidor de correo «%1» no es un nombre válido.").arg(host);
    if (puerto == 0)
        return QStringLiteral("El puerto «%1» no es válido: debe ser un número de 1 a 65535.").arg(textoPuerto);
    if (usuario.isEmpty()) return QStringLiteral("Falta el usuario o email despachante.");
    if (destinos.isEmpty()) return QStringLiteral("Falta el email destino.");
    return QString();
}
