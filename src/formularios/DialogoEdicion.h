#pragma once
// Base of the add and modify dialogs, and of the small pick dialogs. The
// dialog holds one pending record from its creation until "Aceptar" saves it
// or "Cancelar" drops it; until then it refuses to close by any other means
// (PuedeCerrar is false).
//
// "Aceptar" (the default button: Enter) first takes the blanks off both ends
// of the bound text boxes (Enlaces::recortar), then runs the checks of
// validaciones() in order and stops at the first failure with a plain message
// box and the focus on the field (its tab brought forward); everything else
// typed is kept. Then it
// asks the Yes/No question captioned with the action ("Agregar",
// "Modificar"); on Yes it calls guardar() and closes with Aceptado set.
// "Cancelar" (Escape) calls descartar() and closes without Aceptado.
// A DbError in the checks or in guardar() shows its text and the dialog
// stays open with everything typed.
//
// A record dialog binds its widgets to a table (Enlazar) and is built in one
// of two modes: Agregar starts a new record; Modificar reads the record by
// its key once (CargarRegistro). guardar() writes the record through a query
// of its own, inside a transaction with trasGrabar(), so a failure leaves
// nothing half written and nothing pending anywhere else. The list that
// opened it reloads and finds the row (DialogoLista::agregarRegistro).
// A dialog without a table (a picker) only checks and closes: the opener
// reads its widgets; with an empty question it asks nothing.
//
// See formularios/Formularios.h for a whole list + add + modify example.
#include "formularios/Comprobaciones.h"
#include "formularios/DialogoTavix.h"
#include "formularios/Enlaces.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QPushButton;
class QVBoxLayout;
class Query;

class DialogoEdicion : public DialogoTavix {
    Q_OBJECT
public:
    enum class Modo { Agregar, Modificar };
    using Validacion = ::Validacion;

    // The dialog ended by a confirmed save.
    bool Aceptado = false;
    // The window may close: false until the record is saved or discarded.
    bool PuedeCerrar = false;

    Modo modo() const { return modo_; }
    QPushButton* botonAceptar() const { return btnAceptar_; }
    QPushButton* botonCancelar() const { return btnCancelar_; }

    // The key of the record: the one opened, or the new one once saved.
    QVariant clave() const { return clave_; }
    // What the bound widget of the column holds (NULL for an empty text).
    QVariant valor(const QString& columna) const { return enlaces_.valor(columna); }

public slots:
    void aceptar();
    void cancelar();

protected:
    // A record dialog: the mode names the question's caption.
    DialogoEdicion(QWidget* padre, const QString& titulo, Modo modo, const QString& pregunta);
    // A dialog with its own caption for the question ("" pregunta: no question).
    DialogoEdicion(QWidget* padre, const QString& titulo, const QString& accion, const QString& pregunta);

    // Layout for the fields, above the row of buttons.
    QVBoxLayout* contenido() const { return contenido_; }

    // Binds the form: its binding table and the table's key column.
    void enlazar(Enlaces enlaces, const QString& columnaClave);
    // Modify mode: reads the record with that key into the widgets and keeps
    // its values (Leido, Inicial). Throws DbError when it is gone.
    void cargarRegistro(const QVariant& clave);
    // A column of the record as read, and its text in upper case ("" on add).
    QVariant leido(const QString& columna) const { return leido_.value(columna.toLower()); }
    QString inicial(const QString& columna) const { return leido(columna).toString().toUpper(); }

    // The checks by bound column: empty, and taken by another record (a value
    // that only changed in letter case since opening is not looked up).
    Validacion requerido(const QString& columna, const QString& mensaje) const;
    Validacion unico(const QString& columna, const QString& mensaje) const;

    virtual QList<Validacion> validaciones() = 0;
    // Writes the record (see above). May throw DbError.
    virtual void guardar();
    // Columns the form does not show, set on the pending row before it is posted.
    virtual void alGrabar(Query& registro) { (void)registro; }
    // More writes in the same transaction, after the row is posted.
    virtual void trasGrabar() {}
    // "Cancelar": drop whatever the dialog holds besides its widgets.
    virtual void descartar() {}

    // When true, the close box does what "Cancelar" does instead of being refused.
    bool CierreComoCancelar = false;

    // Shows the field (bringing its tab forward) and gives it the focus.
    static void enfocar(QWidget* campo);

    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    Modo modo_ = Modo::Agregar;
    QString accion_;
    QString pregunta_;
    Enlaces enlaces_;
    QString columnaClave_;
    QVariant clave_;
    QHash<QString, QVariant> leido_;
    QVBoxLayout* contenido_;
    QPushButton* btnAceptar_;
    QPushButton* btnCancelar_;
};
