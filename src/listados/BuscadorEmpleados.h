#pragma once
// The employee finder of the report dialogs: "Apellido a buscar:" with the
// box txtBuscar, "Buscar" (also Enter in the box) and "Ver todos", over the
// grid of the employees (surnames and names). The dialog owns the query; the
// finder fills it and its current row is the chosen employee. Database
// errors are shown through the dialog's comando().
//
//   buscador_ = new BuscadorEmpleados(*this, qryEmps, QStringLiteral("grd"), 200);
//   raiz()->addWidget(buscador_, 1);
//   buscador_->verTodos();
//   if (buscador_->hayEmpleado()) calcular(buscador_->idEmpleado(), buscador_->nombre());
#include <QWidget>

class DialogoTavix;
class GrillaQuery;
class QLineEdit;
class QPushButton;
class Query;

class BuscadorEmpleados : public QWidget {
    Q_OBJECT
public:
    // `nombreGrilla`: object name of the grid; `anchoColumna`: width of each
    // of its two columns.
    BuscadorEmpleados(DialogoTavix& dialogo, Query& qryEmps, const QString& nombreGrilla, int anchoColumna);

    QLineEdit* txtBuscar;
    QPushButton* btnBuscar;
    QPushButton* btnVerTodos;
    GrillaQuery* grd;

    // "Ver todos": every employee by surname.
    void verTodos();
    // "Buscar": the employees whose surname begins with the typed text;
    // nothing with an empty box.
    void buscar();

    // The grid shows at least one employee; the current one is the choice.
    bool hayEmpleado() const;
    int idEmpleado() const;
    // Surnames, a blank and names, as stored.
    QString nombre() const;

private:
    DialogoTavix& dialogo_;
    Query& q_;
};
