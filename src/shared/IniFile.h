#pragma once
// A Windows-style INI file read and rewritten line by line, so that keys,
// sections and comments the program does not know survive a rewrite.
// Section and key names match without regard to letter case.
//
// What could not be understood is kept for whoever must say so: a file with
// NUL bytes is no text file and is ignored whole (a save then starts it
// afresh); a line that is not UTF-8, or neither a section, a key=value, a
// comment nor blank, is noted by number.
//
//     const IniFile ini(ruta);
//     if (ini.binario()) avisar("se ignora: no es un archivo de texto");
//     for (int n : ini.lineasNoEntendidas()) avisar(ini.linea(n));
#include "shared/ArchivoAtomico.h"

#include <QList>
#include <QString>
#include <QStringList>

class IniFile {
public:
    explicit IniFile(const QString& ruta);

    QString ruta() const { return ruta_; }
    bool existe() const;

    // The file held NUL bytes: nothing of it was read.
    bool binario() const { return binario_; }
    // Numbers (from 1) of the lines that are not UTF-8.
    const QList<int>& lineasNoUtf8() const { return noUtf8_; }
    // Numbers (from 1) of the lines that are neither a section, a key=value
    // inside a section, a comment nor blank.
    const QList<int>& lineasNoEntendidas() const { return noEntendidas_; }
    // Line `n` (from 1) as read.
    QString linea(int n) const { return lineas_.value(n - 1); }
    // True when the section holds the key (whatever its value).
    bool tiene(const QString& seccion, const QString& clave) const;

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
    bool binario_ = false;
    QList<int> noUtf8_;
    QList<int> noEntendidas_;
};
