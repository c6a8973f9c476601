#pragma once
// The special schedules of one employee: the ranges of days on which another
// schedule replaces the usual one. "Agregar" refuses a range that meets or
// encloses one the employee already has.
//
//     TfrmHorariosEsp f(this);
//     f.IdEmp = 7;
//     f.setEncabezado("\"PEREZ ANA\"");
//     ejecutarModal(f);
//
// "Agregar" defaults both dates to today by `reloj`.
#include "formularios/DialogoTavix.h"

class BarraEstado;
class GrillaQuery;
class QLabel;
class Reloj;

class TfrmHorariosEsp : public DialogoTavix {
    Q_OBJECT
public:
    explicit TfrmHorariosEsp(QWidget* padre = nullptr, const Reloj* reloj = nullptr);

    int IdEmp = -1;
    void setEncabezado(const QString& texto);

    // Reads the employee's ranges again and writes the count.
    void CargarLista();

    void btnAgregarClick();
    void btnBorrarClick();
    void btnBorrarTodoClick();

    GrillaQuery* grilla() const { return grd_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    const Reloj& reloj_;
    QLabel* lblEncabezado_;
    GrillaQuery* grd_;
    BarraEstado* barra_;
};
