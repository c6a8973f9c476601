#pragma once
// What the dialogs may ask of the marking terminal: reload its cache, record
// a manual mark, read the cache, and apply new preferences at once. The
// terminal window implements it; dialogs get a reference, so they can be
// built and tested without the main window.
#include "data/RegistroMarca.h"
#include "data/TEmpDetRec.h"
#include "shared/FechaHora.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    virtual QString usuario() const = 0;
    virtual const QList<TEmpDetRec>& EmpleadosActivos() const = 0;
    virtual QStringList& ListaExcepciones() = 0;

    // Preferences that take effect at once.
    virtual void CargarSkin(const QString& nombre) = 0;
    virtual void CargarLogo() = 0;
    virtual void AplicarModoVentana() = 0;
    virtual void repintarFondo() = 0;
    virtual void CargarMensajes() = 0;
    virtual void IniciarCamara() = 0;
    virtual void LimpiarPin() = 0;
    // Names of the video capture devices, in no particular order.
    virtual QStringList nombresCamaras() { return {}; }
};
