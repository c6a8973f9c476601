#pragma once
// Base of the list dialogs: banner, a toolbar of commands that always ends in
// "Cerrar", a read-only grid over the list's query, and a status bar whose
// first panel holds the count text (" 3 feriado(s)").
//
// The query is the list's own cursor: edit dialogs never touch it. They read
// their record by key and save through a query of their own; the list then
// reloads and finds the row (agregarRegistro, modificarRegistro).
//
//     class TfrmFeriados : public DialogoLista {
//     public:
//         explicit TfrmFeriados(QWidget* padre)
//             : DialogoLista(padre, " Feriados", dm->qryFeriados,
//                            {{"fecha", "Fecha", 140}, {"nombre", "Nombre", 250}}, " feriado(s)")
//         {
//             agregarComando("btnAgregar", "Agregar", [this] { agregarRegistro<TfrmAddFeriado>("nombre"); });
//             agregarComando("btnEliminar", "Eliminar", [this] { eliminarActual("¿Desea eliminar este feriado?"); });
//             abrirLista();   // opens the query, fills the grid, writes the count
//         }
//     };
//
// Commands run inside comando(), so a database error shows its text and the
// dialog stays open. Closing the dialog, by any means, closes the query.
// See formularios/Formularios.h for the whole example with the edit dialogs.
#include "data/Database.h"
#include "data/Query.h"
#include "formularios/DialogoTavix.h"
#include "formularios/GrillaQuery.h"
#include "formularios/Modal.h"

class BarraEstado;
class QAction;
class QToolBar;

class DialogoLista : public DialogoTavix {
    Q_OBJECT
public:
    GrillaQuery* grilla() const { return grd_; }
    BarraEstado* barra() const { return barra_; }
    QToolBar* herramientas() const { return herramientas_; }
    Query& query() const { return grd_->query(); }

    // Writes " N" + the count suffix in the first panel (named as the
    // program's documents name it, hence the upper-case initial).
    void MostrarCantidad();
    // The list shows a row: the guard of every command on the current row.
    bool hayFila() const { return query().abierta() && !query().vacia(); }

protected:
    DialogoLista(QWidget* padre, const QString& titulo, Query& q, QList<ColumnaGrilla> columnas,
                 const QString& sufijoCantidad, int paneles = 3);

    // Adds a toolbar command before "Cerrar". `nombre` is its object name.
    QAction* agregarComando(const QString& nombre, const QString& texto, std::function<void()> accion);
    // Opens the query, fills the grid and writes the count.
    void abrirLista();
    // Opens the query again and puts its current row on the first row whose
    // column equals the value (texts ignoring case), or on the first row.
    void recargarEn(const QString& columna, const QVariant& valor);
    // Opens the query again after rows changed below the list (a rule of
    // the data layer deleted one): the current row keeps its place, or the
    // last row when the list got shorter. Rewrites the count.
    void recargarEnPosicion();

    // "Agregar": runs the add dialog T(this); when it was accepted, reloads
    // the list on the first row whose `columna` equals the saved one's, and
    // rewrites the count. True when accepted.
    template <class T> bool agregarRegistro(const QString& columna)
    {
        T f(this);
        if (ejecutarModal(f) != QDialog::Accepted || !f.Aceptado) return false;
        recargarEn(columna, f.valor(columna));
        MostrarCantidad();
        return true;
    }
    // "Modificar": with a current row, runs the modify dialog T(key, this) on
    // the value of `columnaClave`; when accepted, reloads the list on the
    // first row whose `columna` equals the saved one's. True when accepted.
    template <class T> bool modificarRegistro(const QString& columnaClave, const QString& columna)
    {
        if (!hayFila()) return false;
        T f(query().valor(columnaClave), this);
        if (ejecutarModal(f) != QDialog::Accepted || !f.Aceptado) return false;
        recargarEn(columna, f.valor(columna));
        return true;
    }
    // "Eliminar": with a current row, asks `pregunta` (Yes/No, caption
    // "Eliminar") and on Yes deletes the row, after `antes` (which deletes
    // what hangs from it), all in one transaction; then rewrites the count.
    bool eliminarActual(const QString& pregunta, const std::function<void()>& antes = {});

private:
    GrillaQuery* grd_;
    BarraEstado* barra_;
    QToolBar* herramientas_;
    QAction* cerrar_;
    QString sufijo_;
};
