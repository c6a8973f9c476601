#pragma once
// The terminal's sounds: a wave file played without waiting, and the
// system's default beep. Nothing here may ever stall the terminal: a missing
// file, an unplayable one or a machine without audio plays nothing.
#include <QHash>
#include <QObject>
#include <QString>

class QSoundEffect;

class Sonidos {
public:
    virtual ~Sonidos() = default;
    virtual void reproducir(const QString& ruta) = 0;
    virtual void pitido() = 0;
};

// Qt Multimedia. Each file is loaded once, on its first use, and kept.
class SonidosQt : public QObject, public Sonidos {
    Q_OBJECT
public:
    explicit SonidosQt(QObject* parent = nullptr);
    ~SonidosQt() override;
    void reproducir(const QString& ruta) override;
    void pitido() override;

private:
    QHash<QString, QSoundEffect*> efectos_;
};
