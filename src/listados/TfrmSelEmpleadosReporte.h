#pragma once
// Totals of several employees: the selection dialog (the range, the
// employees to include, each with its own range inside it) and the dialog
// that changes one employee's range. "Ver" calculates and shows the result
// window. The individual ranges are kept as dates in the rows.
//
//   TfrmSelEmpleadosReporte::abrir(ventana, terminal); // nothing without active employees
#include "formularios/DialogoTavix.h"
#include "shared/FechaHora.h"

#include <QDate>

class ITerminal;
class QDateEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// " Cambiar fecha de reportes de un empleado": two days, the first not after
// the second.
class TfrmCambiarDesdeHasta : public DialogoTavix {
    Q_OBJECT
public:
    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;

    explicit TfrmCambiarDesdeHasta(QDate desde, QDate hasta, QWidget* padre = nullptr);
    void btnAceptarClick();
};

class TfrmSelEmpleadosReporte : public DialogoTavix {
    Q_OBJECT
public:
    // Columns of `lv`.
    enum { ColId, ColCodigo, ColEmpleado, ColDesde, ColHasta };

    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    QTreeWidget* lv;
    QPushButton* ToolButton3; // "Camb. fech. indiv."
    QPushButton* btnVer;
    QPushButton* btnClose;

    explicit TfrmSelEmpleadosReporte(QWidget* padre = nullptr);

    // The menu command: opens the dialog unless the terminal holds no active
    // employee.
    static void abrir(QWidget* padre, const ITerminal& terminal);

    // A row's own range.
    static QDate desde(const QTreeWidgetItem* fila);
    static QDate hasta(const QTreeWidgetItem* fila);
    static void fijarRango(QTreeWidgetItem* fila, QDate desde, QDate hasta);

    void dtpDesdeChange();
    void dtpHastaChange();
    void ToolButton3Click();
    void lvColumnClick(int columna);
    void btnVerClick();

private:
    void rangosDeTodos();
    bool marcarTodos_ = true;
};
