#include "admin/TfrmAddEmpleado.h"

#include "data/Tdm.h"

#include <QLineEdit>

TfrmAddEmpleado::TfrmAddEmpleado(QWidget* padre)
    : FichaEmpleado(padre, QStringLiteral(" Agregar empleado"), QStringLiteral("Agregar"),
                    QStringLiteral("¿Desea agregar el empleado?"))
{
    if (!q().abierta()) q().abrir();
    NuevoRegistro();
}

void TfrmAddEmpleado::NuevoRegistro()
{
    q().agregar();
    // A new employee cannot mark until someone ticks "Activo para marcar.",
    // has no schedule and no last event.
    q().asignar(QStringLiteral("activo"), false);
    q().asignar(QStringLiteral("id_horario"), -1);
    q().asignar(QStringLiteral("uevento"), -1);
}

QList<DialogoEdicion::Validacion> TfrmAddEmpleado::Validaciones()
{
    auto v = ValidacionesObligatorias();
    v << Validacion{[this] { return dm->Existe(QStringLiteral("empleados"), QStringLiteral("pin"), txtPin->text()); },
                    QStringLiteral("El PIN ya existe ingrese otro"), txtPin}
      << Validacion{
             [this] { return dm->Existe(QStringLiteral("empleados"), QStringLiteral("codigo"), txtCodigo->text()); },
             QStringLiteral("El código ya existe ingrese otro"), txtCodigo};
    return v;
}

void TfrmAddEmpleado::Guardar() { GuardarRegistro(); }

void TfrmAddEmpleado::Descartar() { q().cancelar(); }

void TfrmAddEmpleado::Restaurar()
{
    // The row was posted but the transaction rolled back: the database never
    // saw it. Read the list again and start the new row over; the boxes still
    // hold everything typed.
    if (q().estado() == Query::Estado::Insertar) return;
    q().abrir();
    NuevoRegistro();
}
