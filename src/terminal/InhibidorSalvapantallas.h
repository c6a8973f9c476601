#pragma once
// Keeps the desktop's screen saver from starting while the camera preview
// shows video, through the freedesktop ScreenSaver service on the session
// bus (Inhibit / UnInhibit). Where no session bus or no such service
// answers, it does nothing; it never blocks the user-interface thread.
//
//   InhibidorSalvapantallas inhibidor;   // the session bus, when there is one
//   inhibidor.inhibir();                 // video shows
//   inhibidor.liberar();                 // video stopped
#include <QObject>
#include <QString>

class InhibidorSalvapantallas : public QObject {
    Q_OBJECT

public:
    static inline const QString kServicio = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString kRuta = QStringLiteral("/org/freedesktop/ScreenSaver");

    // The session bus, only when its address is known: a bus is never
    // launched just for this.
    explicit InhibidorSalvapantallas(QObject* parent = nullptr);
    // The bus at `direccion` (tests run their own).
    InhibidorSalvapantallas(const QString& direccion, QObject* parent = nullptr);
    ~InhibidorSalvapantallas() override;

    void inhibir();
    void liberar();
    // Whether inhibition is wanted (whether or not a service granted it).
    bool inhibido() const { return querido_; }
    // The service's cookie while it holds our inhibition, else 0.
    uint cookie() const { return cookie_; }

private:
    void conectar(const QString& direccion);
    void soltarCookie();

    QString nombreConexion_;
    bool conectado_ = false;
    bool querido_ = false;
    bool pedido_ = false; // an Inhibit call is on its way
    uint cookie_ = 0;
};
