#pragma once
// Modifies the user that is current in qryUsuarios; the row is in editing
// until "Aceptar" saves it or "Cancelar" drops the edits.
//
// The stored password cannot be shown: both password boxes start empty.
// Left empty, the password stays as it was; typed twice, it is replaced.
// The user "admin" (exactly so) keeps its name: its name box is disabled.
#include "supervision/FichaUsuario.h"

class TfrmModUsuario : public FichaUsuario {
    Q_OBJECT
public:
    explicit TfrmModUsuario(QWidget* padre = nullptr);

    // The name as it was on opening, in upper case.
    QString UsuarioInicial;

protected:
    QList<Validacion> Validaciones() override;
    void Guardar() override;
    void Descartar() override;
    void Restaurar() override;

private:
    QString nombre_; // the name as stored, letter case kept
};
