#pragma once
// The mailer's log, caps/mailer.log: one dated line per mail sent or failed.
// Owner-only; when it passes its size it becomes mailer.log.1 (the older
// ones .2 and .3) and a new one starts. A secret given with the line (the
// password) is blotted out of it, whatever a server answer echoed.
//
//     RegistroCorreo registro(RutaCapturas() + "mailer.log");
//     registro.anotar("enviado 20260304080000 a rrhh@empresa.bo", ajustes.password);
#include <QString>

class RegistroCorreo {
public:
    static constexpr qint64 kTamanoMaximo = 1024 * 1024;
    static constexpr int kCopias = 3;

    explicit RegistroCorreo(QString ruta, qint64 tamanoMaximo = kTamanoMaximo);
    void anotar(const QString& texto, const QString& secreto = QString());
    QString ruta() const { return ruta_; }

private:
    void rotar();

    QString ruta_;
    qint64 tope_;
};
