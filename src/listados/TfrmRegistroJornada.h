#pragma once
// " Registro de jornada": the pack of the time record for an inspector,
// from the console. The range, every employee or the ones chosen with the
// finder, then a folder: the pack (reports/RegistroJornada.h) goes into a
// new folder "registro-jornada_<desde>_<hasta>" inside it, and a message
// tells where, how many files and what the record's check found.
//
//   TfrmRegistroJornada::abrir(ventana);
#include "data/Query.h"
#include "formularios/DialogoTavix.h"

class BuscadorEmpleados;
class GrillaQuery;
class QCheckBox;
class QDateEdit;
class QListWidget;
class QPushButton;

class TfrmRegistroJornada : public DialogoTavix {
    Q_OBJECT
public:
    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    QCheckBox* ckTodos; // "Todos los empleados"
    Query qryEmps;
    BuscadorEmpleados* buscador;
    GrillaQuery* grd;
    QPushButton* btnAgregar;
    QPushButton* btnQuitar;
    QListWidget* lbElegidos; // the chosen employees, id_emp in Qt::UserRole
    QPushButton* btnGenerar;
    QPushButton* btnClose;

    explicit TfrmRegistroJornada(QWidget* padre = nullptr);

    // The menu command.
    static void abrir(QWidget* padre);

    void btnAgregarClick();
    void btnQuitarClick();
    void btnGenerarClick();
    // The folder of the pack inside `carpeta`: the range's name, with "_2",
    // "_3" ... after it when one of that name is there already.
    static QString carpetaNueva(const QString& carpeta, const QDate& desde, const QDate& hasta);

private:
    void alCambiarTodos();
};
