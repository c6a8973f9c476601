#pragma once
// The journal (table `diario`): every stored fact about working time, one
// row per fact, written in the same transaction as the change it tells of
// and chained to the row before it by SHA-256, so that a mark or a
// correction changed, removed or slipped in behind the program's back shows
// (Verificacion). The database refuses to change or delete its rows.
//
//     Transaccion tr(db);
//     ... the mark's own writes ...
//     Diario::anotar(db, {.momento = ahora, .evento = Diario::kEntrada, .idEmp = id,
//                         .contenido = Diario::campo(Diario::instante(t))});
//     tr.confirmar();
//     const QString sello = Diario::formaCorta(Diario::selloDelDia(db, hoy));
//
// ---- Canonical form, version 1 ------------------------------------------
//
// A row's hash is SHA-256(hash of the row before ‖ canonical bytes of the
// row), the first row's "hash before" being 32 zero bytes; the column `hash`
// holds it as 64 lowercase hexadecimal digits. The canonical bytes are the
// version byte 0x01 followed by seven fields, each written as
//
//     <number of bytes in decimal ASCII> ":" <bytes> ","
//
// (a netstring: "" is "0:,", "ANA" is "3:ANA,"), in this order:
//
//     1 id_diario     the row's number: 1 for the first row, then one more each row
//     2 momento       when the row was written, as an instant (below)
//     3 evento        one of the kinds below, in capitals
//     4 id_emp        decimal, "" when the fact concerns no employee
//     5 id_marca      decimal, "" when it concerns no row of `marcas`
//     6 id_auditoria  decimal, "" when it is not a row of the record of corrections
//     7 contenido     the fact's own fields, themselves netstrings (below)
//
// Integers are written in decimal with no leading zeros or sign ("-" before
// a negative one); texts as their UTF-8 bytes exactly as stored (no change
// of case or blanks). An instant is "AAAA-MM-DD HH:MM:SS.mmm": the calendar
// day of the date-time's whole part and the time of day of its fraction,
// rounded to the millisecond.
//
// The `contenido` of each kind:
//
//     INICIO              the marks and corrections stored before the journal began:
//                         F(count of marks) F(highest id_marca, 0 when none)
//                         F(hex SHA-256 of their marks' contents, in id_marca order)
//                         F(count of corrections) F(highest id_auditoria, 0 when none)
//                         F(hex SHA-256 of their corrections' contents, in id_auditoria order)
//     ENTRADA, ENTRADA MANUAL
//                         F(the entry's instant)
//     SALIDA, SALIDA MANUAL, MARCA AGREGADA, MARCA BORRADA
//                         the `marcas` row stored (for MARCA BORRADA, deleted):
//                         F(id_marca) F(id_emp) F(entry instant) F(exit instant) F(editado: "1" or "0"),
//                         an instant made of the day of `ent` (`sal`) and the time of `hent` (`hsal`)
//     ULTIMO EVENTO       F(last event before) F(last event after)
//     EMPLEADO ELIMINADO  F(apellidos) F(nombres) F(codigo)
//     CORRECCION          the `auditoria` row: F(id_auditoria) F(momento) F(usuario) F(accion)
//                         F(id_emp) F(id_marca) F(ent_antes) F(sal_antes) F(ent_despues)
//                         F(sal_despues) F(detalle), an empty column as ""
//
// where F(x) is x as a netstring. A published version is never changed: a
// new form takes the next version byte.
//
// Rows are numbered by the program (the last number plus one, read under
// the write lock of the change's transaction), not by the engine.
#include "shared/FechaHora.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Query;

namespace Diario {

inline constexpr char kVersionCanonica = 0x01;

// The kinds of fact (column `evento`).
inline const QString kInicio = QStringLiteral("INICIO");
inline const QString kEntrada = QStringLiteral("ENTRADA");
inline const QString kSalida = QStringLiteral("SALIDA");
inline const QString kEntradaManual = QStringLiteral("ENTRADA MANUAL");
inline const QString kSalidaManual = QStringLiteral("SALIDA MANUAL");
inline const QString kMarcaAgregada = QStringLiteral("MARCA AGREGADA");
inline const QString kMarcaBorrada = QStringLiteral("MARCA BORRADA");
inline const QString kUltimoEvento = QStringLiteral("ULTIMO EVENTO");
inline const QString kEmpleadoEliminado = QStringLiteral("EMPLEADO ELIMINADO");
inline const QString kCorreccion = QStringLiteral("CORRECCION");

// Characters of a hash in its short form (pages of reports, mails).
inline constexpr int kLargoCorto = 16;

// One row as the table holds it; -1 stands for an empty key.
struct Fila {
    qint64 numero = 0;
    TDateTime momento = 0;
    QString evento;
    int idEmp = -1;
    int idMarca = -1;
    int idAuditoria = -1;
    QByteArray contenido; // UTF-8
};

// What Anotar writes: the row's number is the program's business.
struct Hecho {
    TDateTime momento = 0;
    QString evento{};
    int idEmp = -1;
    int idMarca = -1;
    int idAuditoria = -1;
    QByteArray contenido{};
};

// ---- the canonical form ----
QByteArray campo(const QByteArray& bytes);
inline QByteArray campo(const QString& texto) { return campo(texto.toUtf8()); }
QByteArray campo(qint64 numero);
// An empty field for -1, the number otherwise.
QByteArray campoClave(qint64 numero);
// "AAAA-MM-DD HH:MM:SS.mmm" of a date-time; of a day and a time of day.
QByteArray instante(TDateTime t);
QByteArray instante(TDateTime dia, TDateTime hora);
QByteArray canonica(const Fila& f);
// The same into `r` (emptied first), for a long run of rows.
void canonica(QByteArray& r, qint64 numero, TDateTime momento, const QByteArray& evento, int idEmp, int idMarca,
              int idAuditoria, const QByteArray& contenido);
// SHA-256 of the previous hash (32 bytes) and the canonical bytes (32 bytes out).
QByteArray encadenar(const QByteArray& hashAnterior, const QByteArray& canonica);
// Lowercase hexadecimal digits of bytes.
QByteArray hex(const QByteArray& bytes);

// The fields of a text of netstrings; nullopt when it is not one.
std::optional<QList<QByteArray>> campos(const QByteArray& texto);

// The contents of the kinds.
QByteArray contenidoMarca(int idMarca, int idEmp, TDateTime ent, TDateTime hent, TDateTime sal, TDateTime hsal,
                          bool editado);
// The current row of a query over `marcas`.
QByteArray contenidoMarca(const Query& q);

// A row of the record of corrections as its content is made.
struct Correccion {
    int idAuditoria = -1;
    std::optional<TDateTime> momento;
    QString usuario;
    QString accion;
    int idEmp = -1; // -1 (or any negative): empty
    int idMarca = -1;
    std::optional<TDateTime> entAntes, salAntes, entDespues, salDespues;
    QString detalle;
};
QByteArray contenidoCorreccion(const Correccion& c);
// The current row of a query over `auditoria`.
QByteArray contenidoCorreccion(const Query& q);

// ---- writing ----

// Appends the fact after the last row, inside the caller's transaction (it
// must hold the write lock: the row's number and the hash before are read
// under it). Returns the new row's hash (hex), the chain's head. Throws DbError.
QString anotar(Database& db, const Hecho& h);

// The first row of a journal: seals the marks and corrections already
// stored (none in a new database). Only for a journal with no rows.
void iniciar(Database& db, TDateTime momento);

// ---- reading ----

// The head now: the last row's hash (hex), "" when the journal is empty or
// the database has none.
QString cabeza(Database& db);
// The seal of a day: the head at its end, i.e. the hash of the last row
// written on that day or before; "" when there is none.
QString selloDelDia(Database& db, TDateTime dia);
// Whether the open database has the journal (an older one opened read-only has not).
bool Existe(Database& db);

QString formaCorta(const QString& hash);

} // namespace Diario
