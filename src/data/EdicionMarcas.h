#pragma once
// The changes the time mark editor makes to the stored marks of one
// employee: add a complete mark (refused when it meets a stored one), delete
// one mark, a list of marks, the marks of a range of days, or all of them.
// Each change is one transaction with its rows of the record of corrections
// (Auditor): it is stored whole with its record, or nothing is.
//
//     Auditor auditor(dm->db, relojActual(), "admin");
//     EdicionMarcas ed(dm->db, auditor);
//     if (!ed.agregar(idEmp, entrada, salida)) mostrarMensajeBox(..., "Hay un conflicto con otra Marca anterior");
//     ed.borrarIntervalo(idEmp, desde, hasta);   // both days included
//
// Every call throws DbError when the database refuses; nothing is left half-done.
#include "data/Auditoria.h"
#include "shared/FechaHora.h"

#include <QList>

class Database;

class EdicionMarcas {
public:
    EdicionMarcas(Database& db, const Auditor& auditor);

    // A mark's instant as the editor counts it, in whole minutes since day 0:
    // the day of `dia` and the hour and minute of `hora`.
    static qint64 minutos(TDateTime dia, TDateTime hora);

    // The employee's stored marks, on any day, whose span [entry, exit] meets
    // [ent, sal], both ends included: a mark that touches, overlaps, lies
    // inside or encloses it. One query on the (id_emp, ent) index.
    QList<MarcaAuditada> conflictos(int idEmp, TDateTime ent, TDateTime sal);

    // Stores the mark (entry `ent`, exit `sal`, to the minute) as edited,
    // unless it meets a stored mark: then nothing is stored and the result is
    // false. The test and the write are one transaction.
    bool agregar(int idEmp, TDateTime ent, TDateTime sal, int* idMarca = nullptr);

    // Deletes the marks of these keys, one record row each under `accion`.
    // Returns how many were deleted (a key already gone is skipped).
    int Borrar(const QList<int>& idsMarca, const QString& accion);
    // Deletes the employee's marks whose entry day lies between the two days,
    // both included.
    int borrarIntervalo(int idEmp, TDateTime desde, TDateTime hasta);
    // Deletes every mark of the employee and sets its last event to none (-1).
    int borrarTodo(int idEmp);

private:
    int borrarConsulta(class Query& q, const QString& accion);

    Database& db_;
    const Auditor& auditor_;
};
