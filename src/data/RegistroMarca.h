#pragma once
// The mark transaction: one entry or exit of one employee written as one
// unit — the employee's last event, the `marcas` row of a finished pair, its
// row of the journal (Diario) and,
// with mailing on, the notification waiting for the captures folder (the
// table `avisosCorreo`, emptied once its files are published). The files
// and the terminal's cache are the terminal's business (RegistradorMarcas).
//
//     RegistroMarca::Pedido p;
//     p.idEmp = 7;
//     p.instante = ahora;
//     p.decidir = [](int uevento, TDateTime ent, TDateTime t) { return TerminalLogica::decidir(uevento, ent, t, true);
//     }; p.esperaMs = 200; // Ocupada rather than a terminal that hangs const RegistroMarca::Hecho h =
//     RegistroMarca::registrar(db, p); // throws DbError
#include "shared/FechaHora.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// What became of a mark.
struct ResultadoMarca {
    enum class Tipo {
        Entrada,   // stored as an entry
        Salida,    // stored as an exit
        Bloqueada, // an exit refused by the blocking rule; nothing stored
        Ocupada    // the database is held by another program; nothing stored
    };
    Tipo tipo = Tipo::Entrada;
    // The employee's open entry as stored (the blocking message names its day).
    TDateTime ent = 0;
};

// What a mark changed, told to the caller of RegistrarMarca inside the
// mark's own transaction: whatever the caller writes then is stored with the
// mark or not at all.
struct MarcaRegistrada {
    bool entrada = true;
    int idEmp = 0;
    TDateTime instante = 0; // the entry or exit stored
    int ueventoAntes = -1;  // the employee's last event before the mark
    TDateTime entAntes = 0; // empleados.ent before the mark: an exit's open entry
    int idMarca = -1;       // an exit's new `marcas` row
};
using AlRegistrarMarca = std::function<void(const MarcaRegistrada&)>;

// A mail notification stored with its mark until its two files are in the
// captures folder under `sello`.
struct AvisoCorreo {
    int idAviso = -1;
    QString sello;
    QString empleado; // apellidos + " " + nombres, as the row held them
    bool entrada = true;
    TDateTime instante = 0;
    QByteArray foto; // JPEG bytes; empty when the mark had no frame
    // The journal's head just after the mark (hex); not stored with the
    // notification, so "" for one an earlier run left waiting.
    QString cabeza;
    // The worker's own address for a receipt of the mark ("": none). Like
    // the head, not stored: one an earlier run left waiting goes without.
    QString correo;
};

class RegistroMarca {
public:
    // Entry, exit or refusal from the employee's last event and open entry as stored.
    using Decision = std::function<ResultadoMarca::Tipo(int uevento, TDateTime ent, TDateTime instante)>;

    struct Pedido {
        int idEmp = 0;
        TDateTime instante = 0;
        std::optional<bool> entrada; // fixed by the caller; else `decidir` chooses
        // A supervisor's manual entry or exit (the journal tells it apart).
        bool manual = false;
        // When the mark is made, for the journal; 0: `instante` (the
        // keypad's marks are made at their instant, a manual one later).
        TDateTime momento = 0;
        Decision decidir;
        // >= 0: gives Ocupada, with nothing stored, when another program holds
        // the database longer than this; else the connection's usual wait.
        int esperaMs = -1;
        // Runs inside the transaction after the mark's writes; when it throws,
        // nothing of the mark is stored.
        AlRegistrarMarca enTransaccion;
        // With mailing on: the stamp and photo of the notification; the name,
        // event and instant are taken from the mark.
        std::optional<AvisoCorreo> aviso;
    };
    struct Hecho {
        ResultadoMarca marca;
        int idMarca = -1; // an exit's new `marcas` row
        // The stored notification (idAviso set), when one was asked for and the mark stored.
        std::optional<AvisoCorreo> aviso;
        // The employee's row after the call (as found, when nothing was stored).
        int uevento = -1;
        TDateTime ent = 0;
        TDateTime sal = 0;
        // The journal's head after the mark's row (hex); "" when nothing was stored.
        QString cabeza;
    };

    // The mark at `p.instante`. The write lock is taken before the employee's
    // row is read, so nobody changes it between the decision and the writes.
    // Throws DbError (nothing stored) on a missing employee or any refusal
    // of the database other than the busy one of `esperaMs`.
    static Hecho registrar(Database& db, const Pedido& p);

    // Notifications still waiting for their files, oldest first.
    static QList<AvisoCorreo> avisosPendientes(Database& db);
    // Forgets a notification whose files are published. Waits at most
    // `esperaMs` for another program's lock; throws DbError.
    static void borrarAviso(Database& db, int idAviso, int esperaMs);
};
