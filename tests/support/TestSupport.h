#pragma once
// Shared fixtures for the tests: temporary program folders with a fresh
// database made by the same code as `tavix-cli crear-base`.
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace prueba {

// Folder of the built program (Tavix4, tavix-cli, skins, sounds).
QString CarpetaProgramaCompilado();

// A temporary program folder. With `conBase` it holds a new data.data (admin
// password "admin") and RutaPrograma points at it; settings are the defaults.
class CarpetaPrograma {
public:
    explicit CarpetaPrograma(bool conBase = true);
    QString ruta() const; // ends in '/'
    QString archivo(const QString& nombre) const { return ruta() + nombre; }
    void escribirConfig(const QString& contenido) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

} // namespace prueba
