/*
 * Chooses the database engine from the configuration and opens the program's database on it: a
 * local SQLCipher file or a PostgreSQL server.
 */
#include "data/BaseDelPrograma.h"

#include "data/Tdm.h"
#include "shared/Compartido.h"

bool baseEnServidor()
{
    const QString m = Motor.trimmed();
    // An empty Motor means the local engine; the comparison ignores case and surrounding spaces.
    if (m.isEmpty() || m.compare(QLatin1String(kMotorSqlCipher), Qt::CaseInsensitive) == 0) return false;
    if (m.compare(QLatin1String(kMotorPostgreSql), Qt::CaseInsensitive) == 0) return true;
    // Any other engine name throws instead of falling back, and the message names both accepted
    // values.
    throw DbError(QStringLiteral("Config.ini, sección [Base]: Motor=%1 no es un motor conocido; use %2 o %3.")
                      .arg(m, QLatin1String(kMotorSqlCipher), QLatin1String(kMotorPostgreSql)));
}

ConexionServidor conexionDelPrograma()
{
    // A blank connection string is refused before any connection is tried.
    if (Servidor.trimmed().isEmpty())
        throw DbError(QStringLiteral("Config.ini, sección [Base]: falta Servidor, la conexión a la base de datos "
                                     "PostgreSQL (por ejemplo «host=servidor dbname=tavix user=tavix»)."));
    return {Servidor, ArchivoClaveServidor};
}

std::unique_ptr<Tdm> abrirBaseDelPrograma(const QString& carpeta, Apertura modo)
{
    if (baseEnServidor()) return std::make_unique<Tdm>(conexionDelPrograma(), modo);
    // The local file is kArchivoBase inside carpeta, opened with ClaveBaseDatos.
    return std::make_unique<Tdm>(carpeta + QLatin1String(kArchivoBase), ClaveBaseDatos, modo);
}
