#include "terminal/Sonidos.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

SonidosQt::SonidosQt(QObject* parent) : QObject(parent) {}

SonidosQt::~SonidosQt() = default;

void SonidosQt::reproducir(const QString& ruta)
{
    // Checked at every call: a sound file put in place later is still found.
    if (!QFileInfo(ruta).isFile()) return;
    QSoundEffect*& efecto = efectos_[ruta];
    if (!efecto) {
        efecto = new QSoundEffect(this);
        efecto->setSource(QUrl::fromLocalFile(ruta));
    }
    // Loading is asynchronous: play() before the file is ready queues the
    // sound; a file that fails to load (or no audio device) just stays silent.
    if (efecto->status() == QSoundEffect::Error) return;
    efecto->play();
}

void SonidosQt::pitido() { QApplication::beep(); }
