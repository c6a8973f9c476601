#pragma once
// Pieces every small dialog builds the same way: the day picker, the range
// of days, the command button and the "Aceptar" / "Cancelar" row.
//
//     dtpDesde = selectorDia(this, "dtpDesde");          // today by the installed clock
//     dtpHasta = selectorDia(this, "dtpHasta", dia);
//     raiz()->addLayout(filaAceptarCancelar(this, [this] { btnAceptarClick(); }));
//
//     const FilaFechas r = filaRangoDias(this, hoy, hoy);  // "Desde:" dtpDesde "Hasta:" dtpHasta
//     raiz()->addLayout(r.fila);
//
//     auto* b = botonComando(this, "btnBorrar", "Borrar");
//     const BotonesAceptarCancelar f = botonesAceptarCancelar(this, [this] { aceptar(); });
//     f.cancelar->setAutoDefault(false);                  // the buttons, for what the row does not set
#include <QDate>
#include <QString>
#include <functional>

class QDateEdit;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// A day picker shown as "ddd, dd-MMM-yyyy" with the program's day and month
// names (Spanish where the system's locale names none), with a calendar
// pop-up; on `dia`, or today by the installed clock when `dia` is null.
QDateEdit* selectorDia(QWidget* padre, const QString& nombre, const QDate& dia = QDate());

// A button of a dialog's command row: `nombre` as its object name, and it
// never takes Enter from the dialog's default button.
QPushButton* botonComando(QWidget* padre, const QString& nombre, const QString& texto);

// "Aceptar" (default button, `btnAceptar`, runs `aceptar`) and "Cancelar"
// (`btnCancelar`, runs `cancelar`, or rejects the dialog when none is
// given), right-aligned.
struct BotonesAceptarCancelar {
    QHBoxLayout* fila;
    QPushButton* aceptar;
    QPushButton* cancelar;
};
BotonesAceptarCancelar botonesAceptarCancelar(QDialog* dialogo, const std::function<void()>& aceptar,
                                              const std::function<void()>& cancelar = {});
// The same row when the dialog needs only its layout.
QHBoxLayout* filaAceptarCancelar(QDialog* dialogo, const std::function<void()>& aceptar);

// "Desde:" and its picker `dtpDesde`, "Hasta:" and its picker `dtpHasta`, in
// one left-aligned row; the labels name the pickers for screen readers.
// Null days start on today by the installed clock.
struct FilaFechas {
    QHBoxLayout* fila;
    QDateEdit* desde;
    QDateEdit* hasta;
};
FilaFechas filaRangoDias(QWidget* padre, const QDate& desde = QDate(), const QDate& hasta = QDate());
