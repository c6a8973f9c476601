#include "admin/TfrmModEmpleado.h"

#include "data/Tdm.h"

#include <QLineEdit>

TfrmModEmpleado::TfrmModEmpleado(QWidget* padre)
    : FichaEmpleado(padre, QStringLiteral(" Modificar empleado"), QStringLiteral("Modificar"),
                    QStringLiteral("¿Desea modificar al empleado?"))
{
    q().editar();
    idEmp_ = q().entero(QStringLiteral("id_emp"));
    LeerRegistro();
    PinInicial = q().texto(QStringLiteral("pin")).toUpper();
    CodigoInicial = q().texto(QStringLiteral("codigo")).toUpper();
    MostrarFoto();
}

QList<DialogoEdicion::Validacion> TfrmModEmpleado::Validaciones()
{
    // The record's own PIN and code are looked up only when they really
    // changed: a change of letter case alone would find the record itself.
    auto v = ValidacionesObligatorias();
    v << Validacion{[this] {
                        return txtPin->text().toUpper() != PinInicial &&
                               dm->Existe(QStringLiteral("empleados"), QStringLiteral("pin"), txtPin->text());
                    },
                    QStringLiteral("El PIN ya existe ingrese otro"), txtPin}
      << Validacion{[this] {
                        return txtCodigo->text().toUpper() != CodigoInicial &&
                               dm->Existe(QStringLiteral("empleados"), QStringLiteral("codigo"), txtCodigo->text());
                    },
                    QStringLiteral("El código ya existe ingrese otro"), txtCodigo};
    return v;
}

void TfrmModEmpleado::Guardar() { GuardarRegistro(); }

void TfrmModEmpleado::Descartar() { q().cancelar(); }

void TfrmModEmpleado::Restaurar()
{
    // Posted, then rolled back: read the rows again and edit the same
    // employee; the boxes still hold the edits.
    if (q().estado() == Query::Estado::Editar) return;
    q().abrir();
    q().localizar(QStringLiteral("id_emp"), idEmp_);
    q().editar();
}
