#pragma once
// Shared fixtures for the tests: temporary program folders with a fresh
// database made by the same code as `tavix-cli crear-base`.
#include <QString>
#include <QVariantMap>
#include <QTemporaryDir>
#include <memory>

class Tdm;

namespace prueba {

// Appends one row to the table through a query and returns the value of
// `clave` (the new key) when one is named.
int Agregar(Tdm& d, const QString& tabla, const QVariantMap& campos, const QString& clave = QString());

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
