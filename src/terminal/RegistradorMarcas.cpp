#include "terminal/RegistradorMarcas.h"

#include "controls/JpegCodec.h"
#include "data/Database.h"
#include "shared/Compartido.h"
#include "shared/FotosMarca.h"
#include "shared/Reloj.h"
#include "terminal/CarpetaCapturas.h"
#include "terminal/Camara.h"
#include "terminal/TerminalLogica.h"

#include <QtDebug>

using namespace FechaHora;

namespace {

void recordar(QStringList& lista, const QString& nombre)
{
    if (lista.size() >= RegistradorMarcas::kFotosRecordadas) lista.removeFirst();
    lista << nombre;
}

} // namespace

RegistradorMarcas::RegistradorMarcas(Database& db, Camara& camara, const Reloj& reloj, QList<TEmpDetRec>& cache)
    : db_(db), camara_(camara), reloj_(reloj), cache_(cache), entrega_(db), archivador_([this] { recogerFotos(); })
{
    // The folder is all the mail sender's own and the recorder's: whatever
    // is half-done there is sorted out before either writes again.
    CarpetaCapturas::recogerRestos();
    entrega_.setAlQuedarAlDia([this] { informado_ = false; });
    try {
        entrega_.cargar();
    } catch (const DbError& e) {
        // The terminal still marks; those notifications wait for the next start.
        qWarning("%s", qPrintable(e.mensaje()));
    }
    if (entrega_.pendientes() > 0) {
        QString error;
        if (entrega_.publicar(&error) > 0) qWarning("%s", qPrintable(error));
    }
}

RegistradorMarcas::~RegistradorMarcas()
{
    // The window that would show a failure is going away: only the log learns it.
    archivador_.esperar();
    for (const auto& h : archivador_.tomar())
        if (!h.error.isEmpty()) qWarning("%s", qPrintable(h.error));
}

RegistradorMarcas::Fotos RegistradorMarcas::esperarFotos()
{
    archivador_.esperar();
    recogerFotos();
    return std::exchange(fotos_, {});
}

void RegistradorMarcas::recogerFotos()
{
    for (const auto& h : archivador_.tomar()) {
        if (h.error.isEmpty()) {
            recordar(fotos_.archivos, h.nombre);
            if (entrega_.pendientes() == 0) informado_ = false;
        } else {
            recordar(fotos_.fallos, h.nombre);
            informar(QStringLiteral("La marca quedó registrada, pero no se pudo guardar su foto:\r\n") + h.error);
        }
    }
}

int RegistradorMarcas::BuscarPorId(int idEmp) const
{
    for (int i = 0; i < cache_.size(); ++i)
        if (cache_[i].id_emp == idEmp) return i;
    return -1;
}

TDateTime RegistradorMarcas::instante(TDateTime fecha, TDateTime hora)
{
    return dia(fecha) + static_cast<double>(msDelDia(hora)) / kMsPorDia;
}

void RegistradorMarcas::informar(const QString& texto)
{
    qWarning("%s", qPrintable(texto));
    if (informado_) return;
    informado_ = true;
    if (alFallarArchivo_) alFallarArchivo_(texto);
}

RegistradorMarcas::Resultado RegistradorMarcas::RegistrarMarca(bool entrada, int idEmp, TDateTime fecha, TDateTime hora,
                                                               const AlRegistrarMarca& enTransaccion)
{
    return registrar(entrada, idEmp, fecha, hora, -1, enTransaccion);
}

RegistradorMarcas::Resultado RegistradorMarcas::marcarDesdeTerminal(int idEmp, TDateTime ahora)
{
    return registrar(std::nullopt, idEmp, ahora, ahora, kEsperaMarcaMs, {});
}

RegistradorMarcas::Resultado RegistradorMarcas::registrar(std::optional<bool> entrada, int idEmp, TDateTime fecha,
                                                          TDateTime hora, int esperaMs,
                                                          const AlRegistrarMarca& enTransaccion)
{
    Resultado r;
    const QString sello = formatear(QStringLiteral("yyyymmddHHMMss"), reloj_.ahora());

    // Only a frame grabbed for this mark is filed.
    bool hayFoto = false;
    if (camara_.CamaraActiva()) {
        QImage frame = camara_.capturarFrame();
        if (!frame.isNull()) {
            captura_ = frame.format() == QImage::Format_RGB888 ? frame : frame.convertToFormat(QImage::Format_RGB888);
            hayFoto = true;
        }
    }

    RegistroMarca::Pedido p;
    p.idEmp = idEmp;
    p.instante = instante(fecha, hora);
    p.entrada = entrada;
    // Only the time mark editor fixes entry or exit; the keypad lets the row decide.
    p.manual = entrada.has_value();
    p.momento = reloj_.ahora();
    p.decidir = [](int uevento, TDateTime ent, TDateTime t) {
        return TerminalLogica::decidir(uevento, ent, t, bBloquearEntrada);
    };
    p.esperaMs = esperaMs;
    p.enTransaccion = enTransaccion;
    // The notification is stored with the mark, so its photo is encoded
    // before; without a frame of this mark the photo is empty rather than an
    // older frame of somebody else.
    QByteArray foto;
    if (bEnviarXEmail) {
        if (hayFoto) foto = JpegCodec::codificar(captura_, 90);
        AvisoCorreo a;
        a.sello = entrega_.selloLibre(sello);
        a.foto = foto;
        p.aviso = a;
    }

    const RegistroMarca::Hecho h = RegistroMarca::registrar(db_, p);
    r.marca = h.marca;
    r.idMarca = h.idMarca;
    if (r.marca.tipo == ResultadoMarca::Tipo::Ocupada) return r;

    // The cache follows the row as stored (a refused exit teaches it the
    // entry that blocks).
    const int i = BuscarPorId(idEmp);
    if (i >= 0) {
        cache_[i].uevento = h.uevento;
        cache_[i].ent = h.ent;
        cache_[i].sal = h.sal;
    }
    if (r.marca.tipo == ResultadoMarca::Tipo::Bloqueada) return r;

    if (hayFoto) {
        const QString abierta = nombreFotoEntradaAbierta(idEmp);
        if (r.marca.tipo == ResultadoMarca::Tipo::Entrada) {
            archivador_.guardar(abierta, captura_, foto);
        } else {
            const FotosMarca fotos = nombresFotosMarca(r.idMarca);
            // After the entry photo's own write, which may still be waiting.
            archivador_.renombrar(abierta, fotos.entrada);
            archivador_.guardar(fotos.salida, captura_, foto);
        }
    }
    if (h.aviso) {
        // Older notifications still waiting go first.
        entrega_.agregar(*h.aviso);
        QString error;
        QStringList publicados;
        entrega_.publicar(&error, &publicados);
        const QString s = h.aviso->sello;
        if (publicados.contains(s)) {
            r.archivos << s + QStringLiteral(".jpg") << s + QStringLiteral(".send");
        } else {
            r.fallosArchivo << s + QStringLiteral(".send");
            informar(QStringLiteral("La marca quedó registrada, pero no se pudo dejar su aviso de correo en la "
                                    "carpeta de capturas; se volverá a intentar.\r\n") +
                     error);
        }
    }
    return r;
}
