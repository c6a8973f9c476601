#include "kit/ServidorSmtp.h"

#include "kit/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace prueba {

namespace {
// The certificate and its key, made once per test process: openssl need not
// run for every server a test starts.
QTemporaryDir& carpetaCertificado()
{
    // A function-local static: created on first call, shared by every ServidorSmtp of the process,
    // and removed with its contents at exit.
    static QTemporaryDir dir;
    return dir;
}
} // namespace

ServidorSmtp::ServidorSmtp(bool implicito) : implicito_(implicito)
{
    // The folder the script writes each mail into and that correos() and cantidad() read.
    QDir(dir_.path()).mkdir(QStringLiteral("correo"));
}

ServidorSmtp::~ServidorSmtp() { detener(); }

bool ServidorSmtp::iniciar(int puerto)
{
    // Ends a server left from an earlier iniciar(), so only one process per object runs at a time.
    detener();
    // openssl runs only when cert.pem is missing, normally the first iniciar() of the process.
    if (!QFile::exists(certificado())) {
        QProcess ssl;
        ssl.setWorkingDirectory(carpetaCertificado().path());
        ssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), QStringLiteral("clave.pem"), QStringLiteral("-out"),
                   QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // Fails on a 30 s timeout as well as on a non-zero exit.
        if (!ssl.waitForFinished(30000) || ssl.exitCode() != 0) {
            problema_ =
                QStringLiteral("openssl no hizo el certificado: ") + QString::fromLocal8Bit(ssl.readAllStandardError());
            return false;
        }
    }
    proceso_ = std::make_unique<QProcess>();
    proceso_->setProcessChannelMode(QProcess::SeparateChannels);
    QStringList args{QStringLiteral(TAVIX_SOURCE_DIR "/tests/servidor_smtp.py"),
                     QStringLiteral("--carpeta"),
                     dir_.path() + QStringLiteral("/correo"),
                     QStringLiteral("--cert"),
                     certificado(),
                     QStringLiteral("--clave-tls"),
                     carpetaCertificado().filePath(QStringLiteral("clave.pem")),
                     QStringLiteral("--usuario"),
                     kUsuario,
                     QStringLiteral("--password"),
                     kPassword,
                     QStringLiteral("--puerto"),
                     QString::number(puerto)};
    // Without --implicito the script is started for STARTTLS, which config() leaves as the plain
    // host.
    if (implicito_) args << QStringLiteral("--implicito");
    // A basura text replaces the whole argument list: that server has no mail folder, certificate
    // or login, and any demora is ignored.
    if (!basura_.isNull())
        args = QStringList{QStringLiteral(TAVIX_SOURCE_DIR "/tests/servidor_smtp.py"), QStringLiteral("--basura"),
                           basura_, QStringLiteral("--puerto"), QString::number(puerto)};
    else if (demora_ > 0)
        args << QStringLiteral("--demora") << QString::number(demora_) << QStringLiteral("--demorados")
             << QString::number(demorados_);
    // The system's Python: aiosmtpd is a Debian package.
    proceso_->start(QStringLiteral("/usr/bin/python3"), args);
    QDeadlineTimer plazo(20000);
    QByteArray salida;
    // Polls every 200 ms for up to 20 s until a full line arrives or the script exits.
    while (!plazo.hasExpired() && !salida.contains('\n')) {
        if (proceso_->state() == QProcess::NotRunning) break;
        proceso_->waitForReadyRead(200);
        salida += proceso_->readAllStandardOutput();
    }
    // Whatever the script printed first must be the ready line; anything else, a timeout or an
    // early exit, stops the process and reports its stderr.
    if (!salida.startsWith("LISTO ")) {
        problema_ = QStringLiteral("el servidor SMTP de prueba no arrancó: ") +
                    QString::fromLocal8Bit(proceso_->readAllStandardError());
        detener();
        return false;
    }
    // The port comes from the script, not from the argument: "LISTO 40123\n" gives 40123, which is
    // how iniciar(0) learns its port.
    puerto_ = salida.mid(6).trimmed().toInt();
    return true;
}

void ServidorSmtp::detener()
{
    // Returns at once with no process, so the destructor may call it after iniciar() failed or
    // after an explicit detener().
    if (!proceso_) return;
    if (proceso_->state() != QProcess::NotRunning) {
        proceso_->terminate();
        // Asks the script to stop, then kills it if it is still running after 10 s.
        if (!proceso_->waitForFinished(10000)) {
            proceso_->kill();
            proceso_->waitForFinished(5000);
        }
    }
    proceso_.reset();
}

QString ServidorSmtp::config(const QMap<QString, QString>& otros) const
{
    QMap<QString, QString> claves{{QStringLiteral("sEmailHost"), QStringLiteral("127.0.0.1")},
                                  {QStringLiteral("sEmailPuerto"), QString::number(puerto_)},
                                  {QStringLiteral("sEmailUsuario"), kUsuario},
                                  {QStringLiteral("sEmailPassword"), kPassword},
                                  {QStringLiteral("sEmailDestino"), QStringLiteral("rrhh@empresa.bo")},
                                  {QStringLiteral("sEmailAsunto"), QStringLiteral("Marcas")},
                                  {QStringLiteral("sEmailCertificado"), certificado()}};
    if (implicito_) claves[QStringLiteral("sEmailHost")] = QStringLiteral("smtps://127.0.0.1");
    // Applied after the defaults, so otros may replace any of them, e.g. {"sEmailAsunto", "X"}
    // instead of "Marcas".
    for (auto it = otros.begin(); it != otros.end(); ++it) claves[it.key()] = it.value();
    QString t = QStringLiteral("[General]\r\n");
    // QMap iterates sorted by key, so the keys come out alphabetically.
    for (auto it = claves.begin(); it != claves.end(); ++it)
        t += it.key() + QLatin1Char('=') + it.value() + QStringLiteral("\r\n");
    return t;
}

QString ServidorSmtp::certificado() const { return carpetaCertificado().filePath(QStringLiteral("cert.pem")); }

QList<QJsonObject> ServidorSmtp::correos() const
{
    QList<QJsonObject> r;
    const QDir d(dir_.path() + QStringLiteral("/correo"));
    // Sorted by file name; a file that cannot be opened is skipped, and one with invalid JSON
    // gives an empty object.
    for (const QString& n : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(n));
        if (f.open(QIODevice::ReadOnly)) r << QJsonDocument::fromJson(f.readAll()).object();
    }
    return r;
}

int ServidorSmtp::cantidad() const
{
    // Counts the *.json files without reading them.
    return QDir(dir_.path() + QStringLiteral("/correo")).entryList({QStringLiteral("*.json")}, QDir::Files).size();
}

bool ServidorSmtp::esperarCorreos(int n, int ms) const
{
    // Counting the files is enough here: reading them all at every look
    // would cost more than the mails themselves in a burst of hundreds.
    QDeadlineTimer plazo(ms);
    // A count already reached returns true even with ms 0; otherwise polls every 50 ms.
    while (cantidad() < n) {
        if (plazo.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

bool copiarMailer(const QString& carpeta)
{
    // carpeta must end with '/', as CarpetaPrograma::ruta() does.
    const QString destino = carpeta + QStringLiteral("mailer");
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(destino);
    return QFile::copy(carpetaProgramaCompilado() + QStringLiteral("mailer"), destino);
}

} // namespace prueba
