#include "admin/TfrmEmpleados.h"

#include "formularios/BarraEstado.h"
#include "formularios/ITerminal.h"
#include "controls/Mensajes.h"
#include "data/Tdm.h"
#include "admin/TfrmAddEmpleado.h"
#include "admin/TfrmModEmpleado.h"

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
    agregarComando(QStringLiteral("btnAgregar"), QStringLiteral("Agregar"), [this] { btnAgregarClick(); });
    agregarComando(QStringLiteral("btnEliminar"), QStringLiteral("Eliminar"), [this] { btnEliminarClick(); });
    agregarComando(QStringLiteral("btnModificar"), QStringLiteral("Modificar"), [this] { btnModificarClick(); });
    agregarComando(QStringLiteral("btnPermisos"), QStringLiteral("Permisos"), [this] { btnPermisosClick(); });
    agregarComando(QStringLiteral("btnTrabFuera"), QStringLiteral("Trab. fuera"), [this] { btnTrabFueraClick(); });
    connect(grilla(), &GrillaQuery::filaDobleClic, this, [this] { Comando([this] { btnModificarClick(); }); });

    // The terminal learns of added, changed and deleted employees only here.
    connect(this, &QDialog::finished, this, [this] { Comando([this] { terminal_.CargarEmpleados(); }); });

    query().setSql(QStringLiteral("SELECT * FROM empleados\nORDER BY apellidos, nombres ASC"));
    AbrirLista();
}

void TfrmEmpleados::Abrir(QWidget* padre, ITerminal& terminal)
{
    try {
        TfrmEmpleados f(terminal, padre);
        f.exec();
    } catch (const DbError& e) {
        MostrarMensajeBox(padre, e.mensaje(), QString(), Mensajes::Icono::Error);
    }
}

void TfrmEmpleados::btnAgregarClick()
{
    if (!EjecutarEdicion<TfrmAddEmpleado>()) return;
    // The new row is current: find the first employee with its surname.
    RecargarEn(QStringLiteral("apellidos"), query().texto(QStringLiteral("apellidos")));
    MostrarCantidad();
}

void TfrmEmpleados::btnModificarClick()
{
    if (!query().abierta() || query().vacia()) return;
    if (!EjecutarEdicion<TfrmModEmpleado>()) return;
    RecargarEn(QStringLiteral("apellidos"), query().texto(QStringLiteral("apellidos")));
}

void TfrmEmpleados::btnEliminarClick()
{
    if (!query().abierta() || query().vacia()) return;
    const int id = query().entero(QStringLiteral("id_emp"));
    if (dm->ExisteNumero(QStringLiteral("marcas"), QStringLiteral("id_emp"), id)) {
        MostrarMensajeBox(this, QStringLiteral("No puede borrar esta empleado porque tiene marcajes.\r\n"
                                               "Para borrar todos sus marcajes vaya al \"Editor de tiempos\" "
                                               "y al boton \"Borrar Todo.\""));
        return;
    }
    if (!PreguntarSiNo(this, QStringLiteral("¿Desea eliminar al empleado?"), QStringLiteral("Eliminar"))) return;

    try {
        // The special schedules go with the employee, or nothing goes.
        Transaccion t(dm->db);
        Query& esp = dm->qry;
        esp.cerrar();
        esp.setSql(QStringLiteral("select * from horariosEsp\nWHERE id_emp = %1").arg(id));
        esp.abrir();
        while (!esp.vacia()) esp.eliminar();
        esp.cerrar();
        query().eliminar();
        t.confirmar();
    } catch (const DbError&) {
        dm->qry.cerrar();
        RecargarTrasError();
        throw;
    }
    grilla()->recargar();
    MostrarCantidad();
}

QString TfrmEmpleados::Encabezado() const
{
    return QLatin1Char('"') + query().texto(QStringLiteral("apellidos")) + QLatin1Char(' ') +
           query().texto(QStringLiteral("nombres")) + QLatin1Char('"');
}

void TfrmEmpleados::btnPermisosClick()
{
    if (!query().abierta() || query().vacia()) return;
    if (AbrirPermisos) AbrirPermisos(query().entero(QStringLiteral("id_emp")), Encabezado());
}

void TfrmEmpleados::btnTrabFueraClick()
{
    if (!query().abierta() || query().vacia()) return;
    if (AbrirTrabFuera) AbrirTrabFuera(query().entero(QStringLiteral("id_emp")), Encabezado());
}

void TfrmEmpleados::RecargarTrasError()
{
    try {
        query().refrescar();
    } catch (const DbError&) {
    }
    grilla()->recargar();
    MostrarCantidad();
}
