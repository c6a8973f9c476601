#pragma once
// Deleting a weekly schedule: refused while an employee has it, or while a
// special schedule uses it.
//
//     Horarios horarios(dm->db);
//     switch (horarios.enUso(id)) { ... }        // before asking the user
//     horarios.eliminar(id);                     // asks the rule again, inside the delete
//
// Each change is one transaction; the calls throw DbError.
class Database;

class Horarios {
public:
    enum class Uso { Libre, Empleado, HorarioEspecial };
    enum class Borrado { Hecho, EnUso, NoExiste };

    explicit Horarios(Database& db);

    Uso enUso(int idHorario);
    // Deletes the schedule unless it is in use: the test and the delete are
    // one transaction, so an assignment made meanwhile always wins.
    Borrado eliminar(int idHorario);

private:
    Database& db_;
};
