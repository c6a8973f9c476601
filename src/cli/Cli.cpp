#include "cli/Cli.h"

#include "data/BaseNueva.h"
#include "data/Claves.h"
#include "cli/CliReportes.h"
#include "cli/CliVerificar.h"
#include "shared/Compartido.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

const char* const kUso =
    "Uso:\n"
    "  tavix-cli [--carpeta DIR] crear-base\n"
    "  tavix-cli [--carpeta DIR] totales --desde AAAA-MM-DD --hasta AAAA-MM-DD [--codigo CODIGO]... [--csv]\n"
    "  tavix-cli [--carpeta DIR] diario --codigo CODIGO --desde AAAA-MM-DD --hasta AAAA-MM-DD [--csv]\n"
    "  tavix-cli [--carpeta DIR] auditoria --desde AAAA-MM-DD --hasta AAAA-MM-DD [--csv]\n"
    "  tavix-cli [--carpeta DIR] verificar [--desde AAAA-MM-DD --hasta AAAA-MM-DD] [--sello AAAA-MM-DD=VALOR]...\n"
    "\n"
    "DIR es la carpeta del programa (por omisión, la de tavix-cli).\n";

void error(const QString& m)
{
    const QByteArray b = m.toUtf8();
    std::fprintf(stderr, "%s\n", b.constData());
}

// Reads a line from the terminal without echo.
std::string leerOculto(const char* pregunta)
{
    std::fputs(pregunta, stderr);
    std::fflush(stderr);
    termios viejo{};
    tcgetattr(STDIN_FILENO, &viejo);
    termios nuevo = viejo;
    nuevo.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &nuevo);
    std::string s;
    std::getline(std::cin, s);
    tcsetattr(STDIN_FILENO, TCSANOW, &viejo);
    std::fputs("\n", stderr);
    return s;
}

int crearBase(const QString& carpeta)
{
    const QString ruta = carpeta + QLatin1String(kArchivoBase);
    if (QFileInfo::exists(ruta)) {
        error(QStringLiteral("Ya existe %1: no se sobrescribe.").arg(ruta));
        return 1;
    }
    std::string clave;
    if (isatty(STDIN_FILENO)) {
        clave = leerOculto("Contraseña del usuario admin: ");
        const std::string otra = leerOculto("Repita la contraseña: ");
        if (clave != otra) {
            error(QStringLiteral("Las contraseñas no coinciden."));
            return 1;
        }
    } else {
        std::getline(std::cin, clave);
        if (!clave.empty() && clave.back() == '\r') clave.pop_back();
    }
    // The login box takes at most Claves::kLargoMaximo characters: a longer
    // password would lock everyone out of the new database.
    if (const QString e = Claves::errorDeLargo(QString::fromStdString(clave)); !e.isEmpty()) {
        error(e);
        return 1;
    }
    QDir().mkpath(carpeta);
    try {
        crearBaseNueva(ruta, ClaveBaseDatos, QString::fromStdString(clave));
    } catch (const DbError& e) {
        error(e.mensaje());
        return 1;
    } catch (const std::exception& e) {
        error(QString::fromLocal8Bit(e.what()));
        return 1;
    }
    std::printf("%s\n", QStringLiteral("Base de datos creada: %1\nUsuario: admin").arg(ruta).toUtf8().constData());
    return 0;
}

} // namespace

int ejecutarCli(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString carpeta = QCoreApplication::applicationDirPath();
    if (!args.isEmpty() && args.first() == QLatin1String("--carpeta")) {
        if (args.size() < 2) {
            error(QString::fromUtf8(kUso));
            return 2;
        }
        carpeta = QDir(args.at(1)).absolutePath();
        args = args.mid(2);
    }
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        std::fputs(kUso, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    // Settings (the database key, report options) come from the folder's Config.ini.
    RutaPrograma = carpeta;
    leerConfiguracionSinEfectos();
    const QString comando = args.takeFirst();
    if (comando == QLatin1String("crear-base")) {
        if (!args.isEmpty()) {
            error(QString::fromUtf8(kUso));
            return 2;
        }
        return crearBase(carpeta);
    }
    // Reports only read: they open the database read-only, so they work on a
    // read-only file or folder and never wait for the terminal's writes.
    if (comando == QLatin1String("totales") || comando == QLatin1String("diario")) {
        Database::forzarSoloLectura(true);
        return comando == QLatin1String("totales") ? comandoTotales(carpeta, args) : comandoDiario(carpeta, args);
    }
    if (comando == QLatin1String("auditoria")) {
        Database::forzarSoloLectura(true);
        return comandoAuditoria(carpeta, args);
    }
    if (comando == QLatin1String("verificar")) {
        Database::forzarSoloLectura(true);
        return ComandoVerificar(carpeta, args);
    }
    error(QStringLiteral("Orden desconocida: %1\n").arg(comando) + QString::fromUtf8(kUso));
    return 2;
}
