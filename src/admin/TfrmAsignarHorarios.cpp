/*
 * Lists every employee with the name of their usual schedule and changes the schedule of the
 * ticked rows. CargarEmpleados fills the tree once, from a left join, so employees without a
 * schedule still appear with an empty third column. Asignar and Quitar both end in ponerHorario,
 * which writes all the ticked ids in one call and then edits the visible rows; the tree is never
 * reloaded from the database. The special-schedules button works on the selected row, not on the
 * ticked ones.
 */
#include "admin/TfrmAsignarHorarios.h"

#include "admin/TfrmAsignarHorario2.h"
#include "admin/TfrmHorarios.h"
#include "admin/TfrmHorariosEsp.h"
#include "admin/VistaHorarios.h"
#include "controls/Mensajes.h"
#include "formularios/Modal.h"
#include "data/Empleados.h"
#include "data/Tdm.h"
#include "formularios/BarraEstado.h"

#include <QAction>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmAsignarHorarios::TfrmAsignarHorarios(QWidget* padre, const Reloj* reloj)
    : DialogoTavix(padre, QStringLiteral(" Asignar horarios")), reloj_(reloj)
{
    auto* barraHerr = new QToolBar(this);
    barraHerr->setObjectName(QStringLiteral("tbComandos"));
    barraHerr->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barraHerr->setMovable(false);
    barraHerr->setFloatable(false);
    // Each action runs its callback through comando. The callback is moved into the connection so
    // it lives as long as the action does.
    auto boton = [&](const char* nombre, const QString& texto, std::function<void()> accion) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QLatin1String(nombre));
        connect(a, &QAction::triggered, this, [this, accion = std::move(accion)] { comando(accion); });
        barraHerr->addAction(a);
    };
    boton("btnAsignar", QStringLiteral("Asignar"), [this] { btnAsignarClick(); });
    boton("btnQuitar", QStringLiteral("Quitar"), [this] { btnQuitarClick(); });
    boton("btnHorariosEsp", QStringLiteral("Horarios esp."), [this] { btnHorariosEspClick(); });
    boton("btnHorarios", QStringLiteral("Horarios"), [this] { btnHorariosClick(); });
    auto* cerrar = new QAction(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("btnCerrar"));
    // Cerrar goes straight to close, outside comando.
    connect(cerrar, &QAction::triggered, this, &QDialog::close);
    barraHerr->addAction(cerrar);

    lvEmpleados = new QTreeWidget(this);
    lvEmpleados->setObjectName(QStringLiteral("lvEmpleados"));
    lvEmpleados->setAccessibleName(QStringLiteral("Empleados"));
    lvEmpleados->setColumnCount(3);
    lvEmpleados->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Empleado"), QStringLiteral("Horario")});
    lvEmpleados->setRootIsDecorated(false);
    lvEmpleados->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvEmpleados->setSelectionMode(QAbstractItemView::SingleSelection);
    lvEmpleados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvEmpleados->setAllColumnsShowFocus(true);
    lvEmpleados->setStyleSheet(QStringLiteral("QTreeWidget::item { border-right: 1px solid #d0d0d0; "
                                              "border-bottom: 1px solid #d0d0d0; }"));
    lvEmpleados->setColumnWidth(0, 70);
    lvEmpleados->setColumnWidth(1, 300);
    lvEmpleados->setColumnWidth(2, 200);
    lvEmpleados->setMinimumSize(600, 360);
    lvEmpleados->header()->setSectionsClickable(true);
    // Header clicks drive the tick-all toggle. Only a click on column 0 acts.
    connect(lvEmpleados->header(), &QHeaderView::sectionClicked, this, &TfrmAsignarHorarios::lvEmpleadosColumnClick);

    auto* barra = new BarraEstado(3, this);
    barra->setObjectName(QStringLiteral("stbEstado"));

    // The side and bottom margins are zero so the toolbar, list and status bar sit flush with the
    // window edges. Only the top margin is kept.
    raiz()->setContentsMargins(0, raiz()->contentsMargins().top(), 0, 0);
    raiz()->setSpacing(0);
    raiz()->addWidget(barraHerr);
    raiz()->addWidget(lvEmpleados);
    raiz()->addWidget(barra);
    tabularBarra(barraHerr, lvEmpleados);

    CargarEmpleados();
}

void TfrmAsignarHorarios::CargarEmpleados()
{
    // A local query on dm->db, so the shared queries of dm keep their own state.
    Query q(dm->db);
    q.cerrar();
    q.setSql(QStringLiteral("SELECT Empleados.id_emp, Empleados.apellidos, Empleados.nombres, Horarios.nombre\n"
                            "FROM Empleados LEFT JOIN Horarios\n"
                            "ON Empleados.Id_horario = Horarios.Id_horario\n"
                            "ORDER BY apellidos, nombres ASC"));
    q.abrir();
    lvEmpleados->clear();
    for (q.primero(); !q.eof(); q.siguiente()) {
        auto* it = new QTreeWidgetItem(lvEmpleados);
        it->setText(0, QString::number(q.entero(QStringLiteral("id_emp"))));
        it->setText(1, q.texto(QStringLiteral("apellidos")) + QLatin1Char(' ') + q.texto(QStringLiteral("nombres")));
        it->setText(2, q.texto(QStringLiteral("nombre")));
        // Every row gets a check box in column 0, cannot be edited and starts unticked.
        it->setFlags((it->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        it->setCheckState(0, Qt::Unchecked);
    }
    q.cerrar();
}

void TfrmAsignarHorarios::lvEmpleadosColumnClick(int columna)
{
    if (columna != 0) return;
    // The toggle remembers its last action, not the rows. After ticking all and unticking one by
    // hand, the next click unticks every row.
    marcarTodos_ = !marcarTodos_;
    for (int i = 0; i < lvEmpleados->topLevelItemCount(); ++i)
        lvEmpleados->topLevelItem(i)->setCheckState(0, marcarTodos_ ? Qt::Checked : Qt::Unchecked);
}

bool TfrmAsignarHorarios::HayMarcados() const
{
    for (int i = 0; i < lvEmpleados->topLevelItemCount(); ++i)
        if (lvEmpleados->topLevelItem(i)->checkState(0) == Qt::Checked) return true;
    return false;
}

int TfrmAsignarHorarios::BuscarMarcado(int id) const
{
    for (int i = 0; i < lvEmpleados->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lvEmpleados->topLevelItem(i);
        if (it->text(0).toInt() == id && it->checkState(0) == Qt::Checked) return i;
    }
    return -1;
}

void TfrmAsignarHorarios::ponerHorario(int idHorario, const QString& nombre)
{
    // All the ticked employees or none: the rows change only once it is stored.
    QList<int> ids, filas;
    // ids and filas stay parallel: ids[k] belongs to the row filas[k].
    for (int i = 0; i < lvEmpleados->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lvEmpleados->topLevelItem(i);
        if (it->checkState(0) != Qt::Checked) continue;
        ids << it->text(0).toInt();
        filas << i;
    }
    Empleados(dm->db).asignarHorario(ids, idHorario);
    // Quitar passes -1 and an empty name, so those rows then show an empty Horario column.
    for (int fila : filas) lvEmpleados->topLevelItem(fila)->setText(2, nombre);
}

void TfrmAsignarHorarios::btnAsignarClick()
{
    if (!HayMarcados()) {
        mostrarMensajeBox(this, QStringLiteral("Marque la casilla de algun empleado"));
        return;
    }
    // The pick is read from the current row of dm->qryHorarios. So h is bound to that query here
    // and read after the dialog's block has closed, while horarios is still alive.
    const ListaHorariosAbierta horarios;
    const Query& h = dm->qryHorarios;
    if (horarios.vacia()) {
        mostrarMensajeBox(this, QStringLiteral("No hay horarios para asignar"));
        return;
    }
    {
        // The dialog lives in its own block and is destroyed before the write. The query keeps the
        // row the dialog left current.
        TfrmAsignarHorario2 f(this);
        ejecutarModal(f);
        if (!f.Aceptado) return;
    }
    ponerHorario(h.entero(QStringLiteral("id_horario")), h.texto(QStringLiteral("nombre")));
}

void TfrmAsignarHorarios::btnQuitarClick()
{
    if (!HayMarcados()) {
        mostrarMensajeBox(this, QStringLiteral("Marque la casilla de algun empleado"));
        return;
    }
    if (!preguntarSiNo(this, QStringLiteral("¿Desea quitar el horario de los empleados marcados?"),
                       QStringLiteral("Quitar horario")))
        return;
    ponerHorario(-1, QString());
}

void TfrmAsignarHorarios::btnHorariosEspClick()
{
    // Uses the selected row, ticked or not. Without a selection it does nothing.
    QTreeWidgetItem* it = lvEmpleados->currentItem();
    if (!it || !it->isSelected()) return;
    TfrmHorariosEsp f(this, reloj_);
    // IdEmp must be set before the dialog is shown, because its list loads in showEvent.
    f.IdEmp = it->text(0).toInt();
    // The heading is the Empleado column in double quotes, the same form TfrmEmpleados builds.
    f.setEncabezado(QLatin1Char('"') + it->text(1) + QLatin1Char('"'));
    ejecutarModal(f);
}

void TfrmAsignarHorarios::btnHorariosClick()
{
    TfrmHorarios f(this);
    ejecutarModal(f);
}
