#pragma once
// The users of the program as stored in `usuarios`: the rules of the users
// list and of the login that no dialog owns.
//
//     Usuarios usuarios(dm->db);
//     const QList<TUsuarioRec> todos = usuarios.todos();         // the login reads them once
//     QString flags;
//     if (Usuarios::validar(todos, nombre, clave, flags)) ...    // rights of that user
//     usuarios.eliminar("pedro", Auditor(dm->db, relojActual(), sesion));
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
    static bool esProtegido(const QString& usuario) { return usuario == QLatin1String("admin"); }

    QList<TUsuarioRec> todos();

    // The user of exactly this name (letter case counts) and this password:
    // true, with its rights string in `flags`, or false.
    static bool validar(const QList<TUsuarioRec>& usuarios, const QString& nombre, const QString& clave,
                        QString& flags);

    // Deletes the user of exactly this name and records it, unless it is the
    // protected one.
    Borrado eliminar(const QString& usuario, const Auditor& auditor);

private:
    Database& db_;
};
