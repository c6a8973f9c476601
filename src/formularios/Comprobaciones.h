#pragma once
// The checks of "Aceptar", one value each, run in the order they are listed
// and stopping at the first failure (message box, focus on the field). The
// builders cover the usual ones; anything else is written in place as
// {condition that fails, message, field}.
//
//     return {
//         requerido(txtNombre, "Ingrese el nombre de feriado"),
//         unico("feriados", "nombre", txtNombre, "El nombre del feriado ya existe ingrese otro"),
//         rangoFechas(dtpDesde, dtpHasta, "La fecha inicial no puede ser mayor que la final"),
//         textoTurno(txtHextras, "Ingrese un rango de horas válido"),
//         {[this] { return !dm->ExisteFecha(...); }, "...", dtpFecha},
//     };
//
// Conditions are called lazily: a lookup runs only when every earlier check
// passed. Edit dialogs have the same builders by column name (DialogoEdicion).
#include <QString>
#include <functional>

class QDateTimeEdit;
class QWidget;

struct Validacion {
    std::function<bool()> falla; // true when the check fails
    QString mensaje;
    QWidget* foco = nullptr;
};

// The text of a line edit or of an editable combo box ("" for other widgets).
QString textoDe(const QWidget* campo);

// The box is empty.
Validacion requerido(QWidget* caja, const QString& mensaje);
// The value typed is already stored in tabla.columna (letter case ignored).
// With `inicial` (the stored value in upper case, as the modify dialogs keep
// it), a value that only changed in letter case is not looked up: it would
// find the record itself.
Validacion unico(const QString& tabla, const QString& columna, QWidget* caja, const QString& mensaje,
                 const QString& inicial = QString());
// The first day comes after the second (days compared, times ignored).
Validacion rangoFechas(QDateTimeEdit* desde, QDateTimeEdit* hasta, const QString& mensaje);
// The box holds text that is not a turn "hh:mm-hh:mm" (exactly so: two
// digits each, hours 00-23, minutes 00-59, start not after end); an empty
// box passes.
Validacion textoTurno(QWidget* caja, const QString& mensaje);
