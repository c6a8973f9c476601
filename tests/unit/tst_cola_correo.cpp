// The mailer's logic without a server: its settings, the order and filing of
// notifications, the queue's retries and its log.
#include "mailer/AjustesCorreo.h"
#include "mailer/ColaCorreo.h"
#include "mailer/Enviador.h"
#include "mailer/Notificaciones.h"
#include "shared/Bitacora.h"
#include "shared/Reloj.h"
#include "kit/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtTest>

namespace prueba {

// Records what it is asked to send; fails while `fallo` says so.
class EnviadorFalso : public Enviador {
public:
    // The correos and ajustes lists grow only on accepted sends and always together, so index i of
    // each belongs to the same accepted mail; ids and intentos grow on every attempt, whether it
    // is accepted or not.
    QList<Correo> correos;
    QList<AjustesCorreo> ajustes;
    // Decides each mail's fate: an empty result accepts the mail, and any other text is returned
    // as its error; when fallo is unset, every mail is accepted.
    std::function<QString(const Correo&)> fallo; // "" = accepted
    int intentos = 0;
    QList<QByteArray> ids; // Message-ID of every attempt

    // The attempt is counted and its Message-ID recorded before fallo is consulted, so a rejected
    // attempt still shows in ids; the reply text is set only for accepted mails.
    ResultadoEnvio enviar(const AjustesCorreo& a, const Correo& c) override
    {
        ++intentos;
        ids << c.idMensaje;
        ResultadoEnvio r;
        // fallo runs after intentos has been incremented, so a rule such as intentos == 1 fails
        // exactly the first attempt.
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

// The parent folders are made first, so tests can write straight into caps/enviados/ without
// preparing the tree; if the open fails, QVERIFY marks the test failed and returns before anything
// is written.
void escribir(const QString& ruta, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// A file that cannot be opened reads as an empty array, so comparing a missing file against
// expected bytes fails the comparison instead of needing its own check.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The smallest bytes that pass for a JPEG: its first and its last marker.
const QByteArray kFoto("\xFF\xD8\xFF\xE0 foto \xFF\xD9");

// The three lines of a notification for `empleado` (Windows-1252).
QByteArray texto(const QByteArray& empleado)
{
    // Every line ends in CR LF and the date field is not empty, which is what textoDeAviso
    // demands; LF-only breaks, a missing last break or an empty date are all rejected there.
    return "Empleado: \t" + empleado + "\r\nEvento:  \tMARCO ENTRADA\r\nFecha - Hora:\tx\r\n";
}

// A notification as the terminal leaves it: text in Windows-1252, then its photo.
void aviso(const QString& caps, const QString& sello, const QByteArray& texto, const QByteArray& foto = kFoto)
{
    // The photo is written before the .send file, and the .send file is what
    // notificacionesPendientes lists, so the pair becomes visible only once its photo exists.
    escribir(caps + sello + ".jpg", foto);
    escribir(caps + sello + ".send", texto);
}

// Mail settings in the INI form the queue reads from the program folder, with every key under
// [General] and CR LF line ends; the password is the one the log test later expects to be masked.
const QString kConfig = QStringLiteral("[General]\r\nsEmailHost=mail.empresa.bo\r\nsEmailPuerto=587\r\n"
                                       "sEmailUsuario=asistencia@empresa.bo\r\nsEmailPassword=Pw-7731-secreta\r\n"
                                       "sEmailDestino=rrhh@empresa.bo\r\nsEmailAsunto=Marcas\r\n");

} // namespace prueba

using namespace prueba;

// Each private slot runs as one test case; a slot ending in _data supplies rows to the slot of the
// same name without that suffix.
class TstColaCorreo : public QObject {
    Q_OBJECT
private slots:
    void ajustesDesdeLosTextos_data();
    void ajustesDesdeLosTextos();
    void certificadoRelativoALaCarpeta();
    void pendientesEnOrdenDeSello();
    void textoDeAviso_data();
    void textoDeAviso();
    void fotoJpegEntera();
    void reintentoConElMismoId();
    void enviaEnOrdenYArchiva();
    void esperasCrecenHastaUnaHora();
    void cambioDeAjustesReintentaEnSeguida();
    void registroSinPasswordYRotado();
    void archivoNoPisaEvidencia();
    void asuntoCodificado();
    void purgaSoloLoViejoEnviado();
};

// Each row gives the raw host, port and destination texts, then what desde should produce; falta
// is a fragment expected inside incompletos(), so every row checks both the parsing and the
// complaint.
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
    // Destinations split on both ';' and ',', each piece is trimmed and empty pieces are dropped:
    // " a; b ,, c;" gives three addresses.
    QTest::newRow("varios destinos") << "m"
                                     << "25"
                                     << " a@x.bo; b@y.bo ,, c@z.bo;"
                                     << "m" << 25 << false << QStringList{"a@x.bo", "b@y.bo", "c@z.bo"} << "";
    // A port that is not a number, or that is above 65535, reads as 0 and is reported; the message
    // for non-numeric text quotes that text.
    QTest::newRow("puerto no numérico") << "m"
                                        << "abc"
                                        << "a@x.bo"
                                        << "m" << 0 << false << uno << "puerto «abc»";
    QTest::newRow("puerto fuera de rango") << "m"
                                           << "70000"
                                           << "a@x.bo"
                                           << "m" << 0 << false << uno << "puerto";
    // A host carrying a path or a query is kept as written but flagged as not a valid name.
    QTest::newRow("host con ruta") << "m.bo/x?y"
                                   << "587"
                                   << "a@x.bo"
                                   << "m.bo/x?y" << 587 << false << uno << "no es un nombre válido";
    QTest::newRow("sin host") << ""
                              << "587"
                              << "a@x.bo"
                              << "" << 587 << false << uno << "Falta el servidor";
    // Separators alone give an empty list, and the missing destination is reported.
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
    // Only host, port and destination vary between rows; the user, password, subject, empty
    // certificate and program folder "/p/" stay fixed.
    const AjustesCorreo a = AjustesCorreo::desde(host, puerto, "yo@x.bo", "pw", destino, "Asunto", "", "/p/");
    QTEST(a.host, "hostLeido");
    QTEST(a.puerto, "puertoLeido");
    QTEST(a.tlsImplicito, "implicito");
    QTEST(a.destinos, "destinos");
    QFETCH(QString, falta);
    // Complete settings must give an exactly empty complaint, not just one that lacks the
    // fragment.
    if (falta.isEmpty()) QCOMPARE(a.incompletos(), QString());
    else QVERIFY2(a.incompletos().contains(falta), qPrintable(a.incompletos()));
}

void TstColaCorreo::certificadoRelativoALaCarpeta()
{
    // A relative certificate path is joined to the program folder, an absolute one is kept after
    // trimming its blanks, and an empty one gives a null string.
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
    // The set covers ordering and exclusion: "_10" must sort after "_2" because suffixes compare
    // as numbers, a stamp without suffix sorts before its suffixed siblings, and the hidden .tmp
    // file, the lone photo, a non-stamp name and a stamp one digit short are not listed.
    for (const char* n :
         {"20260304080000_10.send", "20260304080000_2.send", "20260304080000.send", "20260304075959.send",
          ".20260304070000.send.tmp", "20260304070000.jpg", "notas.send", "2026030408000.send"})
        escribir(caps + n, "x");
    QStringList sellos;
    for (const Notificacion& n : notificacionesPendientes(caps)) sellos << n.sello;
    // Content is only "x", so the listing depends on file names alone, not on parsing the text.
    QCOMPARE(sellos, (QStringList{"20260304075959", "20260304080000", "20260304080000_2", "20260304080000_10"}));
}

void TstColaCorreo::textoDeAviso_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("motivo"); // "" when it is a notification
    // The date line carries a non-ASCII byte in the terminal's encoding, so accepted rows also
    // exercise decoding.
    const QByteArray l1 = "Empleado: \tUNO\r\n", l2 = "Evento:  \tMARCO ENTRADA\r\n";
    const QByteArray l3 = "Fecha - Hora:\tmi\xE9rcoles, 04-marzo-2026 - 08:00\r\n";
    const QByteArray pena = "Empleado: \tPE\xD1"
                            "A JOS\xC9\r\n";
    // clang-format off
    QTest::newRow("entrada")                << pena + l2 + l3                                              << "";
    QTest::newRow("salida")                 << l1 + "Evento:  \tMARCO SALIDA\r\n" + l3                    << "";
    QTest::newRow("vacío")                  << QByteArray()                                                << "vacío";
    QTest::newRow("dos líneas")             << l1 + l2                                                     << "tres líneas";
    QTest::newRow("con el sello")           << l1 + l2 + l3 + "Sello del registro:\t2026-03-04=0123456789abcdef\r\n" << "";
    QTest::newRow("otra cuarta línea")      << l1 + l2 + l3 + "Otra\r\n"                                   << "línea 4";
    QTest::newRow("sello sin día")          << l1 + l2 + l3 + "Sello del registro:\t0123456789abcdef\r\n" << "línea 4";
    QTest::newRow("cinco líneas")           << l1 + l2 + l3 + "Otra\r\nOtra\r\n"                           << "tres líneas";
    QTest::newRow("sin el último salto")    << l1 + l2 + l3.chopped(2)                                     << "tres líneas";
    QTest::newRow("saltos LF")              << l1.chopped(2) + "\n" + l2.chopped(2) + "\n" + l3.chopped(2) + "\n" << "tres líneas";
    QTest::newRow("otro evento")            << l1 + "Evento:  \tMARCO OTRA\r\n" + l3                      << "línea 2";
    QTest::newRow("líneas en otro orden")   << l2 + l1 + l3                                                << "línea 1";
    QTest::newRow("CR suelto en el nombre") << "Empleado: \tUNO\rDOS\r\n" + l2 + l3                      << "control";
    QTest::newRow("NUL en el nombre")       << QByteArray("Empleado: \tU") + '\0' + "O\r\n" + l2 + l3    << "control";
    QTest::newRow("sin fecha")              << l1 + l2 + "Fecha - Hora:\t\r\n"                             << "fecha";
    // Past the three lines, an optional stamp line may come first and must hold a day and '='; a
    // receipt line is allowed only after a clean Terminal line and must hold exactly one bare
    // address; with no valid terminal, extra lines count as too many.
    const QByteArray sello = "Sello del registro:\t2026-03-04=0123456789abcdef\r\n", terminal = "Terminal:\tCAJA-1\r\n";
    QTest::newRow("con recibo")             << l1 + l2 + l3 + sello + terminal + "Recibo para:\tana@correo.bo\r\n" << "";
    QTest::newRow("recibo sin sello")       << l1 + l2 + l3 + terminal + "Recibo para:\tana@correo.bo\r\n" << "";
    QTest::newRow("recibo sin terminal")    << l1 + l2 + l3 + sello + "Recibo para:\tana@correo.bo\r\n" << "tres líneas";
    QTest::newRow("recibo a dos")           << l1 + l2 + l3 + terminal + "Recibo para:\tana@correo.bo, x@y.com\r\n" << "dirección";
    QTest::newRow("recibo con nombre")      << l1 + l2 + l3 + terminal + "Recibo para:\tAna <ana@correo.bo>\r\n" << "dirección";
    QTest::newRow("recibo sin dirección")   << l1 + l2 + l3 + terminal + "Recibo para:\t\r\n"          << "dirección";
    QTest::newRow("recibo antes del sello") << l1 + l2 + l3 + terminal + "Recibo para:\tana@correo.bo\r\n" + sello << "línea 4";
    QTest::newRow("terminal con control")   << l1 + l2 + l3 + "Terminal:\tCA\x01JA\r\n" + "Recibo para:\tana@correo.bo\r\n" << "tres líneas";
    // clang-format on
}

// Only the terminal's three lines are a notification; anything else says why.
void TstColaCorreo::textoDeAviso()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, motivo);
    QString dicho;
    // Written with :: so the free function is called rather than this slot of the same name; the
    // reason comes back through dicho.
    const QString texto = ::textoDeAviso(bytes, &dicho);
    if (motivo.isEmpty()) {
        QVERIFY2(!texto.isEmpty(), qPrintable(dicho));
        // An accepted text keeps its final CR LF.
        QVERIFY(texto.endsWith("\r\n"));
    } else {
        // A rejected text comes back as a null string, and the reason must mention the row's
        // fragment.
        QCOMPARE(texto, QString());
        QVERIFY2(dicho.contains(motivo), qPrintable(dicho));
    }
}

// A photo is sent only whole: both its first and its last marker.
void TstColaCorreo::fotoJpegEntera()
{
    // kFoto passes; dropping its last byte loses the closing marker, and the other rows lack a
    // proper start or are empty.
    QVERIFY(esJpeg(kFoto));
    QVERIFY(!esJpeg(kFoto.chopped(1)));         // cut short
    QVERIFY(!esJpeg("\xFF\xD8 foto \xFF\xD9")); // no marker after the start of image
    QVERIFY(!esJpeg("GIF89a\x01\xFF\xD9"));
    QVERIFY(!esJpeg(QByteArray()));
}

// A mail tried again carries the Message-ID of the first try; another
// notification given the same stamp later carries another.
void TstColaCorreo::reintentoConElMismoId()
{
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(kConfig);
    const QString caps = carpeta.archivo("caps/");
    aviso(caps, "20260304080000", texto("UNO"));
    EnviadorFalso smtp;
    // Only the first attempt fails, because intentos is already 1 when fallo runs for it.
    smtp.fallo = [&](const Correo&) { return smtp.intentos == 1 ? QStringLiteral("sin respuesta") : QString(); };
    Bitacora registro(caps + "mailer.log");
    ColaCorreo cola(carpeta.ruta(), smtp, registro);
    // A base wait of 1 ms makes the failed mail due again after the short sleep, instead of after
    // a minute.
    cola.setEsperaBase(1);
    // procesar returns the wait in ms before the next batch, or -1 when nothing is left: here 1
    // after the failure, then -1 once the retry succeeds.
    QCOMPARE(cola.procesar(), 1);
    QThread::msleep(5);
    QCOMPARE(cola.procesar(), -1);
    // The same stamp is given again after the first notification was archived; its mail must get a
    // fresh Message-ID, while the retry reused the first one.
    aviso(caps, "20260304080000", texto("DOS"));
    QCOMPARE(cola.procesar(), -1);
    QCOMPARE(smtp.ids.size(), 3);
    // A Message-ID begins with the stamp followed by a dot.
    QVERIFY(smtp.ids[0].startsWith("20260304080000."));
    QCOMPARE(smtp.ids[1], smtp.ids[0]);
    QVERIFY(smtp.ids[2] != smtp.ids[0]);
}

// Oldest first; the text is decoded from Windows-1252; the photo goes along
// when it has bytes; a failure stops the batch and keeps the files.
void TstColaCorreo::enviaEnOrdenYArchiva()
{
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(kConfig);
    const QString caps = carpeta.archivo("caps/");
    aviso(caps, "20260304080500", texto("TERCERO"));
    aviso(caps, "20260304080000",
          texto("PE\xD1"
                "A JOS\xC9"));
    // An empty photo file means the mail goes without an attachment, yet both files are still
    // archived.
    aviso(caps, "20260304080100", texto("SEGUNDO"), "");
    EnviadorFalso smtp;
    // The failure is keyed to the body, so only the newest notification fails; oldest-first order
    // means the two before it are sent and archived first.
    smtp.fallo = [](const Correo& c) { return c.cuerpo.contains("TERCERO") ? QStringLiteral("caído") : QString(); };
    Bitacora registro(caps + "mailer.log");
    ColaCorreo cola(carpeta.ruta(), smtp, registro);

    // A failed batch answers with the base wait; the failing notification stops the batch and its
    // files stay in caps/.
    QCOMPARE(cola.procesar(), ColaCorreo::kEsperaBaseMs);
    QCOMPARE(smtp.correos.size(), 2);
    QCOMPARE(smtp.correos[0].cuerpo,
             QStringLiteral("Empleado: \tPEÑA JOSÉ\r\nEvento:  \tMARCO ENTRADA\r\nFecha - Hora:\tx\r\n"));
    QCOMPARE(smtp.correos[0].adjunto, kFoto);
    QCOMPARE(smtp.correos[0].nombreAdjunto, QStringLiteral("20260304080000.jpg"));
    QCOMPARE(smtp.correos[0].asunto, QStringLiteral("Marcas"));
    QVERIFY(smtp.correos[1].adjunto.isEmpty());
    QCOMPARE(smtp.ajustes[0].destinos, QStringList{"rrhh@empresa.bo"});
    for (const char* n : {"20260304080000.send", "20260304080000.jpg", "20260304080100.send", "20260304080100.jpg"}) {
        QVERIFY2(!QFile::exists(caps + n), n);
        QVERIFY2(QFile::exists(caps + "enviados/" + n), n);
    }
    QCOMPARE(leer(caps + "enviados/20260304080000.jpg"), kFoto);
    QVERIFY(QFile::exists(caps + "20260304080500.send"));
    QVERIFY(QFile::exists(caps + "20260304080500.jpg"));
    // enviados/ is created with no read permission for group or others.
    QCOMPARE(QFile::permissions(caps + "enviados") & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // Retried when due; then nothing is left.
    const RelojFijo despues(FechaHora::desdeQDateTime(QDateTime::currentDateTime().addSecs(61)));
    const RelojInstalado instalado(despues);
    smtp.fallo = nullptr;
    QCOMPARE(cola.procesar(), -1);
    QCOMPARE(smtp.correos.size(), 3);
    QCOMPARE(notificacionesPendientes(caps).size(), 0);
    QCOMPARE(cola.procesar(), -1);
    // Three attempts in the first batch plus one retry; the last, empty batch makes none.
    QCOMPARE(smtp.intentos, 4);
}

// 1, 2, 4 ... minutes after each failure in a row, never more than an hour;
// nothing is attempted before the wait is over; a success starts again at 1.
void TstColaCorreo::esperasCrecenHastaUnaHora()
{
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(kConfig);
    const QString caps = carpeta.archivo("caps/");
    aviso(caps, "20260304080000", texto("UNO"));
    EnviadorFalso smtp;
    smtp.fallo = [](const Correo&) { return QStringLiteral("caído"); };
    Bitacora registro(caps + "mailer.log");
    ColaCorreo cola(carpeta.ruta(), smtp, registro);
    // A fixed clock is installed so that procesar reads the time the test sets.
    RelojFijo reloj(FechaHora::codificar(QDate(2026, 3, 4), QTime(8, 0)));
    const RelojInstalado instalado(reloj);

    // The wait doubles from one minute after each failure in a row: 32 would become 64, which is
    // capped at 60 and stays there.
    const QList<int> minutos{1, 2, 4, 8, 16, 32, 60, 60};
    for (int i = 0; i < minutos.size(); ++i) {
        QCOMPARE(cola.procesar(), qint64(minutos[i]) * 60000);
        QCOMPARE(smtp.intentos, i + 1);
        reloj.avanzarSegundos(minutos[i] * 60 - 1);
        // One second short of the wait, procesar answers 1000 and makes no attempt.
        QCOMPARE(cola.procesar(), 1000); // still waiting: no attempt
        QCOMPARE(smtp.intentos, i + 1);
        reloj.avanzarSegundos(1);
    }
    smtp.fallo = nullptr;
    // Success at the due time empties the queue; a fresh failure afterwards waits 60000 again,
    // proving the count of failures was reset.
    QCOMPARE(cola.procesar(), -1);
    aviso(caps, "20260304090000", texto("DOS"));
    smtp.fallo = [](const Correo&) { return QStringLiteral("caído"); };
    QCOMPARE(cola.procesar(), 60000);
}

// The supervisor mends the settings: tried at the next batch, not an hour later.
void TstColaCorreo::cambioDeAjustesReintentaEnSeguida()
{
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(kConfig);
    const QString caps = carpeta.archivo("caps/");
    aviso(caps, "20260304080000", texto("UNO"));
    EnviadorFalso smtp;
    smtp.fallo = [](const Correo&) { return QStringLiteral("rechazado"); };
    Bitacora registro(caps + "mailer.log");
    ColaCorreo cola(carpeta.ruta(), smtp, registro);
    // The first failure waits a minute; an immediate second call is still waiting and makes no
    // attempt.
    QCOMPARE(cola.procesar(), 60000);
    QVERIFY(cola.procesar() > 0);
    QCOMPARE(smtp.intentos, 1);

    smtp.fallo = nullptr;
    // A rewritten Config.ini makes the next procesar attempt at once despite the pending wait, and
    // ajustes[0] shows that the new password was the one read.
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
    aviso(caps, "20260304080000", texto("UNO"));
    aviso(caps, "20260304080100", texto("DOS"));
    EnviadorFalso smtp;
    // The failing reply echoes the configured password, which the log must show as asterisks.
    smtp.fallo = [](const Correo& c) {
        return c.cuerpo.contains("DOS") ? QStringLiteral("535 AUTH failed for Pw-7731-secreta") : QString();
    };
    Bitacora registro(caps + "mailer.log");
    ColaCorreo cola(carpeta.ruta(), smtp, registro);
    // The returned wait is ignored; only what was written to the log matters here.
    cola.procesar();
    const QString log = QString::fromUtf8(leer(caps + "mailer.log"));
    QVERIFY2(log.contains("enviado 20260304080000 a rrhh@empresa.bo"), qPrintable(log));
    QVERIFY2(log.contains("NO ENVIADO 20260304080100: 535 AUTH failed for ********"), qPrintable(log));
    QVERIFY(!log.contains("Pw-7731-secreta"));
    // The log file is not readable by group or others.
    QCOMPARE(QFile::permissions(caps + "mailer.log") & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // With a limit of 100, thirty lines force several rotations; only three older copies are kept,
    // and the current file stays small and still holds the latest line.
    Bitacora chico(caps + "chico.log", 100);
    for (int i = 0; i < 30; ++i) chico.anotar(QStringLiteral("línea %1 con algo de texto").arg(i));
    for (const char* n : {"chico.log", "chico.log.1", "chico.log.2", "chico.log.3"})
        QVERIFY2(QFile::exists(caps + n), n);
    QVERIFY(!QFile::exists(caps + "chico.log.4"));
    QVERIFY(leer(caps + "chico.log").size() < 200);
    QVERIFY(leer(caps + "chico.log").contains("línea 29"));
}

// The terminal may give a stamp again once the first has left caps/; the
// older evidence in enviados/ stays as it was.
void TstColaCorreo::archivoNoPisaEvidencia()
{
    QTemporaryDir d;
    const QString caps = d.path() + "/";
    // Evidence already archived under the same stamp must survive the new archive.
    escribir(caps + "enviados/20260304080000.send", "viejo");
    escribir(caps + "enviados/20260304080000.jpg", "foto vieja");
    // The text is not a valid notification, but listing and archiving go by file names, so it is
    // still archived.
    aviso(caps, "20260304080000", "nuevo", "foto nueva");
    QString error;
    // When the archived names are taken, both files of the pair are filed under the stamp with
    // "-2" added.
    QVERIFY(archivarEnviada(notificacionesPendientes(caps).at(0), &error));
    QCOMPARE(error, QString());
    QCOMPARE(leer(caps + "enviados/20260304080000.send"), QByteArray("viejo"));
    QCOMPARE(leer(caps + "enviados/20260304080000.jpg"), QByteArray("foto vieja"));
    QCOMPARE(leer(caps + "enviados/20260304080000-2.send"), QByteArray("nuevo"));
    QCOMPARE(leer(caps + "enviados/20260304080000-2.jpg"), QByteArray("foto nueva"));
}

// ASCII subjects go as they are; others as UTF-8 encoded words of at most 75
// characters that give the subject back; a line break cannot start a header.
void TstColaCorreo::asuntoCodificado()
{
    // Each CR and LF becomes a space, so "\r\n" turns into two spaces and the text after it cannot
    // start a header.
    QCOMPARE(EnviadorSmtp::codificarAsunto("Marcas del dia"), QByteArray("Marcas del dia"));
    QCOMPARE(EnviadorSmtp::codificarAsunto("Marcas\r\nBcc: x@y"), QByteArray("Marcas  Bcc: x@y"));
    // Any non-ASCII subject is sent as a base64 encoded word of its UTF-8 bytes.
    QCOMPARE(EnviadorSmtp::codificarAsunto("Marcación"), QByteArray("=?UTF-8?B?TWFyY2FjacOzbg==?="));
    // Accented letters and an emoji, whose UTF-8 form takes four bytes, repeated six times force
    // several words and risk a split inside a character.
    const QString largo = QString("Aviso de marcación ñandú 😀 ").repeated(6);
    const QByteArray c = EnviadorSmtp::codificarAsunto(largo);
    QString vuelta;
    // Words are separated by '\n' and trimmed of folding blanks; mid(10, size - 12) strips the
    // 10-character "=?UTF-8?B?" prefix and the 2-character "?=" suffix.
    for (const QByteArray& palabra : c.split('\n')) {
        const QByteArray p = palabra.trimmed();
        QVERIFY2(p.size() <= 75 && p.startsWith("=?UTF-8?B?") && p.endsWith("?="), p.constData());
        const QByteArray b = QByteArray::fromBase64(p.mid(10, p.size() - 12));
        // Decoding and re-encoding give the same bytes only if no word cuts a multi-byte character
        // in two.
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
    // Ages are set through the modification time, which is what the purge compares.
    auto conFecha = [&](const QString& ruta, const QDateTime& t) {
        escribir(ruta, "x");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    // With a 10-day limit, the two files 11 days old go, the file 9 days old stays, and a
    // 30-day-old file outside enviados/ is never touched.
    conFecha(caps + "enviados/20260301080000.send", ahora.addDays(-11));
    conFecha(caps + "enviados/20260301080000.jpg", ahora.addDays(-11));
    conFecha(caps + "enviados/20260311080000.send", ahora.addDays(-9));
    conFecha(caps + "20260301070000.send", ahora.addDays(-30));
    // ahora is passed in, so the result does not depend on the real clock; the return value counts
    // the files deleted.
    QCOMPARE(purgarEnviados(caps, 10, ahora), 2);
    QVERIFY(!QFile::exists(caps + "enviados/20260301080000.send"));
    QVERIFY(QFile::exists(caps + "enviados/20260311080000.send"));
    QVERIFY(QFile::exists(caps + "20260301070000.send"));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstColaCorreo)
#include "tst_cola_correo.moc"
