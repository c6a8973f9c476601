/*
 * Checks the hash-chained journal `diario` against the tables `marcas` and `auditoria` and tells
 * whether they agree. verificar refuses a database without a journal and runs a Verificador inside
 * one read transaction. The Verificador reads employee codes, then walks the journal recomputing
 * each SHA-256 from the previous hash and the row's canonical form, and replays the marks and
 * corrections that rows store and delete into maps. After that it matches the requested day seals,
 * compares every table row with its replayed content, and hashes the rows older than the journal
 * to compare against what the first row sealed. Differences collect in one list; the result shows
 * the one with the lowest journal row and counts the rest.
 */
#include "data/Verificacion.h"

#include "data/Database.h"
#include "data/Diario.h"
#include "data/Lector.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <limits>
#include <sodium.h>

using namespace FechaHora;

namespace Verificacion {

namespace {

// A difference found, and where.
struct Fallo {
    qint64 fila = 0; // the journal's row; 0 when none
    QString lugar;   // "la fila 7 del diario", "la marca 12"
    QByteArray dia;  // AAAA-MM-DD, or empty
    int idEmp = -1;
    QString que;
    // Differences without a journal row sort after all others; with the stable sort in resultado,
    // they keep the order in which they were found.
    qint64 orden() const { return fila > 0 ? fila : std::numeric_limits<qint64>::max(); }
};

// A mark or a correction as the journal stored it.
struct Guardada {
    QByteArray contenido;
    qint64 fila = 0;
    int idEmp = -1;
};

// The seal of older data: the journal's first row.
struct Inicio {
    qint64 marcas = 0;
    qint64 mayorMarca = 0;
    QByteArray huellaMarcas;
    qint64 correcciones = 0;
    qint64 mayorCorreccion = 0;
    QByteArray huellaCorrecciones;
    qint64 fila = 0;
    QByteArray dia;
};

struct SelloPedido {
    int dia = 0;
    // Trimmed and lowercased, as the hex of a hash is; it is matched as a prefix, so a shortened
    // seal also counts.
    QByteArray valor{}; // lowercase
    bool hallado = false;
    // The last row written on the seal's day or before, and its hash, name where the report goes
    // when the seal is not found.
    qint64 ultimaFila = 0; // the last row of that day or before
    QByteArray ultimoHash{};
    QByteArray texto() const { return Diario::instante(dia).left(10); }
};

// Streams contents into a SHA-256 and counts them.
class Huella {
public:
    // The state is started here and finished by hex, so hex is meant to be called once per Huella.
    Huella() { crypto_hash_sha256_init(&s_); }
    void agregar(const QByteArray& c)
    {
        crypto_hash_sha256_update(&s_, reinterpret_cast<const unsigned char*>(c.constData()),
                                  static_cast<unsigned long long>(c.size()));
        // Counts what was hashed, to compare with the count that the journal's first row sealed.
        ++cantidad_;
    }
    qint64 cantidad() const { return cantidad_; }
    QByteArray hex()
    {
        QByteArray h(crypto_hash_sha256_BYTES, '\0');
        crypto_hash_sha256_final(&s_, reinterpret_cast<unsigned char*>(h.data()));
        return Diario::hex(h);
    }

private:
    crypto_hash_sha256_state s_;
    qint64 cantidad_ = 0;
};

const QStringList& nombresMarca()
{
    // Names by field position for diferencia's messages; a field past the end of the list is named
    // by its number.
    static const QStringList n = {QStringLiteral("número"), QStringLiteral("empleado"), QStringLiteral("entrada"),
                                  QStringLiteral("salida"), QStringLiteral("editada")};
    return n;
}

const QStringList& nombresCorreccion()
{
    static const QStringList n = {
        QStringLiteral("número"),         QStringLiteral("momento"),      QStringLiteral("usuario"),
        QStringLiteral("acción"),         QStringLiteral("empleado"),     QStringLiteral("marca"),
        QStringLiteral("entrada antes"),  QStringLiteral("salida antes"), QStringLiteral("entrada después"),
        QStringLiteral("salida después"), QStringLiteral("detalle")};
    return n;
}

// Which fields differ between two contents, named, with both values.
QString diferencia(const QByteArray& diario, const QByteArray& tabla, const QStringList& nombres)
{
    const auto a = Diario::campos(diario);
    const auto b = Diario::campos(tabla);
    // When either content does not split, or the two have different numbers of fields, no field
    // can be paired, so only a general message is given.
    if (!a || !b || a->size() != b->size()) return QStringLiteral("su contenido no es el que guardó el diario");
    QStringList partes;
    for (int i = 0; i < a->size(); ++i)
        if (a->at(i) != b->at(i))
            partes << QStringLiteral("%1 «%2» en el diario y «%3» en la tabla")
                          .arg(nombres.value(i, QString::number(i + 1)), QString::fromUtf8(a->at(i)),
                               QString::fromUtf8(b->at(i)));
    return partes.join(QStringLiteral("; "));
}

// Field `i` of a content, without splitting the others; empty when it has none.
QByteArray campo(const QByteArray& contenido, int i)
{
    // Contents are length-prefixed fields, each "n:" followed by n bytes and one more byte. In
    // "3:abc,2:de,", field 1 is found by reading 3, skipping to 1+2+3 = 6, reading 2 at the colon
    // in 7 and taking 2 bytes from 8, which gives "de".
    qsizetype p = 0;
    for (int k = 0;; ++k) {
        const qsizetype dos = contenido.indexOf(':', p);
        // No colon, or a colon with no digits before it, ends the search empty.
        if (dos <= p) return {};
        qsizetype n = 0;
        for (qsizetype j = p; j < dos; ++j) {
            const char c = contenido[j];
            // Any non-digit gives empty; stopping once n passes the content's size keeps a long
            // run of digits from overflowing, since such a length could not fit anyway.
            if (c < '0' || c > '9' || n > contenido.size()) return {};
            n = n * 10 + (c - '0');
        }
        // The value and the byte after it must both lie inside the content.
        if (dos + 1 + n >= contenido.size()) return {};
        if (k == i) return contenido.mid(dos + 1, n);
        p = dos + 2 + n;
    }
}

// The day (AAAA-MM-DD) of a mark's entry, of a correction.
QByteArray diaDeMarca(const QByteArray& contenido) { return campo(contenido, 2).left(10); }
// Field 1 of a correction is its moment and field 2 of a mark is its entry; left(10) keeps the
// date part.
QByteArray diaDeCorreccion(const QByteArray& contenido) { return campo(contenido, 1).left(10); }
QByteArray diaDe(TDateTime t) { return Diario::instante(t).left(10); }

class Verificador {
public:
    Verificador(Database& db, const Pedido& p) : db_(db)
    {
        // A range needs both ends; without one, desde_ stays empty and every day counts as in
        // range.
        if (p.desde && p.hasta) {
            // ISO dates have a fixed width, so comparing their text compares the days.
            desde_ = p.desde->toString(Qt::ISODate).toLatin1();
            hasta_ = p.hasta->toString(Qt::ISODate).toLatin1();
            diaDesde_ = FechaHora::dia(FechaHora::desdeFecha(*p.desde));
            diaHasta_ = FechaHora::dia(FechaHora::desdeFecha(*p.hasta));
        }
        for (const Sello& s : p.sellos)
            sellos_.append(
                {.dia = FechaHora::dia(FechaHora::desdeFecha(s.dia)), .valor = s.valor.trimmed().toLower().toLatin1()});
    }

    Resultado correr()
    {
        leerEmpleados();
        // With a broken chain, the replayed marks and corrections cannot be trusted, so nothing
        // else is compared.
        if (!recorrerDiario()) return resultado();
        comprobarSellos();
        compararMarcas();
        compararCorrecciones();
        return resultado();
    }

private:
    bool enRango(const QByteArray& dia) const
    {
        // When a range is set, a content whose day is shorter than ten bytes is out of it.
        return desde_.isEmpty() || (dia.size() >= 10 && dia.left(10) >= desde_ && dia.left(10) <= hasta_);
    }

    void fallar(qint64 fila, const QByteArray& dia, int idEmp, const QString& que)
    {
        fallos_.append({fila, QStringLiteral("la fila %1 del diario").arg(fila), dia, idEmp, que});
    }

    void leerEmpleados()
    {
        for (Lector l(db_, "SELECT id_emp, codigo FROM empleados"); l.siguiente();)
            codigos_.insert(l.entero(0), l.texto(1));
    }

    bool enRango(int dia) const { return desde_.isEmpty() || (dia >= diaDesde_ && dia <= diaHasta_); }

    // The chain from its first row; stops at the first row that does not
    // follow (nothing after it can be trusted). Replays the marks and
    // corrections the rows store and delete.
    bool recorrerDiario()
    {
        unsigned char anterior[crypto_hash_sha256_BYTES] = {};
        unsigned char hash[crypto_hash_sha256_BYTES];
        char hex[2 * crypto_hash_sha256_BYTES + 1];
        QByteArray canonica;
        // Rows must number 1, 2, 3 and so on, with no gap or repeat.
        qint64 esperado = 1;
        Diario::Fila f;
        for (Lector l(db_, "SELECT id_diario, momento, evento, COALESCE(id_emp, -1), COALESCE(id_marca, -1), "
                           "COALESCE(id_auditoria, -1), contenido, hash FROM diario ORDER BY id_diario");
             l.siguiente();) {
            // Read as the engine keeps them: a year of a big workplace is
            // half a million rows.
            f.numero = static_cast<qint64>(l.real(0));
            f.momento = l.real(1);
            const QByteArrayView evento = l.bytes(2);
            f.idEmp = l.entero(3);
            f.idMarca = l.entero(4);
            f.idAuditoria = l.entero(5);
            const QByteArrayView contenido = l.bytes(6);
            // This points into the reader's buffer without copying and lasts only until the next
            // row, which is why it is copied further down.
            f.contenido = QByteArray::fromRawData(contenido.data(), contenido.size());
            // The two most common events reuse the shared constants instead of building a QString
            // for each row.
            f.evento = evento == QByteArrayView("ENTRADA")  ? Diario::kEntrada
                       : evento == QByteArrayView("SALIDA") ? Diario::kSalida
                                                            : QString::fromUtf8(evento);
            const int dia = FechaHora::dia(f.momento);
            if (f.numero != esperado) {
                // A number higher than expected means rows are missing: rows 1, 2, 4 report row 3
                // as missing, with row 4 next. A lower number means a repeat or a row out of
                // order.
                if (f.numero > esperado)
                    fallos_.append({esperado,
                                    QStringLiteral("la fila %1 del diario").arg(esperado),
                                    {},
                                    -1,
                                    QStringLiteral("falta; la siguiente es la fila %1 (día %2)")
                                        .arg(f.numero)
                                        .arg(QString::fromLatin1(diaDe(f.momento)))});
                else fallar(f.numero, diaDe(f.momento), f.idEmp, QStringLiteral("está repetida o fuera de orden"));
                return false;
            }
            Diario::canonica(canonica, f.numero, f.momento, QByteArray::fromRawData(evento.data(), evento.size()),
                             f.idEmp, f.idMarca, f.idAuditoria, f.contenido);
            crypto_hash_sha256_state st;
            crypto_hash_sha256_init(&st);
            // Each hash covers the previous row's hash and this row's canonical form, so changing,
            // moving or deleting an earlier row changes every hash after it.
            crypto_hash_sha256_update(&st, anterior, sizeof anterior);
            crypto_hash_sha256_update(&st, reinterpret_cast<const unsigned char*>(canonica.constData()),
                                      static_cast<unsigned long long>(canonica.size()));
            crypto_hash_sha256_final(&st, hash);
            sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
            // The stored column is compared with the 64 hex digits, without the terminating NUL.
            if (l.bytes(7) != QByteArrayView(hex, 2 * crypto_hash_sha256_BYTES)) {
                fallar(f.numero, diaDe(f.momento), f.idEmp,
                       QStringLiteral("su hash no corresponde a su contenido y a la fila anterior: la fila se cambió, "
                                      "se movió o se borró una fila anterior"));
                return false;
            }
            // Row 1 must be the start and no other row may be, so the start is always the first
            // row replayed.
            if ((f.numero == 1) != (f.evento == Diario::kInicio)) {
                fallar(f.numero, diaDe(f.momento), f.idEmp,
                       f.numero == 1 ? QStringLiteral("no es el inicio del diario")
                                     : QStringLiteral("es un segundo inicio del diario"));
                return false;
            }
            // The chain advances only after the row has passed every check.
            std::copy(hash, hash + sizeof hash, anterior);
            ++esperado;

            for (SelloPedido& s : sellos_) {
                // A mail's seal names the mark's day, which may come before
                // the day its row was written: any row of the chain will do.
                if (!s.hallado && QByteArrayView(hex, sizeof hex - 1).startsWith(s.valor)) s.hallado = true;
                // Every row on or before the seal's day moves the seal's last row forward.
                if (dia <= s.dia) {
                    s.ultimaFila = f.numero;
                    s.ultimoHash = QByteArray(hex, sizeof hex - 1);
                }
            }
            // Row 1 is not counted; primero_ and ultimo_ take the first counted day and then
            // widen.
            if (f.numero != 1 && enRango(dia)) {
                ++eventos_;
                primero_ = eventos_ == 1 ? dia : std::min(primero_, dia);
                ultimo_ = eventos_ == 1 ? dia : std::max(ultimo_, dia);
            }
            // What is kept outlives the row.
            if (f.evento != Diario::kEntrada) f.contenido = QByteArray(contenido.data(), contenido.size());
            repetir(f);
        }
        if (esperado == 1) {
            fallos_.append(
                {1, QStringLiteral("la fila 1 del diario"), {}, -1, QStringLiteral("falta: el diario está vacío")});
            return false;
        }
        return true;
    }

    void repetir(const Diario::Fila& f)
    {
        const QString& e = f.evento;
        auto fallarFila = [&](const QString& que) { fallar(f.numero, diaDe(f.momento), f.idEmp, que); };
        if (e == Diario::kSalida || e == Diario::kSalidaManual || e == Diario::kMarcaAgregada) {
            // operator[] inserts a new id, so a size that did not grow means the id was already
            // stored.
            const qsizetype antes = marcas_.size();
            Guardada& g = marcas_[f.idMarca];
            if (marcas_.size() == antes)
                fallarFila(
                    QStringLiteral("guarda otra vez la marca %1, guardada en la fila %2").arg(f.idMarca).arg(g.fila));
            else g = {f.contenido, f.numero, f.idEmp};
        } else if (e == Diario::kEntrada || e == Diario::kEntradaManual) {
            // Nothing of the tables to compare: the open entry lives in the employee's row.
        } else if (e == Diario::kInicio) {
            const auto c = Diario::campos(f.contenido);
            // A start holds six fields: for marks and then for corrections, a count, the greatest
            // id and a hash.
            if (!c || c->size() != 6) {
                fallarFila(QStringLiteral("su contenido no es el de un inicio del diario"));
                return;
            }
            inicio_ = {c->at(0).toLongLong(),
                       c->at(1).toLongLong(),
                       c->at(2),
                       c->at(3).toLongLong(),
                       c->at(4).toLongLong(),
                       c->at(5),
                       f.numero,
                       diaDe(f.momento)};
        } else if (e == Diario::kMarcaBorrada) {
            // A deleted mark that was stored earlier must be deleted with the same content. One
            // never stored, but with an id no greater than the start's greatest mark, predates the
            // journal and is kept once for the seal hash; any other is a difference.
            auto it = marcas_.find(f.idMarca);
            if (it != marcas_.end()) {
                if (it->contenido != f.contenido)
                    fallarFila(QStringLiteral("borra la marca %1 con otros datos que los guardados en la fila %2: %3")
                                   .arg(f.idMarca)
                                   .arg(it->fila)
                                   .arg(diferencia(it->contenido, f.contenido, nombresMarca())));
                marcas_.erase(it);
            } else if (f.idMarca <= inicio_.mayorMarca && !borradasAntiguas_.contains(f.idMarca)) {
                borradasAntiguas_.insert(f.idMarca, {f.contenido, f.numero, f.idEmp});
            } else {
                fallarFila(QStringLiteral("borra la marca %1, que el diario no tenía").arg(f.idMarca));
            }
        } else if (e == Diario::kCorreccion) {
            const qsizetype antes = correcciones_.size();
            Guardada& g = correcciones_[f.idAuditoria];
            if (correcciones_.size() == antes)
                fallarFila(QStringLiteral("guarda otra vez la corrección %1, guardada en la fila %2")
                               .arg(f.idAuditoria)
                               .arg(g.fila));
            else g = {f.contenido, f.numero, f.idEmp};
        } else if (e == Diario::kEmpleadoEliminado) {
            // Its code, to name it in what follows.
            if (!codigos_.contains(f.idEmp)) codigos_.insert(f.idEmp, QString::fromUtf8(campo(f.contenido, 2)));
        }
    }

    void comprobarSellos()
    {
        // A seal that was not found is reported at the last row of its day or before, or, when
        // there is no such row, without a row.
        for (const SelloPedido& s : sellos_) {
            if (s.hallado) continue;
            const QByteArray dia = s.texto();
            if (s.ultimaFila == 0)
                fallos_.append({0, QStringLiteral("el sello del día %1").arg(QString::fromLatin1(dia)), dia, -1,
                                QStringLiteral("el diario no tiene filas de ese día ni anteriores")});
            else
                fallar(s.ultimaFila, dia, -1,
                       QStringLiteral("no lleva el sello %1 del día %2: el diario se reescribió después de que se "
                                      "tomó el sello")
                           .arg(QString::fromLatin1(s.valor), QString::fromLatin1(dia)));
        }
    }

    void compararMarcas()
    {
        // Pre-journal marks must enter the hash in ascending id, whether still in the table or
        // deleted since; hasta feeds the deleted ones, ordered by the QMap, ahead of each table
        // row. With deleted id 3 and table ids 2 and 4, 2 is added, then hasta(4) adds 3, then 4
        // is added.
        Huella antiguas;
        auto borrada = borradasAntiguas_.constBegin();
        auto hasta = [&](int id) {
            for (; borrada != borradasAntiguas_.constEnd() && borrada.key() < id; ++borrada)
                antiguas.agregar(borrada->contenido);
        };
        for (Lector l(db_, "SELECT id_marca, id_emp, ent, hent, sal, hsal, editado FROM marcas ORDER BY id_marca");
             l.siguiente();) {
            const int id = l.entero(0);
            const QByteArray c =
                Diario::contenidoMarca(id, l.entero(1), l.real(2), l.real(3), l.real(4), l.real(5), l.booleano(6));
            hasta(id);
            auto it = marcas_.find(id);
            if (it != marcas_.end()) {
                // A difference counts when either version's day is in range, so a mark moved into
                // or out of the range is reported.
                if (it->contenido != c && (enRango(diaDeMarca(it->contenido)) || enRango(diaDeMarca(c))))
                    fallar(it->fila, diaDeMarca(it->contenido), it->idEmp,
                           QStringLiteral("la marca %1 difiere: %2")
                               .arg(id)
                               .arg(diferencia(it->contenido, c, nombresMarca())));
                // Matched marks are removed, so what remains after the loop is missing from the
                // table.
                marcas_.erase(it);
            } else if (auto b = borradasAntiguas_.constFind(id); b != borradasAntiguas_.constEnd()) {
                // The deleted content enters the hash through a later hasta call, not here, so it
                // is counted once.
                if (enRango(diaDeMarca(b->contenido)))
                    fallar(b->fila, diaDeMarca(b->contenido), b->idEmp,
                           QStringLiteral("la marca %1 se borró y sigue en la tabla de marcas").arg(id));
            } else if (id <= inicio_.mayorMarca) {
                antiguas.agregar(c);
            } else {
                const QByteArray dia = diaDeMarca(c);
                if (enRango(dia))
                    fallos_.append({0, QStringLiteral("la marca %1").arg(id), dia, l.entero(1),
                                    QStringLiteral("no figura en el diario")});
            }
        }
        // Deleted pre-journal marks above the last table id still enter the hash.
        hasta(std::numeric_limits<int>::max());
        for (auto it = marcas_.constBegin(); it != marcas_.constEnd(); ++it)
            if (enRango(diaDeMarca(it->contenido)))
                fallar(it->fila, diaDeMarca(it->contenido), it->idEmp,
                       QStringLiteral("la marca %1 falta en la tabla de marcas").arg(it.key()));
        const QByteArray huella = antiguas.hex();
        // With equal counts only the hash differs, and the message adds that the data changed.
        if (antiguas.cantidad() != inicio_.marcas || huella != inicio_.huellaMarcas)
            fallar(inicio_.fila, inicio_.dia, -1,
                   QStringLiteral("las marcas anteriores al diario no son las que selló (%1 selladas, %2 halladas%3)")
                       .arg(inicio_.marcas)
                       .arg(antiguas.cantidad())
                       .arg(antiguas.cantidad() == inicio_.marcas ? QStringLiteral(", con otros datos") : QString()));
    }

    void compararCorrecciones()
    {
        Huella antiguas;
        for (Lector l(db_, "SELECT id_auditoria, momento, usuario, accion, COALESCE(id_emp, -1), "
                           "COALESCE(id_marca, -1), ent_antes, sal_antes, ent_despues, sal_despues, detalle, "
                           "momento IS NULL, ent_antes IS NULL, sal_antes IS NULL, ent_despues IS NULL, "
                           "sal_despues IS NULL FROM auditoria ORDER BY id_auditoria");
             l.siguiente();) {
            // Column i is read as a date only when its IS NULL flag in column nulo is false.
            auto opcional = [&l](int i, int nulo) {
                return l.booleano(nulo) ? std::nullopt : std::optional<TDateTime>(l.real(i));
            };
            Diario::Correccion r;
            r.idAuditoria = l.entero(0);
            r.momento = opcional(1, 11);
            r.usuario = l.texto(2);
            r.accion = l.texto(3);
            r.idEmp = l.entero(4);
            r.idMarca = l.entero(5);
            r.entAntes = opcional(6, 12);
            r.salAntes = opcional(7, 13);
            r.entDespues = opcional(8, 14);
            r.salDespues = opcional(9, 15);
            r.detalle = l.texto(10);
            const QByteArray c = Diario::contenidoCorreccion(r);
            auto it = correcciones_.find(r.idAuditoria);
            if (it != correcciones_.end()) {
                // Here only the journal version's day decides the range.
                if (it->contenido != c && enRango(diaDeCorreccion(it->contenido)))
                    fallar(it->fila, diaDeCorreccion(it->contenido), it->idEmp,
                           QStringLiteral("la corrección %1 difiere: %2")
                               .arg(r.idAuditoria)
                               .arg(diferencia(it->contenido, c, nombresCorreccion())));
                correcciones_.erase(it);
            } else if (r.idAuditoria <= inicio_.mayorCorreccion) {
                antiguas.agregar(c);
            } else {
                const QByteArray dia = diaDeCorreccion(c);
                if (enRango(dia))
                    fallos_.append({0, QStringLiteral("la corrección %1").arg(r.idAuditoria), dia, r.idEmp,
                                    QStringLiteral("no figura en el diario")});
            }
        }
        for (auto it = correcciones_.constBegin(); it != correcciones_.constEnd(); ++it)
            if (enRango(diaDeCorreccion(it->contenido)))
                fallar(it->fila, diaDeCorreccion(it->contenido), it->idEmp,
                       QStringLiteral("la corrección %1 falta en el registro de correcciones").arg(it.key()));
        // As for marks, the count and hash of the corrections older than the journal are checked
        // against those the start sealed.
        if (antiguas.cantidad() != inicio_.correcciones || antiguas.hex() != inicio_.huellaCorrecciones)
            fallar(inicio_.fila, inicio_.dia, -1,
                   QStringLiteral("las correcciones anteriores al diario no son las que selló (%1 selladas, %2 "
                                  "halladas%3)")
                       .arg(inicio_.correcciones)
                       .arg(antiguas.cantidad())
                       .arg(antiguas.cantidad() == inicio_.correcciones ? QStringLiteral(", con otros datos")
                                                                        : QString()));
    }

    QString empleado(int idEmp) const
    {
        const QString c = codigos_.value(idEmp);
        // Uses the code when it is known, from the table or from a deletion in the journal;
        // otherwise uses the bare number.
        return c.isEmpty() ? QStringLiteral("empleado nº %1").arg(idEmp) : QStringLiteral("empleado ") + c;
    }

    Resultado resultado()
    {
        Resultado r;
        r.eventos = eventos_;
        r.diferencias = static_cast<int>(fallos_.size());
        if (fallos_.isEmpty()) {
            r.integro = true;
            // The span shown is the requested range, else the first and last counted days, else
            // none.
            const QByteArray de = !desde_.isEmpty() ? desde_ : eventos_ > 0 ? diaDe(primero_) : QByteArray();
            const QByteArray a = !desde_.isEmpty() ? hasta_ : eventos_ > 0 ? diaDe(ultimo_) : QByteArray();
            r.mensaje = de.isEmpty() ? QStringLiteral("Registro íntegro: %1 eventos").arg(eventos_)
                                     : QStringLiteral("Registro íntegro: %1 eventos, del %2 al %3")
                                           .arg(eventos_)
                                           .arg(QString::fromLatin1(de), QString::fromLatin1(a));
            return r;
        }
        // Once sorted by journal row, the earliest difference is the one shown; the rest are only
        // counted.
        std::stable_sort(fallos_.begin(), fallos_.end(),
                         [](const Fallo& a, const Fallo& b) { return a.orden() < b.orden(); });
        const Fallo& f = fallos_.first();
        QStringList partes;
        if (!f.dia.isEmpty()) partes << QStringLiteral("día ") + QString::fromLatin1(f.dia);
        if (f.idEmp >= 0) partes << empleado(f.idEmp);
        r.fila = f.fila;
        r.mensaje = QStringLiteral("Registro alterado en ") + f.lugar +
                    (partes.isEmpty() ? QString() : QStringLiteral(" (") + partes.join(QStringLiteral(", ")) + ')') +
                    QStringLiteral(": ") + f.que;
        if (fallos_.size() > 1)
            r.mensaje += QStringLiteral("\nSe hallaron %1 diferencias en total.").arg(fallos_.size());
        return r;
    }

    Database& db_;
    QByteArray desde_, hasta_;
    QList<SelloPedido> sellos_;
    // Employee codes by id, from the table and from deletions in the journal.
    QHash<int, QString> codigos_;
    Inicio inicio_;
    // Marks and corrections replayed from the journal, by id; comparing removes each one found in
    // its table.
    QHash<int, Guardada> marcas_;
    // Deleted marks older than the journal, kept ordered by id for the merge in compararMarcas.
    QMap<int, Guardada> borradasAntiguas_;
    QHash<int, Guardada> correcciones_;
    qint64 eventos_ = 0;
    int primero_ = 0, ultimo_ = 0;
    int diaDesde_ = 0, diaHasta_ = 0;
    QList<Fallo> fallos_;
};

} // namespace

Resultado verificar(Database& db, const Pedido& p)
{
    // A database without a journal is refused, not verified.
    if (!Diario::Existe(db))
        throw DbError(QStringLiteral("La base de datos aún no tiene diario: ábrala una vez con el programa para "
                                     "crearlo.\r\n%1")
                          .arg(db.ruta()));
    // One read of the journal and the tables: a mark stored meanwhile must
    // be in all of them or in none (on the server each statement would see
    // what was committed before it, unless the snapshot is the transaction's).
    db.ejecutar(db.motor() == TipoMotor::PostgreSql ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                                    : QStringLiteral("BEGIN"));
    try {
        Resultado r = Verificador(db, p).correr();
        db.ejecutar(QStringLiteral("COMMIT"));
        return r;
    } catch (...) {
        // A failed rollback is ignored, so the original exception is the one rethrown.
        try {
            db.ejecutar(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

} // namespace Verificacion
