#pragma once
// The login dialog: a borderless box in the middle of the screen asking for a
// user name and a password. It is accepted only when both match a user; the
// rights string of that user is then its result.
#include "data/Usuarios.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;
class QPushButton;

// The default user of the settings (bIniciarConUsuario) is tried at most once
// per run: in the first login dialog shown while the setting is on. This
// stays true until a dialog that made that attempt closes.
extern bool LoginAutomaticoPendiente;

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    // Loads every user from the database (the global data module).
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    QLineEdit* txtUsuario() const { return txtUsuario_; }
    QLineEdit* txtClave() const { return txtClave_; }
    QPushButton* btnAceptar() const { return btnAceptar_; }
    QPushButton* btnCancelar() const { return btnCancelar_; }

    // The name typed, and the rights string of the user who logged in ("" until then).
    QString usuario() const;
    QString Permisos() const { return permisos_; }
    // The default user of the settings was tried in this dialog.
    bool intentoAutomatico() const { return intentoAutomatico_; }

    // Looks for a user with exactly the typed name (letter case included)
    // whose stored hash matches the typed password; keeps its rights string.
    bool ValidarUsuario();

    void btnAceptarClick();
    void btnCancelarClick();

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void loginAutomatico();

    QLineEdit* txtUsuario_;
    QLineEdit* txtClave_;
    QPushButton* btnAceptar_;
    QPushButton* btnCancelar_;
    QList<TUsuarioRec> usuarios_;
    QString permisos_;
    bool intentoAutomatico_ = false;
};
