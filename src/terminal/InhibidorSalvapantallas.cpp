/*
 * Keeps the desktop screen saver off over a private D-Bus connection with its own name. Three
 * flags let inhibir and liberar be called any number of times, in any order: `querido_` (wanted),
 * `pedido_` (an Inhibit call in flight) and `cookie_` (granted). inhibir sends at most one
 * asynchronous Inhibit. If liberar comes while the answer is on its way, the reply handler gives
 * the cookie back at once. UnInhibit is sent without waiting for an answer.
 */
#include "terminal/InhibidorSalvapantallas.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <atomic>

namespace {
QString nombreNuevo()
{
    // Each instance gets its own connection name (…-1, …-2), so disconnecting one never closes
    // another's connection.
    static std::atomic<int> n{0};
    return QStringLiteral("tavix-salvapantallas-%1").arg(++n);
}
} // namespace

InhibidorSalvapantallas::InhibidorSalvapantallas(QObject* parent) : QObject(parent)
{
    QString direccion = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (direccion.isEmpty()) {
        // The usual per-user socket of systemd sessions.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
            direccion = QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
    }
    // Without an address it stays unconnected, and inhibir and liberar only update `querido_`.
    if (!direccion.isEmpty()) conectar(direccion);
}

InhibidorSalvapantallas::InhibidorSalvapantallas(const QString& direccion, QObject* parent) : QObject(parent)
{
    if (!direccion.isEmpty()) conectar(direccion);
}

InhibidorSalvapantallas::~InhibidorSalvapantallas()
{
    querido_ = false;
    // `querido_` is cleared first so the wanted state matches the released cookie.
    soltarCookie();
    if (conectado_) QDBusConnection::disconnectFromBus(nombreConexion_);
}

void InhibidorSalvapantallas::conectar(const QString& direccion)
{
    nombreConexion_ = nombreNuevo();
    const QDBusConnection c = QDBusConnection::connectToBus(direccion, nombreConexion_);
    conectado_ = c.isConnected();
    // A failed connection stays registered under its name, so the name is dropped at once.
    if (!conectado_) QDBusConnection::disconnectFromBus(nombreConexion_);
}

void InhibidorSalvapantallas::inhibir()
{
    querido_ = true;
    // Returns while a call is in flight or a cookie is held, so no second inhibition is ever
    // taken. `querido_` is still updated for the reply handler.
    if (!conectado_ || pedido_ || cookie_) return;
    QDBusMessage m = QDBusMessage::createMethodCall(kServicio, kRuta, kServicio, QStringLiteral("Inhibit"));
    m << QStringLiteral("Tavix") << QStringLiteral("Vista de la cámara");
    pedido_ = true;
    // The watcher is a child of this object, so it goes with it if the object is destroyed before
    // the answer.
    auto* w = new QDBusPendingCallWatcher(QDBusConnection(nombreConexion_).asyncCall(m), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* llamada) {
        llamada->deleteLater();
        pedido_ = false;
        const QDBusPendingReply<uint> r = *llamada;
        if (r.isError()) return; // no screen saver service: nothing to do
        // The cookie is stored even when no longer wanted, because soltarCookie needs it to send
        // UnInhibit.
        cookie_ = r.value();
        // Released while the answer was on its way, or asked again since.
        if (!querido_) soltarCookie();
    });
}

void InhibidorSalvapantallas::liberar()
{
    querido_ = false;
    soltarCookie();
}

void InhibidorSalvapantallas::soltarCookie()
{
    if (!conectado_ || !cookie_) return;
    QDBusMessage m = QDBusMessage::createMethodCall(kServicio, kRuta, kServicio, QStringLiteral("UnInhibit"));
    m << cookie_;
    // NoBlock returns without waiting for the service, keeping the user-interface thread free. The
    // cookie is cleared whatever the outcome.
    QDBusConnection(nombreConexion_).call(m, QDBus::NoBlock);
    cookie_ = 0;
}
