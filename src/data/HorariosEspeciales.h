#pragma once
// The stored special schedules of one employee (`horariosEsp`): adding a
// range under the rule of HorarioEspecial.h, and deleting one or all.
//
//     HorariosEspeciales esp(dm->db);
//     const QString r = esp.agregar(idEmp, desde, hasta, idHorario);
//     if (!r.isEmpty()) mostrarMensajeBox(this, r);   // nothing stored
//     esp.borrarTodo(idEmp);
//
// Each call is one transaction and throws DbError.
#include "data/HorarioEspecial.h"

#include <QList>
#include <QString>

class Database;

class HorariosEspeciales {
public:
    explicit HorariosEspeciales(Database& db);

    // The employee's stored ranges, earliest first.
    QList<RangoDias> rangos(int idEmp);

    // Stores [desde, hasta] (whole days) with the schedule, unless it meets a
    // stored range: then nothing is stored and the refusal is returned. The
    // test reads the ranges as stored, inside the same transaction as the
    // write. "" when stored.
    QString agregar(int idEmp, int desde, int hasta, int idHorario);

    bool Existe(int idHorarioEsp);
    // True when the row was there and is gone.
    bool Borrar(int idHorarioEsp);
    // Returns how many were deleted.
    int borrarTodo(int idEmp);

private:
    Database& db_;
};
