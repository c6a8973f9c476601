#pragma once
// The mail settings of Config.ini as the mailer uses them: read afresh from
// the file before each batch (the preferences may have changed them), with
// the destinations split and the kind of TLS decided.
//
//     const AjustesCorreo a = AjustesCorreo::leer(RutaPrograma);
//     if (const QString falta = a.incompletos(); !falta.isEmpty()) registro.anotar(falta);
//     enviador.enviar(a, correo);
#include <QString>
#include <QStringList>

struct AjustesCorreo {
    QString host;              // server name or address, without scheme
    int puerto = 0;            // 0 when sEmailPuerto is no valid port
    QString textoPuerto;       // sEmailPuerto as written
    bool tlsImplicito = false; // TLS from the first byte (465, or "smtps://" before the host); else STARTTLS
    QString usuario;           // the account, also the sender
    QString password;          // never logged
    QStringList destinos;      // sEmailDestino split at ';' and ','
    QString asunto;
    QString certificado; // extra CA file (absolute path), or empty

    // The settings of the Config.ini in `carpetaPrograma` (ending in '/').
    static AjustesCorreo leer(const QString& carpetaPrograma);
    // Builds them from the raw texts of the keys.
    static AjustesCorreo desde(const QString& host, const QString& puerto, const QString& usuario,
                               const QString& password, const QString& destino, const QString& asunto,
                               const QString& certificado, const QString& carpetaPrograma);
    // "" when a mail can be attempted; otherwise what is missing, in Spanish.
    QString incompletos() const;

    bool operator==(const AjustesCorreo&) const = default;
};

// "a@x; b@y ,c@z" -> {"a@x", "b@y", "c@z"}: blanks trimmed, empty entries dropped.
QStringList separarDestinos(const QString& texto);
