#pragma once
// Turns one entry or exit of one employee into stored data: the employee's
// last event in the database and in the terminal's cache, the `marcas` row
// of a finished entry-exit pair, the camera's snapshots in the captures
// folder and, with mailing on, the notification and photo for the mailer.
#include "shared/FechaHora.h"
#include "formularios/ITerminal.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class Camara;
class Database;
class Reloj;

class RegistradorMarcas {
public:
    // What one call left behind, for the caller's (and the tests') information.
    struct Resultado {
        int idMarca = -1;          // the new `marcas` row of an exit
        QStringList archivos;      // files written in the captures folder (names only)
        QStringList fallosArchivo; // files that could not be written (the mark stands)
    };

    // `cache` is the terminal's list of active employees; it is kept in step
    // with the database.
    RegistradorMarcas(Database& db, Camara& camara, const Reloj& reloj, QList<TEmpDetRec>& cache);

    // Records the mark at the calendar day of `fecha` and the time of day of
    // `hora`. Throws DbError when the database refuses; then nothing of this
    // mark is stored (the exit's employee update and its `marcas` row are one
    // transaction) and the cache is untouched.
    Resultado RegistrarMarca(bool entrada, int idEmp, TDateTime fecha, TDateTime hora);

    // Name of the snapshot of an entry that is still open. It must not look
    // like a mark's photo (a number and "e.jpg"): employee and mark numbers
    // overlap, and an exit would otherwise file one employee's entry photo
    // over another's, or delete it when both numbers are the same.
    static QString FotoEntradaAbierta(int idEmp);
    // The instant stored for (fecha, hora).
    static TDateTime Instante(TDateTime fecha, TDateTime hora);
    // The three lines of a notification file, each ended by CR LF.
    static QString TextoNotificacion(const QString& nombre, bool entrada, TDateTime instante);
    // Text in the single-byte code page of the mail sender (Windows-1252).
    static QByteArray CodificarWindows1252(const QString& texto);

    // The frame grabbed at the latest mark made while the camera ran.
    const QImage& ImagenCaptura() const { return captura_; }

    int BuscarPorId(int idEmp) const;

private:
    void EscribirCorreo(const QString& sello, const QString& nombre, bool entrada, TDateTime instante, bool hayFoto,
                        Resultado& r);
    QString SelloLibre(const QString& sello);
    void GuardarFoto(const QString& nombre, Resultado& r);

    Database& db_;
    Camara& camara_;
    const Reloj& reloj_;
    QList<TEmpDetRec>& cache_;
    QImage captura_;
    QString ultimoSello_;
    int ultimoSufijo_ = 0;
};
