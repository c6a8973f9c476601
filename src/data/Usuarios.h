#pragma once
// The users of the program as stored in `usuarios`: the rules of the users
// list and of the login that no dialog owns.
//
//     Usuarios usuarios(dm->db);
//     const QList<TUsuarioRec> todos = usuarios.Todos();         // the login reads them once
//     QString flags;
//     if (Usuarios::Validar(todos, nombre, clave, flags)) ...    // rights of that user
//     usuarios.Eliminar("pedro", Auditor(dm->db, RelojActual(), sesion));
//
// Changes are one transaction with their record of corrections; the calls
// throw DbError.
#include <QList>
#include <QString>

class Auditor;
class Database;

// One user as stored. `clave` holds the password's hash.
struct TUsuarioRec {
    QString usuario;
    QString clave;
    QString flags;
};

class Usuarios {
public:
    enum class Borrado { Hecho, Protegido, NoExiste };

    explicit Usuarios(Database& db);

    // The name of the user that must always exist, compared with letter case.
    static bool EsProtegido(const QString& usuario) { return usuario == QLatin1String("admin"); }

    QList<TUsuarioRec> Todos();

    // The user of exactly this name (letter case counts) and this password:
    // true, with its rights string in `flags`, or false.
    static bool Validar(const QList<TUsuarioRec>& usuarios, const QString& nombre, const QString& clave,
                        QString& flags);

    // Deletes the user of exactly this name and records it, unless it is the
    // protected one.
    Borrado Eliminar(const QString& usuario, const Auditor& auditor);

private:
    Database& db_;
};
