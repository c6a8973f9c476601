#pragma once
// Base of the add and modify dialogs. The dialog holds one pending record
// from its creation until "Aceptar" saves it or "Cancelar" discards it; until
// then it refuses to close by any other means (PuedeCerrar is false).
//
// "Aceptar" (the default button: Enter) runs the checks of Validaciones() in
// order and stops at the first failure with a plain message box and the focus
// on the field (its tab is brought forward); everything typed is kept. Then
// it asks the Yes/No question captioned with the action ("Agregar",
// "Modificar"); on Yes it calls Guardar() and closes with Aceptado set.
// "Cancelar" (Escape) calls Descartar() and closes without Aceptado.
// A DbError in the checks or in Guardar() shows its text; the dialog stays
// open, and Restaurar() puts the pending record back when Guardar() had
// already got part of the way.
//
//     class TfrmAddFeriado : public DialogoEdicion {
//     public:
//         explicit TfrmAddFeriado(QWidget* padre)
//             : DialogoEdicion(padre, " Agregar feriado", "Agregar", "¿Desea agregar el feriado?")
//         {
//             contenido()->addLayout(formulario);    // fields above the buttons
//             CierreComoCancelar = true;              // this one may be closed like "Cancelar"
//             dm->qryFeriados.agregar();
//         }
//     protected:
//         QList<Validacion> Validaciones() override
//         {
//             return {
//                 {[this] { return txtNombre->text().isEmpty(); }, "Ingrese el nombre de feriado", txtNombre},
//                 {[this] { return dm->Existe("feriados", "nombre", txtNombre->text()); },
//                  "El nombre del feriado ya existe ingrese otro", txtNombre},
//             };
//         }
//         void Guardar() override { ...asignar...; dm->qryFeriados.grabar(); }
//         void Descartar() override { dm->qryFeriados.cancelar(); }
//     };
//
// Conditions are called lazily, one after the other, so a lookup runs only
// when every earlier check passed. The buttons are `btnAceptar` and
// `btnCancelar`. Opened from another dialog:
//     TfrmAddFeriado f(this);
//     EjecutarModal(f);          // tests drive it through alEjecutarModal
//     if (f.Aceptado) ...
#include "formularios/DialogoTavix.h"

#include <QList>
#include <QString>
#include <functional>

class QPushButton;
class QVBoxLayout;

class DialogoEdicion : public DialogoTavix {
    Q_OBJECT
public:
    // The dialog ended by a confirmed save.
    bool Aceptado = false;
    // The window may close: false until the record is saved or discarded.
    bool PuedeCerrar = false;

    QPushButton* botonAceptar() const { return btnAceptar_; }
    QPushButton* botonCancelar() const { return btnCancelar_; }

    struct Validacion {
        std::function<bool()> falla; // true when the check fails
        QString mensaje;
        QWidget* foco = nullptr;
    };

public slots:
    void Aceptar();
    void Cancelar();

protected:
    // `accion` captions the question (and names the action); `pregunta` is its text.
    DialogoEdicion(QWidget* padre, const QString& titulo, const QString& accion, const QString& pregunta);

    // Layout for the fields, above the row of buttons.
    QVBoxLayout* contenido() const { return contenido_; }

    virtual QList<Validacion> Validaciones() = 0;
    // Writes the pending record. May throw DbError.
    virtual void Guardar() = 0;
    // Drops the pending record.
    virtual void Descartar() = 0;
    // After Guardar() failed: make the record pending again if it no longer is.
    virtual void Restaurar() {}

    // When true, the close box does what "Cancelar" does instead of being refused.
    bool CierreComoCancelar = false;

    // Shows the field (bringing its tab forward) and gives it the focus.
    static void Enfocar(QWidget* campo);

    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QString accion_;
    QString pregunta_;
    QVBoxLayout* contenido_;
    QPushButton* btnAceptar_;
    QPushButton* btnCancelar_;
};
