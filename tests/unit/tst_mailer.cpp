// The built `mailer` against a local SMTP server with TLS and AUTH: what a
// mail carries, what happens to the files, files that are no notification,
// failures, stalls and retries, a burst, the single running copy, and the
// test mail of --probar.
#include "kit/ServidorSmtp.h"
#include "kit/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace prueba {

void escribir(const QString& ruta, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(b);
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The smallest bytes that pass for a JPEG: its first and its last marker.
const QByteArray kFoto("\xFF\xD8\xFF\xE0 foto \xFF\xD9");

QByteArray texto(const QByteArray& empleado)
{
    return "Empleado: \t" + empleado + "\r\nEvento:  \tMARCO ENTRADA\r\nFecha - Hora:\tx\r\n";
}

// As the terminal hands a notification over: the photo, then the text
// written under a temporary name and renamed into place.
void aviso(const QString& caps, const QString& sello, const QByteArray& texto, const QByteArray& foto = kFoto)
{
    escribir(caps + sello + ".jpg", foto);
    const QString tmp = caps + "." + sello + ".send.tmp";
    escribir(tmp, texto);
    QVERIFY(QFile::rename(tmp, caps + sello + ".send"));
}

// `mailer -run` in a program folder; stopped as the session's end would.
class MailerEnMarcha {
public:
    // `plazoMs`: the time limit of each mail (0: the program's own).
    explicit MailerEnMarcha(const QString& carpeta, int esperaMs = 300, int plazoMs = 0)
    {
        p_.setWorkingDirectory(carpeta);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVIX_MAILER_ESPERA_MS", QString::number(esperaMs));
        if (plazoMs > 0) env.insert("TAVIX_MAILER_PLAZO_MS", QString::number(plazoMs));
        p_.setProcessEnvironment(env);
        p_.start(carpeta + "mailer", {"-run"});
        p_.waitForStarted(10000);
    }
    ~MailerEnMarcha()
    {
        p_.terminate();
        if (!p_.waitForFinished(10000)) p_.kill();
        p_.waitForFinished(5000);
    }
    QProcess& proceso() { return p_; }

private:
    QProcess p_;
};

bool esperar(const std::function<bool()>& cond, int ms = 20000)
{
    QDeadlineTimer plazo(ms);
    while (!cond()) {
        if (plazo.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

QStringList archivos(const QString& carpeta, const QString& filtro)
{
    return QDir(carpeta).entryList({filtro}, QDir::Files, QDir::Name);
}

// Something carries the name, a link (even a dangling one) included.
bool hay(const QString& ruta)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0;
}

// The lines of the mailer's log that contain every one of `partes`.
int lineasConTodo(const QByteArray& log, const QByteArrayList& partes)
{
    int n = 0;
    for (const QByteArray& l : log.split('\n'))
        n += std::all_of(partes.begin(), partes.end(), [&](const QByteArray& p) { return l.contains(p); });
    return n;
}

// Everything a mail carries, attachments decoded.
QByteArray contenido(const QJsonObject& correo)
{
    QByteArray b = correo["cuerpo"].toString().toUtf8();
    for (const QJsonValue& a : correo["adjuntos"].toArray())
        b += QByteArray::fromBase64(a["datos"].toString().toLatin1());
    return b;
}

} // namespace prueba

using namespace prueba;

class TstMailer : public QObject {
    Q_OBJECT
private slots:
    void entregaCompleta();
    void ajenosSeApartanSinEnviarse();
    void servidorCaidoSeEntregaAlVolver();
    void servidorQueSeDemoraNoDetieneLaCola();
    void passwordErroneoSeGuardaYSeReintenta();
    void rafagaDeDoscientosEnOrden();
    void segundaCopiaTerminaEnSeguida();
    void probar_data();
    void probar();
};

// One notification with a photo, one without: sender, recipients, subject
// and body (accents intact), the photo attached, files moved to enviados/.
void TstMailer::entregaCompleta()
{
    ServidorSmtp smtp;
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(
        smtp.config({{"sEmailDestino", "rrhh@empresa.bo; jefa@empresa.bo"}, {"sEmailAsunto", "Marcación del día"}}));
    QVERIFY(copiarMailer(carpeta.ruta()));
    const QString caps = carpeta.archivo("caps/");
    const QByteArray foto = QByteArrayLiteral("\xFF\xD8\xFF\xE0 foto de prueba \x00\x01\x02 \xFF\xD9");
    // Windows-1252: D1 Ñ, DC Ü, C9 É, E9 é.
    aviso(caps, "20260304080000",
          "Empleado: \tPE\xD1"
          "A G\xDC"
          "EMES JOS\xC9\r\nEvento:  \tMARCO ENTRADA\r\n"
          "Fecha - Hora:\tmi\xE9rcoles, 04-marzo-2026 - 08:00\r\n",
          foto);
    aviso(caps, "20260304170000",
          "Empleado: \tPE\xD1"
          "A\r\nEvento:  \tMARCO SALIDA\r\nFecha - Hora:\tx\r\n",
          "");

    MailerEnMarcha mailer(carpeta.ruta());
    QVERIFY(smtp.esperarCorreos(2));
    const QJsonObject m = smtp.correos().at(0);
    QCOMPARE(m["mail_from"].toString(), ServidorSmtp::kUsuario);
    QCOMPARE(m["rcpt_tos"].toArray(), (QJsonArray{"rrhh@empresa.bo", "jefa@empresa.bo"}));
    QVERIFY2(m["from"].toString().contains(ServidorSmtp::kUsuario), qPrintable(m["from"].toString()));
    QCOMPARE(m["to"].toString(), QStringLiteral("rrhh@empresa.bo, jefa@empresa.bo"));
    QCOMPARE(m["subject"].toString(), QStringLiteral("Marcación del día"));
    QVERIFY(!m["date"].toString().isEmpty());
    QCOMPARE(m["cuerpo"].toString(), QStringLiteral("Empleado: \tPEÑA GÜEMES JOSÉ\r\nEvento:  \tMARCO ENTRADA\r\n"
                                                    "Fecha - Hora:\tmiércoles, 04-marzo-2026 - 08:00\r\n"));
    const QJsonArray adj = m["adjuntos"].toArray();
    QCOMPARE(adj.size(), 1);
    QCOMPARE(adj[0]["nombre"].toString(), QStringLiteral("20260304080000.jpg"));
    QCOMPARE(adj[0]["tipo"].toString(), QStringLiteral("image/jpeg"));
    QCOMPARE(QByteArray::fromBase64(adj[0]["datos"].toString().toLatin1()), foto);
    QCOMPARE(smtp.correos().at(1)["adjuntos"].toArray().size(), 0);
    QVERIFY(smtp.correos().at(1)["cuerpo"].toString().contains("MARCO SALIDA"));

    QVERIFY(esperar([&] { return archivos(caps, "*.send").isEmpty() && archivos(caps, "*.jpg").isEmpty(); }));
    QCOMPARE(archivos(caps + "enviados", "*"),
             (QStringList{"20260304080000.jpg", "20260304080000.send", "20260304170000.jpg", "20260304170000.send"}));
    QCOMPARE(leer(caps + "enviados/20260304080000.jpg"), foto);
    QVERIFY(leer(caps + "mailer.log").contains("enviado 20260304080000 a rrhh@empresa.bo, jefa@empresa.bo"));
}

// Files named like notifications that are not the terminal's: links to a
// file outside caps/ and to Config.ini, a second name of Config.ini, texts
// that are not its three lines, one of 30 MB, random bytes, a photo that is
// a link or no JPEG. None of them is mailed; each goes to rechazados/ with
// one line in the log; the notifications beside them still go, without a
// photo that was put aside.
void TstMailer::ajenosSeApartanSinEnviarse()
{
    ServidorSmtp smtp;
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(smtp.config());
    QVERIFY(copiarMailer(carpeta.ruta()));
    const QString caps = carpeta.archivo("caps/");
    QVERIFY(QDir().mkpath(caps));
    const QString config = carpeta.archivo("Config.ini");
    QTemporaryDir fuera;
    const QString secreto = fuera.path() + "/secreto.txt";
    escribir(secreto, texto("SECRETO-DE-AFUERA"));
    QRandomGenerator azar(7);
    QByteArray basura(512, 0);
    for (char& c : basura) c = static_cast<char>(azar.bounded(256));

    enum Plantado { EnlaceAfuera, EnlaceConfig, EnlaceDuroConfig, Bytes, Grande, FotoEnlace, FotoBytes };
    struct Caso {
        const char* archivo; // the file planted, in caps/
        Plantado como;
        QByteArray bytes;
    };
    const QList<Caso> casos{
        {"20260304080001.send", EnlaceAfuera, {}},
        {"20260304080002.send", EnlaceConfig, {}},
        {"20260304080003.send", EnlaceDuroConfig, {}},
        {"20260304080004.send", Bytes, "Empleado: \tDOS LINEAS\r\nEvento:  \tMARCO ENTRADA\r\n"},
        {"20260304080005.send", Bytes, "Empleado: \tCORTO\r\nEvento:  \tMARCO ENTRADA\r\nFecha - Hora:\tmi\xE9rco"},
        {"20260304080006.send", Grande, texto("GRANDE")},
        {"20260304080007.send", Bytes, basura},
        {"20260304080008.jpg", FotoEnlace, {}},
        {"20260304080009.jpg", FotoBytes, "GIF89a, no es una foto"},
    };
    for (const Caso& c : casos) {
        const QString ruta = caps + c.archivo;
        switch (c.como) {
        case EnlaceAfuera:
            QVERIFY(QFile::link(secreto, ruta));
            break;
        case EnlaceConfig:
        case FotoEnlace:
            QVERIFY(QFile::link(config, ruta));
            break;
        case EnlaceDuroConfig:
            QVERIFY(::link(QFile::encodeName(config).constData(), QFile::encodeName(ruta).constData()) == 0);
            break;
        case Bytes:
        case FotoBytes:
            escribir(ruta, c.bytes);
            break;
        case Grande: {
            escribir(ruta, c.bytes);
            QFile f(ruta);
            QVERIFY(f.resize(30 * 1024 * 1024));
            break;
        }
        }
    }
    // A text put aside takes its photo along.
    escribir(caps + "20260304080004.jpg", kFoto);
    // The photos' own notifications are good ones, and so is the last.
    escribir(caps + "20260304080008.send", texto("OCHO"));
    escribir(caps + "20260304080009.send", texto("NUEVE"));
    aviso(caps, "20260304080010", texto("DIEZ"));

    MailerEnMarcha mailer(carpeta.ruta());
    // Mail goes out in stamp order: once DIEZ, the last stamp, is in, any
    // file mailed by mistake is in too.
    QVERIFY(esperar([&] {
        const QList<QJsonObject> llegados = smtp.correos();
        return !llegados.isEmpty() && llegados.last()["cuerpo"].toString().contains("DIEZ");
    }));
    QVERIFY(esperar([&] { return archivos(caps, "*.send").isEmpty(); }));
    const QList<QJsonObject> correos = smtp.correos();
    QCOMPARE(correos.size(), 3);
    const QList<int> fotos{0, 0, 1};
    const QStringList quien{"OCHO", "NUEVE", "DIEZ"};
    for (int i = 0; i < correos.size(); ++i) {
        QVERIFY2(correos[i]["cuerpo"].toString().contains(quien[i]), qPrintable(correos[i]["cuerpo"].toString()));
        QCOMPARE(correos[i]["adjuntos"].toArray().size(), fotos[i]);
        QVERIFY(!contenido(correos[i]).contains(ServidorSmtp::kPassword.toUtf8()));
        QVERIFY(!contenido(correos[i]).contains("SECRETO-DE-AFUERA"));
    }

    const QByteArray log = leer(caps + "mailer.log");
    for (const Caso& c : casos) {
        QVERIFY2(!hay(caps + c.archivo), c.archivo);
        QVERIFY2(hay(caps + "rechazados/" + c.archivo), c.archivo);
        QVERIFY2(lineasConTodo(log, {"RECHAZAD", c.archivo}) == 1, log.constData());
    }
    QVERIFY(hay(caps + "rechazados/20260304080004.jpg"));
    QCOMPARE(QFile::permissions(caps + "rechazados") & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // What the links pointed at is where it was.
    QVERIFY(leer(config).contains(ServidorSmtp::kPassword.toUtf8()));
    QVERIFY(QFile::exists(secreto));
    QCOMPARE(archivos(caps + "enviados", "*.send"),
             (QStringList{"20260304080008.send", "20260304080009.send", "20260304080010.send"}));
}

// The server is down: the files stay and the failure is logged; once it is
// up again the notification is delivered, once.
void TstMailer::servidorCaidoSeEntregaAlVolver()
{
    ServidorSmtp smtp;
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
    const int puerto = smtp.puerto();
    smtp.detener();
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(smtp.config());
    QVERIFY(copiarMailer(carpeta.ruta()));
    const QString caps = carpeta.archivo("caps/");
    aviso(caps, "20260304080000", "Empleado: \tUNO\r\nEvento:  \tMARCO ENTRADA\r\nFecha - Hora:\tx\r\n");

    MailerEnMarcha mailer(carpeta.ruta());
    QVERIFY(esperar([&] { return leer(caps + "mailer.log").contains("NO ENVIADO 20260304080000"); }));
    QVERIFY2(leer(caps + "mailer.log").contains("No se pudo conectar"), leer(caps + "mailer.log").constData());
    QVERIFY(QFile::exists(caps + "20260304080000.send"));
    QVERIFY(QFile::exists(caps + "20260304080000.jpg"));

    QVERIFY2(smtp.iniciar(puerto), qPrintable(smtp.problema()));
    QVERIFY(smtp.esperarCorreos(1));
    QVERIFY(esperar([&] { return QFile::exists(caps + "enviados/20260304080000.send"); }));
    // A later notification goes after anything still due from before it.
    aviso(caps, "20260304090000", "Empleado: \tCENTINELA\r\nEvento:  \tMARCO ENTRADA\r\nFecha - Hora:\tx\r\n");
    QVERIFY(smtp.esperarCorreos(2));
    QCOMPARE(smtp.correos().size(), 2);
    QVERIFY(smtp.correos().at(0)["cuerpo"].toString().contains("UNO"));
    QVERIFY(smtp.correos().at(1)["cuerpo"].toString().contains("CENTINELA"));
}

// A server that answers the mail only after the mailer's time limit: the
// try ends within the limit and the queue goes on; the mail sent again
// carries the same Message-ID, so the copy the slow server kept is
// recognisably the same mail.
void TstMailer::servidorQueSeDemoraNoDetieneLaCola()
{
    ServidorSmtp smtp;
    smtp.setDemora(10, 1);
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(smtp.config());
    QVERIFY(copiarMailer(carpeta.ruta()));
    const QString caps = carpeta.archivo("caps/");
    aviso(caps, "20260304080000", texto("UNO"));

    MailerEnMarcha mailer(carpeta.ruta(), 300, 2000);
    QVERIFY(smtp.esperarCorreos(2, 9000));
    QVERIFY(esperar([&] { return QFile::exists(caps + "enviados/20260304080000.send"); }));
    const QByteArray log = leer(caps + "mailer.log");
    QVERIFY2(lineasConTodo(log, {"NO ENVIADO 20260304080000", "no respondió a tiempo"}) == 1, log.constData());
    const QList<QJsonObject> correos = smtp.correos();
    const QString id = correos[0]["message_id"].toString();
    QVERIFY2(QRegularExpression("^<20260304080000\\.[0-9a-f]{16}@empresa\\.bo>$").match(id).hasMatch(), qPrintable(id));
    QCOMPARE(correos[1]["message_id"].toString(), id);
}

// A wrong password: nothing is lost, the log says why without the password;
// mended in Config.ini, the mail goes without restarting the mailer.
void TstMailer::passwordErroneoSeGuardaYSeReintenta()
{
    ServidorSmtp smtp;
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(smtp.config({{"sEmailPassword", "Mala-Clave-31415"}}));
    QVERIFY(copiarMailer(carpeta.ruta()));
    const QString caps = carpeta.archivo("caps/");
    aviso(caps, "20260304080000", "Empleado: \tUNO\r\nEvento:  \tMARCO ENTRADA\r\nFecha - Hora:\tx\r\n");

    MailerEnMarcha mailer(carpeta.ruta(), 60000);
    QVERIFY(esperar([&] { return leer(caps + "mailer.log").contains("NO ENVIADO"); }));
    const QByteArray log = leer(caps + "mailer.log");
    QVERIFY2(log.contains("rechazó el usuario o la contraseña"), log.constData());
    QVERIFY(!log.contains("Mala-Clave-31415"));
    QVERIFY(QFile::exists(caps + "20260304080000.send"));
    QCOMPARE(smtp.correos().size(), 0);

    // Within the minute's wait: the changed settings are tried at the next batch.
    carpeta.escribirConfig(smtp.config());
    aviso(caps, "20260304080500", "Empleado: \tDOS\r\nEvento:  \tMARCO ENTRADA\r\nFecha - Hora:\tx\r\n");
    QVERIFY(smtp.esperarCorreos(2));
    QVERIFY(smtp.correos().at(0)["cuerpo"].toString().contains("UNO"));
    QVERIFY(!leer(caps + "mailer.log").contains("Mala-Clave-31415"));
}

// 200 notifications, half waiting before the mailer starts (written in a
// shuffled order, some sharing a second) and half arriving while it runs:
// each is delivered exactly once, in stamp order.
void TstMailer::rafagaDeDoscientosEnOrden()
{
    ServidorSmtp smtp;
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
    CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(smtp.config());
    QVERIFY(copiarMailer(carpeta.ruta()));
    const QString caps = carpeta.archivo("caps/");

    // Stamps in order: seconds 0..39 of 08:00 with suffixes "", "_1", "_2", "_10"
    // in the first half; 09:00:00 + i for the second.
    QStringList sellos;
    for (int s = 0; s < 25; ++s)
        for (const char* suf : {"", "_1", "_2", "_10"})
            sellos << QStringLiteral("202603040800%1%2").arg(s, 2, 10, QLatin1Char('0')).arg(suf);
    for (int i = 0; i < 100; ++i)
        sellos << QStringLiteral("2026030409%1%2")
                      .arg(i / 60, 2, 10, QLatin1Char('0'))
                      .arg(i % 60, 2, 10, QLatin1Char('0'));
    auto texto = [](const QString& s) {
        return ("Empleado: \t" + s + "\r\nEvento:  \tMARCO ENTRADA\r\nFecha - Hora:\tx\r\n").toLatin1();
    };

    QStringList antes = sellos.mid(0, 100);
    std::shuffle(antes.begin(), antes.end(), *QRandomGenerator::global());
    for (const QString& s : antes) aviso(caps, s, texto(s));
    MailerEnMarcha mailer(carpeta.ruta());
    for (const QString& s : sellos.mid(100)) aviso(caps, s, texto(s));

    QVERIFY(smtp.esperarCorreos(200, 180000));
    QVERIFY(esperar([&] { return archivos(caps + "enviados", "*.send").size() == 200; }));
    // A later notification goes after anything still due from before it.
    aviso(caps, "20260304100000", texto("CENTINELA"));
    QVERIFY(smtp.esperarCorreos(201));
    QList<QJsonObject> correos = smtp.correos();
    QCOMPARE(correos.size(), 201);
    QVERIFY(correos.takeLast()["cuerpo"].toString().contains("CENTINELA"));
    QStringList llegados;
    for (const QJsonObject& c : correos) llegados << c["cuerpo"].toString().section('\t', 1, 1).section('\r', 0, 0);
    QCOMPARE(llegados, sellos);
    QVERIFY(archivos(caps, "*.send").isEmpty());
}

// One copy per program folder: a second `mailer -run` leaves at once.
void TstMailer::segundaCopiaTerminaEnSeguida()
{
    CarpetaPrograma carpeta(false);
    QVERIFY(copiarMailer(carpeta.ruta()));
    MailerEnMarcha primero(carpeta.ruta());
    QVERIFY(esperar([&] { return leer(carpeta.archivo("caps/mailer.log")).contains("en marcha"); }));

    QProcess segundo;
    segundo.start(carpeta.archivo("mailer"), {"-run"});
    QVERIFY(segundo.waitForFinished(5000));
    QCOMPARE(segundo.exitCode(), 0);
    QVERIFY(QString::fromUtf8(segundo.readAllStandardError()).contains("ya está en marcha"));
    QCOMPARE(primero.proceso().state(), QProcess::Running);

    // Once the first has gone, even killed without a chance to tidy up, a new one may run.
    primero.proceso().kill();
    QVERIFY(primero.proceso().waitForFinished(10000));
    MailerEnMarcha tercero(carpeta.ruta());
    // It took the lock: it says so in the log, and runs on.
    const QByteArray enMarcha = QStringLiteral("en marcha (pid %1)").arg(tercero.proceso().processId()).toUtf8();
    QVERIFY(esperar([&] { return leer(carpeta.archivo("caps/mailer.log")).contains(enMarcha); }));
    QVERIFY(!tercero.proceso().waitForFinished(0));
}

void TstMailer::probar_data()
{
    QTest::addColumn<bool>("implicito");
    QTest::addColumn<QVariantMap>("cambios");
    QTest::addColumn<double>("demora");  // seconds the server waits before it answers a mail
    QTest::addColumn<QString>("basura"); // not null: no mail server, this is all it says
    QTest::addColumn<int>("salida");
    QTest::addColumn<QString>("texto");
    const QVariantMap igual;
    const QString smtp; // the real test server
    const QVariantMap claveMala{{"sEmailPassword", "Mala-Clave-31415"}};
    // "sin respuesta": the client waits for a greeting the server never sends.
    // "se demora": it keeps the mail and answers long after.
    // clang-format off
    QTest::newRow("aceptado, TLS directo")    << true  << igual                                             << 0.0  << smtp                           << 0 << "250 OK";
    QTest::newRow("aceptado, STARTTLS")       << false << igual                                             << 0.0  << smtp                           << 0 << "250 OK";
    QTest::newRow("contraseña mala")          << false << claveMala                                         << 0.0  << smtp                           << 1 << "rechazó el usuario o la contraseña";
    QTest::newRow("certificado no confiable") << false << QVariantMap{{"sEmailCertificado", ""}}            << 0.0  << smtp                           << 1 << "Se rechazó el certificado";
    QTest::newRow("certificado ilegible")     << false << QVariantMap{{"sEmailCertificado", "/no/ca.pem"}}  << 0.0  << smtp                           << 1 << "No se pudo leer el certificado «/no/ca.pem»";
    QTest::newRow("nadie escucha")            << false << QVariantMap{{"sEmailPuerto", "1"}}                << 0.0  << smtp                           << 1 << "No se pudo conectar";
    QTest::newRow("sin respuesta")            << true  << QVariantMap{{"sEmailHost", "127.0.0.1"}}          << 0.0  << smtp                           << 1 << "no respondió a tiempo";
    QTest::newRow("se demora")                << false << igual                                             << 30.0 << smtp                           << 1 << "no respondió a tiempo";
    QTest::newRow("saludo de rechazo")        << false << igual                                             << 0.0  << "554 fuera de servicio\\r\\n"  << 1 << "rechazó el correo (código 554)";
    QTest::newRow("no habla SMTP")            << false << igual                                             << 0.0  << "hola"                         << 1 << "la conexión se cortó o el servidor respondió de forma inesperada";
    // clang-format on
}

// The supervisor's check: exit 0 and the server's answer, or 1 and a clear
// Spanish reason, within the time limit; never the password, never the
// library's English (that goes to the log).
void TstMailer::probar()
{
    QFETCH(bool, implicito);
    QFETCH(QVariantMap, cambios);
    QFETCH(double, demora);
    QFETCH(QString, basura);
    ServidorSmtp smtp(implicito);
    if (demora > 0) smtp.setDemora(demora);
    if (!basura.isNull()) smtp.setBasura(basura);
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
    CarpetaPrograma carpeta(false);
    QMap<QString, QString> otros;
    for (auto it = cambios.begin(); it != cambios.end(); ++it) otros[it.key()] = it.value().toString();
    carpeta.escribirConfig(smtp.config(otros));
    QVERIFY(copiarMailer(carpeta.ruta()));

    // A limit of 2 s instead of the 30 s of the program: the same code path, a shorter wait.
    const int plazoMs = 2000;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVIX_MAILER_PLAZO_MS", QString::number(plazoMs));
    p.setProcessEnvironment(env);
    QElapsedTimer reloj;
    reloj.start();
    p.start(carpeta.archivo("mailer"), {"--probar"});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(reloj.elapsed() < plazoMs + 3000, qPrintable(QString::number(reloj.elapsed())));
    const QString dicho = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QTEST(p.exitCode(), "salida");
    QFETCH(QString, texto);
    QVERIFY2(dicho.contains(texto), qPrintable(dicho));
    QVERIFY(!dicho.contains(ServidorSmtp::kPassword) && !dicho.contains("Mala-Clave-31415"));
    for (const char* ingles : {"reply", "errno", "failed", "response", "timed out", "unexpected", "Operation"})
        QVERIFY2(!dicho.contains(QLatin1String(ingles), Qt::CaseInsensitive), qPrintable(dicho));
    if (demora == 0) QCOMPARE(smtp.correos().size(), p.exitCode() == 0 ? 1 : 0);
    const QByteArray log = leer(carpeta.archivo("caps/mailer.log"));
    QVERIFY(!log.contains("Mala-Clave-31415"));
    // What the library said is kept for whoever looks into the failure.
    if (p.exitCode() != 0) QVERIFY2(lineasConTodo(log, {"prueba NO enviada", "[curl "}) == 1, log.constData());
}

QTEST_GUILESS_MAIN(TstMailer)
#include "tst_mailer.moc"
