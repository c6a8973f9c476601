#include "kit/TestSupport.h"

#include "data/BaseNueva.h"
#include "shared/Compartido.h"
#include "data/Tdm.h"

#include <QFile>

namespace prueba {

int Agregar(Tdm& d, const QString& tabla, const QVariantMap& campos, const QString& clave)
{
    Query q(d.db, QStringLiteral("SELECT * FROM %1").arg(tabla));
    q.abrir();
    q.agregar();
    for (auto it = campos.begin(); it != campos.end(); ++it) q.asignar(it.key(), it.value());
    q.grabar();
    return clave.isEmpty() ? 0 : q.entero(clave);
}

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
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(contenido.toUtf8());
}

} // namespace prueba
