#include "terminal/RegistradorMarcas.h"

#include "terminal/Camara.h"
#include "shared/Compartido.h"
#include "shared/FotosMarca.h"
#include "data/Database.h"
#include "controls/JpegCodec.h"
#include "data/Query.h"
#include "shared/Reloj.h"
#include "shared/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QtDebug>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FechaHora;

namespace {

const QString kNombreSello = QStringLiteral("\\d{14}(?:_\\d+)?");

QString Motivo(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The busy wait of the connection narrowed for one mark, and put back after.
class EsperaCorta {
public:
    EsperaCorta(Database& db, int ms) : db_(db.handle())
    {
        if (!db_) return;
        sqlite3_exec(
            db_, "PRAGMA busy_timeout",
            [](void* p, int, char** valores, char**) {
                if (valores && valores[0]) *static_cast<int*>(p) = std::atoi(valores[0]);
                return 0;
            },
            &previa_, nullptr);
        sqlite3_busy_timeout(db_, ms);
    }
    ~EsperaCorta()
    {
        if (db_) sqlite3_busy_timeout(db_, previa_);
    }
    // The statement that just failed found the database held by another connection.
    bool ocupada() const
    {
        const int c = db_ ? sqlite3_errcode(db_) : SQLITE_OK;
        return c == SQLITE_BUSY || c == SQLITE_LOCKED;
    }

private:
    sqlite3* db_;
    int previa_ = 0;
};

// A notification left complete: its three lines, the last one ended.
bool AvisoCompleto(const QByteArray& b)
{
    return b.startsWith("Empleado: \t") && b.endsWith("\r\n") && b.count("\r\n") == 3 &&
           b.contains("\r\nEvento:  \t") && b.contains("\r\nFecha - Hora:\t");
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.read(64 * 1024) : QByteArray();
}

// `carpeta` as a folder, created owner-only when missing.
bool CrearCarpeta(const QString& carpeta, QString* error)
{
    const QFileInfo fi(carpeta);
    if (fi.isDir()) return true;
    if (fi.exists() || fi.isSymLink()) {
        if (error) *error = QDir::toNativeSeparators(carpeta) + QStringLiteral("\r\nNo es una carpeta.");
        return false;
    }
    // The photo writer and the mail hand-off may both find it missing.
    if (::mkdir(QFile::encodeName(carpeta).constData(), 0700) != 0) {
        const int err = errno;
        struct stat st {};
        if (err == EEXIST && ::lstat(QFile::encodeName(carpeta).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return true;
        if (error) *error = QDir::toNativeSeparators(carpeta) + QStringLiteral("\r\n") + Motivo(err);
        return false;
    }
    return true;
}

void Recordar(QStringList& lista, const QString& nombre)
{
    if (lista.size() >= RegistradorMarcas::kFotosRecordadas) lista.removeFirst();
    lista << nombre;
}

} // namespace

// The thread that encodes and files the photos, one at a time in the order
// they were handed over (the exit's rename of the entry photo always comes
// after that photo's own write), each kDemoraFotoMs after its mark unless
// somebody waits for them. What it did waits to be taken on the
// recorder's thread, which is called (through `contexto_`) after each photo.
class RegistradorMarcas::EscritorFotos {
public:
    struct Trabajo {
        QString carpeta;                             // the captures folder, without the final separator
        QString nombre;                              // the file in it
        QImage imagen;                               // encoded here unless null
        QByteArray jpeg;                             // else written as it is
        QString origen;                              // not empty: this file, when there, is renamed onto `nombre`
        std::chrono::steady_clock::time_point desde; // not started before
    };
    struct Hecho {
        QString nombre;
        QString error; // empty when filed
    };

    explicit EscritorFotos(std::function<void()> alHacer) : alHacer_(std::move(alHacer)), hilo_([this] { bucle(); }) {}
    // Everything handed over is done before the thread ends.
    ~EscritorFotos()
    {
        {
            std::lock_guard l(m_);
            parar_ = true;
        }
        hayTrabajo_.notify_all();
        hilo_.join();
    }
    EscritorFotos(const EscritorFotos&) = delete;
    EscritorFotos& operator=(const EscritorFotos&) = delete;

    void encolar(Trabajo t)
    {
        {
            std::lock_guard l(m_);
            t.desde = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDemoraFotoMs);
            cola_.push_back(std::move(t));
        }
        hayTrabajo_.notify_all();
    }
    void esperar()
    {
        std::unique_lock l(m_);
        ++apurando_; // whoever waits does not wait for the delay too
        hayTrabajo_.notify_all();
        terminado_.wait(l, [&] { return cola_.empty() && !ocupado_; });
        --apurando_;
    }
    QList<Hecho> tomar()
    {
        std::lock_guard l(m_);
        return std::exchange(hechos_, {});
    }

private:
    void bucle()
    {
        // Background work: on a terminal with few cores the interface thread,
        // answering the employee, goes first (Linux gives each thread its own
        // nice value). A refusal only leaves the usual priority.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        std::unique_lock l(m_);
        for (;;) {
            hayTrabajo_.wait(l, [&] { return parar_ || !cola_.empty(); });
            if (cola_.empty()) return;
            // The terminal answers the employee (list, blink, sound) first.
            if (!parar_ && apurando_ == 0)
                hayTrabajo_.wait_until(l, cola_.front().desde, [&] { return parar_ || apurando_ > 0; });
            Trabajo t = std::move(cola_.front());
            cola_.pop_front();
            ocupado_ = true;
            l.unlock();
            const std::optional<Hecho> h = hacer(t);
            l.lock();
            if (h) hechos_.append(*h);
            ocupado_ = false;
            if (cola_.empty()) terminado_.notify_all();
            if (h) QMetaObject::invokeMethod(&contexto_, alHacer_, Qt::QueuedConnection);
        }
    }

    static std::optional<Hecho> hacer(const Trabajo& t)
    {
        const QString dir = t.carpeta + QLatin1Char('/');
        if (!t.origen.isEmpty()) {
            // No entry photo (entry marked without camera) is no error.
            if (!QFileInfo::exists(dir + t.origen)) return std::nullopt;
            QFile::remove(dir + t.nombre);
            if (!QFile::rename(dir + t.origen, dir + t.nombre)) return std::nullopt;
            return Hecho{t.nombre, {}};
        }
        QString error;
        const QByteArray bytes = t.imagen.isNull() ? t.jpeg : JpegCodec::Codificar(t.imagen, 90);
        if (CrearCarpeta(t.carpeta, &error) && escribirArchivo(dir + t.nombre, bytes, &error))
            return Hecho{t.nombre, {}};
        return Hecho{t.nombre, error};
    }

    const std::function<void()> alHacer_;
    QObject contexto_; // lives on the recorder's thread
    std::mutex m_;
    std::condition_variable hayTrabajo_;
    std::condition_variable terminado_;
    std::deque<Trabajo> cola_;
    QList<Hecho> hechos_;
    bool ocupado_ = false;
    bool parar_ = false;
    int apurando_ = 0; // callers of esperar()
    std::thread hilo_; // last: it starts once the rest is ready
};

RegistradorMarcas::RegistradorMarcas(Database& db, Camara& camara, const Reloj& reloj, QList<TEmpDetRec>& cache)
    : db_(db), camara_(camara), reloj_(reloj), cache_(cache)
{
    reintento_.setInterval(kReintentoMs);
    QObject::connect(&reintento_, &QTimer::timeout, [this] { reintentarAvisos(); });
    recogerRestos();
}

RegistradorMarcas::~RegistradorMarcas()
{
    if (!escritor_) return;
    // The window that would show a failure is going away: only the log learns it.
    escritor_->esperar();
    for (const auto& h : escritor_->tomar())
        if (!h.error.isEmpty()) qWarning("%s", qPrintable(h.error));
    escritor_.reset();
}

RegistradorMarcas::EscritorFotos& RegistradorMarcas::escritor()
{
    if (!escritor_) escritor_ = std::make_unique<EscritorFotos>([this] { recogerFotos(); });
    return *escritor_;
}

RegistradorMarcas::Fotos RegistradorMarcas::EsperarFotos()
{
    if (escritor_) escritor_->esperar();
    recogerFotos();
    return std::exchange(fotos_, {});
}

void RegistradorMarcas::recogerFotos()
{
    if (!escritor_) return;
    for (const auto& h : escritor_->tomar()) {
        if (h.error.isEmpty()) {
            Recordar(fotos_.archivos, h.nombre);
            if (pendientes_.isEmpty()) informado_ = false;
        } else {
            Recordar(fotos_.fallos, h.nombre);
            informar(QStringLiteral("La marca quedó registrada, pero no se pudo guardar su foto:\r\n") + h.error);
        }
    }
}

QString RegistradorMarcas::FotoEntradaAbierta(int idEmp) { return NombreFotoEntradaAbierta(idEmp); }

int RegistradorMarcas::BuscarPorId(int idEmp) const
{
    for (int i = 0; i < cache_.size(); ++i)
        if (cache_[i].id_emp == idEmp) return i;
    return -1;
}

TDateTime RegistradorMarcas::Instante(TDateTime fecha, TDateTime hora)
{
    return Dia(fecha) + static_cast<double>(MsDelDia(hora)) / kMsPorDia;
}

QString RegistradorMarcas::textoDeUnaLinea(const QString& texto)
{
    // CR LF counts as one break; the other breaks Unicode knows too.
    static const QRegularExpression saltos(QStringLiteral("\\r\\n|[\\r\\n\\t\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    QString t = texto;
    return t.replace(saltos, QStringLiteral(" "));
}

QString RegistradorMarcas::TextoNotificacion(const QString& nombre, bool entrada, TDateTime instante)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Empleado: \t") + textoDeUnaLinea(nombre) + crlf + QStringLiteral("Evento:  \t") +
           (entrada ? QStringLiteral("MARCO ENTRADA") : QStringLiteral("MARCO SALIDA")) + crlf +
           QStringLiteral("Fecha - Hora:\t") + Formatear(QStringLiteral("dddd, dd-mmmm-yyyy - hh:MM"), instante) + crlf;
}

QString RegistradorMarcas::SelloLibre(const QString& sello)
{
    // Two marks within one second would share the stamp: the later one gets
    // a suffix, so no notification ever overwrites another. The last suffix
    // given is remembered, so a burst of marks does not probe every name again.
    const QString dir = RutaCapturas();
    auto libre = [&](const QString& s) {
        for (const Aviso& a : pendientes_)
            if (a.sello == s) return false;
        return !QFileInfo::exists(dir + s + QStringLiteral(".send")) &&
               !QFileInfo::exists(dir + s + QStringLiteral(".jpg"));
    };
    int n = sello == ultimoSello_ ? ultimoSufijo_ + 1 : 0;
    QString s = n == 0 ? sello : sello + QLatin1Char('_') + QString::number(n);
    while (!libre(s)) s = sello + QLatin1Char('_') + QString::number(++n);
    ultimoSello_ = sello;
    ultimoSufijo_ = n;
    return s;
}

bool RegistradorMarcas::escribirArchivo(const QString& ruta, const QByteArray& bytes, QString* error)
{
    const QFileInfo fi(ruta);
    const QString temporal = fi.path() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".tmp");
    QFile f(temporal);
    auto fallo = [&](const QString& motivo) {
        if (error) *error = QDir::toNativeSeparators(ruta) + QStringLiteral("\r\n") + motivo;
        f.close();
        QFile::remove(temporal);
        return false;
    };
    // Created owner-only: photos and notifications are personal data.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fallo(f.errorString());
    // A full disk shows at the flush (or, on a network disk, the close), not
    // at the buffered write. No fsync: it would make a mark with mailing
    // several times slower, and what a power cut may leave half-written is
    // sorted out at the next start (recogerRestos).
    if (f.write(bytes) != bytes.size() || !f.flush()) return fallo(f.errorString());
    f.close();
    if (f.error() != QFileDevice::NoError) return fallo(f.errorString());
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(ruta).constData()) != 0)
        return fallo(Motivo(errno));
    return true;
}

bool RegistradorMarcas::prepararCarpeta(QString* error)
{
    return CrearCarpeta(RutaPrograma + QLatin1String(kCarpetaCapturas), error);
}

void RegistradorMarcas::informar(const QString& texto)
{
    qWarning("%s", qPrintable(texto));
    if (informado_) return;
    informado_ = true;
    if (alFallarArchivo_) alFallarArchivo_(texto);
}

void RegistradorMarcas::GuardarFoto(const QString& nombre, const QByteArray& jpeg)
{
    EscritorFotos::Trabajo t;
    t.carpeta = RutaPrograma + QLatin1String(kCarpetaCapturas);
    t.nombre = nombre;
    if (jpeg.isEmpty()) t.imagen = captura_; // shared, not copied: the next frame is a new image
    else t.jpeg = jpeg;
    escritor().encolar(std::move(t));
}

bool RegistradorMarcas::entregar(const Aviso& a, QString* error)
{
    // The photo first and the notification last: the mailer never finds a
    // notification whose photo is not there yet.
    const QString dir = RutaCapturas();
    return prepararCarpeta(error) && escribirArchivo(dir + a.sello + QStringLiteral(".jpg"), a.foto, error) &&
           escribirArchivo(dir + a.sello + QStringLiteral(".send"), a.texto, error);
}

int RegistradorMarcas::reintentarAvisos() { return entregarPendientes(nullptr); }

int RegistradorMarcas::entregarPendientes(QString* error)
{
    while (!pendientes_.isEmpty()) {
        if (!entregar(pendientes_.first(), error)) {
            if (!reintento_.isActive()) reintento_.start();
            return pendientes_.size();
        }
        pendientes_.removeFirst();
    }
    // The folder works again: a later failure is worth telling.
    reintento_.stop();
    informado_ = false;
    return 0;
}

void RegistradorMarcas::EscribirCorreo(const QString& selloBase, const QString& nombre, bool entrada,
                                       TDateTime instante, const QByteArray& foto, Resultado& r)
{
    // Without a frame of this mark the photo is empty rather than an older
    // frame of somebody else. Older notifications still waiting go first.
    const Aviso a{SelloLibre(selloBase), foto, CodificarWindows1252(TextoNotificacion(nombre, entrada, instante))};
    pendientes_.append(a);
    QString error;
    if (entregarPendientes(&error) == 0) {
        r.archivos << a.sello + QStringLiteral(".jpg") << a.sello + QStringLiteral(".send");
        return;
    }
    r.fallosArchivo << a.sello + QStringLiteral(".send");
    fallosMarca_ << QStringLiteral("La marca quedó registrada, pero no se pudo dejar su aviso de correo en la "
                                   "carpeta de capturas; se volverá a intentar.\r\n") +
                        error;
}

void RegistradorMarcas::recogerRestos()
{
    const QString carpeta = RutaPrograma + QLatin1String(kCarpetaCapturas);
    const QByteArray c = QFile::encodeName(carpeta);
    struct stat st {};
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if ((st.st_mode & 077) != 0) ::chmod(c.constData(), 0700);

    const QString dir = RutaCapturas();
    QDir d(carpeta);
    const QDir::Filters filtro = QDir::Files | QDir::Hidden | QDir::System;
    const QRegularExpression avisoTemporal(QStringLiteral("^\\.(%1)\\.send\\.tmp$").arg(kNombreSello));
    const QRegularExpression fotoCorreo(QStringLiteral("^(%1)\\.jpg$").arg(kNombreSello));
    const QRegularExpression avisoPublicado(QStringLiteral("^(%1)\\.send$").arg(kNombreSello));
    const QRegularExpression temporal(QStringLiteral("^\\..+\\.tmp$"));

    // 1. Notifications cut between their writing and their publishing: the
    //    mark behind them is stored, so a complete one is published.
    for (const QString& n : d.entryList(filtro)) {
        const auto m = avisoTemporal.match(n);
        if (!m.hasMatch()) continue;
        const QString sello = m.captured(1);
        const QByteArray b = Leer(dir + n);
        const QString jpg = dir + sello + QStringLiteral(".jpg");
        bool publicado = false;
        if (AvisoCompleto(b) && (QFileInfo::exists(jpg) || escribirArchivo(jpg, QByteArray())))
            publicado = escribirArchivo(dir + sello + QStringLiteral(".send"), b);
        QFile::remove(dir + n);
        if (!publicado) QFile::remove(jpg);
    }
    // 2. Any other temporary file is a write that never finished.
    for (const QString& n : d.entryList(filtro))
        if (temporal.match(n).hasMatch()) QFile::remove(dir + n);
    // 3. A published notification cut short (a power cut before the disk
    //    had its bytes) would be mailed as garbage.
    for (const QString& n : d.entryList(filtro)) {
        const auto m = avisoPublicado.match(n);
        if (m.hasMatch() && !AvisoCompleto(Leer(dir + n))) QFile::remove(dir + n);
    }
    // 4. A mail photo without its notification will never be sent.
    for (const QString& n : d.entryList(filtro)) {
        const auto m = fotoCorreo.match(n);
        if (m.hasMatch() && !QFileInfo::exists(dir + m.captured(1) + QStringLiteral(".send"))) QFile::remove(dir + n);
    }
}

RegistradorMarcas::Resultado RegistradorMarcas::RegistrarMarca(bool entrada, int idEmp, TDateTime fecha, TDateTime hora,
                                                               const AlRegistrarMarca& enTransaccion)
{
    return registrar(&entrada, idEmp, fecha, hora, false, enTransaccion);
}

RegistradorMarcas::Resultado RegistradorMarcas::marcarDesdeTerminal(int idEmp, TDateTime ahora)
{
    return registrar(nullptr, idEmp, ahora, ahora, true);
}

RegistradorMarcas::Resultado RegistradorMarcas::registrar(const bool* entradaFija, int idEmp, TDateTime fecha,
                                                          TDateTime hora, bool rechazarOcupada,
                                                          const AlRegistrarMarca& enTransaccion)
{
    Resultado r;
    fallosMarca_.clear();
    const QString sello = Formatear(QStringLiteral("yyyymmddHHMMss"), reloj_.ahora());

    // Only a frame grabbed for this mark is filed.
    bool hayFoto = false;
    if (camara_.CamaraActiva()) {
        QImage frame = camara_.CapturarFrame();
        if (!frame.isNull()) {
            captura_ = frame.format() == QImage::Format_RGB888 ? frame : frame.convertToFormat(QImage::Format_RGB888);
            hayFoto = true;
        }
    }

    const int i = BuscarPorId(idEmp);
    const TDateTime t = Instante(fecha, hora);
    Query q(db_);
    q.setSql(QStringLiteral("SELECT * FROM empleados WHERE id_emp = ") + QString::number(idEmp));

    // The row read is the row written: the write lock is taken first, so
    // nobody changes the employee between the decision and the mark.
    std::optional<EsperaCorta> espera;
    if (rechazarOcupada) espera.emplace(db_, kEsperaMarcaMs);
    std::optional<Transaccion> tr;
    try {
        tr.emplace(db_);
    } catch (const DbError&) {
        if (espera && espera->ocupada()) {
            r.marca.tipo = ResultadoMarca::Tipo::Ocupada;
            return r;
        }
        throw;
    }
    espera.reset();

    q.abrir();
    if (q.eof()) throw DbError(QStringLiteral("No existe el empleado %1.").arg(idEmp));
    const QString nombre = q.texto(QStringLiteral("apellidos")) + QLatin1Char(' ') + q.texto(QStringLiteral("nombres"));
    const int uevento = q.entero(QStringLiteral("uevento"));
    const TDateTime e = q.fecha(QStringLiteral("ent"));
    const TDateTime sal = q.fecha(QStringLiteral("sal"));
    r.marca.ent = e;
    r.marca.tipo = entradaFija ? (*entradaFija ? ResultadoMarca::Tipo::Entrada : ResultadoMarca::Tipo::Salida)
                               : TerminalLogica::decidir(uevento, e, t, bBloquearEntrada);
    if (r.marca.tipo == ResultadoMarca::Tipo::Bloqueada) {
        // Nothing is written; the cache learns the entry that blocks.
        q.cerrar();
        if (i >= 0) {
            cache_[i].uevento = uevento;
            cache_[i].ent = e;
            cache_[i].sal = sal;
        }
        return r;
    }
    const bool entrada = r.marca.tipo == ResultadoMarca::Tipo::Entrada;

    if (entrada) {
        q.editar();
        q.asignar(QStringLiteral("uevento"), 1);
        q.asignar(QStringLiteral("ent"), t);
        q.grabar();
        q.cerrar();
        if (enTransaccion) enTransaccion({true, idEmp, t, uevento, e, -1});
        tr->confirmar();
        if (i >= 0) {
            cache_[i].uevento = 1;
            cache_[i].ent = t;
            cache_[i].sal = sal;
        }
        // Encoded here only when the mail needs it before the mark returns.
        const QByteArray foto = hayFoto && bEnviarXEmail ? JpegCodec::Codificar(captura_, 90) : QByteArray();
        if (hayFoto) GuardarFoto(FotoEntradaAbierta(idEmp), foto);
        if (bEnviarXEmail) EscribirCorreo(sello, nombre, true, t, foto, r);
        if (!fallosMarca_.isEmpty()) informar(fallosMarca_.join(QStringLiteral("\r\n\r\n")));
        return r;
    }

    // Exit: the employee's update and the pair's row stand or fall together.
    q.editar();
    q.asignar(QStringLiteral("uevento"), 0);
    q.asignar(QStringLiteral("sal"), t);
    q.grabar();
    q.cerrar();

    // Opened on no rows: appending needs no read of the whole table.
    Query m(db_, QStringLiteral("SELECT * FROM marcas WHERE id_marca = -1"));
    m.abrir();
    m.agregar();
    m.asignar(QStringLiteral("ent"), static_cast<double>(Dia(e)));
    m.asignar(QStringLiteral("hent"), static_cast<double>(MsDelDia(e)) / kMsPorDia);
    m.asignar(QStringLiteral("sal"), static_cast<double>(Dia(t)));
    m.asignar(QStringLiteral("hsal"), static_cast<double>(MsDelDia(t)) / kMsPorDia);
    m.asignar(QStringLiteral("id_emp"), idEmp);
    m.asignar(QStringLiteral("editado"), false);
    m.grabar();
    r.idMarca = m.entero(QStringLiteral("id_marca"));
    m.cerrar();
    if (enTransaccion) enTransaccion({false, idEmp, t, uevento, e, r.idMarca});
    tr->confirmar();
    if (i >= 0) {
        cache_[i].uevento = 0;
        cache_[i].ent = e;
        cache_[i].sal = t;
    }

    const QByteArray foto = hayFoto && bEnviarXEmail ? JpegCodec::Codificar(captura_, 90) : QByteArray();
    if (hayFoto) {
        const FotosMarca fotos = NombresFotosMarca(r.idMarca);
        // After the entry photo's own write, which may still be waiting.
        EscritorFotos::Trabajo t;
        t.carpeta = RutaPrograma + QLatin1String(kCarpetaCapturas);
        t.nombre = fotos.entrada;
        t.origen = FotoEntradaAbierta(idEmp);
        escritor().encolar(std::move(t));
        GuardarFoto(fotos.salida, foto);
    }
    if (bEnviarXEmail) EscribirCorreo(sello, nombre, false, t, foto, r);
    if (!fallosMarca_.isEmpty()) informar(fallosMarca_.join(QStringLiteral("\r\n\r\n")));
    return r;
}
