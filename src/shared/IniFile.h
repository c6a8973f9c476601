#pragma once
// A Windows-style INI file read and rewritten line by line, so that keys,
// sections and comments the program does not know survive a rewrite.
// Section and key names match without regard to letter case.
#include "shared/ArchivoAtomico.h"

#include <QString>
#include <QStringList>

class IniFile {
public:
    explicit IniFile(const QString& ruta);

    QString ruta() const { return ruta_; }
    bool existe() const;

    QString leerTexto(const QString& seccion, const QString& clave, const QString& defecto) const;
    // A value that is not a decimal integer gives the default.
    int leerEntero(const QString& seccion, const QString& clave, int defecto) const;
    // Stored as "1"/"0"; any non-zero integer is true; anything else the default.
    bool leerBooleano(const QString& seccion, const QString& clave, bool defecto) const;

    void escribirTexto(const QString& seccion, const QString& clave, const QString& valor);
    void escribirEntero(const QString& seccion, const QString& clave, int valor);
    void escribirBooleano(const QString& seccion, const QString& clave, bool valor);

    // Writes the file atomically, readable and writable by its owner only.
    // On failure the old file stays as it was; the result says why.
    ArchivoAtomico::Resultado guardar() const;

private:
    bool buscar(const QString& seccion, const QString& clave, QString* valor) const;

    QString ruta_;
    QStringList lineas_;
};
