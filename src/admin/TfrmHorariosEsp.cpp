/*
 * Manages one employee's special schedules. It shows a grid over dm->qryHorariosEsp joined to the
 * schedule names, with buttons to add, delete one, delete all and close. The caller sets IdEmp and
 * the heading before the dialog is shown. showEvent then loads the list through comando, and each
 * change that is stored reloads it through CargarLista. Dates come from the given Reloj, or from
 * relojDelSistema() when none is passed.
 */
#include "admin/TfrmHorariosEsp.h"

#include "admin/TfrmAddHorarioEsp.h"
#include "admin/VistaHorarios.h"
#include "controls/Mensajes.h"
#include "formularios/Modal.h"
#include "data/HorariosEspeciales.h"
#include "data/Tdm.h"
#include "formularios/BarraEstado.h"
#include "formularios/GrillaQuery.h"
#include "formularios/Selectores.h"
#include "shared/Reloj.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmHorariosEsp::TfrmHorariosEsp(QWidget* padre, const Reloj* reloj)
    : DialogoTavix(padre, QStringLiteral(" Horarios especiales de un empleado")),
      reloj_(reloj ? *reloj : relojDelSistema())
{
    lblEncabezado_ = new QLabel(this);
    lblEncabezado_->setObjectName(QStringLiteral("lblEncabezado"));
    QFont negrita = lblEncabezado_->font();
    negrita.setBold(true);
    lblEncabezado_->setFont(negrita);
    raiz()->addWidget(lblEncabezado_);

    auto* agregar = botonComando(this, QStringLiteral("btnAgregar"), QStringLiteral("Agregar"));
    auto* borrar = botonComando(this, QStringLiteral("btnBorrar"), QStringLiteral("Borrar"));
    auto* todo = botonComando(this, QStringLiteral("btnBorrarTodo"), QStringLiteral("Borrar todo"));
    auto* cerrar = botonComando(this, QStringLiteral("btnCerrar"), QStringLiteral("Cerrar"));
    // The three data buttons run through comando; Cerrar goes straight to close.
    connect(agregar, &QPushButton::clicked, this, [this] { comando([this] { btnAgregarClick(); }); });
    connect(borrar, &QPushButton::clicked, this, [this] { comando([this] { btnBorrarClick(); }); });
    connect(todo, &QPushButton::clicked, this, [this] { comando([this] { btnBorrarTodoClick(); }); });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::close);
    auto* fila = new QHBoxLayout;
    for (QPushButton* b : {agregar, borrar, todo, cerrar}) {
        b->setMinimumSize(88, 26);
        fila->addWidget(b);
    }
    fila->addStretch();
    raiz()->addLayout(fila);

    grd_ = new GrillaQuery(dm->qryHorariosEsp,
                           {
                               {QStringLiteral("desde"), QStringLiteral("Desde"), 140},
                               {QStringLiteral("hasta"), QStringLiteral("Hasta"), 140},
                               {QStringLiteral("nombre"), QStringLiteral("Horario"), 200},
                           },
                           this);
    grd_->setObjectName(QStringLiteral("grd"));
    grd_->setAccessibleName(QStringLiteral("Horarios especiales"));
    grd_->setMinimumWidth(grd_->anchoNatural());
    grd_->setMinimumHeight(220);
    raiz()->addWidget(grd_);

    barra_ = new BarraEstado(2, this);
    barra_->setObjectName(QStringLiteral("stbEstado"));
    raiz()->addWidget(barra_);

    // The shared query is closed when the dialog finishes. The delete buttons check abierta(), so
    // they do nothing while it is closed.
    connect(this, &QDialog::finished, this, [] { dm->qryHorariosEsp.cerrar(); });
}

void TfrmHorariosEsp::setEncabezado(const QString& texto) { lblEncabezado_->setText(texto); }

void TfrmHorariosEsp::showEvent(QShowEvent* e)
{
    DialogoTavix::showEvent(e);
    // Loading waits for the show because IdEmp is set after construction.
    comando([this] { CargarLista(); });
}

void TfrmHorariosEsp::CargarLista()
{
    Query& q = dm->qryHorariosEsp;
    q.setSql(
        QStringLiteral("SELECT horariosEsp.id_horarioEsp, horariosEsp.id_emp,  horariosEsp.desde, horariosEsp.hasta,\n"
                       "horarios.nombre from horariosEsp, horarios\n"
                       "WHERE horariosEsp.id_emp = :idEmp AND horarios.id_horario = horariosEsp.id_horario\n"
                       "order by desde asc"));
    // IdEmp is bound to :idEmp. The join keeps only the rows whose id_horario matches a schedule.
    q.parametro(QStringLiteral("idEmp"), IdEmp);
    q.abrir();
    grd_->recargar();
    // Three rows, for example, give " 3 horario(s)" in the first panel.
    barra_->setTexto(0, QLatin1Char(' ') + QString::number(q.cantidad()) + QStringLiteral(" horario(s)"));
}

void TfrmHorariosEsp::btnAgregarClick()
{
    const ListaHorariosAbierta horarios;
    const Query& h = dm->qryHorarios;
    if (horarios.vacia()) {
        mostrarMensajeBox(this, QStringLiteral("No hay horarios a asignar"));
        return;
    }
    int nd = 0, nh = 0, idHorario = -1;
    {
        // Both pickers start on today's date, taken from reloj_.
        TfrmAddHorarioEsp f(this, FechaHora::aFecha(reloj_.hoy()));
        ejecutarModal(f);
        if (!f.Aceptado) return;
        // Dates become day numbers. An equal Desde and Hasta gives nd == nh, a one-day range.
        nd = FechaHora::dia(FechaHora::desdeFecha(f.dtpDesde->date()));
        nh = FechaHora::dia(FechaHora::desdeFecha(f.dtpHasta->date()));
        // The pick is read inside the block, from the row the dialog's view left current in
        // dm->qryHorarios.
        idHorario = h.entero(QStringLiteral("id_horario"));
    }

    // A non-empty result is a clash message, and the list is then left as it is. An empty result
    // leads to the reload.
    const QString conflicto = HorariosEspeciales(dm->db).agregar(IdEmp, nd, nh, idHorario);
    if (!conflicto.isEmpty()) {
        mostrarMensajeBox(this, conflicto);
        return;
    }
    CargarLista();
}

void TfrmHorariosEsp::btnBorrarClick()
{
    Query& lista = dm->qryHorariosEsp;
    // A closed or empty list gives nothing to delete.
    if (!lista.abierta() || lista.vacia()) return;
    HorariosEspeciales esp(dm->db);
    const int id = lista.entero(QStringLiteral("id_horarioEsp"));
    // The row is looked up again. If it is already gone, nothing happens and no question is asked.
    if (!esp.Existe(id)) return;
    if (!preguntarSiNo(this, QStringLiteral("¿Desea borrar este horario especial?"), QStringLiteral("Eliminar")))
        return;
    esp.Borrar(id);
    CargarLista();
}

void TfrmHorariosEsp::btnBorrarTodoClick()
{
    Query& lista = dm->qryHorariosEsp;
    if (!lista.abierta() || lista.vacia()) return;
    if (!preguntarSiNo(this, QStringLiteral("¿Desea borrar todos los horarios especiales del empleado?"),
                       QStringLiteral("Eliminar")))
        return;
    // Deletes by IdEmp, not by the rows shown on screen.
    HorariosEspeciales(dm->db).borrarTodo(IdEmp);
    CargarLista();
}
