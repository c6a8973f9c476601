#pragma once
// Modifies the schedule with that id_horario, read once when the dialog
// opens, or, locked, shows it ("Ver horario": no "Editar", no "Aceptar",
// "Cerrar" in place of "Cancelar", the name read-only). A rename that only
// changes letter case is not looked up: the lookup would find the schedule
// itself.
//
//     TfrmModHorario f(id, lista);                          // modify
//     TfrmModHorario v(id, lista, TfrmModHorario::Ver);     // view
#include "admin/FichaHorario.h"

class TfrmModHorario : public FichaHorario {
    Q_OBJECT
public:
    enum Uso { Modificar, Ver };
    explicit TfrmModHorario(const QVariant& idHorario, QWidget* padre = nullptr, Uso uso = Modificar);

    // The name as it was when the dialog opened, in upper case.
    QString NombreInicial;
};
