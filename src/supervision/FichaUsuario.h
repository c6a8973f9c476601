#pragma once
// The form shared by TfrmAddUsuario and TfrmModUsuario: the name, the
// password typed twice, and the group "Tareas a permitir" with one check box
// per right (ck1 .. ck12). The pending record is a row of dm->qryUsuarios.
//
// Passwords never come back out of the database: the boxes start empty and
// what is typed is stored only as a salted hash.
#include "formularios/DialogoEdicion.h"

#include <QList>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class Query;

class FichaUsuario : public DialogoEdicion {
    Q_OBJECT
public:
    QLineEdit* txtUsuario;
    QLineEdit* txtClave;
    QLineEdit* txtClave2;
    QGroupBox* gbTareas;

    // Check box of right `n` (1 to 12), object name "ck" + n.
    QCheckBox* ck(int n) const { return cks_.value(n - 1); }

    // Twelve characters from ck1 to ck12: "1" ticked, "0" not.
    QString ArmarPermisos() const;
    // Ticks ckN when position N of the string is "1", clears it otherwise
    // (also past the string's end).
    void MostrarPermisos(const QString& flags);

protected:
    FichaUsuario(QWidget* padre, const QString& titulo, const QString& accion, const QString& pregunta);

    Query& q() const;
    // The check that follows the name check in both dialogs.
    Validacion ValidacionClaves();

private:
    QList<QCheckBox*> cks_;
};
