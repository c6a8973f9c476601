#include "app/Arranque.h"

#include "app/Menu.h"
#include "app/Sesion.h"

#include "shared/Bitacora.h"
#include "shared/Carpetas.h"
#include "shared/CerrojoCarpeta.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"
#include "controls/Mensajes.h"
#include "data/BaseDelPrograma.h"
#include "data/RetencionFotos.h"
#include "data/Tdm.h"
#include "terminal/CamaraGst.h"
#include "terminal/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kMsgFaltaBase = QStringLiteral("Falta el archivo principal. Error grave\r\nReinstale la aplicación");
}

InstanciaUnica::InstanciaUnica() = default;

InstanciaUnica::~InstanciaUnica()
{
    servidor_.reset();
    if (cerrojo_ >= 0) ::close(cerrojo_);
}

namespace {

// A folder that only this user can enter: a real directory (no link), owned
// by the user, with no rights for the group or others.
bool carpetaPrivada(const QString& ruta)
{
    struct stat st;
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

QString InstanciaUnica::carpeta(QString* motivo)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && carpetaPrivada(runtime)) return QDir::cleanPath(runtime);

    const QString propia = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/tavix-%1").arg(::geteuid());
    // Made here with 0700, or left by an earlier run: either way it must be ours and closed.
    ::mkdir(QFile::encodeName(propia).constData(), S_IRWXU);
    if (carpetaPrivada(propia)) return propia;
    if (motivo)
        *motivo = QStringLiteral("No se puede comprobar si Tavix ya está en marcha: la carpeta\r\n%1\r\n"
                                 "es de otro usuario o la pueden usar otros.")
                      .arg(propia);
    return QString();
}

QString InstanciaUnica::nombre()
{
    const QString carpeta = InstanciaUnica::carpeta();
    if (carpeta.isEmpty()) return QString();
    QString pantalla = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (pantalla.isEmpty()) pantalla = qEnvironmentVariable("DISPLAY");
    pantalla.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return carpeta + QStringLiteral("/TAVIX4X-") + pantalla;
}

bool InstanciaUnica::otraEnMarcha()
{
    const QString nombre = InstanciaUnica::nombre();
    if (nombre.isEmpty()) return false;
    QLocalSocket s;
    s.connectToServer(nombre);
    const bool hay = s.waitForConnected(500);
    s.abort();
    return hay;
}

bool InstanciaUnica::registrar()
{
    const QString nombre = InstanciaUnica::nombre();
    if (nombre.isEmpty() || servidor_ || cerrojo_ >= 0) return false;
    // The lock decides between copies that start at the same moment, and
    // says whether a socket under the name is a live copy's or a dead one's.
    const int fd = ::open(QFile::encodeName(nombre + QStringLiteral(".lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    cerrojo_ = fd;
    // Without the lock only the socket can tell.
    if (cerrojo_ < 0 && otraEnMarcha()) return false;
    // A socket left under the name belongs to a copy that crashed.
    QLocalServer::removeServer(nombre);
    servidor_ = std::make_unique<QLocalServer>();
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    // Answer and drop every caller at once: left pending, a few dozen callers
    // fill the queue and the next copy to ask finds nobody.
    QLocalServer* servidor = servidor_.get();
    QObject::connect(servidor, &QLocalServer::newConnection, servidor, [servidor] {
        while (QLocalSocket* s = servidor->nextPendingConnection()) {
            s->abort();
            delete s;
        }
    });
    if (servidor_->listen(nombre)) return true;
    servidor_.reset();
    // Held, the lock alone still keeps a second copy out.
    return cerrojo_ >= 0;
}

void cargarTraduccionesQt()
{
    static QTranslator traductor;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (traductor.load(QStringLiteral("qtbase_es"), dir)) QCoreApplication::installTranslator(&traductor);
    if (QLocale::system().language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

bool prepararArranque(const QString& rutaPrograma, int* codigoSalida)
{
    *codigoSalida = 0;
    RutaPrograma = rutaPrograma;
    abrirBitacora(RutaPrograma + QStringLiteral("tavix.log"));

    // The captures folder must exist before anything can mark.
    if (!QDir().mkpath(RutaPrograma + QLatin1String(kCarpetaCapturas))) {
        mostrarMensajeBox(nullptr,
                          QStringLiteral("No se pudo crear la carpeta de capturas:\r\n%1")
                              .arg(RutaPrograma + QLatin1String(kCarpetaCapturas)),
                          QStringLiteral("Error"), Mensajes::Icono::Error);
        *codigoSalida = 1;
        return false;
    }

    AvisoInicioConWindows = [](const QString& texto) {
        mostrarMensajeBox(nullptr, texto, QStringLiteral("Tavix"), Mensajes::Icono::Informacion);
    };
    // Config.ini holds passwords: a file made by hand with the umask's mode
    // is narrowed before anything reads it.
    const QString aviso = protegerConfiguracion();
    if (!aviso.isEmpty()) Bitacora::programa().avisar(aviso);
    LeerConfiguracion();
    // Whatever was not usable falls back to its default, but not in silence.
    for (const QString& a : revisarConfiguracion(RutaPrograma + QLatin1String(kArchivoConfig)))
        Bitacora::programa().avisar(QStringLiteral("Tavix: ") + a);

    QString motivo;
    if (InstanciaUnica::carpeta(&motivo).isEmpty()) {
        mostrarMensajeBox(nullptr, motivo, QStringLiteral("Error"), Mensajes::Icono::Error);
        *codigoSalida = 1;
        return false;
    }
    if (InstanciaUnica::otraEnMarcha()) return false;

    bool enServidor = false;
    try {
        enServidor = baseEnServidor();
    } catch (const DbError& e) {
        mostrarMensajeBox(nullptr, e.mensaje(), QStringLiteral("Error"), Mensajes::Icono::Error);
        *codigoSalida = 1;
        return false;
    }
    if (!enServidor && !QFileInfo::exists(RutaPrograma + QLatin1String(kArchivoBase))) {
        mostrarMensajeBox(nullptr, kMsgFaltaBase, QStringLiteral("Error"), Mensajes::Icono::Error);
        *codigoSalida = 1;
        return false;
    }

    // The application's title. Only the name is set: a display name would be
    // appended by Qt to every window caption ("Tavix... — Tavix").
    QApplication::setApplicationName(QStringLiteral("Tavix"));

    try {
        dm = abrirBaseDelPrograma(RutaPrograma).release();
    } catch (const DbError& e) {
        mostrarMensajeBox(nullptr, e.mensaje(), QStringLiteral("Error"), Mensajes::Icono::Error);
        *codigoSalida = 1;
        return false;
    }
    return true;
}

void aplicarRetencionFotos()
{
    if (DiasConservarFotos <= 0) return;
    try {
        const RetencionFotos::Resultado r =
            RetencionFotos::aplicar(dm ? &dm->db : nullptr, rutaCapturas(), DiasConservarFotos, relojActual());
        if (r.archivos > 0 || r.avisos > 0)
            Bitacora::programa().anotar(QStringLiteral("Fotos de marcas de más de %1 días borradas: %2 archivos, %3 "
                                                       "avisos de correo.")
                                            .arg(DiasConservarFotos)
                                            .arg(r.archivos)
                                            .arg(r.avisos));
    } catch (const DbError& e) {
        // Tried again tomorrow; the terminal goes on.
        Bitacora::programa().anotar(QStringLiteral("Fotos de marcas: %1").arg(e.mensaje()));
    }
}

void vigilarFotosDeMarcas(QObject& duenio)
{
    aplicarRetencionFotos();
    // Once a day: looked at every hour, so a machine that sleeps or a clock
    // set forward still runs it on the new day.
    auto* reloj = new QTimer(&duenio);
    reloj->setInterval(60 * 60 * 1000);
    auto ultimo = std::make_shared<TDateTime>(relojActual().hoy());
    QObject::connect(reloj, &QTimer::timeout, &duenio, [ultimo] {
        const TDateTime hoy = relojActual().hoy();
        if (hoy == *ultimo) return;
        *ultimo = hoy;
        aplicarRetencionFotos();
    });
    reloj->start();
}

int arrancar(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavix"));
    cargarTraduccionesQt();
    // The program folder: the executable's own, unless the command line or
    // the environment name another (an installed program keeps its data
    // apart from its executables).
    QStringList argumentos = app.arguments().mid(1);
    QString error;
    const QString carpeta = Carpetas::delPrograma(argumentos, QCoreApplication::applicationDirPath(), &error);
    if (carpeta.isEmpty()) {
        mostrarMensajeBox(nullptr, error, QStringLiteral("Error"), Mensajes::Icono::Error);
        return 2;
    }
    Carpetas::fijarEjecutables(QCoreApplication::applicationDirPath());
    // The mail sender the terminal starts works on the same folder.
    qputenv(Carpetas::kVariable, QFile::encodeName(carpeta));
    // Held while the terminal runs: a restore of a backup waits for every
    // terminal of the folder to end, and no terminal starts during one.
    CerrojoCarpeta cerrojo;
    if (cerrojo.tomar(carpeta, CerrojoCarpeta::Modo::Compartido) == CerrojoCarpeta::Resultado::Ocupado) {
        mostrarMensajeBox(nullptr,
                          QStringLiteral("Se está restaurando una copia de la base de datos en\r\n%1\r\n"
                                         "Vuelva a abrir Tavix cuando termine.")
                              .arg(carpeta),
                          QStringLiteral("Error"), Mensajes::Icono::Error);
        return 1;
    }
    int codigo = 0;
    if (!prepararArranque(carpeta, &codigo)) return codigo;

    InstanciaUnica instancia;
    if (!instancia.registrar()) {
        // Another copy won the race between the test and the registration.
        delete dm;
        return 0;
    }
    int r = 0;
    {
        // The camera outlives the window, which stops it when it closes.
        CamaraGst camara;
        TfrmMain::Dependencias dependencias;
        dependencias.camara = &camara;
        TfrmMain ventana(dependencias);
        QObject::connect(&camara, &CamaraGst::arranqueFallido, &ventana, [&ventana] { ventana.IniciarCamara(); });
        conectarSesion(ventana);
        conectarMenu(ventana);
        vigilarFotosDeMarcas(ventana);
        ventana.show();
        r = app.exec();
    }
    delete dm;
    dm = nullptr;
    return r;
}
