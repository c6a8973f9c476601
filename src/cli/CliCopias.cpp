/*
 * Runs the copia and restaurar commands: each checks its arguments, refuses a database kept on a
 * PostgreSQL server, then calls CopiaSeguridad and turns every exception into a message on
 * standard error and exit 1.
 */
#include "cli/CliCopias.h"

#include "data/BaseDelPrograma.h"
#include "data/CopiaSeguridad.h"
#include "shared/Compartido.h"

#include <QDir>
#include <cstdio>

namespace {

// Flushed at once, so lines on both streams come out in the order they were written.
void escribir(FILE* f, const QString& texto)
{
    const QByteArray b = texto.toUtf8();
    std::fprintf(f, "%s\n", b.constData());
    std::fflush(f);
}

QDateTime momento(const RelojCopias& ahora) { return ahora ? ahora() : QDateTime::currentDateTime(); }

// The server keeps its own backups: its tools, not ours.
bool rechazarServidor()
{
    if (!baseEnServidor()) return false;
    escribir(stderr, QStringLiteral("La base de datos está en un servidor PostgreSQL: sus copias se hacen con "
                                    "pg_dump y se restauran con pg_restore (véase el README)."));
    return true;
}

} // namespace

int comandoCopia(const QString& carpeta, const QStringList& args, const RelojCopias& ahora)
{
    // Exactly --destino followed by a non-empty folder; anything else is a usage error, exit 2.
    if (args.size() != 2 || args.first() != QLatin1String("--destino") || args.at(1).isEmpty()) {
        escribir(stderr, QStringLiteral("Uso: tavix-cli copia --destino CARPETA"));
        return 2;
    }
    try {
        // A server database stops here with exit 1 before CopiaSeguridad is called.
        if (rechazarServidor()) return 1;
        const QString copia =
            CopiaSeguridad::copiar(carpeta + QLatin1String(kArchivoBase), ClaveBaseDatos, args.at(1), momento(ahora));
        escribir(stdout, QStringLiteral("Copia hecha: %1").arg(copia));
        // Only after a successful copy does rotar run on the destination; each deleted copy's name
        // is printed.
        for (const QString& n : CopiaSeguridad::rotar(args.at(1)))
            escribir(stdout, QStringLiteral("Copia antigua borrada: %1").arg(n));
        return 0;
    } catch (const DbError& e) {
        escribir(stderr, e.mensaje());
        return 1;
    } catch (const std::exception& e) {
        escribir(stderr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}

int comandoRestaurar(const QString& carpeta, const QStringList& args, const RelojCopias& ahora)
{
    // One argument naming the file; a word starting with -- is taken for a misplaced option and
    // refused with exit 2.
    if (args.size() != 1 || args.first().isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        escribir(stderr, QStringLiteral("Uso: tavix-cli restaurar ARCHIVO"));
        return 2;
    }
    try {
        if (rechazarServidor()) return 1;
        // The file's path is made absolute first; a path for the old database is printed only when
        // restaurar returns a non-empty one.
        const QString anterior =
            CopiaSeguridad::restaurar(QDir(args.first()).absolutePath(), carpeta, ClaveBaseDatos, momento(ahora));
        escribir(stdout, QStringLiteral("Copia restaurada en %1.").arg(carpeta + QLatin1String(kArchivoBase)));
        if (!anterior.isEmpty())
            escribir(stdout, QStringLiteral("La base de datos anterior quedó en %1.").arg(anterior));
        return 0;
    } catch (const DbError& e) {
        escribir(stderr, e.mensaje());
        return 1;
    } catch (const std::exception& e) {
        escribir(stderr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
