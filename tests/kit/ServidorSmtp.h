#pragma once
// A local SMTP server for the mailer's tests: tests/servidor_smtp.py on
// 127.0.0.1 (Debian's aiosmtpd) with TLS and AUTH, its self-signed
// certificate made here with openssl. Every mail it accepts can be read back
// as JSON (envelope, headers, decoded text, attachments).
//
//     prueba::ServidorSmtp smtp;                // STARTTLS; ServidorSmtp(true): implicit TLS
//     QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
//     carpeta.escribirConfig(smtp.config());    // Config.ini that points at it
//     prueba::copiarMailer(carpeta.ruta());
//     QVERIFY(smtp.esperarCorreos(1));
//     QCOMPARE(smtp.correos().at(0)["subject"].toString(), ...);
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace prueba {

class ServidorSmtp {
public:
    static inline const QString kUsuario = QStringLiteral("asistencia@empresa.bo");
    static inline const QString kPassword = QStringLiteral("Secreta-Ñandú-8472");

    explicit ServidorSmtp(bool implicito = false);
    ~ServidorSmtp();

    // A stalling server: the answer to each of the first `correos` mails (all
    // when 0) comes `segundos` after the mail was stored. Set before iniciar().
    void setDemora(double segundos, int correos = 0)
    {
        demora_ = segundos;
        demorados_ = correos;
    }

    // No mail server at all: every connection is answered with `texto`
    // (backslash escapes such as \r\n allowed) and closed. Set before iniciar().
    void setBasura(const QString& texto) { basura_ = texto; }

    // Starts the server (on `puerto`, or a free one) and waits until it
    // answers. False, with problema(), when it does not.
    bool iniciar(int puerto = 0);
    void detener();
    int puerto() const { return puerto_; }
    QString problema() const { return problema_; }
    // The self-signed certificate, to be trusted through sEmailCertificado:
    // one for every server of the test process.
    QString certificado() const;

    // A Config.ini (CR LF) for this server; `otros` replaces or adds keys of [General].
    QString config(const QMap<QString, QString>& otros = {}) const;

    // The mails accepted so far, in arrival order.
    QList<QJsonObject> correos() const;
    // How many mails have come so far.
    int cantidad() const;
    // Waits until at least `n` mails have come.
    bool esperarCorreos(int n, int ms = 30000) const;

private:
    bool implicito_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> proceso_;
    int puerto_ = 0;
    QString problema_;
    double demora_ = 0;
    int demorados_ = 0;
    QString basura_;
};

// Copies the built `mailer` into the program folder `carpeta`.
bool copiarMailer(const QString& carpeta);

} // namespace prueba
