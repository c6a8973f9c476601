#pragma once
// The form shared by TfrmAddHorario and TfrmModHorario: the name and the week
// of one schedule, edited day by day with the day editor. The week is held by
// the form until a confirmed "Aceptar" writes the name and all 28 turn
// columns together; "Cancelar" drops every day edit.
//
//     TfrmAddHorario f;                                   // an empty week
//     TfrmModHorario m(idHorario);                        // the stored week
//     m.editarDia(0);                                     // Monday in the day editor
//     m.semana->turnosDia(0);                             // what "Aceptar" will store
#include "formularios/DialogoEdicion.h"

class QLineEdit;
class SemanaHorario;

class FichaHorario : public DialogoEdicion {
    Q_OBJECT
public:
    QLineEdit* txtNombre;
    SemanaHorario* semana;

    // "Editar" of a day row: the day editor on that day.
    void editarDia(int dia);

protected:
    FichaHorario(QWidget* padre, const QString& titulo, Modo modo, const QString& pregunta);

    QList<Validacion> validaciones() override;
    // The 28 turn columns, from the week (a turn not in use is stored empty).
    void alGrabar(Query& registro) override;
};
