/*
 * Turns each queued mail notification into a photo and a `.send` file in the captures folder, then
 * deletes its database row. The queue `cola_` is filled by cargar from the database and by
 * agregar, and publicar drains it oldest first. While something waits, a repeating timer calls
 * publicar again. Ids whose row could not be deleted move to `sinOlvidar_`; they are only deleted
 * later and never written again. selloLibre picks a stamp that no queued notification and no file
 * in the folder uses, so a stamp is taken before the notification is stored.
 */
#include "terminal/EntregaCorreo.h"

#include "data/Database.h"
#include "shared/Windows1252.h"
#include "terminal/CarpetaCapturas.h"

#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtDebug>
#include <utility>

using namespace FechaHora;

EntregaCorreo::EntregaCorreo(Database& db) : db_(db)
{
    reintento_.setInterval(kReintentoMs);
    // The timer repeats every kReintentoMs, and each timeout runs publicar with no error text and
    // no list, so nothing is reported from it.
    QObject::connect(&reintento_, &QTimer::timeout, [this] { publicar(); });
}

void EntregaCorreo::cargar()
{
    // Replaces the whole queue with what the database still holds, and drops the ids waiting to be
    // forgotten.
    cola_ = RegistroMarca::avisosPendientes(db_);
    sinOlvidar_.clear();
}

void EntregaCorreo::agregar(const AvisoCorreo& a) { cola_.append(a); }

bool EntregaCorreo::escribir(const AvisoCorreo& a, QString* error) const
{
    // The photo first and the notification last: the mailer never finds a
    // notification whose photo is not there yet. Written again under the
    // same name after an interruption, the notification replaces itself.
    const QString dir = CarpetaCapturas::ruta();
    // The text is built with this terminal's host name and encoded to Windows-1252 before it is
    // written.
    const QByteArray texto = codificarWindows1252(
        textoNotificacion(a.empleado, a.entrada, a.instante, a.cabeza, a.correo, nombreTerminal()));
    // The short-circuit keeps the order folder, photo, notification: if the photo fails, no
    // `.send` is written, and `error` holds the first failure only.
    return CarpetaCapturas::crear(error) &&
           CarpetaCapturas::escribirArchivo(dir + a.sello + QStringLiteral(".jpg"), a.foto, error) &&
           CarpetaCapturas::escribirArchivo(dir + a.sello + QStringLiteral(".send"), texto, error);
}

void EntregaCorreo::olvidar(int idAviso)
{
    try {
        RegistroMarca::borrarAviso(db_, idAviso, kEsperaBorrarMs);
    } catch (const DbError& e) {
        // The files are out; only the row is left to forget.
        qWarning("%s", qPrintable(e.mensaje()));
        // The id is retried at the start of the next publicar, whether the timer or a new
        // notification triggers it.
        sinOlvidar_.append(idAviso);
    }
}

int EntregaCorreo::publicar(QString* error, QStringList* publicados)
{
    // std::exchange empties the list before the retries, so an id that fails again is appended
    // once by olvidar and not twice.
    for (const int id : std::exchange(sinOlvidar_, {})) olvidar(id);
    while (!cola_.isEmpty()) {
        // Stops at the first failure and leaves that notification at the head, so a later call
        // keeps the oldest-first order.
        if (!escribir(cola_.first(), error)) {
            // Started only when idle, so repeated failures do not keep pushing the next retry
            // back.
            if (!reintento_.isActive()) reintento_.start();
            return pendientes();
        }
        // Taken off the queue only after both files exist; a notification that failed stays queued
        // and is written whole again.
        const AvisoCorreo a = cola_.takeFirst();
        if (publicados) *publicados << a.sello;
        olvidar(a.idAviso);
    }
    // The timer keeps running while rows still wait to be forgotten, and stops once none do, even
    // if it was started for a write failure.
    if (!sinOlvidar_.isEmpty() && !reintento_.isActive()) reintento_.start();
    if (sinOlvidar_.isEmpty()) reintento_.stop();
    // Called on every return with an empty queue, even when some rows are still unforgotten.
    if (alQuedarAlDia_) alQuedarAlDia_();
    return 0;
}

QString EntregaCorreo::selloLibre(const QString& sello)
{
    // The last suffix given is remembered, so a burst of marks does not probe
    // every name again.
    const QString dir = CarpetaCapturas::ruta();
    auto libre = [&](const QString& s) {
        for (const AvisoCorreo& a : cola_)
            if (a.sello == s) return false;
        return !QFileInfo::exists(dir + s + QStringLiteral(".send")) &&
               !QFileInfo::exists(dir + s + QStringLiteral(".jpg"));
    };
    // The same stamp twice in a row continues from the last suffix. For stamp S, the first call
    // tries S, the second tries S_1, and the third tries S_2. Any other stamp starts again from S
    // itself.
    int n = sello == ultimoSello_ ? ultimoSufijo_ + 1 : 0;
    QString s = n == 0 ? sello : sello + QLatin1Char('_') + QString::number(n);
    while (!libre(s)) s = sello + QLatin1Char('_') + QString::number(++n);
    ultimoSello_ = sello;
    ultimoSufijo_ = n;
    return s;
}

QString EntregaCorreo::textoDeUnaLinea(const QString& texto)
{
    // CR LF counts as one break; the other breaks Unicode knows too.
    static const QRegularExpression saltos(QStringLiteral("\\r\\n|[\\r\\n\\t\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    QString t = texto;
    return t.replace(saltos, QStringLiteral(" "));
}

QString EntregaCorreo::nombreTerminal()
{
    const QString n = QSysInfo::machineHostName();
    // An empty host name still gives a non-empty Terminal line.
    return n.isEmpty() ? QStringLiteral("terminal") : n;
}

QString EntregaCorreo::textoNotificacion(const QString& nombre, bool entrada, TDateTime instante, const QString& cabeza,
                                         const QString& recibo, const QString& terminal)
{
    const QString crlf = QStringLiteral("\r\n");
    // These exact labels and tabs are what avisoCompleto in CarpetaCapturas.cpp looks for, so
    // changing them changes what recogerRestos keeps at start-up.
    QString t = QStringLiteral("Empleado: \t") + textoDeUnaLinea(nombre) + crlf + QStringLiteral("Evento:  \t") +
                (entrada ? QStringLiteral("MARCO ENTRADA") : QStringLiteral("MARCO SALIDA")) + crlf +
                QStringLiteral("Fecha - Hora:\t") + formatear(QStringLiteral("dddd, dd-mmmm-yyyy - hh:MM"), instante) +
                crlf;
    // The fourth line appears only with a head: the mark's day as an ISO date, "=", then the head
    // on one line.
    if (!cabeza.isEmpty())
        t += QStringLiteral("Sello del registro:\t") + FechaHora::aFecha(instante).toString(Qt::ISODate) +
             QLatin1Char('=') + textoDeUnaLinea(cabeza) + crlf;
    // The receipt lines appear only with an address; the terminal's name is the one the caller
    // passes.
    if (!recibo.isEmpty())
        t += QStringLiteral("Terminal:\t") + textoDeUnaLinea(terminal) + crlf + QStringLiteral("Recibo para:\t") +
             textoDeUnaLinea(recibo) + crlf;
    return t;
}
