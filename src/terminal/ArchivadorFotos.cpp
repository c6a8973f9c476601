#include "terminal/ArchivadorFotos.h"

#include "controls/JpegCodec.h"
#include "terminal/CarpetaCapturas.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <sys/resource.h>
#include <unistd.h>

ArchivadorFotos::ArchivadorFotos(std::function<void()> alHacer, const QString& carpeta, int demoraMs)
    : alHacer_(std::move(alHacer)), carpeta_(carpeta.isEmpty() ? CarpetaCapturas::carpeta() : carpeta),
      demoraMs_(demoraMs)
{
    hilo_.setMaxThreadCount(1);
    // The thread stays: each photo would otherwise pay for a new one.
    hilo_.setExpiryTimeout(-1);
}

ArchivadorFotos::~ArchivadorFotos() { esperar(); }

void ArchivadorFotos::guardar(const QString& nombre, const QImage& imagen, const QByteArray& jpeg)
{
    Trabajo t;
    t.nombre = nombre;
    if (jpeg.isEmpty()) t.imagen = imagen; // shared, not copied: the next frame is a new image
    else t.jpeg = jpeg;
    encolar(std::move(t));
}

void ArchivadorFotos::renombrar(const QString& origen, const QString& nombre)
{
    Trabajo t;
    t.nombre = nombre;
    t.origen = origen;
    encolar(std::move(t));
}

void ArchivadorFotos::encolar(Trabajo t)
{
    t.desde = std::chrono::steady_clock::now() + std::chrono::milliseconds(demoraMs_);
    hilo_.start([this, t = std::move(t)] {
        // Background work: on a terminal with few cores the interface thread,
        // answering the employee, goes first (Linux gives each thread its own
        // nice value). A refusal only leaves the usual priority.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        {
            std::unique_lock l(m_);
            apuro_.wait_until(l, t.desde, [&] { return apurando_ > 0; });
        }
        bool hecho = false;
        const Hecho h = hacer(t, &hecho);
        if (!hecho) return;
        {
            std::lock_guard l(m_);
            hechos_.append(h);
        }
        QMetaObject::invokeMethod(&contexto_, alHacer_, Qt::QueuedConnection);
    });
}

ArchivadorFotos::Hecho ArchivadorFotos::hacer(const Trabajo& t, bool* hecho) const
{
    const QString dir = carpeta_ + QLatin1Char('/');
    *hecho = true;
    if (!t.origen.isEmpty()) {
        // No entry photo (entry marked without camera) is no error.
        *hecho = QFileInfo::exists(dir + t.origen);
        if (!*hecho) return {};
        QFile::remove(dir + t.nombre);
        *hecho = QFile::rename(dir + t.origen, dir + t.nombre);
        return Hecho{t.nombre, {}};
    }
    QString error;
    const QByteArray bytes = t.imagen.isNull() ? t.jpeg : JpegCodec::codificar(t.imagen, 90);
    if (CarpetaCapturas::crear(&error, carpeta_) && CarpetaCapturas::escribirArchivo(dir + t.nombre, bytes, &error))
        return Hecho{t.nombre, {}};
    return Hecho{t.nombre, error};
}

void ArchivadorFotos::esperar()
{
    {
        std::lock_guard l(m_);
        ++apurando_; // whoever waits does not wait for the delay too
    }
    apuro_.notify_all();
    hilo_.waitForDone();
    std::lock_guard l(m_);
    --apurando_;
}

QList<ArchivadorFotos::Hecho> ArchivadorFotos::tomar()
{
    std::lock_guard l(m_);
    return std::exchange(hechos_, {});
}
