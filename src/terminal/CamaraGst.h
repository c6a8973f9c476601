#pragma once
// The terminal's camera on GStreamer: the list of video capture devices
// (by the names the desktop shows), a capture pipeline for the device named
// by sCamara, its live preview in the terminal's pnlPantalla, and the
// current frame as a 24-bit picture for the recorder's snapshots.
//
// The pipeline runs on GStreamer's own threads. Each frame is copied once
// into `ultimo_` under a mutex, so a snapshot costs one lock and never waits
// for the device; the preview is told on the user-interface thread. When the
// stream ends or fails while running (a device unplugged) the pipeline is
// let go and the last frame stays for the snapshots.
//
//   CamaraGst camara;                      // system devices (+ test device
//                                          // with TAVIX_CAMARA_PRUEBA=1)
//   TfrmMain ventana({.camara = &camara});
//   QObject::connect(&camara, &CamaraGst::arranqueFallido, &ventana, [&] { ventana.IniciarCamara(); });
//   camara.nombresDispositivos();          // for the preferences' list
//
// Tests add their own devices, any source a pipeline description gives:
//   CamaraGst camara({{"Cámara de prueba", "videotestsrc is-live=true"}});
#include "terminal/Camara.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>

class InhibidorSalvapantallas;
class PantallaCamara;
typedef struct _GstDevice GstDevice;
typedef struct _GstDeviceMonitor GstDeviceMonitor;
typedef struct _GstElement GstElement;

class CamaraGst : public QObject, public Camara {
    Q_OBJECT

public:
    // A device listed after the system's: its name and the source part of a
    // pipeline in gst-launch syntax.
    struct DispositivoExtra {
        QString nombre;
        QString fuente;
    };

    // The device offered when the environment variable TAVIX_CAMARA_PRUEBA
    // is "1": a live test picture, for machines without a webcam.
    static inline const QString kNombrePrueba = QStringLiteral("Cámara de prueba");
    static inline const QString kFuentePrueba =
        QStringLiteral("videotestsrc is-live=true ! video/x-raw,width=640,height=480,framerate=30/1");
    static QList<DispositivoExtra> dispositivosDelEntorno();

    explicit CamaraGst(const QList<DispositivoExtra>& extra = dispositivosDelEntorno(), QObject* parent = nullptr);
    ~CamaraGst() override;

    // The device names in the order IniciarCamara walks them (read afresh:
    // a webcam plugged in later shows up).
    QStringList nombresDispositivos() override;

    // ---- Camara ----
    // IniciarCamara: the first device whose name equals sCamara runs, its
    // preview inside `vista`. "< Ninguna >" or no such device: no camera.
    // A device that cannot start sets the running sCamara to "< Ninguna >"
    // (the settings file keeps its value), silently.
    void iniciar(QWidget* vista) override;
    void detener() override;
    bool CamaraActiva() const override;
    // The latest frame as Format_RGB888 at the device's size; null until the
    // first frame arrives. Never waits for the device.
    QImage capturarFrame() override;

    int IndiceCamara() const { return indiceCamara_; }
    // A pipeline is streaming (false once it ended or failed while running).
    bool enMarcha() const { return pipeline_ != nullptr; }
    // Frames received since the last start.
    int frames() const { return frames_.load(); }
    PantallaCamara* pantalla() const;
    const InhibidorSalvapantallas& inhibidor() const { return *inhibidor_; }

signals:
    // The device started but failed before its first frame: the running
    // sCamara is now "< Ninguna >". The terminal runs IniciarCamara again to
    // show its logo.
    void arranqueFallido();

private:
    struct Dispositivo {
        QString nombre;
        GstDevice* device = nullptr; // a system device (owned reference)
        QString fuente;              // or a described source
    };
    struct Contexto; // what GStreamer's threads get back

    void leerDispositivos();
    void soltarDispositivos();
    bool construir(const Dispositivo& d);
    void detenerFlujo();
    void frameListo(const QImage& frame);
    void flujoTerminado(int generacion);

    QList<DispositivoExtra> extra_;
    QList<Dispositivo> dispositivos_;
    GstDeviceMonitor* monitor_ = nullptr;
    GstElement* pipeline_ = nullptr;
    Contexto* contexto_ = nullptr;
    int generacion_ = 0;
    int indiceCamara_ = -1;
    bool camaraIniciada_ = false;

    mutable QMutex mutex_;
    QImage ultimo_;
    std::atomic<int> frames_{0};
    std::atomic<bool> avisoPendiente_{false};

    QPointer<PantallaCamara> pantalla_;
    InhibidorSalvapantallas* inhibidor_;
};
