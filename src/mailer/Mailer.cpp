/*
 * Runs the mailer's three commands: the long-running service, a single test mail, and a purge of
 * mail already filed. The service holds a lock file for the folder. It turns SIGTERM, SIGHUP and
 * SIGINT into a flag plus a byte on a pipe, and that byte quits the Qt loop. It drives a
 * ColaCorreo from three timers: a 100 ms batch timer, started by folder changes and by a periodic
 * rescan, and a one-shot retry timer set from what procesar returns. Bad arguments return 2, and a
 * failed test mail returns 1.
 */
#include "mailer/Mailer.h"

#include "mailer/ColaCorreo.h"
#include "mailer/Enviador.h"
#include "mailer/Notificaciones.h"

#include "shared/Bitacora.h"
#include "shared/Compartido.h"
#include "shared/FechaHora.h"
#include "shared/Reloj.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Self-pipe: the signal handler writes to element 1 and the event loop watches element 0; both
// stay -1 until pipe2 succeeds.
int tuboSenal[2] = {-1, -1};
volatile std::sig_atomic_t detenido = 0;

// Does only a sig_atomic_t store and a write(), both allowed in a signal handler. The write end is
// non-blocking, so when the pipe is full the byte is dropped rather than hanging the handler, and
// the flag is already set.
void alRecibirSenal(int)
{
    detenido = 1;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(tuboSenal[1], &c, 1);
}

QString capturas(const QString& carpeta) { return carpeta + QLatin1String(kCarpetaCapturas) + QLatin1Char('/'); }

void crearCapturas(const QString& carpeta)
{
    const QString c = carpeta + QLatin1String(kCarpetaCapturas);
    // Created for the owner only (0700); a failure to create it is not reported here.
    if (!QFileInfo(c).isDir()) ::mkdir(QFile::encodeName(c).constData(), 0700);
}

// caps/mailer.log as the process's log, stamped by the program's clock.
Bitacora& abrirRegistro(const QString& carpeta)
{
    // The folder is made first because the log file lives inside it.
    crearCapturas(carpeta);
    abrirBitacora(capturas(carpeta) + QLatin1String(kRegistroMailer));
    Bitacora& b = Bitacora::programa();
    b.setReloj([] { return FechaHora::aQDateTime(relojActual().ahora()); });
    return b;
}

// `normal`, or less when the environment asks for less.
qint64 limite(const char* variable, qint64 normal)
{
    bool ok = false;
    const qint64 v = qEnvironmentVariableIntValue(variable, &ok);
    // A positive value can only shorten the limit: TAVIX_MAILER_ESPERA_MS=2000 gives 2000, while
    // 120000 gives the normal 60000. Zero, a negative or a non-numeric value gives the normal one.
    return ok && v > 0 ? std::min(v, normal) : normal;
}

int servicio(const QString& carpeta, QTextStream& errores)
{
    // The lock is held while servicio runs and is released when cerrojo is destroyed on return, so
    // only one service runs per folder.
    QLockFile cerrojo(carpeta + QLatin1String(kCerrojoMailer));
    cerrojo.setStaleLockTime(0); // only a dead owner frees it
    // tryLock(0) does not wait. LockFailedError means another live process holds the lock, which
    // counts as success here, hence 0.
    if (!cerrojo.tryLock(0)) {
        if (cerrojo.error() == QLockFile::LockFailedError) {
            errores << "El enviador de correo ya está en marcha para esta carpeta.\n";
            return 0;
        }
        errores << "No se pudo crear " << carpeta << kCerrojoMailer << ": sin permiso de escritura.\n";
        return 1;
    }

    // SIGTERM / SIGHUP (the session ends) and SIGINT: stop after the mail at hand.
    if (::pipe2(tuboSenal, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction sa {};
        sa.sa_handler = alRecibirSenal;
        sigemptyset(&sa.sa_mask);
        for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &sa, nullptr);
    }
    QSocketNotifier senal(tuboSenal[0], QSocketNotifier::Read);
    // The notifier fires only when the loop is free, so a running procesar finishes first;
    // detenido makes it stop after the mail at hand.
    QObject::connect(&senal, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });

    EnviadorSmtp smtp(static_cast<int>(limite("TAVIX_MAILER_PLAZO_MS", kPlazoCorreoMs)));
    Bitacora& registro = abrirRegistro(carpeta);
    ColaCorreo cola(carpeta, smtp, registro);
    cola.setDetener([] { return detenido != 0; });
    cola.setEsperaBase(limite("TAVIX_MAILER_ESPERA_MS", ColaCorreo::kEsperaBaseMs));

    QFileSystemWatcher vigia;
    QTimer tanda, reintento, rescan;
    tanda.setSingleShot(true);
    tanda.setInterval(100); // a burst of files is one batch
    reintento.setSingleShot(true);
    rescan.setInterval(kRescanMs);
    auto vigilar = [&] {
        crearCapturas(carpeta);
        const QString c = carpeta + QLatin1String(kCarpetaCapturas);
        // Skipped while the path is still watched; QFileSystemWatcher drops a directory that was
        // removed, so the rescan adds it back once vigilar has recreated it.
        if (!vigia.directories().contains(c)) vigia.addPath(c);
    };
    QObject::connect(&tanda, &QTimer::timeout, [&] {
        // After a signal no batch starts, even if a timer was already due.
        if (detenido) return;
        const qint64 ms = cola.procesar();
        // 0 or more means try again after that many milliseconds, and the one-hour cap keeps the
        // value within QTimer's int. -1 starts nothing and leaves the next batch to the watcher
        // and the rescan.
        if (ms >= 0) reintento.start(static_cast<int>(std::min<qint64>(ms, 3600 * 1000)));
    });
    QObject::connect(&vigia, &QFileSystemWatcher::directoryChanged, [&] {
        // Started only when idle, because restarting an active single-shot timer would keep
        // pushing back the batch of a busy folder.
        if (!tanda.isActive()) tanda.start();
    });
    QObject::connect(&reintento, &QTimer::timeout, [&] { tanda.start(); });
    QObject::connect(&rescan, &QTimer::timeout, [&] {
        vigilar();
        // The rescan also runs a batch while a retry is pending; with the settings unchanged,
        // procesar only returns the time still left, so the wait holds.
        if (!tanda.isActive()) tanda.start();
    });
    vigilar();
    registro.anotar(QStringLiteral("enviador de correo en marcha (pid %1)").arg(QCoreApplication::applicationPid()));
    rescan.start();
    // The first batch runs 100 ms after start and sends what waited while the service was down.
    tanda.start();
    const int r = QCoreApplication::exec();
    registro.anotar(QStringLiteral("enviador de correo detenido"));
    return r;
}

int probar(const QString& carpeta, QTextStream& salida, QTextStream& errores)
{
    // The test uses its own time limit, which the same environment variable can shorten.
    EnviadorSmtp smtp(static_cast<int>(limite("TAVIX_MAILER_PLAZO_MS", kPlazoPruebaMs)));
    const AjustesCorreo a = AjustesCorreo::leer(carpeta);
    Correo c;
    c.asunto = a.asunto.trimmed().isEmpty() ? QStringLiteral("Prueba de correo de Tavix")
                                            : QStringLiteral("Prueba: ") + a.asunto;
    c.cuerpo = QStringLiteral("Correo de prueba del enviador de correo de Tavix.\r\n"
                              "Si lo recibe, los avisos de marcas llegarán a esta dirección.\r\n");
    const ResultadoEnvio r = smtp.enviar(a, c);
    // Opened after the send, which does not depend on the log; the result goes both to the console
    // and to the log.
    Bitacora& registro = abrirRegistro(carpeta);
    if (r.aceptado) {
        salida << "El servidor aceptó el correo de prueba para " << a.destinos.join(QStringLiteral(", ")) << ".\n";
        if (!r.respuesta.isEmpty()) salida << "Respuesta del servidor: " << r.respuesta << "\n";
        registro.anotar(
            QStringLiteral("prueba enviada a %1: %2").arg(a.destinos.join(QStringLiteral(", ")), r.respuesta),
            a.password);
        return 0;
    }
    QString error = r.error;
    // The console text has the password replaced by asterisks; the log line hands the password to
    // anotar along with the line.
    if (!a.password.isEmpty()) error.replace(a.password, QStringLiteral("********"));
    errores << "No se pudo enviar el correo de prueba.\n" << error << "\n";
    QString linea = QStringLiteral("prueba NO enviada: ") + r.error;
    if (!r.detalle.isEmpty()) linea += QStringLiteral(" [") + r.detalle + QLatin1Char(']');
    registro.anotar(linea, a.password);
    return 1;
}

int purgar(const QString& carpeta, const QString& texto, QTextStream& salida, QTextStream& errores)
{
    bool ok = false;
    const int dias = texto.toInt(&ok);
    // 0 is accepted. An empty or non-numeric DIAS fails toInt and returns 2, the same code as bad
    // usage.
    if (!ok || dias < 0) {
        errores << "DIAS debe ser un número entero de 0 en adelante: «" << texto << "».\n";
        return 2;
    }
    // Purges only what purgarEnviados finds under the captures folder, counting days back from the
    // program's clock.
    const int n = purgarEnviados(capturas(carpeta), dias, FechaHora::aQDateTime(relojActual().ahora()));
    salida << "Se eliminaron " << n << " archivos enviados con más de " << dias << " días.\n";
    return 0;
}

} // namespace

int ejecutarMailer(const QStringList& argumentos, const QString& carpeta, QTextStream& salida, QTextStream& errores)
{
    const QString orden = argumentos.value(0);
    // Each command needs its exact argument count; anything else, no arguments included, prints
    // the usage and returns 2.
    if (orden == QLatin1String("-run") && argumentos.size() == 1) return servicio(carpeta, errores);
    if (orden == QLatin1String("--probar") && argumentos.size() == 1) return probar(carpeta, salida, errores);
    if (orden == QLatin1String("--purgar") && argumentos.size() == 2)
        return purgar(carpeta, argumentos.at(1), salida, errores);
    errores << "Uso: mailer [--carpeta DIR] -run | --probar | --purgar DIAS\n"
               "  -run           envía por correo los avisos de marcas de la carpeta caps\n"
               "  --probar       envía un correo de prueba con la configuración actual\n"
               "  --purgar DIAS  borra de caps/enviados lo enviado hace más de DIAS días\n"
               "DIR es la carpeta del programa: por omisión, la de la variable TAVIX_CARPETA y, sin ella, la del "
               "enviador.\n";
    return 2;
}
