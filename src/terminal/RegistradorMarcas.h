#pragma once
// Turns one entry or exit of one employee into stored data: the employee's
// last event in the database and in the terminal's cache, the `marcas` row
// of a finished entry-exit pair, the camera's snapshots in the captures
// folder and, with mailing on, the notification and photo for the mailer.
// The camera's photos are encoded and written on a thread of their own, in
// the order of the marks, so that the employee never waits for them; the
// mail hand-off is written before the mark returns.
//
//   RegistradorMarcas reg(dm->db, camara, reloj, cache);
//   reg.setAlFallarArchivo([&](const QString& texto) { MostrarMensajeBox(ventana, texto); });
//   ResultadoMarca r = reg.marcarDesdeTerminal(idEmp, reloj.ahora()); // the keypad
//   reg.RegistrarMarca(false, idEmp, fecha, hora);                      // the time mark editor
//   const auto fotos = reg.EsperarFotos(); // the photos of those marks are on disk
#include "shared/FechaHora.h"
#include "formularios/ITerminal.h"
#include "terminal/TerminalLogica.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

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
        // only); the photos are told by EsperarFotos.
        QStringList archivos;
        QStringList fallosArchivo; // hand-off files that could not be written (the mark stands)
    };
    // What the photo writer did: photos filed (names only, the entry photo
    // renamed at the exit included) and photos that could not be written.
    struct Fotos {
        QStringList archivos;
        QStringList fallos;
    };

    // How long the keypad's mark waits for another program's write lock
    // before the employee is asked to mark again: short enough that the
    // terminal never seems to hang.
    static constexpr int kEsperaMarcaMs = 200;
    // Interval of the retries of notifications that could not be written.
    static constexpr int kReintentoMs = 30000;
    // A mark's photo is started this long after the mark, once the terminal
    // has answered the employee, so that encoding it never slows the answer.
    static constexpr int kDemoraFotoMs = 200;

    // `cache` is the terminal's list of active employees; it is kept in step
    // with the database.
    RegistradorMarcas(Database& db, Camara& camara, const Reloj& reloj, QList<TEmpDetRec>& cache);
    // Finishes the photos still waiting: none is lost on a normal exit.
    ~RegistradorMarcas();
    RegistradorMarcas(const RegistradorMarcas&) = delete;
    RegistradorMarcas& operator=(const RegistradorMarcas&) = delete;

    // Records the mark at the calendar day of `fecha` and the time of day of
    // `hora`. Throws DbError when the database refuses; then nothing of this
    // mark is stored (the exit's employee update and its `marcas` row are one
    // transaction) and the cache is untouched. `enTransaccion` runs inside
    // that transaction after the mark's writes; when it throws, the same.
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
    // photo's failure is told on this object's thread once the writer gets
    // to it (or at EsperarFotos), after its mark has returned.
    void setAlFallarArchivo(std::function<void(const QString&)> f) { alFallarArchivo_ = std::move(f); }
    // Writes the notifications still waiting, oldest first, and stops at the
    // first that fails. Runs by itself every kReintentoMs and before each
    // mark's own notification. Returns how many still wait.
    int reintentarAvisos();
    int avisosPendientes() const { return pendientes_.size(); }
    // Tidies what an interrupted hand-off left in the captures folder: a
    // complete temporary notification is published (with an empty photo when
    // its photo is missing), a partial one is removed with its photo, and so
    // are other temporary files, published notifications cut short, and mail
    // photos without notification. Narrows the folder to its owner. Runs when
    // the recorder is created, before the mailer is started.
    void recogerRestos();

    // Writes `bytes` to `ruta`, owner-only, through a temporary file renamed
    // into place once every write has succeeded: a reader sees the whole file
    // or none. False with `error` (the path and the reason) on any failure.
    static bool escribirArchivo(const QString& ruta, const QByteArray& bytes, QString* error = nullptr);
    // The text on one line: line breaks and tabs become blanks.
    static QString textoDeUnaLinea(const QString& texto);

    // Name of the snapshot of an entry that is still open. It must not look
    // like a mark's photo (a number and "e.jpg"): employee and mark numbers
    // overlap, and an exit would otherwise file one employee's entry photo
    // over another's, or delete it when both numbers are the same.
    static QString FotoEntradaAbierta(int idEmp);
    // The instant stored for (fecha, hora).
    static TDateTime Instante(TDateTime fecha, TDateTime hora);
    // The three lines of a notification file, each ended by CR LF (a name
    // cannot add lines of its own).
    static QString TextoNotificacion(const QString& nombre, bool entrada, TDateTime instante);

    // Waits until every photo of the marks made so far is written or has
    // failed, tells the failures as above, and gives what was done since the
    // previous call (at most the latest kFotosRecordadas of each kind).
    Fotos EsperarFotos();
    static constexpr int kFotosRecordadas = 1000;

    // The frame grabbed at the latest mark made while the camera ran.
    const QImage& ImagenCaptura() const { return captura_; }

    int BuscarPorId(int idEmp) const;

private:
    // A notification and its photo waiting to be written under `sello`.
    struct Aviso {
        QString sello;
        QByteArray foto;
        QByteArray texto;
    };

    Resultado registrar(const bool* entradaFija, int idEmp, TDateTime fecha, TDateTime hora, bool rechazarOcupada,
                        const AlRegistrarMarca& enTransaccion = {});
    void EscribirCorreo(const QString& sello, const QString& nombre, bool entrada, TDateTime instante,
                        const QByteArray& foto, Resultado& r);
    bool entregar(const Aviso& a, QString* error);
    int entregarPendientes(QString* error);
    QString SelloLibre(const QString& sello);
    class EscritorFotos;
    EscritorFotos& escritor();
    // Hands the photo to the writer: `jpeg` when the mark already encoded
    // it, else the writer encodes `captura_`.
    void GuardarFoto(const QString& nombre, const QByteArray& jpeg);
    // Takes what the writer has done so far; tells its failures.
    void recogerFotos();
    // The captures folder, created owner-only when missing.
    static bool prepararCarpeta(QString* error);
    void informar(const QString& texto);

    Database& db_;
    Camara& camara_;
    const Reloj& reloj_;
    QList<TEmpDetRec>& cache_;
    QImage captura_;
    QString ultimoSello_;
    int ultimoSufijo_ = 0;
    QList<Aviso> pendientes_;
    QTimer reintento_;
    bool informado_ = false;
    QStringList fallosMarca_; // what failed during the current mark, to be told once
    std::function<void(const QString&)> alFallarArchivo_;
    Fotos fotos_; // done by the writer since the latest EsperarFotos
    std::unique_ptr<EscritorFotos> escritor_;
};
