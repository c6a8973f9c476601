/*
 * Shows a grid over the schedule list query with a read-only week display beneath it. The week is
 * redrawn from the query's current row at build time, on each showing, and whenever the data
 * module reports a schedule move. ListaHorariosAbierta opens and closes that same query by scope.
 */
#include "admin/VistaHorarios.h"

#include "admin/SemanaHorario.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"

#include <QLabel>
#include <QVBoxLayout>

VistaHorarios::VistaHorarios(QWidget* padre) : QWidget(padre)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new QLabel(QStringLiteral("Seleccione el horario a asignar..."), this));
    grd_ = new GrillaQuery(dm->qryHorarios,
                           {
                               {QStringLiteral("id_horario"), QStringLiteral("ID"), 41, Qt::AlignHCenter},
                               {QStringLiteral("nombre"), QStringLiteral("Nombre"), 300},
                           },
                           this);
    grd_->setObjectName(QStringLiteral("grd"));
    grd_->setAccessibleName(QStringLiteral("Horarios"));
    grd_->setMinimumHeight(150);
    lay->addWidget(grd_, 1);
    semana_ = new SemanaHorario(this, SemanaHorario::SoloVer);
    semana_->setObjectName(QStringLiteral("semana"));
    lay->addWidget(semana_);

    // Registering as the notifier makes every change of current schedule redraw this week. The
    // data module holds one callback, so only the latest view is notified.
    dm->NotificarHorario = [this] { ActualizarVista(); };
    grd_->recargar();
    ActualizarVista();
}

VistaHorarios::~VistaHorarios()
{
    // Clears the callback so the data module never calls into a destroyed view. The step is
    // skipped when dm is already gone.
    if (dm) dm->NotificarHorario = nullptr;
}

void VistaHorarios::ActualizarVista() { semana_->mostrarQuery(dm->qryHorarios); }

void VistaHorarios::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ActualizarVista();
}

ListaHorariosAbierta::ListaHorariosAbierta()
{
    dm->qryHorarios.setSql(QStringLiteral("SELECT * FROM horarios\nORDER BY nombre ASC"));
    dm->qryHorarios.abrir();
}

ListaHorariosAbierta::~ListaHorariosAbierta() { dm->qryHorarios.cerrar(); }

bool ListaHorariosAbierta::vacia() const { return dm->qryHorarios.vacia(); }
