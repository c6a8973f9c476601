#pragma once
// Checks the journal (Diario.h) against itself and against the tables: the
// chain of hashes computed again from the first row, then the marks and the
// record of corrections as stored compared with what the journal says they
// must be (the marks it stored, less those it deleted; the older ones sealed
// by its first row), and optionally seals copied from a page or a mail.
//
//     Verificacion::Pedido p;
//     p.sellos << Verificacion::Sello{QDate(2026, 3, 4), "3f2a9c0d41e7b5aa"};
//     const Verificacion::Resultado r = Verificacion::verificar(db, p); // throws DbError
//     std::puts(r.mensaje);     // "Registro íntegro: ..." or "Registro alterado en ..."
//
// Reads only: it runs on a database opened read-only.
#include "shared/FechaHora.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

namespace Verificacion {

// A seal as printed: the day and the hash or its first characters (at
// least Diario::kLargoCorto). It holds when some row of the chain, computed
// again, has that hash; when none has, the difference is told at the last
// row of that day.
struct Sello {
    QDate dia;
    QString valor;
};

struct Pedido {
    // Both or neither: the days whose events are counted and whose marks and
    // corrections are compared. The chain is always checked whole.
    std::optional<QDate> desde;
    std::optional<QDate> hasta;
    QList<Sello> sellos;
};

struct Resultado {
    bool integro = false;
    qint64 eventos = 0; // facts counted (the first row, the seal of older data, is not one)
    // The first difference: the journal's row (0 when it has none, as for a
    // mark the journal never stored), and how many were found in all.
    qint64 fila = 0;
    int diferencias = 0;
    // What to print: "Registro íntegro: N eventos, del AAAA-MM-DD al AAAA-MM-DD"
    // or "Registro alterado en ...: what differs", then, when more were
    // found, a line with how many.
    QString mensaje;
};

Resultado verificar(Database& db, const Pedido& p);

} // namespace Verificacion
