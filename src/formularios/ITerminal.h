#pragma once
// What the dialogs may ask of the marking terminal: reload its cache, record
// a manual mark, read the cache, and apply new preferences at once. The
// terminal window implements it; dialogs get a reference, so they can be
// built and tested without the main window.
#include "shared/FechaHora.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One active employee in the terminal's cache.
struct TEmpDetRec {
    int id_emp = 0;
    int id_horario = -1;
    QString nombres;
    QString apellidos;
    QString pin;
    QString codigo;
    int uevento = -1;
    TDateTime ent = 0;
    TDateTime sal = 0;
    bool activo = true;
    // The photo as stored (JPEG bytes), empty when there is none or it is no
    // readable JPEG. Decoded only when shown (JpegCodec::Decodificar): a few
    // thousand decoded photos would not fit in the terminal's memory budget.
    QByteArray foto;
    QString ci;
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

class ITerminal {
public:
    virtual ~ITerminal() = default;

    virtual void CargarEmpleados() = 0;
    // Records an entry (true) or an exit for the employee: the calendar day of
    // `fecha` with the time of day of `hora`.
    // `enTransaccion`, when set, runs after the mark's writes and before they
    // are confirmed; when it throws, nothing of the mark is stored.
    virtual void RegistrarMarca(bool entrada, int idEmp, TDateTime fecha, TDateTime hora,
                                const AlRegistrarMarca& enTransaccion = {}) = 0;
    // The user logged in (the record of corrections names them).
    virtual QString Usuario() const = 0;
    virtual const QList<TEmpDetRec>& EmpleadosActivos() const = 0;
    virtual QStringList& ListaExcepciones() = 0;

    // Preferences that take effect at once.
    virtual void CargarSkin(const QString& nombre) = 0;
    virtual void CargarLogo() = 0;
    virtual void AplicarModoVentana() = 0;
    virtual void RepintarFondo() = 0;
    virtual void CargarMensajes() = 0;
    virtual void IniciarCamara() = 0;
    virtual void LimpiarPin() = 0;
    // Names of the video capture devices, in no particular order.
    virtual QStringList NombresCamaras() { return {}; }
};
