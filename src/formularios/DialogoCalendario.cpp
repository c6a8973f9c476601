/*
 * A list dialog over the query it is given, with an employee heading, three commands and the texts
 * in textos_. Each command works through queries of its own on dm->db and then calls CargarLista.
 * CargarLista rebinds the shared list query to IdEmp and reopens it, so the list shows what was
 * just written. The repeated-day check in Agregar reads that loaded list, so it is only as current
 * as the last load.
 */
#include "formularios/DialogoCalendario.h"

#include "controls/Mensajes.h"
#include "data/Tdm.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

DialogoCalendario::DialogoCalendario(QWidget* padre, Query& q, TextosCalendario textos)
    : DialogoLista(padre, textos.banner, q,
                   {{QStringLiteral("fecha"), QStringLiteral("Fecha"), 150},
                    {QStringLiteral("motivo"), QStringLiteral("Motivo"), 330}},
                   textos.sufijoCantidad, 2),
      textos_(std::move(textos))
{
    lblEmpleado = new QLabel(this);
    lblEmpleado->setObjectName(QStringLiteral("lblEmpleado"));
    lblEmpleado->setContentsMargins(8, 6, 8, 6);
    raiz()->insertWidget(0, lblEmpleado);
    agregarComando(QStringLiteral("btnAgregar"), QStringLiteral("Agregar"), [this] { btnAgregarClick(); });
    agregarComando(QStringLiteral("btnBorrar"), QStringLiteral("Borrar"), [this] { btnBorrarClick(); });
    agregarComando(QStringLiteral("btnBorrarTodo"), QStringLiteral("Borrar todo"), [this] { btnBorrarTodoClick(); });
}

void DialogoCalendario::showEvent(QShowEvent* e)
{
    DialogoLista::showEvent(e);
    // Loads only on a non-spontaneous show, that is one the program asks for rather than a
    // window-system one. By then the opener has set IdEmp.
    if (!e->spontaneous()) comando([this] { CargarLista(); });
}

void DialogoCalendario::CargarLista()
{
    query().setSql(
        QStringLiteral("SELECT * FROM %1\nWHERE id_emp = :id_emp\nORDER BY fecha ASC").arg(textos_.tablaLista));
    query().parametro(QStringLiteral("id_emp"), IdEmp);
    abrirLista();
}

void DialogoCalendario::btnAgregarClick()
{
    TDateTime fecha = 0;
    QString motivo;
    if (!pedirDia(fecha, motivo)) return;
    // Days are compared as whole days, so 4 March at 09:00 and 4 March at 17:00 count as the same
    // day.
    const int dia = FechaHora::dia(fecha);
    if (query().abierta())
        for (int i = 0; i < query().cantidad(); ++i)
            if (FechaHora::dia(query().valor(i, QStringLiteral("fecha")).toDouble()) == dia) {
                mostrarMensajeBox(this, textos_.diaRepetido);
                return;
            }
    // Asks for key -1, so the new row is appended to a result that is expected to be empty.
    Query r(dm->db, QStringLiteral("SELECT * FROM %1 WHERE %2 = -1").arg(textos_.tabla, textos_.columnaClave));
    r.abrir();
    r.agregar();
    r.asignar(QStringLiteral("id_emp"), IdEmp);
    r.asignar(QStringLiteral("fecha"), static_cast<double>(dia)); // the whole day, at midnight
    r.asignar(QStringLiteral("motivo"), motivo);
    r.grabar();
    CargarLista();
    // CargarLista reopens the list, so the new row is found again by its day value and made
    // current.
    query().localizar(QStringLiteral("fecha"), static_cast<double>(dia));
    grilla()->mostrarFilaActual();
}

void DialogoCalendario::btnBorrarClick()
{
    if (!hayFila()) return;
    Query r(dm->db, QStringLiteral("select * from %1 WHERE %2 = :id").arg(textos_.tabla, textos_.columnaClave));
    r.parametro(QStringLiteral("id"), query().entero(textos_.columnaClave));
    r.abrir();
    // When the row is no longer found exactly once, nothing is asked and nothing is deleted.
    if (r.cantidad() != 1) return;
    if (!preguntarSiNo(this, textos_.preguntaBorrar, QStringLiteral("Eliminar"))) return;
    r.eliminar();
    CargarLista();
}

void DialogoCalendario::btnBorrarTodoClick()
{
    if (!hayFila()) return;
    if (!preguntarSiNo(this, textos_.preguntaBorrarTodo, QStringLiteral("Eliminar"))) return;
    Transaccion t(dm->db);
    Query r(dm->db, QStringLiteral("SELECT * FROM %1 WHERE id_emp = :id_emp").arg(textos_.tabla));
    r.parametro(QStringLiteral("id_emp"), IdEmp);
    r.abrir();
    while (!r.vacia()) r.eliminar();
    t.confirmar();
    CargarLista();
}
