#pragma once
// The hand-off to the mail sender: each notification stored with its mark
// (table avisosCorreo) becomes a photo and a `.send` file in the captures
// folder, and its row is forgotten once both are there. What the folder
// refuses (a full disk, a file in its place) waits in the database and is
// tried again every kReintentoMs, before each new notification, and at the
// next start when the terminal ends first.
//
//     EntregaCorreo entrega(dm->db);
//     entrega.cargar();                          // at start-up: what an earlier run left
//     pedido.aviso = AvisoCorreo{entrega.selloLibre(sello), {}, {}, true, 0, jpeg};
//     ... RegistroMarca::registrar(db, pedido) ...
//     entrega.agregar(*hecho.aviso);
//     QString error;
//     if (entrega.publicar(&error) > 0) avisar(error);
#include "data/RegistroMarca.h"
#include "shared/FechaHora.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class Database;

class EntregaCorreo {
public:
    // Interval of the retries of notifications that could not be written.
    static constexpr int kReintentoMs = 30000;
    // How long forgetting a published notification waits for another
    // program's lock; when it cannot, it is tried again later.
    static constexpr int kEsperaBorrarMs = 200;

    explicit EntregaCorreo(Database& db);

    // Takes the notifications an earlier run stored and never published.
    // Throws DbError.
    void cargar();
    // A notification just stored with its mark.
    void agregar(const AvisoCorreo& a);

    // Writes the notifications still waiting, oldest first, and stops at the
    // first that fails (`error` tells why). Returns how many still wait;
    // `publicados` receives the stamps published by this call.
    int publicar(QString* error = nullptr, QStringList* publicados = nullptr);
    int pendientes() const { return static_cast<int>(cola_.size()); }
    // Told whenever a call to publicar ends with nothing waiting.
    void setAlQuedarAlDia(std::function<void()> f) { alQuedarAlDia_ = std::move(f); }

    // `sello`, or with a suffix when a file or a waiting notification has
    // it: two marks within one second never overwrite each other's mail.
    QString selloLibre(const QString& sello);

    // The three lines of a notification file, each ended by CR LF (a name
    // cannot add lines of its own), and with the journal's head after the
    // mark (`cabeza`, hex) a fourth, "Sello del registro:\t" and the seal as
    // `tavix-cli verificar --sello` takes it: the mark's day, "=", the head.
    // With the worker's address (`recibo`) two more follow for the worker's
    // receipt: "Terminal:\t" and this terminal's name, "Recibo para:\t" and
    // the address.
    static QString textoNotificacion(const QString& nombre, bool entrada, TDateTime instante,
                                     const QString& cabeza = QString(), const QString& recibo = QString(),
                                     const QString& terminal = QString());
    // This terminal's name in receipts: the computer's host name.
    static QString nombreTerminal();
    // The text on one line: line breaks and tabs become blanks.
    static QString textoDeUnaLinea(const QString& texto);

private:
    bool escribir(const AvisoCorreo& a, QString* error) const;
    void olvidar(int idAviso);

    Database& db_;
    QList<AvisoCorreo> cola_;
    // Published, but the row could not be forgotten yet (another program
    // held the database): never written again, only forgotten later.
    QList<int> sinOlvidar_;
    QString ultimoSello_;
    int ultimoSufijo_ = 0;
    QTimer reintento_;
    std::function<void()> alQuedarAlDia_;
};
