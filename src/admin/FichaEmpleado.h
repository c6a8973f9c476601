#pragma once
// The form shared by TfrmAddEmpleado and TfrmModEmpleado: the tabs "Info 1."
// and "Otros", every field of an employee with its input rule, the country
// box and the photo. The two dialogs differ only in how the pending record
// starts and in their uniqueness checks.
#include "formularios/DialogoEdicion.h"

#include <QByteArray>
#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class Query;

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
    QLabel* imgFoto;
    QPushButton* btnFotoMas;
    QPushButton* btnFotoMenos;
    QPlainTextEdit* txtNotas;

    // JPEG bytes of the pending photo, 115 x 115; empty for none.
    QByteArray foto() const { return foto_; }

    // "+": choose a picture file and make it the photo.
    void btnFotoMasClick();
    // "-": no photo.
    void btnFotoMenosClick();
    // Shows the pending photo's bytes, or clears the box when they are empty
    // or cannot be decoded.
    void MostrarFoto();

    static constexpr int kLadoFoto = 115;

protected:
    FichaEmpleado(QWidget* padre, const QString& titulo, const QString& accion, const QString& pregunta);

    Query& q() const;
    // The checks both dialogs run first.
    QList<Validacion> ValidacionesObligatorias();
    // Puts the record's values in the boxes.
    void LeerRegistro();
    // Writes the boxes into the pending row, posts it, and adds a new
    // country, all in one transaction.
    void GuardarRegistro();
    void setFoto(const QByteArray& bytes) { foto_ = bytes; }

private:
    void MostrarImagen(const QImage& imagen);

    QByteArray foto_;
};
