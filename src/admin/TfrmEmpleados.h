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

    // Opens the list modally, its calendar buttons unset; the terminal's
    // "Empleados..." command opens it with them (app/Menu.h).
    static void abrir(QWidget* padre, ITerminal& terminal) { ::abrir<TfrmEmpleados>(padre, terminal); }

    // Open the per-employee calendars: the employee's id and the heading,
    // its name in double quotes. The program sets them where it builds the
    // list (app/Menu.h, ConectarCalendarios); unset, the buttons do nothing.
    std::function<void(int idEmp, const QString& encabezado)> AbrirPermisos;
    std::function<void(int idEmp, const QString& encabezado)> AbrirTrabFuera;

    void btnEliminarClick();

private:
    // Hands the current employee to a calendar: "SURNAME NAMES" in quotes.
    void abrirCalendario(const std::function<void(int, const QString&)>& abrir);

    ITerminal& terminal_;
};
