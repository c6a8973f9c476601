// Start-up: its refusals, the single instance and the autostart entry.
#include "app/Arranque.h"
#include "shared/Compartido.h"
#include "kit/MensajesGuion.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

class TstArranque : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void missingDatabaseShowsErrorAndEnds();
    void secondCopyEndsSilentlyAfterSettings();
    void unwritableAutostartWarnsAndGoesOn();
    void wrongKeyShowsClearMessage();
    void realSecondProcessEndsSilently();

private:
    QTemporaryDir xdg;
};

void TstArranque::initTestCase()
{
    // Our own "display", so the instance name never meets another test's.
    qputenv("DISPLAY", QByteArray(":tst-arranque-") + QByteArray::number(QCoreApplication::applicationPid()));
    qputenv("XDG_CONFIG_DIRS", xdg.path().toUtf8());
}

void TstArranque::cleanup()
{
    delete dm;
    dm = nullptr;
    qputenv("XDG_CONFIG_DIRS", xdg.path().toUtf8());
}

void TstArranque::missingDatabaseShowsErrorAndEnds()
{
    prueba::CarpetaPrograma carpeta(false);
    prueba::MensajesGuion msg;
    int codigo = -1;
    QVERIFY(!PrepararArranque(carpeta.ruta(), &codigo));
    QCOMPARE(codigo, 1);
    QCOMPARE(msg.registro().size(), 1);
    QCOMPARE(msg.registro()[0].titulo, QStringLiteral("Error"));
    QCOMPARE(msg.registro()[0].icono, Mensajes::Icono::Error);
    QCOMPARE(msg.registro()[0].texto,
             QStringLiteral("Falta el archivo principal. Error grave\r\nReinstale la aplicación"));
    QVERIFY(QDir(carpeta.archivo("caps")).exists());
    QVERIFY(dm == nullptr);
}

void TstArranque::secondCopyEndsSilentlyAfterSettings()
{
    prueba::CarpetaPrograma carpeta;
    carpeta.escribirConfig("[General]\nIniciarConWindows=1\n");
    InstanciaUnica primera;
    QVERIFY(primera.Registrar());
    prueba::MensajesGuion msg;
    int codigo = -1;
    QVERIFY(!PrepararArranque(carpeta.ruta(), &codigo));
    QCOMPARE(codigo, 0);
    QCOMPARE(msg.registro().size(), 0);
    QVERIFY(dm == nullptr);
    // steps before the test still ran: captures folder and autostart entry
    QVERIFY(QDir(carpeta.archivo("caps")).exists());
    QFile entrada(xdg.path() + "/autostart/TAVIX4X.desktop");
    QVERIFY(entrada.open(QIODevice::ReadOnly));
    QVERIFY(entrada.readAll().contains(QString("Exec=\"" + carpeta.ruta() + "Tavix4\"").toUtf8()));
    // the name stays taken while the first copy runs
    InstanciaUnica otra;
    QVERIFY(!otra.Registrar());
}

void TstArranque::unwritableAutostartWarnsAndGoesOn()
{
    prueba::CarpetaPrograma carpeta;
    carpeta.escribirConfig("[General]\nIniciarConWindows=1\n");
    // A plain file where the configuration folder should be: nothing can be created under it.
    QFile bloqueo(carpeta.archivo("no-es-carpeta"));
    QVERIFY(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    qputenv("XDG_CONFIG_DIRS", carpeta.archivo("no-es-carpeta").toUtf8());
    prueba::MensajesGuion msg;
    int codigo = -1;
    QVERIFY(PrepararArranque(carpeta.ruta(), &codigo));
    QCOMPARE(msg.textos(), QStringList{kMsgPrivilegiosInicio});
    QCOMPARE(msg.registro()[0].icono, Mensajes::Icono::Informacion);
    QVERIFY(dm != nullptr);
}

void TstArranque::wrongKeyShowsClearMessage()
{
    prueba::CarpetaPrograma carpeta;
    carpeta.escribirConfig("[General]\nClaveBaseDatos=equivocada\n");
    prueba::MensajesGuion msg;
    int codigo = -1;
    QVERIFY(!PrepararArranque(carpeta.ruta(), &codigo));
    QCOMPARE(codigo, 1);
    QCOMPARE(msg.registro().size(), 1);
    QVERIFY(msg.ultimoTexto().contains("la clave no es correcta o el archivo está dañado"));
}

void TstArranque::realSecondProcessEndsSilently()
{
    prueba::CarpetaPrograma carpeta;
    const QString exe = carpeta.archivo("Tavix4");
    QVERIFY(QFile::copy(prueba::CarpetaProgramaCompilado() + "Tavix4", exe));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DISPLAY", qEnvironmentVariable("DISPLAY")); // the same display as this test
    QProcess primera;
    primera.setProcessEnvironment(env);
    primera.start(exe, {});
    QVERIFY(primera.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(InstanciaUnica::OtraEnMarcha(), 30000);

    QProcess segunda;
    segunda.setProcessEnvironment(env);
    segunda.start(exe, {});
    QVERIFY(segunda.waitForFinished(30000));
    QCOMPARE(segunda.exitStatus(), QProcess::NormalExit);
    QCOMPARE(segunda.exitCode(), 0);
    QCOMPARE(segunda.readAllStandardOutput(), QByteArray());
    QCOMPARE(primera.state(), QProcess::Running);
    primera.kill();
    primera.waitForFinished();
}

QTEST_MAIN(TstArranque)
#include "tst_arranque.moc"
