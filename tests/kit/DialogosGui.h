#pragma once
// Driving dialogs in tests: a script for the dialogs one window opens from
// another (the runner of formularios/Modal.h), and finding, typing into and
// pressing a dialog's widgets by their names.
//
//     prueba::DialogosGuion dialogos;             // installed until it goes out of scope
//     dialogos.responder<TfrmAddEmpleado>([](TfrmAddEmpleado& f) {
//         prueba::teclear(f, "txtApellidos", "PEREZ");
//         f.botonAceptar()->click();
//     });
//     prueba::pulsar(lista, "btnAgregar");        // runs the scripted dialog
//     QCOMPARE(dialogos.inesperados(), 0);
//
// A dialog still open after its script is rejected. A dialog with no script
// left, or of another class than scripted, is rejected and counted as
// unexpected (and warned about).
#include "formularios/Modal.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QObject;

namespace prueba {

class DialogosGuion {
public:
    DialogosGuion();
    ~DialogosGuion();
    DialogosGuion(const DialogosGuion&) = delete;
    DialogosGuion& operator=(const DialogosGuion&) = delete;

    // The next dialog opened must be a T; `accion` drives it.
    template <class T> void responder(std::function<void(T&)> accion)
    {
        guion_.append([accion = std::move(accion)](QDialog& d) {
            auto* t = dynamic_cast<T*>(&d);
            if (!t) return false;
            accion(*t);
            return true;
        });
    }
    // Every dialog once the scripted ones are used up.
    void siempre(std::function<void(QDialog&)> accion) { siempre_ = std::move(accion); }

    int abiertos() const { return abiertos_; }
    int inesperados() const { return inesperados_; }
    int sinUsar() const { return guion_.size(); }

private:
    int ejecutar(QDialog& d);

    EjecutorModal anterior_;
    QList<std::function<bool(QDialog&)>> guion_;
    std::function<void(QDialog&)> siempre_;
    int abiertos_ = 0;
    int inesperados_ = 0;
};

// The child of that object name; the test stops (qFatal) when there is none.
template <typename T> T* hijo(const QObject& padre, const char* nombre)
{
    T* w = padre.findChild<T*>(QLatin1String(nombre));
    if (!w) qFatal("no se encontró %s", nombre);
    return w;
}

// Clears the line edit of that name and types the text into it.
void teclear(const QObject& dialogo, const char* caja, const QString& texto);
// Triggers the action (toolbar command) of that name.
void pulsar(const QObject& dialogo, const char* accion);

} // namespace prueba
