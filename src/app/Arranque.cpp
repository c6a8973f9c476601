#include "app/Arranque.h"

#include "app/Menu.h"
#include "app/Sesion.h"

#include "shared/Compartido.h"
#include "controls/Mensajes.h"
#include "data/Tdm.h"
#include "terminal/CamaraGst.h"
#include "terminal/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTranslator>
#include <unistd.h>

namespace {
const QString kMsgFaltaBase = QStringLiteral("Falta el archivo principal. Error grave\r\nReinstale la aplicación");
}

InstanciaUnica::InstanciaUnica() = default;
InstanciaUnica::~InstanciaUnica() = default;

QString InstanciaUnica::Nombre()
{
    QString pantalla = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (pantalla.isEmpty()) pantalla = qEnvironmentVariable("DISPLAY");
    pantalla.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QStringLiteral("TAVIX4X-%1-%2").arg(getuid()).arg(pantalla);
}

bool InstanciaUnica::OtraEnMarcha()
{
    QLocalSocket s;
    s.connectToServer(Nombre());
    const bool hay = s.waitForConnected(500);
    s.abort();
    return hay;
}

bool InstanciaUnica::Registrar()
{
    if (OtraEnMarcha()) return false;
    // A socket left by a copy that crashed is stale: nobody answered on it.
    QLocalServer::removeServer(Nombre());
    servidor_ = std::make_unique<QLocalServer>();
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!servidor_->listen(Nombre())) {
        servidor_.reset();
        return false;
    }
    return true;
}

void CargarTraduccionesQt()
{
    static QTranslator traductor;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (traductor.load(QStringLiteral("qtbase_es"), dir)) QCoreApplication::installTranslator(&traductor);
}

bool PrepararArranque(const QString& rutaPrograma, int* codigoSalida)
{
    *codigoSalida = 0;
    RutaPrograma = rutaPrograma;

    // The captures folder must exist before anything can mark.
    if (!QDir().mkpath(RutaPrograma + QLatin1String(kCarpetaCapturas))) {
        MostrarMensajeBox(nullptr,
                          QStringLiteral("No se pudo crear la carpeta de capturas:\r\n%1")
                              .arg(RutaPrograma + QLatin1String(kCarpetaCapturas)),
                          QStringLiteral("Error"), Mensajes::Icono::Error);
        *codigoSalida = 1;
        return false;
    }

    AvisoInicioConWindows = [](const QString& texto) {
        MostrarMensajeBox(nullptr, texto, QStringLiteral("Tavix"), Mensajes::Icono::Informacion);
    };
    LeerConfiguracion();

    if (InstanciaUnica::OtraEnMarcha()) return false;

    if (!QFileInfo::exists(RutaPrograma + QLatin1String(kArchivoBase))) {
        MostrarMensajeBox(nullptr, kMsgFaltaBase, QStringLiteral("Error"), Mensajes::Icono::Error);
        *codigoSalida = 1;
        return false;
    }

    // The application's title. Only the name is set: a display name would be
    // appended by Qt to every window caption ("Tavix... — Tavix").
    QApplication::setApplicationName(QStringLiteral("Tavix"));

    try {
        dm = new Tdm(RutaPrograma + QLatin1String(kArchivoBase), ClaveBaseDatos);
    } catch (const DbError& e) {
        MostrarMensajeBox(nullptr, e.mensaje(), QStringLiteral("Error"), Mensajes::Icono::Error);
        *codigoSalida = 1;
        return false;
    }
    return true;
}

int Arrancar(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavix"));
    CargarTraduccionesQt();
    int codigo = 0;
    if (!PrepararArranque(QCoreApplication::applicationDirPath() + QLatin1Char('/'), &codigo)) return codigo;

    InstanciaUnica instancia;
    if (!instancia.Registrar()) {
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
        ConectarSesion(ventana);
        ConectarMenu(ventana);
        ventana.show();
        r = app.exec();
    }
    delete dm;
    dm = nullptr;
    return r;
}
