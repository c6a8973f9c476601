#pragma once
// The form shared by TfrmAddEmpleado and TfrmModEmpleado: the tabs "Info 1."
// and "Otros", every field of an employee bound to its column, the country
// box and the photo, and the checks both dialogs run (the PIN and the code
// are unique; in the modify dialog a change of letter case alone is not
// looked up). A new country is added to `paises` with the employee.
#include "formularios/CajaFoto.h"
#include "formularios/DialogoEdicion.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

class FichaEmpleado : public DialogoEdicion {
    Q_OBJECT
public:
    QTabWidget* tabs;
    QLineEdit* txtApellidos;
    QLineEdit* txtNombres;
    QLineEdit* txtCI;
    QLineEdit* txtCodigo;
    QLineEdit* txtPin;
    QComboBox* cbPais;
    QLineEdit* txtDireccion;
    QLineEdit* txtEmail;
    QLineEdit* txtFonos;
    QLineEdit* txtContacto;
    QCheckBox* ckActivo;
    CajaFoto* cajaFoto;
    QLabel* imgFoto;
    QPushButton* btnFotoMas;
    QPushButton* btnFotoMenos;
    QPlainTextEdit* txtNotas;

    // JPEG bytes of the pending photo, 115 x 115; empty for none.
    QByteArray foto() const { return cajaFoto->foto(); }

protected:
    FichaEmpleado(QWidget* padre, const QString& titulo, Modo modo, const QString& pregunta);

    QList<Validacion> validaciones() override;
    void alGrabar(Query& registro) override;
    void trasGrabar() override;
};
