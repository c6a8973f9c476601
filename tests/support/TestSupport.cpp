/*
 * Builds temporary program folders for tests: each points the global program path at itself,
 * resets settings to their defaults and, when asked, creates a new data.data whose admin password
 * is "admin".
 */
#include "TestSupport.h"

#include "BaseNueva.h"
#include "Compartido.h"

#include <QFile>

namespace prueba {

QString CarpetaProgramaCompilado() { return QStringLiteral(TAVIX_PROGRAMA_DIR "/"); }

CarpetaPrograma::CarpetaPrograma(bool conBase) : dir_(std::make_unique<QTemporaryDir>())
{
    RutaPrograma = ruta();
    ValoresPorDefecto();
    if (conBase) CrearBaseNueva(archivo(QStringLiteral("data.data")), ClaveBaseDatos, QStringLiteral("admin"));
}

QString CarpetaPrograma::ruta() const { return dir_->path() + QLatin1Char('/'); }

void CarpetaPrograma::escribirConfig(const QString& contenido) const
{
    QFile f(archivo(QStringLiteral("Config.ini")));
    // If Config.ini cannot be opened, nothing is written and no error is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(contenido.toUtf8());
}

} // namespace prueba
