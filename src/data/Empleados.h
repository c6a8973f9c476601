#pragma once
// The stored employees' rules that no dialog owns: deleting one, what is
// stored of one right now, and giving a schedule to several at once.
//
//     Empleados empleados(dm->db);
//     const Auditor auditor(dm->db, relojActual(), terminal.usuario());
//     if (empleados.eliminar(id, auditor) == Empleados::Borrado::TieneMarcas) ... // say why
//     empleados.asignarHorario({3, 7}, idHorario);                                // both or neither
//
// Each change is one transaction: stored whole, with its record of
// corrections, or not at all. The calls throw DbError.
#include "shared/FechaHora.h"

#include <QList>
#include <QString>
#include <optional>

class Auditor;
class Database;

// One employee as the database holds it now.
struct EmpleadoGuardado {
    int idEmp = -1;
    QString apellidos;
    QString nombres;
    QString codigo;
    int uevento = -1;  // last event: 1 entry, 0 exit, -1 none
    TDateTime ent = 0; // when the open entry was marked
};

class Empleados {
public:
    enum class Borrado { Hecho, TieneMarcas, NoExiste };

    explicit Empleados(Database& db);

    // Read now, not from a list read earlier: the terminal may have marked since.
    std::optional<EmpleadoGuardado> leer(int idEmp);
    bool tieneMarcas(int idEmp);

    // Deletes the employee with its special schedules and writes who it was
    // to the record of corrections. Its permissions and days worked outside
    // stay. Refused, changing nothing, while it has marks: the test is made
    // inside the transaction, so a mark stored meanwhile always wins.
    Borrado eliminar(int idEmp, const Auditor& auditor);

    // Gives the schedule (-1: none) to each of these employees; an id that
    // no longer exists is skipped. Returns how many were changed.
    int asignarHorario(const QList<int>& idsEmp, int idHorario);

    // How the record of corrections names an employee that is gone.
    static QString descripcion(const EmpleadoGuardado& e);

private:
    Database& db_;
};
