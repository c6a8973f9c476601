#pragma once
// The schedule chooser of the pick dialogs: "Seleccione el horario a
// asignar...", a grid over the schedule list's query (dm->qryHorarios, which
// the opener has opened) and below it, read-only, the week of the schedule
// that is current in the grid. While it exists it is the data module's
// NotificarHorario, so the week follows every move of the grid.
//
//     auto* vista = new VistaHorarios(this);
//     raiz()->addWidget(vista);
//     // on acceptance: dm->qryHorarios.entero("id_horario")
//
// The opener opens the list for the time of the pick, by name:
//
//     ListaHorariosAbierta lista;                 // closed again when it goes
//     if (lista.vacia()) { ...; return; }
#include <QWidget>

class GrillaQuery;
class SemanaHorario;

// dm->qryHorarios opened on every schedule by name while this lives.
class ListaHorariosAbierta {
public:
    ListaHorariosAbierta();
    ~ListaHorariosAbierta();
    ListaHorariosAbierta(const ListaHorariosAbierta&) = delete;
    ListaHorariosAbierta& operator=(const ListaHorariosAbierta&) = delete;
    bool vacia() const;
};

class VistaHorarios : public QWidget {
    Q_OBJECT
public:
    explicit VistaHorarios(QWidget* padre);
    ~VistaHorarios() override;

    GrillaQuery* grilla() const { return grd_; }
    SemanaHorario* semana() const { return semana_; }

    // Shows the week of the current schedule, greyed where empty, with totals.
    void ActualizarVista();

protected:
    void showEvent(QShowEvent* e) override;

private:
    GrillaQuery* grd_;
    SemanaHorario* semana_;
};
