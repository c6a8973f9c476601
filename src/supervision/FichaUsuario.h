#pragma once
// The form shared by TfrmAddUsuario and TfrmModUsuario: the name, the
// password typed twice, and the group "Tareas a permitir" with one check box
// per right (ck1 .. ck12), and the checks both run: the name is required
// (each dialog words it its own way), the passwords agree, and the name is
// not taken (letter case ignored; in the modify dialog a change of letter
// case alone is not looked up).
//
// Passwords never come back out of the database: the boxes start empty and
// what is typed is stored only as a salted hash, so they take up to
// kLargoClave characters whatever the width of the column.
#include "formularios/DialogoEdicion.h"

#include <QList>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;

class FichaUsuario : public DialogoEdicion {
    Q_OBJECT
public:
    static constexpr int kLargoClave = 64;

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
    FichaUsuario(QWidget* padre, const QString& titulo, Modo modo, const QString& pregunta, const QString& faltaNombre);

    QList<Validacion> validaciones() override;
    // The password only when one was typed (adding: always, an empty one too).
    void alGrabar(Query& registro) override;

private:
    QString faltaNombre_;
    QList<QCheckBox*> cks_;
};
