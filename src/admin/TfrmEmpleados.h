#pragma once
// The staff list: add, delete and modify employees, and open their
// permissions and days worked outside. Closing it makes the terminal reload
// its cache of active employees.
#include "formularios/DialogoLista.h"

#include <functional>

class ITerminal;

class TfrmEmpleados : public DialogoLista {
    Q_OBJECT
public:
    explicit TfrmEmpleados(ITerminal& terminal, QWidget* padre = nullptr);

    // Opens the list modally (the terminal's "Empleados..." command).
    static void Abrir(QWidget* padre, ITerminal& terminal) { ::Abrir<TfrmEmpleados>(padre, terminal); }

    // Open the per-employee calendars: the employee's id and the heading,
    // its name in double quotes. They do nothing until those dialogs exist.
    std::function<void(int idEmp, const QString& encabezado)> AbrirPermisos;
    std::function<void(int idEmp, const QString& encabezado)> AbrirTrabFuera;

    void btnEliminarClick();

private:
    // Hands the current employee to a calendar: "SURNAME NAMES" in quotes.
    void AbrirCalendario(const std::function<void(int, const QString&)>& abrir);

    ITerminal& terminal_;
};
