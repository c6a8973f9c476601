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
#include <QtTest>

using namespace FechaHora;

namespace {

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
};

void TstMailerMarca::marcaLlegaPorCorreo()
{
    prueba::ServidorSmtp smtp;
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.problema()));
    prueba::BasePrueba base;
    base.carpeta().escribirConfig(smtp.config({{"sEmailAsunto", "Marcación"}}));
    QVERIFY(prueba::copiarMailer(base.carpeta().ruta()));
    bEnviarXEmail = true;

    const int id = prueba::empleado("NUÑEZ", "JOSÉ", "C1", "111");
    TEmpDetRec e;
    e.id_emp = id;
    e.apellidos = "NUÑEZ";
    e.nombres = "JOSÉ";
    QList<TEmpDetRec> cache{e};
    CamaraFalsa camara;
    camara.frame = QImage(64, 48, QImage::Format_RGB888);
    camara.frame.fill(QColor(20, 160, 60));
    RelojFijo reloj(codificar(QDate(2024, 3, 5), QTime(8, 5, 59)));
    RegistradorMarcas reg(base.tdm().db, camara, reloj, cache);

    // As the terminal starts it when its window is created.
    QProcess mailer;
    mailer.start(base.carpeta().archivo("mailer"), {"-run"});
    QVERIFY(mailer.waitForStarted(10000));

    const auto r = reg.marcarDesdeTerminal(id, reloj.ahora());
    QCOMPARE(r.fallosArchivo, QStringList());
    QVERIFY(smtp.esperarCorreos(1));
    const QJsonObject m = smtp.correos().at(0);
    QCOMPARE(m["subject"].toString(), QStringLiteral("Marcación"));
    QCOMPARE(m["rcpt_tos"].toArray(), QJsonArray{"rrhh@empresa.bo"});
    // The last line: the journal's head once the mark was stored, for verificar --sello.
    Query cabeza(base.tdm().db, "SELECT hash FROM diario ORDER BY id_diario DESC LIMIT 1");
    cabeza.abrir();
    QCOMPARE(m["cuerpo"].toString(), QStringLiteral("Empleado: \tNUÑEZ JOSÉ\r\nEvento:  \tMARCO ENTRADA\r\n"
                                                    "Fecha - Hora:\tmartes, 05-marzo-2024 - 08:05\r\n"
                                                    "Sello del registro:\t2024-03-05=") +
                                         cabeza.texto("hash") + "\r\n");
    const QJsonArray adj = m["adjuntos"].toArray();
    QCOMPARE(adj.size(), 1);
    QCOMPARE(adj[0]["nombre"].toString(), QStringLiteral("20240305080559.jpg"));
    const QImage foto = JpegCodec::decodificar(QByteArray::fromBase64(adj[0]["datos"].toString().toLatin1()));
    QCOMPARE(foto.size(), QSize(64, 48));
    QVERIFY(qAbs(foto.pixelColor(32, 24).green() - 160) < 10);

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(rutaCapturas() + "enviados/20240305080559.send"), 10000);
    QVERIFY(!QFile::exists(rutaCapturas() + "20240305080559.send"));

    mailer.terminate();
    QVERIFY(mailer.waitForFinished(10000));
}

QTEST_MAIN(TstMailerMarca)
#include "tst_mailer_marca.moc"
