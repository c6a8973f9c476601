// From a key press to a mailbox: the terminal's recorder with mailing on and
// the real `mailer` running in the same program folder; a mark arrives as a
// mail with its photo and the seal of the time record.
#include "terminal/Camara.h"
#include "shared/Compartido.h"
#include "controls/JpegCodec.h"
#include "terminal/RegistradorMarcas.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "shared/Reloj.h"
#include "kit/ServidorSmtp.h"
#include "kit/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSysInfo>
#include <QtTest>

using namespace FechaHora;

namespace {

// Camera stub that always reports itself active and hands back whatever image `frame` holds, so
// the recorder captures a known picture without any device.
class CamaraFalsa : public Camara {
public:
    QImage frame;
    bool CamaraActiva() const override { return true; }
    QImage capturarFrame() override { return frame; }
};

} // namespace

class TstMailerMarca : public QObject {
    Q_OBJECT
private slots:
    void marcaLlegaPorCorreo();
    void reciboAlTrabajadorConDireccion();
};

void TstMailerMarca::marcaLlegaPorCorreo()
{
    // The SMTP server starts first because `smtp.config` supplies the settings written into the
    // folder's config, which the mailer reads once started there.
    prueba::ServidorSmtp smtp;
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
    prueba::BasePrueba base;
    base.carpeta().escribirConfig(smtp.config({{"sEmailAsunto", "Marcación"}}));
    QVERIFY(prueba::copiarMailer(base.carpeta().ruta()));
    // Mailing is switched on through this global before any mark is made; it is not reset, so it
    // stays on for the rest of the process.
    bEnviarXEmail = true;

    // The cache entry repeats the stored surname and names, and the body below shows the name
    // taken as "NUÑEZ JOSÉ".
    const int id = prueba::empleado("NUÑEZ", "JOSÉ", "C1", "111");
    TEmpDetRec e;
    e.id_emp = id;
    e.apellidos = "NUÑEZ";
    e.nombres = "JOSÉ";
    QList<TEmpDetRec> cache{e};
    CamaraFalsa camara;
    // A solid colour survives JPEG well enough that the centre pixel's green, 160, can be checked
    // after decoding within a tolerance of 10.
    camara.frame = QImage(64, 48, QImage::Format_RGB888);
    camara.frame.fill(QColor(20, 160, 60));
    // The time has seconds, 59: the body shows only "08:05", while the attachment and `.send`
    // names keep them as 20240305080559.
    RelojFijo reloj(codificar(QDate(2024, 3, 5), QTime(8, 5, 59)));
    RegistradorMarcas reg(base.tdm().db, camara, reloj, cache);

    // As the terminal starts it when its window is created.
    QProcess mailer;
    mailer.start(base.carpeta().archivo("mailer"), {"-run"});
    QVERIFY(mailer.waitForStarted(10000));

    // An empty `fallosArchivo` means the recorder stored the mark and queued its files without
    // failure.
    const auto r = reg.marcarDesdeTerminal(id, reloj.ahora());
    QCOMPARE(r.fallosArchivo, QStringList());
    QVERIFY(smtp.esperarCorreos(1));
    const QJsonObject m = smtp.correos().at(0);
    QCOMPARE(m["subject"].toString(), QStringLiteral("Marcación"));
    // The employee has no address, so the configured destination is the only recipient.
    QCOMPARE(m["rcpt_tos"].toArray(), QJsonArray{"rrhh@empresa.bo"});
    // The last line: the journal's head once the mark was stored, for verificar --sello.
    Query cabeza(base.tdm().db, "SELECT hash FROM diario ORDER BY id_diario DESC LIMIT 1");
    cabeza.abrir();
    // Lines end in CRLF with a tab after each label; the date is spelled out in Spanish without
    // seconds, and the seal is the date, "=", then the journal hash.
    QCOMPARE(m["cuerpo"].toString(), QStringLiteral("Empleado: \tNUÑEZ JOSÉ\r\nEvento:  \tMARCO ENTRADA\r\n"
                                                    "Fecha - Hora:\tmartes, 05-marzo-2024 - 08:05\r\n"
                                                    "Sello del registro:\t2024-03-05=") +
                                         cabeza.texto("hash") + "\r\n");
    const QJsonArray adj = m["adjuntos"].toArray();
    QCOMPARE(adj.size(), 1);
    QCOMPARE(adj[0]["nombre"].toString(), QStringLiteral("20240305080559.jpg"));
    // Attachment data arrives as base64 text, decoded to bytes and then to an image to compare its
    // size and colour.
    const QImage foto = JpegCodec::decodificar(QByteArray::fromBase64(adj[0]["datos"].toString().toLatin1()));
    QCOMPARE(foto.size(), QSize(64, 48));
    QVERIFY(qAbs(foto.pixelColor(32, 24).green() - 160) < 10);

    // After sending, the mailer moves the queued `.send` file into `enviados`; the wait polls for
    // up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(rutaCapturas() + "enviados/20240305080559.send"), 10000);
    // The queued file is gone from the captures folder, so it was moved rather than copied.
    QVERIFY(!QFile::exists(rutaCapturas() + "20240305080559.send"));

    // The mailer runs until told to stop, so it is terminated and awaited before the test's folder
    // goes away.
    mailer.terminate();
    QVERIFY(mailer.waitForFinished(10000));
}

// A worker with an address gets a receipt of each mark besides the
// configured destinations; one without gets none.
void TstMailerMarca::reciboAlTrabajadorConDireccion()
{
    prueba::ServidorSmtp smtp;
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
    prueba::BasePrueba base;
    base.carpeta().escribirConfig(smtp.config({{"sEmailAsunto", "Marcación"}}));
    QVERIFY(prueba::copiarMailer(base.carpeta().ruta()));
    bEnviarXEmail = true;

    const int ana = prueba::empleado("PEREZ", "ANA", "C1", "111");
    // Beto gets no address, so no receipt is expected for his mark.
    const int beto = prueba::empleado("ROJAS", "BETO", "C2", "222");
    {
        Query q(base.tdm().db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(ana));
        q.abrir();
        q.editar();
        q.asignar("email", " ana.perez@correo.bo ");
        q.grabar();
    }
    QList<TEmpDetRec> cache;
    for (const auto& [id, ap, no] : {std::tuple{ana, "PEREZ", "ANA"}, std::tuple{beto, "ROJAS", "BETO"}}) {
        TEmpDetRec e;
        e.id_emp = id;
        e.apellidos = ap;
        e.nombres = no;
        cache << e;
    }
    CamaraFalsa camara;
    camara.frame = QImage(64, 48, QImage::Format_RGB888);
    camara.frame.fill(Qt::gray);
    // Beto marks at 08:05:00 and Ana, after 60 s, at 08:06:00, which names her queued file
    // 20240305080600.send.
    RelojFijo reloj(codificar(QDate(2024, 3, 5), QTime(8, 5, 0)));
    RegistradorMarcas reg(base.tdm().db, camara, reloj, cache);
    QProcess mailer;
    mailer.start(base.carpeta().archivo("mailer"), {"-run"});
    QVERIFY(mailer.waitForStarted(10000));

    QCOMPARE(reg.marcarDesdeTerminal(beto, reloj.ahora()).fallosArchivo, QStringList());
    reloj.avanzarSegundos(60);
    QCOMPARE(reg.marcarDesdeTerminal(ana, reloj.ahora()).fallosArchivo, QStringList());
    // Read after Ana's mark, the head is the hash her receipt must carry as its seal.
    Query cabeza(base.tdm().db, "SELECT hash FROM diario ORDER BY id_diario DESC LIMIT 1");
    cabeza.abrir();
    const QString sello = QStringLiteral("2024-03-05=") + cabeza.texto("hash");

    // Expected: two mails to the destination, Beto's then Ana's, and Ana's receipt.
    QVERIFY(smtp.esperarCorreos(3));
    // Ana's file reaching `enviados` shows the mailer has finished the last queued item.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(rutaCapturas() + "enviados/20240305080600.send"), 10000);
    QTest::qWait(300); // nothing more comes
    const QList<QJsonObject> m = smtp.correos();
    QCOMPARE(m.size(), 3);
    QStringList destinos;
    for (const QJsonObject& c : m) destinos << c["rcpt_tos"].toArray().at(0).toString();
    // Each mail has one recipient, and the receipt comes after Ana's own mail to the destination.
    QCOMPARE(destinos, (QStringList{"rrhh@empresa.bo", "rrhh@empresa.bo", "ana.perez@correo.bo"}));
    const QJsonObject recibo = m.at(2);
    QCOMPARE(recibo["rcpt_tos"].toArray().size(), 1);
    // The receipt takes its own subject, not the configured "Marcación".
    QCOMPARE(recibo["subject"].toString(), QStringLiteral("Recibo de marca"));
    const QString cuerpo = recibo["cuerpo"].toString();
    // Besides the mail's lines, the receipt names the terminal by this machine's host name.
    for (const QString& parte :
         {QStringLiteral("Empleado: \tPEREZ ANA\r\n"), QStringLiteral("Evento:  \tMARCO ENTRADA\r\n"),
          QStringLiteral("Fecha - Hora:\tmartes, 05-marzo-2024 - 08:06\r\n"),
          QStringLiteral("Terminal:\t") + QSysInfo::machineHostName() + QStringLiteral("\r\n"),
          QStringLiteral("Sello del registro:\t") + sello + QStringLiteral("\r\n")})
        QVERIFY2(cuerpo.contains(parte), qPrintable(cuerpo));
    // The photo goes to the destinations only; the receipt carries no attachment.
    QVERIFY(recibo["adjuntos"].toArray().isEmpty());
    // Beto's own mail went to the destinations only.
    QVERIFY(m.at(0)["cuerpo"].toString().contains(QStringLiteral("ROJAS BETO")));

    mailer.terminate();
    QVERIFY(mailer.waitForFinished(10000));
}

QTEST_MAIN(TstMailerMarca)
#include "tst_mailer_marca.moc"
