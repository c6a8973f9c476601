/*
 * Runs tavix-cli. ejecutarCli builds the Qt application, reads the leading --carpeta and
 * --servidor options and loads the folder's Config.ini. It then dispatches on the command word to
 * crearBase, copiarBaseAlServidor or the command functions of the other cli files. Order matters:
 * RutaPrograma is set before the settings are read, and a command-line server is written over
 * Motor and Servidor only after, so Config.ini cannot undo it. Each path ends in the exit code: 0
 * done, 1 failed, 2 bad arguments or usage.
 */
#include "cli/Cli.h"

#include "data/BaseDelPrograma.h"
#include "data/BaseNueva.h"
#include "data/Claves.h"
#include "cli/CliCopias.h"
#include "data/CopiaBase.h"
#include "cli/CliRegistroJornada.h"
#include "cli/CliReportes.h"
#include "cli/CliVerificar.h"
#include "shared/Carpetas.h"
#include "shared/Compartido.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Printed to standard error with exit code 2 when the arguments do not fit, and to standard output
// with 0 for --help or -h.
const char* const kUso =
    "Uso:\n"
    "  tavix-cli [--carpeta DIR] [--servidor CONEXION] crear-base [--motor sqlcipher|postgresql]\n"
    "  tavix-cli [--carpeta DIR] copiar-base [--servidor CONEXION]\n"
    "  tavix-cli [--carpeta DIR] [--servidor CONEXION] totales --desde AAAA-MM-DD --hasta AAAA-MM-DD "
    "[--codigo CODIGO]... [--csv]\n"
    "  tavix-cli [--carpeta DIR] [--servidor CONEXION] diario --codigo CODIGO --desde AAAA-MM-DD "
    "--hasta AAAA-MM-DD [--csv]\n"
    "  tavix-cli [--carpeta DIR] [--servidor CONEXION] auditoria --desde AAAA-MM-DD --hasta AAAA-MM-DD [--csv]\n"
    "  tavix-cli [--carpeta DIR] [--servidor CONEXION] verificar [--desde AAAA-MM-DD --hasta AAAA-MM-DD] "
    "[--sello AAAA-MM-DD=VALOR]...\n"
    "  tavix-cli [--carpeta DIR] copia --destino CARPETA\n"
    "  tavix-cli [--carpeta DIR] restaurar ARCHIVO\n"
    "  tavix-cli [--carpeta DIR] [--servidor CONEXION] registro-jornada --desde AAAA-MM-DD --hasta AAAA-MM-DD "
    "[--codigo CODIGO]... --salida CARPETA\n"
    "\n"
    "DIR es la carpeta del programa: por omisión, la de la variable TAVIX_CARPETA y, sin ella, la de tavix-cli.\n"
    "CONEXION es la conexión de libpq a una base PostgreSQL, sin contraseña (por ejemplo\n"
    "\"host=servidor dbname=tavix user=tavix\"); con ella se usa esa base, diga lo que diga Config.ini.\n";

// Every refusal and failure goes through here, as UTF-8 with a newline on standard error, kept
// apart from the results printed on standard output.
void error(const QString& m)
{
    const QByteArray b = m.toUtf8();
    std::fprintf(stderr, "%s\n", b.constData());
}

// Reads a line from the terminal without echo.
std::string leerOculto(const char* pregunta)
{
    // The question goes to standard error and is flushed, so it shows before the read even when
    // standard output is redirected.
    std::fputs(pregunta, stderr);
    std::fflush(stderr);
    termios viejo{};
    tcgetattr(STDIN_FILENO, &viejo);
    termios nuevo = viejo;
    // Only echo is turned off; the old settings are put back right after the line is read.
    nuevo.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &nuevo);
    std::string s;
    std::getline(std::cin, s);
    tcsetattr(STDIN_FILENO, TCSANOW, &viejo);
    // The Enter key was not echoed, so the newline is written here to end the prompt's line.
    std::fputs("\n", stderr);
    return s;
}

int crearBase(const QString& carpeta, bool enServidor)
{
    const QString ruta = carpeta + QLatin1String(kArchivoBase);
    // Only the embedded file is guarded: an existing one is refused with exit 1 rather than
    // overwritten, while a server database skips this check.
    if (!enServidor && QFileInfo::exists(ruta)) {
        error(QStringLiteral("Ya existe %1: no se sobrescribe.").arg(ruta));
        return 1;
    }
    std::string clave;
    // At a terminal the password is asked twice without echo and both must match; from a pipe one
    // line is read as it is.
    if (isatty(STDIN_FILENO)) {
        clave = leerOculto("Contraseña del usuario admin: ");
        const std::string otra = leerOculto("Repita la contraseña: ");
        if (clave != otra) {
            error(QStringLiteral("Las contraseñas no coinciden."));
            return 1;
        }
    } else {
        std::getline(std::cin, clave);
        // A line ending in CR LF, as from a file written on Windows, would otherwise keep the CR
        // inside the password.
        if (!clave.empty() && clave.back() == '\r') clave.pop_back();
    }
    // The login box takes at most Claves::kLargoMaximo characters: a longer
    // password would lock everyone out of the new database.
    if (const QString e = Claves::errorDeLargo(QString::fromStdString(clave)); !e.isEmpty()) {
        error(e);
        return 1;
    }
    try {
        // In server mode the database is made through the program's connection and the function
        // returns here, so no folder is created.
        if (enServidor) {
            const ConexionServidor servidor = conexionDelPrograma();
            crearBaseServidor(servidor, QString::fromStdString(clave));
            std::printf("%s\n", QStringLiteral("Base de datos creada en el servidor: %1\nUsuario: admin")
                                    .arg(servidor.conexion)
                                    .toUtf8()
                                    .constData());
            return 0;
        }
        // The folder may not exist yet, for a --carpeta naming a new one, so it is made before the
        // file inside it.
        QDir().mkpath(carpeta);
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

// The folder's database file into the empty server database, then the
// comparison of every table.
int copiarBaseAlServidor(const QString& carpeta)
{
    const QString ruta = carpeta + QLatin1String(kArchivoBase);
    try {
        const ConexionServidor servidor = conexionDelPrograma();
        // The result carries, for each table, the row counts and checksums on both sides, which
        // the loop below prints and compares.
        const ResultadoCopia r = copiarBase(ruta, ClaveBaseDatos, servidor);
        // Field widths line the columns up: -20 pads the name on the right to 20 characters and 9
        // pads the counts on the left, the same widths as each row.
        QString texto = QStringLiteral("%1 %2 %3  %4\n")
                            .arg(QStringLiteral("Tabla"), -20)
                            .arg(QStringLiteral("Archivo"), 9)
                            .arg(QStringLiteral("Servidor"), 9)
                            .arg(QStringLiteral("Suma de control (SHA-256)"));
        QStringList distintas;
        qint64 filas = 0;
        for (const TablaCopiada& t : r.tablas) {
            texto += QStringLiteral("%1 %2 %3  %4\n")
                         .arg(t.nombre, -20)
                         .arg(t.filasArchivo, 9)
                         .arg(t.filasServidor, 9)
                         .arg(QString::fromLatin1(t.sumaArchivo));
            if (!t.igual()) {
                // The second line puts the server's checksum under the file's: 20 + 1 + 19 + 2 =
                // 42 characters before it, as 20 + 1 + 9 + 1 + 9 + 2 = 42 on the row above.
                texto += QStringLiteral("%1 %2  %3  (servidor: distinta)\n")
                             .arg(QString(), -20)
                             .arg(QString(), 19)
                             .arg(QString::fromLatin1(t.sumaServidor));
                distintas << t.nombre;
            }
            filas += t.filasArchivo;
        }
        // The table is printed and flushed before any error, so the tables that differ can be seen
        // above the message.
        std::fputs(texto.toUtf8().constData(), stdout);
        std::fflush(stdout);
        // A single table for which igual() is false makes the whole command fail with exit 1.
        if (!distintas.isEmpty()) {
            error(QStringLiteral("La copia no coincide con el archivo en: %1. No se guardó nada en el servidor.")
                      .arg(distintas.join(QLatin1String(", "))));
            return 1;
        }
        std::printf("%s\n", QStringLiteral("Copia terminada y comprobada: %1 tablas, %2 filas, iguales en el archivo "
                                           "y en el servidor.\nArchivo: %3\nServidor: %4")
                                .arg(r.tablas.size())
                                .arg(filas)
                                .arg(ruta, servidor.conexion)
                                .toUtf8()
                                .constData());
        return 0;
    } catch (const DbError& e) {
        error(e.mensaje() + QStringLiteral("\nNo se guardó nada en el servidor."));
        return 1;
    } catch (const std::exception& e) {
        error(QString::fromLocal8Bit(e.what()) + QStringLiteral("\nNo se guardó nada en el servidor."));
        return 1;
    }
}

} // namespace

int ejecutarCli(int argc, char** argv)
{
    // The pack's PDFs lay out text, which needs the GUI application (on the
    // offscreen platform: the command line shows no window).
    bool conPaginas = false;
    // Any argument equal to registro-jornada selects the GUI application; every other command line
    // gets the plain QCoreApplication.
    for (int i = 1; i < argc; ++i) conPaginas = conPaginas || std::string(argv[i]) == "registro-jornada";
    std::unique_ptr<QCoreApplication> app;
    if (conPaginas) {
        // Set before the QGuiApplication is built, the variable makes it use the offscreen
        // platform, which needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // What the platform says while it starts (no XDG_RUNTIME_DIR under
        // cron or sudo) is no business of the command's output.
        const QtMessageHandler anterior =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        app = std::make_unique<QGuiApplication>(argc, argv);
        // The previous handler is restored once construction is over, so later messages are
        // handled as usual.
        qInstallMessageHandler(anterior);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = app->arguments().mid(1);
    QStringList sinOpciones;
    QString carpeta = Carpetas::delPrograma(sinOpciones, QCoreApplication::applicationDirPath());
    QString servidor;
    // Only leading pairs are read, in any order, and a repeated option keeps its last value:
    // --carpeta a --carpeta b uses b.
    while (!args.isEmpty() &&
           (args.first() == QLatin1String("--carpeta") || args.first() == QLatin1String("--servidor"))) {
        if (args.size() < 2) {
            error(QString::fromUtf8(kUso));
            return 2;
        }
        if (args.first() == QLatin1String("--carpeta")) carpeta = QDir(args.at(1)).absolutePath();
        else servidor = args.at(1);
        args = args.mid(2);
    }
    // Every path below is built as carpeta plus a file name, so the folder must end in '/'.
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    // With no command the usage goes to standard error with exit 2; --help or -h asked for it, so
    // it goes to standard output with 0.
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        std::fputs(kUso, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    // Settings (the database key, report options) come from the folder's Config.ini.
    RutaPrograma = carpeta;
    leerConfiguracionSinEfectos();
    // A server named on the command line wins over Config.ini.
    if (!servidor.isEmpty()) {
        Motor = QString::fromLatin1(kMotorPostgreSql);
        Servidor = servidor;
    }
    const QString comando = args.takeFirst();
    if (comando == QLatin1String("crear-base")) {
        bool enServidor = !servidor.isEmpty();
        // --servidor alone means the server; --motor decides instead, but only as the sole pair
        // after the command word and with one of the two engine names.
        if (args.size() == 2 && args.first() == QLatin1String("--motor") &&
            (args.at(1) == QLatin1String(kMotorPostgreSql) || args.at(1) == QLatin1String(kMotorSqlCipher))) {
            enServidor = args.at(1) == QLatin1String(kMotorPostgreSql);
            // sqlcipher together with a --servidor contradicts itself and is refused with exit 2
            // before anything is made.
            if (!enServidor && !servidor.isEmpty()) {
                error(QStringLiteral("--servidor nombra una base PostgreSQL; no va con --motor sqlcipher."));
                return 2;
            }
            args.clear();
        }
        // Anything left over, such as an unknown engine name or an extra word, is a usage error.
        if (!args.isEmpty()) {
            error(QString::fromUtf8(kUso));
            return 2;
        }
        // With --motor postgresql and no --servidor, Servidor keeps whatever the settings left in
        // it.
        if (enServidor) Motor = QString::fromLatin1(kMotorPostgreSql);
        return crearBase(carpeta, enServidor);
    }
    if (comando == QLatin1String("copiar-base")) {
        // copiar-base also takes --servidor after the command word; there it sets Servidor only,
        // not Motor.
        if (args.size() == 2 && args.first() == QLatin1String("--servidor")) {
            Servidor = args.at(1);
            args.clear();
        }
        if (!args.isEmpty()) {
            error(QString::fromUtf8(kUso));
            return 2;
        }
        return copiarBaseAlServidor(carpeta);
    }
    // Reports only read: they open the database read-only, so they work on a
    // read-only file or folder and never wait for the terminal's writes.
    if (comando == QLatin1String("totales") || comando == QLatin1String("diario")) {
        // Set before the command opens the database, so that open is read-only.
        Database::forzarSoloLectura(true);
        return comando == QLatin1String("totales") ? comandoTotales(carpeta, args) : comandoDiario(carpeta, args);
    }
    if (comando == QLatin1String("auditoria")) {
        Database::forzarSoloLectura(true);
        return comandoAuditoria(carpeta, args);
    }
    if (comando == QLatin1String("verificar")) {
        Database::forzarSoloLectura(true);
        return comandoVerificar(carpeta, args);
    }
    // copia and restaurar keep the normal mode: restaurar replaces the folder's database file.
    if (comando == QLatin1String("copia")) return comandoCopia(carpeta, args);
    if (comando == QLatin1String("restaurar")) return comandoRestaurar(carpeta, args);
    if (comando == QLatin1String("registro-jornada")) {
        Database::forzarSoloLectura(true);
        return comandoRegistroJornada(carpeta, args);
    }
    // An unknown command gets its name and the usage, with exit 2.
    error(QStringLiteral("Orden desconocida: %1\n").arg(comando) + QString::fromUtf8(kUso));
    return 2;
}
