#pragma once
// The marks of one employee's day with the camera's photos: one row of 130
// pixels per mark, the entry photo under the entry date and the exit photo
// under the exit date, an empty frame where a photo is missing. The photos
// of the listed marks are decoded once and kept while the dialog lives;
// "Ver" reads the files again.
//
//   TfrmRepEmpMarcasDiaFoto::abrir(ventana, terminal); // nothing without active employees
#include "listados/CacheFotosMarca.h"
#include "listados/DialogoDiaEmpleado.h"

#include <QRect>

class ITerminal;
class QLabel;

class TfrmRepEmpMarcasDiaFoto : public DialogoDiaEmpleado {
    Q_OBJECT
public:
    // Columns of grdMarcas.
    enum { ColEnt, ColHent, ColSal, ColHsal };
    static constexpr int kAltoFila = 130;

    QLabel* lblEmp;
    QLabel* lblCantidad; // "N Marcaje(s)"
    Query qry1;          // the marks of the day
    GrillaQuery* grdMarcas;

    explicit TfrmRepEmpMarcasDiaFoto(QWidget* padre = nullptr);
    static void abrir(QWidget* padre, const ITerminal& terminal);

    void btnVerClick() override;

    // Where a cell's photo goes: the cell moved in by 20 at the left, 12 at
    // the right, 17 at the top and 2 at the bottom.
    static QRect rectanguloFoto(const QRect& celda);
    CacheFotosMarca& fotos() { return fotos_; }

private:
    CacheFotosMarca fotos_;
};
