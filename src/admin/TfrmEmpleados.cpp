#include "admin/TfrmEmpleados.h"

#include "admin/TfrmAddEmpleado.h"
#include "admin/TfrmModEmpleado.h"
#include "controls/Mensajes.h"
#include "data/Auditoria.h"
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
                   [this] { AbrirCalendario(AbrirPermisos); });
    agregarComando(QStringLiteral("btnTrabFuera"), QStringLiteral("Trab. fuera"),
                   [this] { AbrirCalendario(AbrirTrabFuera); });
    connect(grilla(), &GrillaQuery::filaDobleClic, this, [=, this] { Comando(modificar); });
    // The terminal learns of added, changed and deleted employees only here.
    connect(this, &QDialog::finished, this,
            [&terminal, this] { Comando([&terminal] { terminal.CargarEmpleados(); }); });

    query().setSql(QStringLiteral("SELECT * FROM empleados\nORDER BY apellidos, nombres ASC"));
    abrirLista();
}

void TfrmEmpleados::btnEliminarClick()
{
    if (!hayFila()) return;
    const int id = query().entero(QStringLiteral("id_emp"));
    if (dm->ExisteNumero(QStringLiteral("marcas"), QStringLiteral("id_emp"), id)) {
        MostrarMensajeBox(this, QStringLiteral("No puede borrar esta empleado porque tiene marcajes.\r\n"
                                               "Para borrar todos sus marcajes vaya al \"Editor de tiempos\" "
                                               "y al boton \"Borrar Todo.\""));
        return;
    }
    // The special schedules go with the employee, or nothing goes; its
    // permissions and days outside stay. The record of corrections keeps who
    // the employee was.
    const QString quien = query().texto(QStringLiteral("apellidos")) + QLatin1Char(' ') +
                          query().texto(QStringLiteral("nombres")) + QStringLiteral(" (código ") +
                          query().texto(QStringLiteral("codigo")) + QLatin1Char(')');
    eliminarActual(QStringLiteral("¿Desea eliminar al empleado?"), [this, id, quien] {
        Query esp(dm->db, QStringLiteral("select * from horariosEsp\nWHERE id_emp = :id"));
        esp.parametro(QStringLiteral("id"), id);
        esp.abrir();
        while (!esp.vacia()) esp.eliminar();
        Auditor(dm->db, RelojActual(), terminal_.Usuario())
            .Anotar(Auditor::kEliminarEmpleado, id, -1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, quien);
    });
}

void TfrmEmpleados::AbrirCalendario(const std::function<void(int, const QString&)>& abrir)
{
    if (!hayFila() || !abrir) return;
    abrir(query().entero(QStringLiteral("id_emp")), QLatin1Char('"') + query().texto(QStringLiteral("apellidos")) +
                                                        QLatin1Char(' ') + query().texto(QStringLiteral("nombres")) +
                                                        QLatin1Char('"'));
}
