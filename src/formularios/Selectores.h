#pragma once
// Pieces every small dialog builds the same way: the day picker and the
// "Aceptar" / "Cancelar" row.
//
//     dtpDesde = SelectorDia(this, "dtpDesde");          // today by the installed clock
//     dtpHasta = SelectorDia(this, "dtpHasta", dia);
//     raiz()->addLayout(FilaAceptarCancelar(this, [this] { btnAceptarClick(); }));
#include <QDate>
#include <QString>
#include <functional>

class QDateEdit;
class QDialog;
class QHBoxLayout;
class QWidget;

// A day picker shown as "ddd, dd-MMM-yyyy" with the program's day and month
// names (Spanish where the system's locale names none), with a calendar
// pop-up; on `dia`, or today by the installed clock when `dia` is null.
QDateEdit* SelectorDia(QWidget* padre, const QString& nombre, const QDate& dia = QDate());

// "Aceptar" (default button, `btnAceptar`, runs `aceptar`) and "Cancelar"
// (`btnCancelar`, rejects the dialog), right-aligned.
QHBoxLayout* FilaAceptarCancelar(QDialog* dialogo, const std::function<void()>& aceptar);
