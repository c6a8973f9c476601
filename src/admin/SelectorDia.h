#pragma once
// The day picker of the holiday and per-employee calendar dialogs: today by
// the installed clock, shown as "ddd, dd-MMM-yyyy" with the program's day
// and month names (Spanish where the system's locale names none).
//
//     dtpFecha = NuevoSelectorDia(this, "dtpFecha");
class QDateEdit;
class QWidget;

QDateEdit* NuevoSelectorDia(QWidget* padre, const char* nombre);
