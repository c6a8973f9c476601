// Start-up: its refusals, the single instance, the autostart entry, the
// settings file's rights and the file chooser it prepares.
#include "app/Arranque.h"
#include "shared/Compartido.h"
#include "kit/MensajesGuion.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QTemporaryFile>
#include <QTreeView>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

// What the process writes on its standard error while this lives.
class CapturaError {
public:
    CapturaError()
    {
        archivo_.open();
        std::fflush(stderr);
        guardado_ = ::dup(2);
        ::dup2(archivo_.handle(), 2);
    }
    ~CapturaError() { soltar(); }
    QByteArray texto()
    {
        soltar();
        archivo_.seek(0);
        return archivo_.readAll();
    }

private:
    void soltar()
    {
        if (guardado_ < 0) return;
        std::fflush(stderr);
        ::dup2(guardado_, 2);
        ::close(guardado_);
        guardado_ = -1;
    }
    QTemporaryFile archivo_;
    int guardado_ = -1;
};

// Starts a real terminal from a copy of the built program in `carpeta` and
// waits until it answers as the running copy.
void arrancarCopia(const prueba::CarpetaPrograma& carpeta, QProcess& proceso)
{
    const QString exe = carpeta.archivo("Tavix4");
    if (!QFile::exists(exe)) QVERIFY(QFile::copy(prueba::carpetaProgramaCompilado() + "Tavix4", exe));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    proceso.setProcessEnvironment(env); // the same display and runtime folder as this test
    proceso.start(exe, {});
    QVERIFY(proceso.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(InstanciaUnica::otraEnMarcha(), 30000);
}

} // namespace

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
    void configReadableByOthersNarrowedOnceAtStart();
    void instanceNameOnlyInAPrivateFolder();
    void runningCopyStillAnswersAfter200Connections();
    void fileChooserSpeaksSpanishAndFitsItsColumns();

private:
    QTemporaryDir xdg;
    QTemporaryDir runtime; // made 0700, like the user's runtime folder
    QTemporaryDir temporal;
};

void TstArranque::initTestCase()
{
    // Our own "display", so the instance name never meets another test's.
    qputenv("DISPLAY", QByteArray(":tst-arranque-") + QByteArray::number(QCoreApplication::applicationPid()));
    cleanup();
}

void TstArranque::cleanup()
{
    delete dm;
    dm = nullptr;
    qputenv("XDG_CONFIG_DIRS", xdg.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("TMPDIR", temporal.path().toUtf8());
}

void TstArranque::missingDatabaseShowsErrorAndEnds()
{
    prueba::CarpetaPrograma carpeta(false);
    prueba::MensajesGuion msg;
    int codigo = -1;
    QVERIFY(!prepararArranque(carpeta.ruta(), &codigo));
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
    QVERIFY(primera.registrar());
    prueba::MensajesGuion msg;
    int codigo = -1;
    QVERIFY(!prepararArranque(carpeta.ruta(), &codigo));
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
    QVERIFY(!otra.registrar());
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
    QVERIFY(prepararArranque(carpeta.ruta(), &codigo));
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
    QVERIFY(!prepararArranque(carpeta.ruta(), &codigo));
    QCOMPARE(codigo, 1);
    QCOMPARE(msg.registro().size(), 1);
    QVERIFY(msg.ultimoTexto().contains("la clave no es correcta o el archivo está dañado"));
}

void TstArranque::realSecondProcessEndsSilently()
{
    prueba::CarpetaPrograma carpeta;
    QProcess primera;
    const auto fin = qScopeGuard([&primera] {
        primera.kill();
        primera.waitForFinished();
    });
    arrancarCopia(carpeta, primera);

    QProcess segunda;
    segunda.setProcessEnvironment(primera.processEnvironment());
    segunda.start(primera.program(), {});
    QVERIFY(segunda.waitForFinished(30000));
    QCOMPARE(segunda.exitStatus(), QProcess::NormalExit);
    QCOMPARE(segunda.exitCode(), 0);
    QCOMPARE(segunda.readAllStandardOutput(), QByteArray());
    QCOMPARE(primera.state(), QProcess::Running);
}

void TstArranque::configReadableByOthersNarrowedOnceAtStart()
{
    prueba::CarpetaPrograma carpeta;
    const QString ruta = carpeta.archivo("Config.ini");
    carpeta.escribirConfig("[General]\nsUsuarioPassowordDef=clave\nsEmailPassword=otra\n");
    const auto privado =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QVERIFY(QFile::setPermissions(ruta, privado | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    prueba::MensajesGuion msg;
    int codigo = -1;
    QByteArray dicho;
    {
        CapturaError error;
        QVERIFY(prepararArranque(carpeta.ruta(), &codigo));
        dicho = error.texto();
    }
    QCOMPARE(QFile::permissions(ruta), privado);
    QCOMPARE(dicho.count("otros usuarios podían leer " + ruta.toUtf8()), 1);
    QCOMPARE(sUsuarioPassowordDef, QStringLiteral("clave"));

    delete dm;
    dm = nullptr;
    {
        CapturaError error;
        QVERIFY(prepararArranque(carpeta.ruta(), &codigo));
        dicho = error.texto();
    }
    QVERIFY2(!dicho.contains("otros usuarios"), dicho.constData()); // said once
    QCOMPARE(msg.registro().size(), 0);
}

// Another local user must not be able to take the name first: the socket
// lives in a folder that only this user can enter, or start-up refuses.
void TstArranque::instanceNameOnlyInAPrivateFolder()
{
    QVERIFY(InstanciaUnica::nombre().startsWith(runtime.path() + "/TAVIX4X-"));
    const QString propia = temporal.path() + QStringLiteral("/tavix-%1").arg(::geteuid());

    // Runtime folders that others can enter or that are not ours are passed over.
    struct Caso {
        const char* nombre;
        mode_t modo;
        bool deOtro;
    };
    const Caso casos[] = {{"abierta", 0755, false}, {"de otro usuario", 0700, true}};
    for (const Caso& c : casos) {
        QTemporaryDir ajena;
        const QByteArray r = QFile::encodeName(ajena.path());
        if (c.deOtro && ::geteuid() != 0) continue; // only root can give a folder away here
        QVERIFY(::chmod(r.constData(), c.modo) == 0);
        if (c.deOtro) QVERIFY(::chown(r.constData(), 65534, 65534) == 0);
        qputenv("XDG_RUNTIME_DIR", r);
        QVERIFY2(InstanciaUnica::nombre().startsWith(propia + "/TAVIX4X-"), c.nombre);
        struct stat st;
        QVERIFY(::lstat(QFile::encodeName(propia).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
    }

    // With no runtime folder, a fallback folder that someone else made is
    // refused with a message instead of a silent end.
    qunsetenv("XDG_RUNTIME_DIR");
    QVERIFY(QDir(propia).removeRecursively());
    QVERIFY(QDir().mkdir(propia));
    QVERIFY(::chmod(QFile::encodeName(propia).constData(), 0777) == 0);
    QCOMPARE(InstanciaUnica::nombre(), QString());
    prueba::CarpetaPrograma carpeta;
    prueba::MensajesGuion msg;
    int codigo = -1;
    QVERIFY(!prepararArranque(carpeta.ruta(), &codigo));
    QCOMPARE(codigo, 1);
    QCOMPARE(msg.registro().size(), 1);
    QCOMPARE(msg.registro()[0].icono, Mensajes::Icono::Error);
    QVERIFY(msg.ultimoTexto().contains(propia));
    QVERIFY(msg.ultimoTexto().contains("es de otro usuario o la pueden usar otros"));
    QVERIFY(dm == nullptr);
}

// Callers that connect and stay must not hide the running copy from the
// next copy that asks.
void TstArranque::runningCopyStillAnswersAfter200Connections()
{
    prueba::CarpetaPrograma carpeta;
    QProcess primera;
    const auto fin = qScopeGuard([&primera] {
        primera.kill();
        primera.waitForFinished();
    });
    arrancarCopia(carpeta, primera);

    sockaddr_un direccion{};
    direccion.sun_family = AF_UNIX;
    const QByteArray nombre = QFile::encodeName(InstanciaUnica::nombre());
    QVERIFY(nombre.size() < int(sizeof direccion.sun_path));
    std::memcpy(direccion.sun_path, nombre.constData(), nombre.size());
    std::vector<int> conexiones;
    for (int i = 0; i < 200; ++i) {
        // Each caller waits up to 100 ms for room in the queue, then stays
        // connected (or gives up) without saying anything.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        const timeval espera{0, 100000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &espera, sizeof espera);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&direccion), sizeof direccion);
        conexiones.push_back(fd);
    }
    const bool vista = InstanciaUnica::otraEnMarcha();
    for (int fd : conexiones) ::close(fd);
    QVERIFY(vista);
    InstanciaUnica segunda;
    QVERIFY(!segunda.registrar());
    QCOMPARE(primera.state(), QProcess::Running);
}

void TstArranque::fileChooserSpeaksSpanishAndFitsItsColumns()
{
    cargarTraduccionesQt(); // as start-up does
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("fotos"));
    QFile jpg(dir.filePath("retrato.jpg"));
    QVERIFY(jpg.open(QIODevice::WriteOnly));
    jpg.write("\xFF\xD8\xFF\xE0");
    jpg.close();

    const auto selector = crearSelectorArchivo(nullptr, "Abrir", "All (*.jpg *.jpeg);;JPEG Image File (*.jpg)");
    selector->setDirectory(dir.path());
    selector->show();
    QVERIFY(QTest::qWaitForWindowExposed(selector.get()));
    auto* vista = selector->findChild<QTreeView*>("treeView");
    auto* modelo = selector->findChild<QFileSystemModel*>();
    QVERIFY(vista && modelo);
    QVERIFY(vista->isVisible()); // the detail view, with its columns

    const QModelIndex carpeta = modelo->index(dir.filePath("fotos"));
    const QModelIndex foto = modelo->index(dir.filePath("retrato.jpg"));
    QTRY_COMPARE(modelo->data(carpeta.siblingAtColumn(2)).toString(), QStringLiteral("Carpeta"));
    QTRY_COMPARE(modelo->data(foto.siblingAtColumn(2)).toString(), QStringLiteral("imagen JPEG"));
    QStringList cabeceras;
    for (int i = 0; i < 4; ++i) cabeceras << modelo->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(cabeceras, (QStringList{"Nombre", "Tamaño", "Tipo", "Última modificación"}));
    QCOMPARE(selector->findChild<QLabel*>("lookInLabel")->text(), QStringLiteral("Ver en:"));
    // Dates in figures, not in the C locale's English ("13 Dec 2026").
    QVERIFY(selector->proxyModel());
    QCOMPARE(selector->proxyModel()->mapFromSource(foto.siblingAtColumn(3)).data().toString(),
             QFileInfo(jpg).lastModified().toString("dd/MM/yyyy HH:mm"));

    // Every column wide enough for its heading and the texts above, and all
    // of them in view without scrolling sideways.
    const QHeaderView* cabecera = vista->header();
    const QFontMetrics fm(vista->font());
    const QString masAncho[] = {"retrato-de-empleado-2026.jpg", "1023 bytes", "imagen JPEG", "04/03/2026 08:30"};
    for (int i = 0; i < 4; ++i) {
        const int necesario = qMax(fm.horizontalAdvance(cabeceras[i]), fm.horizontalAdvance(masAncho[i])) + 16;
        QVERIFY2(cabecera->sectionSize(i) >= necesario, qPrintable(cabeceras[i]));
    }
    QVERIFY(cabecera->length() <= vista->viewport()->width());
}

QTEST_MAIN(TstArranque)
#include "tst_arranque.moc"
