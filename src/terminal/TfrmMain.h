#pragma once
// The marking terminal: the program's main window.
#include "ITerminal.h"

#include <QMainWindow>

class TfrmMain : public QMainWindow, public ITerminal {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    void CargarEmpleados() override {}
    void RegistrarMarca(bool, int, TDateTime, TDateTime) override {}
    const QList<TEmpDetRec>& EmpleadosActivos() const override { return empleados_; }
    QStringList& ListaExcepciones() override { return excepciones_; }
    void CargarSkin(const QString&) override {}
    void CargarLogo() override {}
    void AplicarModoVentana() override {}
    void RepintarFondo() override {}
    void CargarMensajes() override {}
    void IniciarCamara() override {}
    void LimpiarPin() override {}

private:
    QList<TEmpDetRec> empleados_;
    QStringList excepciones_;
};
