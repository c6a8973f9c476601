// The mailer's logic without a server: its settings, the order and filing of
// notifications, the queue's retries and its log.
#include "mailer/AjustesCorreo.h"
#include "mailer/ColaCorreo.h"
#include "mailer/Enviador.h"
#include "mailer/Notificaciones.h"
#include "mailer/RegistroCorreo.h"
#include "kit/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace prueba {

// Records what it is asked to send; fails while `fallo` says so.
class EnviadorFalso : public Enviador {
public:
    QList<Correo> correos;
    QList<AjustesCorreo> ajustes;
    std::function<QString(const Correo&)> fallo; // "" = accepted
    int intentos = 0;

    ResultadoEnvio enviar(const AjustesCorreo& a, const Correo& c) override
    {
        ++intentos;
        ResultadoEnvio r;
        r.error = fallo ? fallo(c) : QString();
        r.aceptado = r.error.isEmpty();
        if (r.aceptado) {
            correos << c;
            ajustes << a;
            r.respuesta = QStringLiteral("250 OK");
        }
        return r;
    }
};

void Escribir(const QString& ruta, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A notification as the terminal leaves it: text in Windows-1252, then its photo.
void Aviso(const QString& caps, const QString& sello, const QByteArray& texto, const QByteArray& foto = "JPG")
{
    Escribir(caps + sello + ".jpg", foto);
    Escribir(caps + sello + ".send", texto);
}

const QString kConfig = QStringLiteral("[General]\r\nsEmailHost=mail.empresa.bo\r\nsEmailPuerto=587\r\n"
                                       "sEmailUsuario=asistencia@empresa.bo\r\nsEmailPassword=Pw-7731-secreta\r\n"
                                       "sEmailDestino=rrhh@empresa.bo\r\nsEmailAsunto=Marcas\r\n");

} // namespace prueba

using namespace prueba;

class TstColaCorreo : public QObject {
    Q_OBJECT
private slots:
    void ajustesDesdeLosTextos_data();
    void ajustesDesdeLosTextos();
    void certificadoRelativoALaCarpeta();
    void pendientesEnOrdenDeSello();
    void enviaEnOrdenYArchiva();
    void esperasCrecenHastaUnaHora();
    void cambioDeAjustesReintentaEnSeguida();
    void registroSinPasswordYRotado();
    void archivoNoPisaEvidencia();
    void asuntoCodificado();
    void purgaSoloLoViejoEnviado();
};

void TstColaCorreo::ajustesDesdeLosTextos_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("puerto");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("hostLeido");
    QTest::addColumn<int>("puertoLeido");
    QTest::addColumn<bool>("implicito");
    QTest::addColumn<QStringList>("destinos");
    QTest::addColumn<QString>("falta"); // fragment of incompletos(), "" when complete
    const QStringList uno{QStringLiteral("a@x.bo")};
    QTest::newRow("465 directo") << "mail.x.bo"
                                 << "465"
                                 << "a@x.bo"
                                 << "mail.x.bo" << 465 << true << uno << "";
    QTest::newRow("587 starttls") << " mail.x.bo "
                                  << " 587 "
                                  << "a@x.bo"
                                  << "mail.x.bo" << 587 << false << uno << "";
    QTest::newRow("smtps en otro puerto") << "smtps://127.0.0.1"
                                          << "2525"
                                          << "a@x.bo"
                                          << "127.0.0.1" << 2525 << true << uno << "";
    QTest::newRow("smtp explícito en 465") << "SMTP://mail.x.bo/"
                                           << "465"
                                           << "a@x.bo"
                                           << "mail.x.bo" << 465 << false << uno << "";
    QTest::newRow("varios destinos") << "m"
                                     << "25"
                                     << " a@x.bo; b@y.bo ,, c@z.bo;"
                                     << "m" << 25 << false << QStringList{"a@x.bo", "b@y.bo", "c@z.bo"} << "";
    QTest::newRow("puerto no numérico") << "m"
                                        << "abc"
                                        << "a@x.bo"
                                        << "m" << 0 << false << uno << "puerto «abc»";
    QTest::newRow("puerto fuera de rango") << "m"
                                           << "70000"
                                           << "a@x.bo"
                                           << "m" << 0 << false << uno << "puerto";
    QTest::newRow("host con ruta") << "m.bo/x?y"
                                   << "587"
                                   << "a@x.bo"
                                   << "m.bo/x?y" << 587 << false << uno << "no es un nombre válido";
    QTest::newRow("sin host") << ""
                              << "587"
                              << "a@x.bo"
                              << "" << 587 << false << uno << "Falta el servidor";
    QTest::newRow("sin destino") << "m"
                                 << "587"
                                 << " ; , "
                                 << "m" << 587 << false << QStringList() << "email destino";
}

void TstColaCorreo::ajustesDesdeLosTextos()
{
    QFETCH(QString, host);
    QFETCH(QString, puerto);
    QFETCH(QString, destino);
    const AjustesCorreo a = AjustesCorreo::desde(host, puerto, "yo@x.bo", "pw", destino, "Asunto", "", "/p/");
    QTEST(a.host, "hostLeido");
    QTEST(a.puerto, "puertoLeido");
    QTEST(a.tlsImplicito, "implicito");
    QTEST(a.destinos, "destinos");
    QFETCH(QString, falta);
    if (falta.isEmpty()) QCOMPARE(a.incompletos(), QString());
    else QVERIFY2(a.incompletos().contains(falta), qPrintable(a.incompletos()));
}

void TstColaCorreo::certificadoRelativoALaCarpeta()
{
    auto cert = [](const QString& c) {
        return AjustesCorreo::desde("m", "465", "u", "p", "d", "", c, "/p/").certificado;
    };
    QCOMPARE(cert("certs/ca.pem"), QStringLiteral("/p/certs/ca.pem"));
    QCOMPARE(cert(" /etc/ca.pem "), QStringLiteral("/etc/ca.pem"));
    QCOMPARE(cert(""), QString());
}

// Stamps sort by their digits, then by their suffix as a number; temporary
// files, photos alone and other names are not notifications.
void TstColaCorreo::pendientesEnOrdenDeSello()
{
    QTemporaryDir d;
    const QString caps = d.path() + "/";
    for (const char* n :
         {"20260304080000_10.send", "20260304080000_2.send", "20260304080000.send", "20260304075959.send",
          ".20260304070000.send.tmp", "20260304070000.jpg", "notas.send", "2026030408000.send"})
        Escribir(caps + n, "x");
    QStringList sellos;
    for (const Notificacion& n : NotificacionesPendientes(caps)) sellos << n.sello;
    QCOMPARE(sellos, (QStringList{"20260304075959", "20260304080000", "20260304080000_2", "20260304080000_10"}));
}

// Oldest first; the text is decoded from Windows-1252; the photo goes along
// when it has bytes; a failure stops the batch and keeps the files.
void TstColaCorreo::enviaEnOrdenYArchiva()
{
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(kConfig);
    const QString caps = carpeta.archivo("caps/");
    Aviso(caps, "20260304080500", "tercero\r\n");
    Aviso(caps, "20260304080000",
          "Empleado: \tPE\xD1"
          "A JOS\xC9\r\n",
          "\xFF\xD8 foto \xFF\xD9");
    Aviso(caps, "20260304080100", "segundo\r\n", "");
    EnviadorFalso smtp;
    smtp.fallo = [](const Correo& c) { return c.cuerpo.startsWith("tercero") ? QStringLiteral("caído") : QString(); };
    RegistroCorreo registro(caps + "mailer.log");
    ColaCorreo cola(carpeta.ruta(), smtp, registro);

    QCOMPARE(cola.procesar(), ColaCorreo::kEsperaBaseMs);
    QCOMPARE(smtp.correos.size(), 2);
    QCOMPARE(smtp.correos[0].cuerpo, QStringLiteral("Empleado: \tPEÑA JOSÉ\r\n"));
    QCOMPARE(smtp.correos[0].adjunto, QByteArray("\xFF\xD8 foto \xFF\xD9"));
    QCOMPARE(smtp.correos[0].nombreAdjunto, QStringLiteral("20260304080000.jpg"));
    QCOMPARE(smtp.correos[0].asunto, QStringLiteral("Marcas"));
    QVERIFY(smtp.correos[1].adjunto.isEmpty());
    QCOMPARE(smtp.ajustes[0].destinos, QStringList{"rrhh@empresa.bo"});
    for (const char* n : {"20260304080000.send", "20260304080000.jpg", "20260304080100.send", "20260304080100.jpg"}) {
        QVERIFY2(!QFile::exists(caps + n), n);
        QVERIFY2(QFile::exists(caps + "enviados/" + n), n);
    }
    QCOMPARE(Leer(caps + "enviados/20260304080000.jpg"), QByteArray("\xFF\xD8 foto \xFF\xD9"));
    QVERIFY(QFile::exists(caps + "20260304080500.send"));
    QVERIFY(QFile::exists(caps + "20260304080500.jpg"));
    QCOMPARE(QFile::permissions(caps + "enviados") & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // Retried when due; then nothing is left.
    QDateTime ahora = QDateTime::currentDateTimeUtc().addSecs(61);
    cola.setReloj([&] { return ahora; });
    smtp.fallo = nullptr;
    QCOMPARE(cola.procesar(), -1);
    QCOMPARE(smtp.correos.size(), 3);
    QCOMPARE(NotificacionesPendientes(caps).size(), 0);
    QCOMPARE(cola.procesar(), -1);
    QCOMPARE(smtp.intentos, 4);
}

// 1, 2, 4 ... minutes after each failure in a row, never more than an hour;
// nothing is attempted before the wait is over; a success starts again at 1.
void TstColaCorreo::esperasCrecenHastaUnaHora()
{
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(kConfig);
    const QString caps = carpeta.archivo("caps/");
    Aviso(caps, "20260304080000", "uno\r\n");
    EnviadorFalso smtp;
    smtp.fallo = [](const Correo&) { return QStringLiteral("caído"); };
    RegistroCorreo registro(caps + "mailer.log");
    ColaCorreo cola(carpeta.ruta(), smtp, registro);
    QDateTime ahora(QDate(2026, 3, 4), QTime(8, 0), Qt::UTC);
    cola.setReloj([&] { return ahora; });

    const QList<int> minutos{1, 2, 4, 8, 16, 32, 60, 60};
    for (int i = 0; i < minutos.size(); ++i) {
        QCOMPARE(cola.procesar(), qint64(minutos[i]) * 60000);
        QCOMPARE(smtp.intentos, i + 1);
        ahora = ahora.addSecs(minutos[i] * 60 - 1);
        QCOMPARE(cola.procesar(), 1000); // still waiting: no attempt
        QCOMPARE(smtp.intentos, i + 1);
        ahora = ahora.addSecs(1);
    }
    smtp.fallo = nullptr;
    QCOMPARE(cola.procesar(), -1);
    Aviso(caps, "20260304090000", "dos\r\n");
    smtp.fallo = [](const Correo&) { return QStringLiteral("caído"); };
    QCOMPARE(cola.procesar(), 60000);
}

// The supervisor mends the settings: tried at the next batch, not an hour later.
void TstColaCorreo::cambioDeAjustesReintentaEnSeguida()
{
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(kConfig);
    const QString caps = carpeta.archivo("caps/");
    Aviso(caps, "20260304080000", "uno\r\n");
    EnviadorFalso smtp;
    smtp.fallo = [](const Correo&) { return QStringLiteral("rechazado"); };
    RegistroCorreo registro(caps + "mailer.log");
    ColaCorreo cola(carpeta.ruta(), smtp, registro);
    QCOMPARE(cola.procesar(), 60000);
    QVERIFY(cola.procesar() > 0);
    QCOMPARE(smtp.intentos, 1);

    smtp.fallo = nullptr;
    carpeta.escribirConfig(QString(kConfig).replace("Pw-7731-secreta", "Nueva-clave-2"));
    QCOMPARE(cola.procesar(), -1);
    QCOMPARE(smtp.intentos, 2);
    QCOMPARE(smtp.ajustes[0].password, QStringLiteral("Nueva-clave-2"));
}

// Sent and failed mails are logged, the password never (not even when an
// answer echoes it); an over-long log rotates into three older copies.
void TstColaCorreo::registroSinPasswordYRotado()
{
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(kConfig);
    const QString caps = carpeta.archivo("caps/");
    Aviso(caps, "20260304080000", "uno\r\n");
    Aviso(caps, "20260304080100", "dos\r\n");
    EnviadorFalso smtp;
    smtp.fallo = [](const Correo& c) {
        return c.cuerpo.startsWith("dos") ? QStringLiteral("535 AUTH failed for Pw-7731-secreta") : QString();
    };
    RegistroCorreo registro(caps + "mailer.log");
    ColaCorreo cola(carpeta.ruta(), smtp, registro);
    cola.procesar();
    const QString log = QString::fromUtf8(Leer(caps + "mailer.log"));
    QVERIFY2(log.contains("enviado 20260304080000 a rrhh@empresa.bo"), qPrintable(log));
    QVERIFY2(log.contains("NO ENVIADO 20260304080100: 535 AUTH failed for ********"), qPrintable(log));
    QVERIFY(!log.contains("Pw-7731-secreta"));
    QCOMPARE(QFile::permissions(caps + "mailer.log") & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    RegistroCorreo chico(caps + "chico.log", 100);
    for (int i = 0; i < 30; ++i) chico.anotar(QStringLiteral("línea %1 con algo de texto").arg(i));
    for (const char* n : {"chico.log", "chico.log.1", "chico.log.2", "chico.log.3"})
        QVERIFY2(QFile::exists(caps + n), n);
    QVERIFY(!QFile::exists(caps + "chico.log.4"));
    QVERIFY(Leer(caps + "chico.log").size() < 200);
    QVERIFY(Leer(caps + "chico.log").contains("línea 29"));
}

// The terminal may give a stamp again once the first has left caps/; the
// older evidence in enviados/ stays as it was.
void TstColaCorreo::archivoNoPisaEvidencia()
{
    QTemporaryDir d;
    const QString caps = d.path() + "/";
    Escribir(caps + "enviados/20260304080000.send", "viejo");
    Escribir(caps + "enviados/20260304080000.jpg", "foto vieja");
    Aviso(caps, "20260304080000", "nuevo", "foto nueva");
    QString error;
    QVERIFY(ArchivarEnviada(NotificacionesPendientes(caps).at(0), &error));
    QCOMPARE(error, QString());
    QCOMPARE(Leer(caps + "enviados/20260304080000.send"), QByteArray("viejo"));
    QCOMPARE(Leer(caps + "enviados/20260304080000.jpg"), QByteArray("foto vieja"));
    QCOMPARE(Leer(caps + "enviados/20260304080000-2.send"), QByteArray("nuevo"));
    QCOMPARE(Leer(caps + "enviados/20260304080000-2.jpg"), QByteArray("foto nueva"));
}

// ASCII subjects go as they are; others as UTF-8 encoded words of at most 75
// characters that give the subject back; a line break cannot start a header.
void TstColaCorreo::asuntoCodificado()
{
    QCOMPARE(EnviadorSmtp::CodificarAsunto("Marcas del dia"), QByteArray("Marcas del dia"));
    QCOMPARE(EnviadorSmtp::CodificarAsunto("Marcas\r\nBcc: x@y"), QByteArray("Marcas  Bcc: x@y"));
    QCOMPARE(EnviadorSmtp::CodificarAsunto("Marcación"), QByteArray("=?UTF-8?B?TWFyY2FjacOzbg==?="));
    const QString largo = QString("Aviso de marcación ñandú 😀 ").repeated(6);
    const QByteArray c = EnviadorSmtp::CodificarAsunto(largo);
    QString vuelta;
    for (const QByteArray& palabra : c.split('\n')) {
        const QByteArray p = palabra.trimmed();
        QVERIFY2(p.size() <= 75 && p.startsWith("=?UTF-8?B?") && p.endsWith("?="), p.constData());
        const QByteArray b = QByteArray::fromBase64(p.mid(10, p.size() - 12));
        QVERIFY(QString::fromUtf8(b).toUtf8() == b); // whole characters in each word
        vuelta += QString::fromUtf8(b);
    }
    QCOMPARE(vuelta, largo);
}

// --purgar: only files of enviados/ older than the days given go.
void TstColaCorreo::purgaSoloLoViejoEnviado()
{
    QTemporaryDir d;
    const QString caps = d.path() + "/";
    const QDateTime ahora(QDate(2026, 3, 20), QTime(12, 0));
    auto conFecha = [&](const QString& ruta, const QDateTime& t) {
        Escribir(ruta, "x");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    conFecha(caps + "enviados/20260301080000.send", ahora.addDays(-11));
    conFecha(caps + "enviados/20260301080000.jpg", ahora.addDays(-11));
    conFecha(caps + "enviados/20260311080000.send", ahora.addDays(-9));
    conFecha(caps + "20260301070000.send", ahora.addDays(-30));
    QCOMPARE(PurgarEnviados(caps, 10, ahora), 2);
    QVERIFY(!QFile::exists(caps + "enviados/20260301080000.send"));
    QVERIFY(QFile::exists(caps + "enviados/20260311080000.send"));
    QVERIFY(QFile::exists(caps + "20260301070000.send"));
}

QTEST_GUILESS_MAIN(TstColaCorreo)
#include "tst_cola_correo.moc"
