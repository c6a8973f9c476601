/*
 * Resolves the program folder from a leading --carpeta option, then the environment, then a
 * default, always as an absolute, cleaned path ending in '/'. It also keeps the executables folder
 * in a file-level variable; ejecutables falls back to the given path while that variable is empty.
 */
#include "shared/Carpetas.h"

#include <QDir>

namespace {
QString gEjecutables;

QString conBarra(const QString& carpeta)
{
    QString c = QDir::cleanPath(QDir(carpeta).absolutePath());
    if (!c.endsWith(QLatin1Char('/'))) c += QLatin1Char('/');
    return c;
}
} // namespace

namespace Carpetas {

QString delPrograma(QStringList& args, const QString& porOmision, QString* error)
{
    const QString opcion = QStringLiteral("--carpeta");
    // The scan stops at the first word not starting with "--", so a "--carpeta" after a command
    // word stays in args for that command.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == opcion) {
            // A following empty word counts as a missing value, just like no word at all.
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
                if (error) *error = QStringLiteral("Falta la carpeta después de --carpeta.");
                return QString();
            }
            const QString valor = args.at(i + 1);
            // The option and its value both leave args, so later parsing never sees them.
            args.remove(i, 2);
            return conBarra(valor);
        }
        if (a.startsWith(opcion + QLatin1Char('='))) {
            const QString valor = a.mid(opcion.size() + 1);
            if (valor.isEmpty()) {
                if (error) *error = QStringLiteral("Falta la carpeta después de --carpeta.");
                return QString();
            }
            args.removeAt(i);
            return conBarra(valor);
        }
        // Only leading options: after the command its own words begin.
        if (!a.startsWith(QLatin1String("--"))) break;
    }
    const QString entorno = qEnvironmentVariable(kVariable);
    if (!entorno.isEmpty()) return conBarra(entorno);
    return conBarra(porOmision);
}

void fijarEjecutables(const QString& carpeta) { gEjecutables = conBarra(carpeta); }

QString ejecutables(const QString& rutaPrograma) { return gEjecutables.isEmpty() ? rutaPrograma : gEjecutables; }

} // namespace Carpetas
