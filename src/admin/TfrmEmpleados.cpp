/*
 * Builds the employee list over dm->qryEmpleados, ordered by surname, then names. Toolbar commands
 * cover add, delete, modify and the two per-employee calendars. Add and modify open the employee
 * forms, and after the save the list is placed again by surname. Delete refuses an employee with
 * marks twice: once before the question and again through the result of eliminar.
 */
#include "admin/TfrmEmpleados.h"

#include "admin/TfrmAddEmpleado.h"
#include "admin/TfrmModEmpleado.h"
#include "controls/Mensajes.h"
#include "data/Auditoria.h"
#include "data/Empleados.h"
#include "data/Tdm.h"
#include "formularios/ITerminal.h"
#include "shared/Reloj.h"

TfrmEmpleados::TfrmEmpleados(ITerminal& terminal, QWidget* padre)
    : DialogoLista(padre, QStringLiteral(" Empleados"), dm->qryEmpleados,
                   {
                       {QStringLiteral("id_emp"), QStringLiteral("ID"), 41, Qt::AlignHCenter},
                       {QStringLiteral("apellidos"), QStringLiteral("Apellidos"), 230},
                       {QStringLiteral("nombres"), QStringLiteral("Nombres"), 217},
                       {QStringLiteral("codigo"), QStringLiteral("Código"), 100},
                   },
                   QStringLiteral(" empleado(s)")),
      terminal_(terminal)
{
    // After an add or a change the list lands on the first employee with the
    // saved surname, not necessarily the one saved.
    const QString apellidos = QStringLiteral("apellidos");
    agregarComando(QStringLiteral("btnAgregar"), QStringLiteral("Agregar"),
                   [=, this] { agregarRegistro<TfrmAddEmpleado>(apellidos); });
    agregarComando(QStringLiteral("btnEliminar"), QStringLiteral("Eliminar"), [this] { btnEliminarClick(); });
    auto modificar = [=, this] { modificarRegistro<TfrmModEmpleado>(QStringLiteral("id_emp"), apellidos); };
    agregarComando(QStringLiteral("btnModificar"), QStringLiteral("Modificar"), modificar);
    agregarComando(QStringLiteral("btnPermisos"), QStringLiteral("Permisos"),
                   [this] { abrirCalendario(AbrirPermisos); });
    agregarComando(QStringLiteral("btnTrabFuera"), QStringLiteral("Trab. fuera"),
                   [this] { abrirCalendario(AbrirTrabFuera); });
    // A double-click runs the same modificar lambda, wrapped in comando.
    connect(grilla(), &GrillaQuery::filaDobleClic, this, [=, this] { comando(modificar); });
    // The terminal learns of added, changed and deleted employees only here.
    connect(this, &QDialog::finished, this,
            [&terminal, this] { comando([&terminal] { terminal.CargarEmpleados(); }); });

    query().setSql(QStringLiteral("SELECT * FROM empleados\nORDER BY apellidos, nombres ASC"));
    abrirLista();
}

void TfrmEmpleados::btnEliminarClick()
{
    // An empty list gives nothing to delete.
    if (!hayFila()) return;
    const int id = query().entero(QStringLiteral("id_emp"));
    Empleados empleados(dm->db);
    // The text is built once because both the early check and the result of eliminar can show it.
    const QString conMarcas = QStringLiteral("No puede borrar esta empleado porque tiene marcajes.\r\n"
                                             "Para borrar todos sus marcajes vaya al \"Editor de tiempos\" "
                                             "y al boton \"Borrar Todo.\"");
    if (empleados.tieneMarcas(id)) {
        mostrarMensajeBox(this, conMarcas);
        return;
    }
    if (!preguntarSiNo(this, QStringLiteral("¿Desea eliminar al empleado?"), QStringLiteral("Eliminar"))) return;
    // The rule is asked again on deleting: a terminal may have marked while
    // the question was open.
    const Auditor auditor(dm->db, relojActual(), terminal_.usuario());
    const Empleados::Borrado r = empleados.eliminar(id, auditor);
    // The list reloads at its position whether or not the row was deleted.
    recargarEnPosicion();
    if (r == Empleados::Borrado::TieneMarcas) mostrarMensajeBox(this, conMarcas);
}

void TfrmEmpleados::abrirCalendario(const std::function<void(int, const QString&)>& abrir)
{
    // Does nothing when there is no current row or the callback is unset.
    if (!hayFila() || !abrir) return;
    abrir(query().entero(QStringLiteral("id_emp")), QLatin1Char('"') + query().texto(QStringLiteral("apellidos")) +
                                                        QLatin1Char(' ') + query().texto(QStringLiteral("nombres")) +
                                                        QLatin1Char('"'));
}
