#pragma once
// The record of corrections (table `auditoria`): who changed which mark or
// deleted which employee or user, when, and the values before and after.
// Rows are only added, each in the same transaction as the change it tells
// of, so a change is recorded exactly when it is stored; the database itself
// refuses to change or delete them.
//
//     Auditor auditor(dm->db, relojActual(), terminal.usuario());
//     Transaccion tr(dm->db);
//     ... q.eliminar();                                  // the change
//     auditor.anotar({.accion = Auditor::kEliminarEmpleado, .idEmp = id, .detalle = quien}); // its record
//     tr.confirmar();
//
//     for (const RegistroAuditoria& r : Auditor::listar(db, desde, hasta)) ...
#include "shared/FechaHora.h"

#include <QList>
#include <QString>
#include <optional>

class Database;
class Query;
class Reloj;

// One row of the record. A mark's values are instants (day and time of
// day); a side that does not exist (a mark added has no "before") is empty.
struct RegistroAuditoria {
    TDateTime momento = 0;
    QString usuario;
    QString accion;
    int idEmp = -1; // -1: none
    int idMarca = -1;
    std::optional<TDateTime> entAntes, salAntes, entDespues, salDespues;
    QString detalle;
};

// One row to write: the action, whom it concerns (-1: none), a mark's
// instants before and after the change (a side that does not exist stays
// empty) and a free note (up to 255 characters are kept).
struct Anotacion {
    QString accion{};
    int idEmp = -1;
    int idMarca = -1;
    std::optional<TDateTime> entAntes{}, salAntes{}, entDespues{}, salDespues{};
    QString detalle{};
};

// A stored mark as the record keeps it: its key, owner, entry and exit instants.
struct MarcaAuditada {
    int idMarca = -1;
    int idEmp = -1;
    TDateTime ent = 0;
    TDateTime sal = 0;
};

class Auditor {
public:
    // The actions written in the column `accion`.
    static inline const QString kAgregarMarca = QStringLiteral("AGREGAR MARCA");
    static inline const QString kBorrarMarca = QStringLiteral("BORRAR MARCA");
    static inline const QString kBorrarDia = QStringLiteral("BORRAR DIA");
    static inline const QString kBorrarIntervalo = QStringLiteral("BORRAR INTERVALO");
    static inline const QString kBorrarTodo = QStringLiteral("BORRAR TODO");
    static inline const QString kMarcarEntrada = QStringLiteral("MARCAR ENTRADA");
    static inline const QString kMarcarSalida = QStringLiteral("MARCAR SALIDA");
    static inline const QString kEliminarEmpleado = QStringLiteral("ELIMINAR EMPLEADO");
    static inline const QString kEliminarUsuario = QStringLiteral("ELIMINAR USUARIO");

    // `usuario` is the one logged in; the moment of each row comes from `reloj`.
    Auditor(Database& db, const Reloj& reloj, const QString& usuario);

    // Appends one row stamped now with the session's user. Call it inside
    // the change's transaction. Throws DbError.
    void anotar(const Anotacion& a) const;
    // A mark that is deleted: its values go to the "before" side.
    void anotarBorrado(const QString& accion, const MarcaAuditada& m) const;
    // A fact the journal keeps beside the record (a mark added or deleted,
    // a last event changed, an employee deleted), stamped now: the journal's
    // kind, whom it concerns (-1: none) and its canonical content (Diario.h).
    // Every row of the record goes to the journal by itself.
    void anotarHecho(const QString& evento, int idEmp, int idMarca, const QByteArray& contenido) const;

    const QString& usuario() const { return usuario_; }

    // The stored mark at the current row of a query over `marcas`: the day
    // of `ent` plus the hour and minute of `hent`, and so for the exit.
    static MarcaAuditada deFila(const Query& q);
    // Rows whose moment falls between the two days, both included, in the
    // order they were written. Empty for a database older than the record.
    static QList<RegistroAuditoria> listar(Database& db, TDateTime desde, TDateTime hasta);

private:
    Database& db_;
    const Reloj& reloj_;
    QString usuario_;
};
