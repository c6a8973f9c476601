#pragma once
// Base of the list dialogs: banner, a toolbar of commands that always ends in
// "Cerrar", a read-only grid over one query, and a three-panel status bar
// whose first panel holds the count text (" 3 feriado(s)").
//
//     class TfrmFeriados : public DialogoLista {
//     public:
//         explicit TfrmFeriados(QWidget* padre)
//             : DialogoLista(padre, " Feriados", dm->qryFeriados,
//                            {{"fecha", "Fecha", 140}, {"nombre", "Nombre", 250}}, " feriado(s)")
//         {
//             agregarComando("btnAgregar", "Agregar", [this] { btnAgregarClick(); });
//             agregarComando("btnEliminar", "Eliminar", [this] { btnEliminarClick(); });
//             AbrirLista();   // opens the query, fills the grid, writes the count
//         }
//     };
//
// Commands run inside Comando(), so a database error shows its text and the
// dialog stays open. Closing the dialog, by any means, closes the query.
#include "data/Database.h"
#include "formularios/DialogoTavix.h"
#include "formularios/GrillaQuery.h"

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

    // Writes " N" + the count suffix in the first panel.
    void MostrarCantidad();

protected:
    DialogoLista(QWidget* padre, const QString& titulo, Query& q, QList<ColumnaGrilla> columnas,
                 const QString& sufijoCantidad);

    // Adds a toolbar command before "Cerrar". `nombre` is its object name.
    QAction* agregarComando(const QString& nombre, const QString& texto, std::function<void()> accion);
    // Opens the query, fills the grid and writes the count.
    void AbrirLista();
    // Opens the query again and puts its current row on the first row whose
    // column equals the value (texts ignoring case), or on the first row.
    void RecargarEn(const QString& columna, const QVariant& valor);

    // Builds the add or modify dialog T on this list and shows it modally.
    // Returns whether it was accepted; `alAceptar` reads what it needs from
    // the dialog before it is gone. A database error while the dialog starts
    // leaves no pending row behind on the list's query.
    template <class T> bool EjecutarEdicion(const std::function<void(T&)>& alAceptar = nullptr)
    {
        try {
            T f(this);
            EjecutarModal(f);
            if (!f.Aceptado) return false;
            if (alAceptar) alAceptar(f);
            return true;
        } catch (const DbError&) {
            query().cancelar();
            throw;
        }
    }

private:
    GrillaQuery* grd_;
    BarraEstado* barra_;
    QToolBar* herramientas_;
    QAction* cerrar_;
    QString sufijo_;
};
