#include "terminal/CamaraGst.h"

#include "shared/Compartido.h"
#include "terminal/InhibidorSalvapantallas.h"
#include "terminal/PantallaCamara.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <mutex>

namespace {

bool gstListo()
{
    static bool listo = false;
    static std::once_flag una;
    std::call_once(una, [] { listo = gst_init_check(nullptr, nullptr, nullptr); });
    return listo;
}

} // namespace

// Handed to GStreamer's callbacks; lives as long as its pipeline.
struct CamaraGst::Contexto {
    CamaraGst* camara;
    int generacion;
};

QList<CamaraGst::DispositivoExtra> CamaraGst::dispositivosDelEntorno()
{
    if (qEnvironmentVariable("TAVIX_CAMARA_PRUEBA") == QLatin1String("1")) return {{kNombrePrueba, kFuentePrueba}};
    return {};
}

CamaraGst::CamaraGst(const QList<DispositivoExtra>& extra, QObject* parent)
    : QObject(parent), extra_(extra), inhibidor_(new InhibidorSalvapantallas(this))
{
    // The device list exists from the terminal's creation.
    if (gstListo()) {
        monitor_ = gst_device_monitor_new();
        gst_device_monitor_add_filter(monitor_, "Video/Source", nullptr);
    }
}

CamaraGst::~CamaraGst()
{
    detener();
    soltarDispositivos();
    if (monitor_) gst_object_unref(monitor_);
}

QStringList CamaraGst::nombresDispositivos()
{
    leerDispositivos();
    QStringList nombres;
    for (const Dispositivo& d : dispositivos_) nombres << d.nombre;
    return nombres;
}

void CamaraGst::soltarDispositivos()
{
    for (Dispositivo& d : dispositivos_)
        if (d.device) gst_object_unref(d.device);
    dispositivos_.clear();
}

void CamaraGst::leerDispositivos()
{
    soltarDispositivos();
    if (monitor_) {
        GList* lista = gst_device_monitor_get_devices(monitor_);
        for (GList* l = lista; l; l = l->next) {
            auto* device = GST_DEVICE(l->data); // the list's reference becomes ours
            gchar* nombre = gst_device_get_display_name(device);
            dispositivos_.append({QString::fromUtf8(nombre), device, {}});
            g_free(nombre);
        }
        g_list_free(lista);
    }
    for (const DispositivoExtra& e : extra_) dispositivos_.append({e.nombre, nullptr, e.fuente});
}

void CamaraGst::iniciar(QWidget* vista)
{
    if (vista && !pantalla_) pantalla_ = new PantallaCamara(vista);

    // 1. The first device of that name.
    leerDispositivos();
    indiceCamara_ = -1;
    for (int i = 0; i < dispositivos_.size(); ++i) {
        if (dispositivos_[i].nombre == sCamara) {
            indiceCamara_ = i;
            break;
        }
    }
    // 2.
    camaraIniciada_ = false;
    detenerFlujo();
    if (pantalla_) pantalla_->limpiar();

    if (sCamara != QLatin1String(kSinCamara) && indiceCamara_ >= 0) {
        // 3. Build and run the pipeline.
        if (construir(dispositivos_[indiceCamara_])) {
            camaraIniciada_ = true;
        } else {
            // 5. No camera for this run; the settings file keeps its value.
            detenerFlujo();
            sCamara = QLatin1String(kSinCamara);
            indiceCamara_ = -1;
        }
    }
    // 4. Otherwise the pipeline stays stopped.
    if (camaraIniciada_) inhibidor_->inhibir();
    else inhibidor_->liberar();
}

void CamaraGst::detener()
{
    camaraIniciada_ = false;
    detenerFlujo();
    inhibidor_->liberar();
}

bool CamaraGst::CamaraActiva() const
{
    return indiceCamara_ >= 0 && sCamara != QLatin1String(kSinCamara) && camaraIniciada_;
}

QImage CamaraGst::capturarFrame()
{
    QMutexLocker l(&mutex_);
    return ultimo_;
}

bool CamaraGst::construir(const Dispositivo& d)
{
    if (!gstListo()) return false;
    GstElement* fuente = nullptr;
    if (d.device) {
        fuente = gst_device_create_element(d.device, nullptr);
    } else {
        GError* error = nullptr;
        // A description may end in caps, which need an element after them.
        const QByteArray descripcion = (d.fuente + QStringLiteral(" ! identity")).toUtf8();
        fuente = gst_parse_bin_from_description(descripcion.constData(), TRUE, &error);
        if (error) {
            g_error_free(error);
            if (fuente) gst_object_unref(fuente);
            fuente = nullptr;
        }
    }
    GstElement* convertir = gst_element_factory_make("videoconvert", nullptr);
    GstElement* sumidero = gst_element_factory_make("appsink", nullptr);
    if (!fuente || !convertir || !sumidero) {
        for (GstElement* e : {fuente, convertir, sumidero})
            if (e) gst_object_unref(gst_object_ref_sink(e));
        return false;
    }

    pipeline_ = gst_pipeline_new("camara");
    gst_bin_add_many(GST_BIN(pipeline_), fuente, convertir, sumidero, nullptr);
    contexto_ = new Contexto{this, ++generacion_};
    frames_ = 0;

    // Only the newest frame matters: the sink keeps one and drops the rest,
    // and does not pace a live source.
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGB", nullptr);
    gst_app_sink_set_caps(GST_APP_SINK(sumidero), caps);
    gst_caps_unref(caps);
    g_object_set(sumidero, "max-buffers", 1, "drop", TRUE, "sync", FALSE, "emit-signals", FALSE, nullptr);
    GstAppSinkCallbacks llamadas = {};
    llamadas.new_sample = [](GstAppSink* sink, gpointer datos) -> GstFlowReturn {
        auto* c = static_cast<Contexto*>(datos);
        GstSample* muestra = gst_app_sink_pull_sample(sink);
        if (!muestra) return GST_FLOW_OK;
        GstVideoInfo info;
        GstVideoFrame vf;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(muestra)) &&
            gst_video_frame_map(&vf, &info, gst_sample_get_buffer(muestra), GST_MAP_READ)) {
            // Rows are padded (to 4 bytes for RGB): copy with the real stride.
            const QImage vista(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&vf, 0)),
                               GST_VIDEO_FRAME_WIDTH(&vf), GST_VIDEO_FRAME_HEIGHT(&vf),
                               GST_VIDEO_FRAME_PLANE_STRIDE(&vf, 0), QImage::Format_RGB888);
            const QImage frame = vista.copy();
            gst_video_frame_unmap(&vf);
            c->camara->frameListo(frame);
        }
        gst_sample_unref(muestra);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sumidero), &llamadas, contexto_, nullptr);

    // An error or the end of the stream while running comes from a
    // streaming thread: the pipeline is let go on the user-interface thread.
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* m, gpointer datos) -> GstBusSyncReply {
            auto* c = static_cast<Contexto*>(datos);
            if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR || GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS) {
                CamaraGst* camara = c->camara;
                const int generacion = c->generacion;
                QMetaObject::invokeMethod(
                    camara, [camara, generacion] { camara->flujoTerminado(generacion); }, Qt::QueuedConnection);
            }
            return GST_BUS_DROP;
        },
        contexto_, nullptr);
    gst_object_unref(bus);

    if (!gst_element_link_many(fuente, convertir, sumidero, nullptr)) return false;
    return gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void CamaraGst::frameListo(const QImage& frame)
{
    {
        QMutexLocker l(&mutex_);
        ultimo_ = frame;
    }
    ++frames_;
    // One pending repaint at most: a slow user-interface thread skips frames
    // instead of queueing them.
    if (avisoPendiente_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            avisoPendiente_ = false;
            if (pantalla_ && pipeline_) pantalla_->mostrar(capturarFrame());
        },
        Qt::QueuedConnection);
}

void CamaraGst::flujoTerminado(int generacion)
{
    if (!pipeline_ || !contexto_ || contexto_->generacion != generacion) return;
    const bool sinFrames = frames_ == 0;
    detenerFlujo();
    inhibidor_->liberar();
    if (sinFrames) {
        // It never delivered a frame (a device busy in another program
        // fails only once it is asked for its format): a failure to start.
        camaraIniciada_ = false;
        sCamara = QLatin1String(kSinCamara);
        indiceCamara_ = -1;
        emit arranqueFallido();
    }
    // Otherwise not noticed: the camera still counts as running, the
    // snapshots and the preview keep the last frame.
}

void CamaraGst::detenerFlujo()
{
    if (pipeline_) {
        // Joins the streaming threads: no callback runs after this.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(pipeline_);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
    }
    delete contexto_;
    contexto_ = nullptr;
    if (!camaraIniciada_) {
        QMutexLocker l(&mutex_);
        ultimo_ = QImage();
    }
}

PantallaCamara* CamaraGst::pantalla() const { return pantalla_; }
