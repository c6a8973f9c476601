/*
 * Creates the program's first database, either as a new encrypted file or inside an empty
 * PostgreSQL database. Both paths check the admin password's length and hash it before touching
 * any database. Both then hand the open database to llenar, which writes the schema, the countries
 * and the admin user in one transaction. For the file, a failure also closes the file and deletes
 * it with its -wal and -shm companions, so no half-filled file is left at `ruta`.
 */
#include "data/BaseNueva.h"

#include "data/Claves.h"
#include "data/Database.h"
#include "data/Esquema.h"
#include "data/Query.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The schema, the countries and the user admin, all or nothing.
void llenar(Database& db, const QString& hash)
{
    // Nothing is confirmed until tr.confirmar() at the end, so an exception from the schema, any
    // country or the admin row skips the confirmation.
    Transaccion tr(db);
    Esquema::crear(db);
    Query paises(db, QStringLiteral("SELECT * FROM paises"));
    paises.abrir();
    for (const QString& p : Esquema::paisesIniciales()) {
        paises.agregar();
        paises.asignar(QStringLiteral("pais"), p);
        paises.grabar();
    }
    Query usuarios(db, QStringLiteral("select * from usuarios"));
    usuarios.abrir();
    usuarios.agregar();
    usuarios.asignar(QStringLiteral("usuario"), QStringLiteral("admin"));
    usuarios.asignar(QStringLiteral("clave"), hash);
    // The admin gets the full permission string, read as Latin-1 from the schema's constant.
    usuarios.asignar(QStringLiteral("flags"), QString::fromLatin1(Esquema::kTodosLosPermisos));
    usuarios.grabar();
    tr.confirmar();
}

} // namespace

void crearBaseServidor(const ConexionServidor& servidor, const QString& claveAdmin)
{
    // The password is refused and hashed before connecting, so a bad password never opens a
    // connection to the server.
    if (const QString e = Claves::errorDeLargo(claveAdmin); !e.isEmpty()) throw DbError(e);
    const QString hash = Claves::hash(claveAdmin);
    Database db;
    db.conectar(servidor);
    // One transaction on the server: a failure leaves the database empty.
    llenar(db, hash);
}

void crearBaseNueva(const QString& ruta, const QString& clave, const QString& claveAdmin)
{
    // The existence test comes before the slow hash, so an existing file is refused at once.
    if (QFileInfo::exists(ruta))
        throw DbError(QStringLiteral("Ya existe la base de datos %1; no se sobrescribe.").arg(ruta));
    if (const QString e = Claves::errorDeLargo(claveAdmin); !e.isEmpty()) throw DbError(e);
    const QString hash = Claves::hash(claveAdmin);
    Database db;
    db.crear(ruta, clave); // refuses a file that appeared meanwhile, and leaves it alone
    try {
        llenar(db, hash);
        // The file is closed on success as well, before returning.
        db.cerrar();
    } catch (...) {
        // The file is closed before it is removed, then the original exception is rethrown
        // unchanged to the caller.
        db.cerrar();
        QFile::remove(ruta);
        QFile::remove(ruta + QStringLiteral("-wal"));
        QFile::remove(ruta + QStringLiteral("-shm"));
        throw;
    }
}
