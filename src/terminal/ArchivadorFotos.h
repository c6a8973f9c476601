#pragma once
// Files the marks' photos in the captures folder on a background thread, one
// at a time in the order they were handed over (the exit's rename of the
// entry photo always comes after that photo's own write), each a moment after
// its mark so that encoding never slows the terminal's answer. What it did
// is taken on the owner's thread; `alHacer` is called there after each photo.
//
//     ArchivadorFotos fotos([&] { recoger(fotos.tomar()); });
//     fotos.guardar("emp7e.jpg", imagen);       // encoded on the filer's thread
//     fotos.renombrar("emp7e.jpg", "12e.jpg");  // after the write above
//     fotos.esperar();                          // everything handed over is done
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class ArchivadorFotos {
public:
    // A photo filed (error empty) or not.
    struct Hecho {
        QString nombre;
        QString error;
    };

    // A photo is started this long after it was handed over, once the
    // terminal has answered the employee, unless somebody waits for it.
    static constexpr int kDemoraMs = 200;

    // `carpeta` empty: the captures folder of the program folder.
    explicit ArchivadorFotos(std::function<void()> alHacer, const QString& carpeta = QString(),
                             int demoraMs = kDemoraMs);
    // Everything handed over is done first: no photo is lost on a normal exit.
    ~ArchivadorFotos();
    ArchivadorFotos(const ArchivadorFotos&) = delete;
    ArchivadorFotos& operator=(const ArchivadorFotos&) = delete;

    // Files `imagen` encoded as JPEG quality 90, or `jpeg` as it is when the
    // mark already encoded it.
    void guardar(const QString& nombre, const QImage& imagen, const QByteArray& jpeg = QByteArray());
    // Moves `origen` onto `nombre` when it is there; a missing `origen`
    // (an entry marked without camera) is no error and tells nothing.
    void renombrar(const QString& origen, const QString& nombre);
    // Waits until everything handed over is done, without the delay.
    void esperar();
    // What was done since the previous call.
    QList<Hecho> tomar();

private:
    struct Trabajo {
        QString nombre;
        QImage imagen;
        QByteArray jpeg;
        QString origen;
        std::chrono::steady_clock::time_point desde;
    };
    void encolar(Trabajo t);
    Hecho hacer(const Trabajo& t, bool* hecho) const;

    const std::function<void()> alHacer_;
    const QString carpeta_;
    const int demoraMs_;
    QObject contexto_; // lives on the owner's thread
    std::mutex m_;
    std::condition_variable apuro_;
    int apurando_ = 0; // callers of esperar()
    QList<Hecho> hechos_;
    // One thread: the photos are filed in the order they were handed over.
    QThreadPool hilo_;
};
