#pragma once
// The time mark editor: the marks of one employee on one day, and the
// corrections a supervisor makes to them. Complete marks are added and
// deleted here (EdicionMarcas); a forgotten entry or exit is marked on the
// employee's behalf through the terminal's own recorder. Every change is
// stored with its row of the record of corrections (Auditor), under the
// user the terminal has logged in.
//
//     TfrmEditarTiempos f(terminal, this);    // the terminal's "Editar tiempos..."
//     ejecutarModal(f);
//
// The employee grid lists every employee; the marks listed are those of the
// employee selected at the last "Ver" or change of date: moving in the
// employee grid alone reloads nothing.
#include "formularios/DialogoTavix.h"
#include "formularios/Modal.h"
#include "shared/FechaHora.h"

#include <QDate>

class BarraEstado;
class GrillaQuery;
class ITerminal;
class QAction;
class QDateEdit;
class QLabel;
class QToolBar;
class Reloj;

class TfrmEditarTiempos : public DialogoTavix {
    Q_OBJECT
public:
    // "Today" comes from `reloj` (the installed clock when null).
    explicit TfrmEditarTiempos(ITerminal& terminal, QWidget* padre = nullptr, const Reloj* reloj = nullptr);

    static void abrir(QWidget* padre, ITerminal& terminal) { ::abrir<TfrmEditarTiempos>(padre, terminal); }

    QDateEdit* dtpFecha() const { return dtpFecha_; }
    GrillaQuery* grdEmpleados() const { return grdEmpleados_; }
    GrillaQuery* grdMarcas() const { return grdMarcas_; }
    QLabel* lblNombre() const { return lblNombre_; }
    BarraEstado* barra() const { return barra_; }

    void btnVerClick();
    void dtpFechaChange();
    void btnAddClick();
    void btnDelClick();
    void btnClearClick();
    void btnDelIntervaloClick();
    void ToolButton3Click();
    void btnMarcarEntradaClick();
    void btnMarcarSalidaClick();
    void btnCloseClick() { close(); }

    // Reloads the marks of the current employee on the picked date, and the count.
    void MostrarMarcasDia();
    // The current employee has an entry without exit (last event 1), as stored.
    bool TieneEntradaAbierta();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void FormClose();
    QAction* accionBarra(const char* nombre, const QString& texto, void (TfrmEditarTiempos::*accion)());
    bool hayEmpleados() const;
    int idEmpleado() const;
    // Refuses, with its message, a change while the employee is inside.
    bool guardia();
    // Opens the employee list again on the employee with this value in `columna`.
    void reabrirEmpleados(const QString& columna, const QVariant& valor);
    void registrarManual(bool entrada, TDateTime instante);

    ITerminal& terminal_;
    const Reloj& reloj_;
    QToolBar* herramientas_;
    QDateEdit* dtpFecha_;
    GrillaQuery* grdEmpleados_;
    GrillaQuery* grdMarcas_;
    QLabel* lblNombre_;
    BarraEstado* barra_;
};
