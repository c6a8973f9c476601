/*
 * Keeps a hash-chained journal of events in the database. Each row's canonical form
 * (kVersionCanonica, then length-prefixed fields "n:bytes,") is hashed with SHA-256 after the
 * previous row's hash, so changing or removing a row breaks every later hash. anotar reads the
 * last row's number and hash, computes the next hash and appends the row. iniciar seals the marks
 * and audit rows already stored into the first row. cabeza and selloDelDia return the newest hash
 * overall or up to a given day, and campos parses the field format back.
 */
#include "data/Diario.h"

#include "data/Database.h"
#include "data/Esquema.h"
#include "data/Lector.h"
#include "data/Query.h"

#include <QVariant>
#include <charconv>
#include <cstdio>
#include <sodium.h>

using namespace FechaHora;

namespace Diario {

namespace {

// Days from 1899-12-30 (day 0) to 1970-01-01.
constexpr qint64 kDia1970 = 25569;

// Year, month and day of a count of days since 1970-01-01 (proleptic
// Gregorian calendar, any sign).
void civil(qint64 z, qint64& y, unsigned& m, unsigned& d)
{
    // Shifts the epoch to 0000-03-01 so the leap day ends each year; an era is 400 years of 146097
    // days, floored for negatives. Worked example: z=0 gives z=719468, era=4, doe=135080, yoe=369,
    // doy=306, mp=10, d=1, m=1, y=369+1600+1=1970, that is 1970-01-01.
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<qint64>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

// The form is written a million times by a verification: straight into
// the caller's buffer, without a temporary per field.
void agregarNumero(QByteArray& r, qint64 n)
{
    char b[24];
    const auto fin = std::to_chars(b, b + sizeof b, n).ptr;
    r.append(b, fin - b);
}

// Writes the length, ':', the bytes and ','. For example "abc" becomes "3:abc,". Because of the
// length prefix, bytes holding ':' or ',' need no escaping.
void agregarCampo(QByteArray& r, const char* datos, qsizetype n)
{
    agregarNumero(r, n);
    r.append(':');
    r.append(datos, n);
    r.append(',');
}

void agregarCampoNumero(QByteArray& r, qint64 v)
{
    char b[24];
    const auto fin = std::to_chars(b, b + sizeof b, v).ptr;
    agregarCampo(r, b, fin - b);
}

void agregarCampoClave(QByteArray& r, qint64 v)
{
    // A negative key means no key and is written as the empty field "0:,". Key 0 is written as
    // "1:0,", so the two never collide.
    if (v < 0) r.append("0:,", 3);
    else agregarCampoNumero(r, v);
}

// "AAAA-MM-DD HH:MM:SS.mmm" into `b`; returns its length.
int instanteEn(char* b, qint64 dia, qint64 ms)
{
    qint64 y = 0;
    unsigned m = 0, d = 0;
    civil(dia - kDia1970, y, m, d);
    // Years outside 0..9999 go through snprintf, which may write more digits or a sign. The fast
    // path below always writes exactly 23 characters.
    if (y < 0 || y > 9999)
        return std::snprintf(b, 48, "%04lld-%02u-%02u %02lld:%02lld:%02lld.%03lld", static_cast<long long>(y), m, d,
                             static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                             static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    auto dos = [](char* p, unsigned v) {
        p[0] = static_cast<char>('0' + v / 10);
        p[1] = static_cast<char>('0' + v % 10);
    };
    const auto yy = static_cast<unsigned>(y);
    dos(b, yy / 100);
    dos(b + 2, yy % 100);
    b[4] = '-';
    dos(b + 5, m);
    b[7] = '-';
    dos(b + 8, d);
    b[10] = ' ';
    // Worked example: dia 25569 and ms 45296789 give "1970-01-01 12:34:56.789":
    // 45296789/3600000=12, 754%60=34, 45296%60=56 and %1000=789.
    dos(b + 11, static_cast<unsigned>(ms / 3600000));
    b[13] = ':';
    dos(b + 14, static_cast<unsigned>(ms / 60000 % 60));
    b[16] = ':';
    dos(b + 17, static_cast<unsigned>(ms / 1000 % 60));
    b[19] = '.';
    const auto mil = static_cast<unsigned>(ms % 1000);
    // Milliseconds take three digits: the hundreds here, then the last two through dos.
    b[20] = static_cast<char>('0' + mil / 100);
    dos(b + 21, mil % 100);
    return 23;
}

QByteArray instanteDe(qint64 dia, qint64 ms)
{
    char b[48];
    return QByteArray(b, instanteEn(b, dia, ms));
}

void agregarCampoInstante(QByteArray& r, qint64 dia, qint64 ms)
{
    char b[48];
    agregarCampo(r, b, instanteEn(b, dia, ms));
}

} // namespace

QByteArray hex(const QByteArray& bin)
{
    // sodium_bin2hex writes a terminating NUL, so the buffer holds one byte more than the hex
    // text, and that byte is chopped afterwards.
    QByteArray h(bin.size() * 2 + 1, '\0');
    sodium_bin2hex(h.data(), static_cast<size_t>(h.size()), reinterpret_cast<const unsigned char*>(bin.constData()),
                   static_cast<size_t>(bin.size()));
    h.chop(1);
    return h;
}

namespace {

// The seal of the rows of a table stored before the journal: how many, the
// highest key, and the SHA-256 of their contents in key order.
struct Resumen {
    qint64 cantidad = 0;
    qint64 mayor = 0;
    QByteArray huella;
};

} // namespace

QByteArray campo(const QByteArray& bytes)
{
    QByteArray r;
    r.reserve(bytes.size() + 12);
    agregarCampo(r, bytes.constData(), bytes.size());
    return r;
}

QByteArray campo(qint64 numero)
{
    QByteArray r;
    agregarCampoNumero(r, numero);
    return r;
}

QByteArray campoClave(qint64 numero)
{
    QByteArray r;
    agregarCampoClave(r, numero);
    return r;
}

QByteArray instante(TDateTime t) { return instanteDe(dia(t), msDelDia(t)); }

QByteArray instante(TDateTime dia, TDateTime hora) { return instanteDe(FechaHora::dia(dia), msDelDia(hora)); }

void canonica(QByteArray& r, qint64 numero, TDateTime momento, const QByteArray& evento, int idEmp, int idMarca,
              int idAuditoria, const QByteArray& contenido)
{
    // Clears the caller's buffer instead of making a new one, so one buffer serves many rows. The
    // field order below is part of every hash: reordering it invalidates every stored chain.
    r.resize(0);
    r.reserve(120 + contenido.size());
    r.append(kVersionCanonica);
    agregarCampoNumero(r, numero);
    agregarCampoInstante(r, dia(momento), msDelDia(momento));
    agregarCampo(r, evento.constData(), evento.size());
    agregarCampoClave(r, idEmp);
    agregarCampoClave(r, idMarca);
    agregarCampoClave(r, idAuditoria);
    agregarCampo(r, contenido.constData(), contenido.size());
}

QByteArray canonica(const Fila& f)
{
    QByteArray r;
    canonica(r, f.numero, f.momento, f.evento.toUtf8(), f.idEmp, f.idMarca, f.idAuditoria, f.contenido);
    return r;
}

QByteArray encadenar(const QByteArray& hashAnterior, const QByteArray& canonica)
{
    // Hashes the previous row's raw 32 bytes, not its hex text, followed by the canonical form.
    crypto_hash_sha256_state s;
    crypto_hash_sha256_init(&s);
    crypto_hash_sha256_update(&s, reinterpret_cast<const unsigned char*>(hashAnterior.constData()),
                              static_cast<unsigned long long>(hashAnterior.size()));
    crypto_hash_sha256_update(&s, reinterpret_cast<const unsigned char*>(canonica.constData()),
                              static_cast<unsigned long long>(canonica.size()));
    QByteArray r(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256_final(&s, reinterpret_cast<unsigned char*>(r.data()));
    return r;
}

QByteArray contenidoMarca(int idMarca, int idEmp, TDateTime ent, TDateTime hent, TDateTime sal, TDateTime hsal,
                          bool editado)
{
    QByteArray r;
    r.reserve(80);
    agregarCampoNumero(r, idMarca);
    agregarCampoNumero(r, idEmp);
    // The day comes from ent and the time of day from hent, and likewise for sal and hsal.
    agregarCampoInstante(r, dia(ent), msDelDia(hent));
    agregarCampoInstante(r, dia(sal), msDelDia(hsal));
    r.append(editado ? "1:1," : "1:0,", 4);
    return r;
}

QByteArray contenidoMarca(const Query& q)
{
    return contenidoMarca(q.entero(QStringLiteral("id_marca")), q.entero(QStringLiteral("id_emp")),
                          q.fecha(QStringLiteral("ent")), q.fecha(QStringLiteral("hent")),
                          q.fecha(QStringLiteral("sal")), q.fecha(QStringLiteral("hsal")),
                          q.booleano(QStringLiteral("editado")));
}

QByteArray contenidoCorreccion(const Correccion& c)
{
    // A missing instant is written as the empty field "0:,". Keys go through campoClave, so -1 is
    // written the same way.
    auto instanteOpcional = [](const std::optional<TDateTime>& t) {
        return t ? campo(instante(*t)) : campo(QByteArray());
    };
    QByteArray r;
    r.reserve(160 + c.detalle.size());
    r += campo(static_cast<qint64>(c.idAuditoria));
    r += instanteOpcional(c.momento);
    r += campo(c.usuario);
    r += campo(c.accion);
    r += campoClave(c.idEmp);
    r += campoClave(c.idMarca);
    r += instanteOpcional(c.entAntes);
    r += instanteOpcional(c.salAntes);
    r += instanteOpcional(c.entDespues);
    r += instanteOpcional(c.salDespues);
    r += campo(c.detalle);
    return r;
}

QByteArray contenidoCorreccion(const Query& q)
{
    auto opcional = [&q](const QString& columna) {
        return q.esNulo(columna) ? std::nullopt : std::optional<TDateTime>(q.fecha(columna));
    };
    // Null keys become -1, so the row from the database encodes exactly as a Correccion built with
    // -1 for no key.
    auto clave = [&q](const QString& columna) { return q.esNulo(columna) ? -1 : q.entero(columna); };
    Correccion c;
    c.idAuditoria = q.entero(QStringLiteral("id_auditoria"));
    c.momento = opcional(QStringLiteral("momento"));
    c.usuario = q.texto(QStringLiteral("usuario"));
    c.accion = q.texto(QStringLiteral("accion"));
    c.idEmp = clave(QStringLiteral("id_emp"));
    c.idMarca = clave(QStringLiteral("id_marca"));
    c.entAntes = opcional(QStringLiteral("ent_antes"));
    c.salAntes = opcional(QStringLiteral("sal_antes"));
    c.entDespues = opcional(QStringLiteral("ent_despues"));
    c.salDespues = opcional(QStringLiteral("sal_despues"));
    c.detalle = q.texto(QStringLiteral("detalle"));
    return contenidoCorreccion(c);
}

std::optional<QList<QByteArray>> campos(const QByteArray& texto)
{
    QList<QByteArray> r;
    qsizetype i = 0;
    while (i < texto.size()) {
        const qsizetype dos = texto.indexOf(':', i);
        // Also rejects a missing colon (indexOf gives -1) and an empty length before it.
        if (dos <= i) return std::nullopt;
        bool ok = false;
        const qsizetype n = texto.mid(i, dos - i).toLongLong(&ok);
        // The length must fit before the end and be followed by ','. Example: "3:abc,1:0," gives
        // ["abc","0"]. Any malformed field rejects the whole text; empty input gives an empty
        // list.
        if (!ok || n < 0 || dos + 1 + n >= texto.size() || texto[dos + 1 + n] != ',') return std::nullopt;
        r << texto.mid(dos + 1, n);
        i = dos + 2 + n;
    }
    return r;
}

QString anotar(Database& db, const Hecho& h)
{
    // The last row, read straight (a query would sort by a collation and
    // walk the whole table): its number and hash follow on.
    Fila f;
    // The first row chains from this zeroed value.
    QByteArray anterior(crypto_hash_sha256_BYTES, '\0');
    // On the server other terminals append at the same time and each would
    // see the same last row: the journal is taken, until this transaction
    // ends, before reading it (readers are not kept out). The file's writer
    // already holds the whole database.
    if (db.motor() == TipoMotor::PostgreSql)
        db.ejecutar(QStringLiteral("LOCK TABLE diario IN SHARE ROW EXCLUSIVE MODE"));
    {
        Lector l(db, "SELECT id_diario, hash FROM diario ORDER BY id_diario DESC LIMIT 1");
        if (l.siguiente()) {
            f.numero = static_cast<qint64>(l.real(0)) + 1;
            // Hashes are stored as hex text and are decoded back to raw bytes for chaining.
            anterior = QByteArray::fromHex(l.texto(1).toLatin1());
        } else {
            f.numero = 1;
        }
    }
    f.momento = h.momento;
    f.evento = h.evento;
    f.idEmp = h.idEmp;
    f.idMarca = h.idMarca;
    f.idAuditoria = h.idAuditoria;
    f.contenido = h.contenido;
    const QString hash = QString::fromLatin1(hex(encadenar(anterior, canonica(f))));

    // Negative ids are stored as NULL, matching the "0:," they take in the canonical form.
    auto clave = [](int n) { return n >= 0 ? QVariant(n) : QVariant(); };
    // Opened on no rows: appending reads nothing of the journal.
    Query q(db, QStringLiteral("SELECT * FROM diario WHERE id_diario = -1"));
    q.abrir();
    q.agregar();
    q.asignar(QStringLiteral("id_diario"), f.numero);
    q.asignar(QStringLiteral("momento"), f.momento);
    q.asignar(QStringLiteral("evento"), f.evento);
    q.asignar(QStringLiteral("id_emp"), clave(f.idEmp));
    q.asignar(QStringLiteral("id_marca"), clave(f.idMarca));
    q.asignar(QStringLiteral("id_auditoria"), clave(f.idAuditoria));
    q.asignar(QStringLiteral("contenido"), QString::fromUtf8(f.contenido));
    q.asignar(QStringLiteral("hash"), hash);
    q.grabar();
    q.cerrar();
    // Returns the new hash in hex, the form stored in the row.
    return hash;
}

void iniciar(Database& db, TDateTime momento)
{
    {
        // A database stamped older by hand may hold a journal already begun.
        Lector l(db, "SELECT id_diario FROM diario LIMIT 1");
        // Any existing row ends here, so repeated calls write only one start row.
        if (l.siguiente()) return;
    }
    // Hashes the concatenated contents of the rows in key order. An empty table gives count 0,
    // highest key 0 and the hash of empty input.
    auto resumir = [&db](const QString& sql, const QString& clave, QByteArray (*contenido)(const Query&)) {
        Resumen r;
        crypto_hash_sha256_state s;
        crypto_hash_sha256_init(&s);
        Query q(db, sql);
        q.abrir();
        for (q.primero(); !q.eof(); q.siguiente()) {
            const QByteArray c = contenido(q);
            crypto_hash_sha256_update(&s, reinterpret_cast<const unsigned char*>(c.constData()),
                                      static_cast<unsigned long long>(c.size()));
            ++r.cantidad;
            r.mayor = qMax<qint64>(r.mayor, q.entero(clave));
        }
        QByteArray h(crypto_hash_sha256_BYTES, '\0');
        crypto_hash_sha256_final(&s, reinterpret_cast<unsigned char*>(h.data()));
        r.huella = hex(h);
        return r;
    };
    const Resumen m = resumir(QStringLiteral("SELECT * FROM marcas ORDER BY id_marca"), QStringLiteral("id_marca"),
                              [](const Query& q) { return contenidoMarca(q); });
    const Resumen a = resumir(QStringLiteral("SELECT * FROM auditoria ORDER BY id_auditoria"),
                              QStringLiteral("id_auditoria"), [](const Query& q) { return contenidoCorreccion(q); });
    // The start row's content is six fields: count, highest key and hex hash of marks, then the
    // same three for the audit rows.
    anotar(db, {.momento = momento,
                .evento = kInicio,
                .contenido = campo(m.cantidad) + campo(m.mayor) + campo(m.huella) + campo(a.cantidad) + campo(a.mayor) +
                             campo(a.huella)});
}

// The journal exists once the schema version reaches kVersionDiario.
bool Existe(Database& db) { return Esquema::versionDe(db) >= Esquema::kVersionDiario; }

QString cabeza(Database& db)
{
    // Returns empty for an older schema and for an empty journal alike.
    if (!Existe(db)) return QString();
    Lector l(db, "SELECT hash FROM diario ORDER BY id_diario DESC LIMIT 1");
    return l.siguiente() ? l.texto(0) : QString();
}

QString selloDelDia(Database& db, TDateTime dia)
{
    if (!Existe(db)) return QString();
    // From the newest row back: a recent day is found at once.
    const QByteArray sql = "SELECT hash FROM diario WHERE momento < " + QByteArray::number(FechaHora::dia(dia) + 1) +
                           " ORDER BY id_diario DESC LIMIT 1";
    Lector l(db, sql.constData());
    return l.siguiente() ? l.texto(0) : QString();
}

// A hash shorter than kLargoCorto is returned whole.
QString formaCorta(const QString& hash) { return hash.left(kLargoCorto); }

} // namespace Diario
