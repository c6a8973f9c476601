#pragma once
// Turns one entry or exit of one employee into stored data and evidence: the
// mark transaction (RegistroMarca: the employee's last event, the `marcas`
// row of a finished pair, the mail notification with mailing on), the
// terminal's cache kept in step, the camera's snapshots handed to the photo
// filer, and the notification handed to the mail sender's folder.
//
//   RegistradorMarcas reg(dm->db, camara, reloj, cache);
//   reg.setAlFallarArchivo([&](const QString& texto) { mostrarMensajeBox(ventana, texto); });
//   ResultadoMarca r = reg.marcarDesdeTerminal(idEmp, reloj.ahora()).marca; // the keypad
//   reg.RegistrarMarca(false, idEmp, fecha, hora);                         // the time mark editor
//   const auto fotos = reg.esperarFotos(); // the photos of those marks are on disk
#include "data/RegistroMarca.h"
#include "data/TEmpDetRec.h"
#include "shared/FechaHora.h"
#include "terminal/ArchivadorFotos.h"
#include "terminal/EntregaCorreo.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Camara;
class Database;
class Reloj;

class RegistradorMarcas {
public:
    // What one call left behind, for the caller's (and the tests') information.
    struct Resultado {
        ResultadoMarca marca; // what was stored (or why nothing was)
        int idMarca = -1;     // the new `marcas` row of an exit
        // Files of the mail hand-off written in the captures folder (names
        // only); the photos are told by esperarFotos.
        QStringList archivos;
        QStringList fallosArchivo; // hand-off files that could not be written (the mark stands)
    };
    // What the photo filer did: photos filed (names only, the entry photo
    // renamed at the exit included) and photos that could not be written.
    struct Fotos {
        QStringList archivos;
        QStringList fallos;
    };

    // How long the keypad's mark waits for another program's write lock
    // before the employee is asked to mark again: short enough that the
    // terminal never seems to hang.
    static constexpr int kEsperaMarcaMs = 200;
    static constexpr int kFotosRecordadas = 1000;

    // `cache` is the terminal's list of active employees; it is kept in step
    // with the database. Tidies the captures folder and publishes the
    // notifications an earlier run left waiting (before the mailer starts).
    RegistradorMarcas(Database& db, Camara& camara, const Reloj& reloj, QList<TEmpDetRec>& cache);
    // Finishes the photos still waiting: none is lost on a normal exit.
    ~RegistradorMarcas();
    RegistradorMarcas(const RegistradorMarcas&) = delete;
    RegistradorMarcas& operator=(const RegistradorMarcas&) = delete;

    // Records the mark at the calendar day of `fecha` and the time of day of
    // `hora`. Throws DbError when the database refuses; then nothing of this
    // mark is stored (the exit's employee update, its `marcas` row and its
    // notification are one transaction) and the cache is untouched.
    // `enTransaccion` runs inside that transaction after the mark's writes;
    // when it throws, the same.
    Resultado RegistrarMarca(bool entrada, int idEmp, TDateTime fecha, TDateTime hora,
                             const AlRegistrarMarca& enTransaccion = {});

    // The keypad's mark at `ahora`: entry or exit, and the blocking rule, are
    // decided on the employee's row as stored, inside the mark's transaction
    // (another program may have changed it since the cache was loaded); the
    // cache entry is brought up to date from that row. Gives Ocupada, with
    // nothing stored, when another program holds the database longer than
    // kEsperaMarcaMs. Throws DbError on any other refusal of the database.
    Resultado marcarDesdeTerminal(int idEmp, TDateTime ahora);

    // Told, once until the captures folder works again, when a photo or a
    // notification could not be written; the text is ready to be shown. A
    // photo's failure is told on this object's thread once the filer gets
    // to it (or at esperarFotos), after its mark has returned.
    void setAlFallarArchivo(std::function<void(const QString&)> f) { alFallarArchivo_ = std::move(f); }
    // Writes the notifications still waiting, oldest first, and stops at the
    // first that fails. Runs by itself every EntregaCorreo::kReintentoMs and
    // before each mark's own notification. Returns how many still wait.
    int reintentarAvisos() { return entrega_.publicar(); }
    int avisosPendientes() const { return entrega_.pendientes(); }

    // Waits until every photo of the marks made so far is written or has
    // failed, tells the failures as above, and gives what was done since the
    // previous call (at most the latest kFotosRecordadas of each kind).
    Fotos esperarFotos();

    // The frame grabbed at the latest mark made while the camera ran.
    const QImage& imagenCaptura() const { return captura_; }

    int BuscarPorId(int idEmp) const;
    // The instant stored for (fecha, hora).
    static TDateTime instante(TDateTime fecha, TDateTime hora);

private:
    Resultado registrar(std::optional<bool> entrada, int idEmp, TDateTime fecha, TDateTime hora, int esperaMs,
                        const AlRegistrarMarca& enTransaccion);
    // Takes what the filer has done so far; tells its failures.
    void recogerFotos();
    void informar(const QString& texto);

    Database& db_;
    Camara& camara_;
    const Reloj& reloj_;
    QList<TEmpDetRec>& cache_;
    QImage captura_;
    bool informado_ = false;
    std::function<void(const QString&)> alFallarArchivo_;
    Fotos fotos_; // done by the filer since the latest esperarFotos
    EntregaCorreo entrega_;
    ArchivadorFotos archivador_; // last: its thread may call back into the rest
};
