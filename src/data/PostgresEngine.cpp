/*
 * Runs the program's statements on a PostgreSQL server through libpq. dialecto rewrites the
 * program's SQL into this server's form: numbered $n parameters, ILIKE with a collation, lower for
 * plegar, names for subqueries in FROM, and changed COLLATE clauses. SentenciaPg keeps the
 * rewritten text and its bound values, runs it with PQexecParams on the first step, and then reads
 * the cells of the stored result row by row. PostgresEngine connects after checking and adding
 * connection options, sets each session up, reconnects only outside transactions, maps SQLSTATE
 * codes to FalloBase kinds, and caches which table and column a result column comes from.
 */
#include "data/PostgresEngine.h"

#include "data/Filas.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <sys/stat.h>

namespace {

// Type numbers of the server's built-in types (stable, pg_type.dat).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

// A character that continues a word or parameter name: a letter, a digit or an underscore.
bool esPalabra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Exact codes are tested before class prefixes: 57014 becomes Ocupada before the 57P test is
// reached, every class 23 code becomes Regla, and an empty or unlisted code becomes Otro.
FalloBase tipoDeEstado(const QByteArray& estado)
{
    if (estado == "40001" || estado == "40P01" || estado == "55P03" || estado == "55006" || estado == "57014")
        return FalloBase::Ocupada;
    if (estado.startsWith("23") || estado == "P0001") return FalloBase::Regla;
    if (estado == "25006") return FalloBase::SoloLectura;
    if (estado == "42501") return FalloBase::Permiso;
    if (estado == "53100") return FalloBase::Lleno;
    if (estado == "53200") return FalloBase::Memoria;
    if (estado == "54000") return FalloBase::DatoGrande;
    if (estado.startsWith("08") || estado.startsWith("57P")) return FalloBase::ConexionPerdida;
    if (estado.startsWith("28")) return FalloBase::ClaveRechazada;
    if (estado == "XX001" || estado == "XX002") return FalloBase::Danada;
    return FalloBase::Otro;
}

// Anything but a local socket (or the machine itself) is reached over the
// network, where the server must prove who it is.
bool esRemoto(const QString& host)
{
    // An empty host counts as local.
    if (host.isEmpty()) return false;
    // A list of hosts is remote as soon as one entry is neither a socket path (leading / or @) nor
    // a loopback name, so "localhost,servidor" is remote.
    for (const QString& h : host.split(QLatin1Char(','))) {
        const QString t = h.trimmed();
        if (t.startsWith(QLatin1Char('/')) || t.startsWith(QLatin1Char('@')) || t == QLatin1String("localhost") ||
            t == QLatin1String("127.0.0.1") || t == QLatin1String("::1"))
            continue;
        return true;
    }
    return false;
}

QString leerClave(const QString& ruta)
{
    struct stat st {};
    const QByteArray nombre = QFile::encodeName(ruta);
    if (::stat(nombre.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw DbError(QStringLiteral("No se encontró el archivo de la contraseña del servidor:\r\n%1").arg(ruta));
    // Any group or other permission bit is refused, so mode 0640 fails and mode 0600 passes.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw DbError(QStringLiteral("El archivo de la contraseña del servidor lo pueden leer otros usuarios; solo su "
                                     "dueño debe poder leerlo (chmod 600):\r\n%1")
                          .arg(ruta));
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("No se pudo leer el archivo de la contraseña del servidor:\r\n%1").arg(ruta));
    // Only the first line is the password, and trailing LF and CR are removed, so a file saved
    // with CRLF reads the same.
    QByteArray linea = f.readLine();
    while (linea.endsWith('\n') || linea.endsWith('\r')) linea.chop(1);
    return QString::fromUtf8(linea);
}

// One statement on the server. The text is rewritten once in the constructor, bound values are
// kept per parameter slot, and nothing is sent before the first step; after that the whole result
// stays in res_ and fila_ moves through it.
class SentenciaPg : public EngineStatement {
public:
    SentenciaPg(PostgresEngine& engine, const QString& sql, const QString& contexto)
        : engine_(engine), contexto_(contexto)
    {
        // nombres_ gets one entry per $n slot, in numbering order, and valores_ has one QVariant
        // per slot, each null until it is bound.
        sql_ = PostgresEngine::dialecto(sql, &nombres_).toUtf8();
        valores_.resize(nombres_.size());
    }
    ~SentenciaPg() override { PQclear(res_); }

    void bind(int posicion, const QVariant& v) override
    {
        // Positions count only the ? slots and start at 1: in "a = :x AND b = ? AND c = ?",
        // position 2 sets the third slot.
        int visto = 0;
        for (int k = 0; k < nombres_.size(); ++k)
            if (nombres_[k] == QLatin1String("?") && ++visto == posicion) valores_[k] = v;
    }
    void bind(const QString& nombre, const QVariant& v) override
    {
        // The leading colon is optional. dialecto gives a repeated name a single slot, so one bind
        // fills every use of that name; an unknown name sets nothing.
        const QString n = nombre.startsWith(QLatin1Char(':')) ? nombre.mid(1) : nombre;
        for (int k = 0; k < nombres_.size(); ++k)
            if (nombres_[k] == n) valores_[k] = v;
    }
    bool step() override
    {
        // The first step runs the statement, and later steps only advance through rows already
        // received; a statement with no rows, such as an UPDATE, gives false at once.
        if (!res_) ejecutar();
        return ++fila_ < PQntuples(res_);
    }
    // There are no columns before the first step, because no result exists yet.
    int columnCount() const override { return res_ ? PQnfields(res_) : 0; }
    QString columnName(int i) const override { return QString::fromUtf8(PQfname(res_, i)); }
    QString originTable(int i) const override { return engine_.origen(PQftable(res_, i), PQftablecol(res_, i)).first; }
    QString originColumn(int i) const override
    {
        return engine_.origen(PQftable(res_, i), PQftablecol(res_, i)).second;
    }
    TipoCelda type(int i) const override
    {
        // Null is decided per cell, before the column's type is looked at.
        if (PQgetisnull(res_, fila_, i)) return TipoCelda::Nulo;
        switch (PQftype(res_, i)) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return TipoCelda::Entero;
        case kFloat4:
        case kFloat8:
            return TipoCelda::Real;
        case kNumeric: {
            // A sum of integers is an integer, as the embedded engine gives it.
            const char* t = PQgetvalue(res_, fila_, i);
            // NUMERIC arrives as text, and a point, an exponent or an N makes it Real: "12" is
            // Entero and "12.5" is Real.
            return std::strpbrk(t, ".eEN") ? TipoCelda::Real : TipoCelda::Entero;
        }
        case kBytea:
            return TipoCelda::Blob;
        default:
            return TipoCelda::Texto;
        }
    }
    qint64 integer(int i) const override
    {
        const char* t = PQgetvalue(res_, fila_, i);
        // A boolean arrives as t or f; reals are parsed and truncated toward zero, so 2.9 gives 2;
        // anything else is parsed as base 10, and a NUMERIC "12.5" gives 12 because strtoll stops
        // at the point.
        if (PQftype(res_, i) == kBool) return t[0] == 't' ? 1 : 0;
        if (PQftype(res_, i) == kFloat8 || PQftype(res_, i) == kFloat4)
            return static_cast<qint64>(std::strtod(t, nullptr));
        return std::strtoll(t, nullptr, 10);
    }
    double real(int i) const override
    {
        // A boolean read as a real is 1.0 or 0.0, taken through integer.
        if (PQftype(res_, i) == kBool) return integer(i);
        return std::strtod(PQgetvalue(res_, fila_, i), nullptr);
    }
    QString text(int i) const override
    {
        // Like the other readers, this reads row fila_, so it needs a step that returned true.
        return QString::fromUtf8(PQgetvalue(res_, fila_, i), PQgetlength(res_, fila_, i));
    }
    QByteArrayView bytes(int i) const override
    {
        // The view points into res_, which this statement keeps until it is destroyed.
        return QByteArrayView(PQgetvalue(res_, fila_, i), PQgetlength(res_, fila_, i));
    }
    QByteArray blob(int i) const override
    {
        // Only bytea arrives escaped; any other column gives the UTF-8 bytes of its text.
        if (PQftype(res_, i) != kBytea) return text(i).toUtf8();
        size_t n = 0;
        // PQunescapeBytea allocates the decoded bytes, which are copied into the QByteArray and
        // then released with PQfreemem.
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(res_, fila_, i)), &n);
        QByteArray r(reinterpret_cast<const char*>(b), static_cast<qsizetype>(n));
        PQfreemem(b);
        return r;
    }

private:
    void ejecutar()
    {
        engine_.asegurarConexion();
        const int n = static_cast<int>(valores_.size());
        QVector<QByteArray> datos(n);
        QVector<const char*> punteros(n, nullptr);
        QVector<Oid> tipos(n, 0);
        QVector<int> largos(n, 0);
        QVector<int> formatos(n, 0);
        for (int k = 0; k < n; ++k) {
            const QVariant& v = valores_[k];
            // The kind of each value picks the declared type: an integer goes as int8 text, a real
            // as float8 with 17 significant digits so the double arrives exactly, and bytes go as
            // bytea in binary format.
            switch (tipoDeParametro(v)) {
            case TipoCelda::Nulo:
                // A null keeps its null pointer and type 0, which PQexecParams sends as SQL NULL.
                continue;
            case TipoCelda::Entero:
                datos[k] = QByteArray::number(v.toLongLong());
                tipos[k] = kInt8;
                break;
            case TipoCelda::Real:
                datos[k] = QByteArray::number(realDeParametro(v), 'g', 17);
                tipos[k] = kFloat8;
                break;
            case TipoCelda::Blob:
                datos[k] = v.toByteArray();
                tipos[k] = kBytea;
                formatos[k] = 1;
                break;
            case TipoCelda::Texto:
                // Of no declared type: the server takes it as the column
                // it meets needs (a text, or a number typed as text).
                datos[k] = v.toString().toUtf8();
            }
            // The pointers point into datos, which stays alive until PQexecParams returns.
            punteros[k] = datos[k].constData();
            largos[k] = static_cast<int>(datos[k].size());
        }
        // A result format of 0 asks for every column as text, which is why the readers above parse
        // strings.
        res_ = PQexecParams(engine_.conexion(), sql_.constData(), n, tipos.constData(), punteros.constData(),
                            largos.constData(), formatos.constData(), 0);
        const ExecStatusType e = PQresultStatus(res_);
        // A failed result is already held in res_, so the destructor frees it even when fallarCon
        // throws.
        if (e != PGRES_TUPLES_OK && e != PGRES_COMMAND_OK) engine_.fallarCon(res_, contexto_);
    }

    PostgresEngine& engine_;
    QByteArray sql_;
    QString contexto_;
    QStringList nombres_;
    QVector<QVariant> valores_;
    // Owned by this statement and cleared in its destructor.
    PGresult* res_ = nullptr;
    // Starts at -1, so the first step lands on row 0.
    int fila_ = -1;
};

} // namespace

// Rewrites the SQL in one pass. Quoted text and -- comments are copied unchanged, parameters are
// numbered, and the start of the last two words is tracked so that COLLATE and NOT LIKE can be
// rewritten in place.
QString PostgresEngine::dialecto(const QString& sql, QStringList* nombres)
{
    QStringList propios;
    // Without nombres the names go to a local list, so the numbering works the same way.
    QStringList& lista = nombres ? *nombres : propios;
    lista.clear();
    QString out;
    out.reserve(sql.size() + 16);
    const int n = sql.size();
    int i = 0;
    // Position in `out` where the last word began, and that word.
    int inicioPalabra = -1;
    QString ultima, penultima;
    int inicioPenultima = -1;
    // Per open parenthesis: does it open a subquery in FROM or JOIN?
    QList<bool> parentesis;
    int subconsultas = 0;
    auto agregarParametro = [&](const QString& nombre) {
        // Each ? gets a new slot, while a named parameter reuses the slot of its first use: "a =
        // :x OR b = :x AND c = ?" becomes "a = $1 OR b = $1 AND c = $2".
        int k = nombre == QLatin1String("?") ? -1 : static_cast<int>(lista.indexOf(nombre));
        if (k < 0) {
            lista.append(nombre);
            k = static_cast<int>(lista.size()) - 1;
        }
        out += QLatin1Char('$') + QString::number(k + 1);
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text or name is copied up to its closing quote, so a ? or : inside it is
            // never taken as a parameter.
            const int j = finDeCita(sql, i);
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A -- comment runs to the end of the line; the newline itself is copied on the next
            // pass.
            const int j = sql.indexOf(QLatin1Char('\n'), i);
            const int fin = j < 0 ? n : j;
            out += sql.mid(i, fin - i);
            i = fin;
        } else if (c == QLatin1Char('?')) {
            agregarParametro(QStringLiteral("?"));
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            // :: is a cast, and it is copied before the named-parameter test below could take it.
            out += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && esPalabra(sql[j])) ++j;
            agregarParametro(sql.mid(i + 1, j - i - 1));
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && esPalabra(sql[j])) ++j;
            const QString palabra = sql.mid(i, j - i);
            const QString menor = palabra.toLower();
            // "nombre COLLATE es" becomes "nombre", and "nombre COLLATE BINARY" becomes "nombre
            // COLLATE "C"". out is cut back to where COLLATE began, trailing spaces are dropped,
            // and the word before COLLATE becomes the last word again.
            if (ultima == QLatin1String("collate") &&
                (menor == QLatin1String("es") || menor == QLatin1String("binary"))) {
                // Text columns sort in Spanish by themselves; BINARY is "C".
                out.truncate(inicioPalabra);
                while (out.endsWith(QLatin1Char(' '))) out.chop(1);
                if (menor == QLatin1String("binary")) out += QStringLiteral(" COLLATE \"C\"");
                ultima = penultima;
                inicioPalabra = inicioPenultima;
                i = j;
                continue;
            }
            penultima = ultima;
            inicioPenultima = inicioPalabra;
            if (menor == QLatin1String("like")) {
                // LIKE needs a deterministic collation; ILIKE under es_exacto
                // ignores case for accented letters too, as the embedded LIKE.
                const int antes = ultima == QLatin1String("not") ? inicioPalabra : static_cast<int>(out.size());
                out.insert(antes, QStringLiteral("COLLATE es_exacto "));
                inicioPalabra = static_cast<int>(out.size());
                out += QStringLiteral("ILIKE");
            } else if (menor == QLatin1String("plegar") && j < n && sql[j] == QLatin1Char('(')) {
                inicioPalabra = static_cast<int>(out.size());
                out += QStringLiteral("lower");
            } else {
                inicioPalabra = static_cast<int>(out.size());
                out += palabra;
            }
            ultima = menor;
            i = j;
        } else if (c == QLatin1Char('(')) {
            // Records for each parenthesis whether FROM or JOIN came just before it, so the
            // matching ) knows whether a subquery ends there.
            parentesis.append(ultima == QLatin1String("from") || ultima == QLatin1String("join"));
            ultima.clear();
            inicioPalabra = -1;
            out += c;
            ++i;
        } else if (c == QLatin1Char(')')) {
            out += c;
            ++i;
            // A subquery in FROM needs a name on this server.
            if (!parentesis.isEmpty() && parentesis.takeLast()) {
                int j = i;
                while (j < n && sql[j].isSpace()) ++j;
                int k = j;
                while (k < n && esPalabra(sql[k])) ++k;
                const QString siguiente = sql.mid(j, k - j).toLower();
                // A name is added only when the next word cannot be one, or when no word follows
                // (a comma, a ) or the end): "FROM (SELECT …) WHERE" gets " AS sub1", while "FROM
                // (SELECT …) t" and ") AS t" keep their names.
                static const QStringList noSonNombre = {QString(),
                                                        QStringLiteral("where"),
                                                        QStringLiteral("order"),
                                                        QStringLiteral("group"),
                                                        QStringLiteral("limit"),
                                                        QStringLiteral("join"),
                                                        QStringLiteral("left"),
                                                        QStringLiteral("inner"),
                                                        QStringLiteral("cross"),
                                                        QStringLiteral("on"),
                                                        QStringLiteral("union"),
                                                        QStringLiteral("having"),
                                                        QStringLiteral("natural"),
                                                        QStringLiteral("right"),
                                                        QStringLiteral("full"),
                                                        QStringLiteral("except"),
                                                        QStringLiteral("intersect")};
                // The counter gives each added name its own number within the statement.
                if (noSonNombre.contains(siguiente)) out += QStringLiteral(" AS sub%1").arg(++subconsultas);
            }
            ultima.clear();
            inicioPalabra = -1;
        } else {
            // Any other sign that is not a space breaks the word chain, so a COLLATE or NOT before
            // it no longer counts.
            if (!c.isSpace()) {
                ultima.clear();
                inicioPalabra = -1;
            }
            out += c;
            ++i;
        }
    }
    return out;
}

// Parses the connection text with libpq and refuses one that carries a password. It then adds the
// password file, full certificate checking for a remote host, a timeout of 10 seconds when none is
// given, UTF-8 and the application name, and finally connects and sets the session up.
std::unique_ptr<PostgresEngine> PostgresEngine::conectar(const ConexionServidor& servidor, bool soloLectura)
{
    char* error = nullptr;
    const QByteArray texto = servidor.conexion.toUtf8();
    // On a parse failure, libpq's message becomes the detail and is freed before the throw.
    PQconninfoOption* opciones = PQconninfoParse(texto.constData(), &error);
    if (!opciones) {
        const QString detalle = error ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        throw DbError(
            FalloBase::Otro,
            QStringLiteral("La conexión al servidor de la base de datos no es válida:\r\n%1").arg(servidor.conexion), 0,
            detalle);
    }
    QList<QByteArray> claves, valores;
    QString host;
    bool conSsl = false;
    bool conPassword = false;
    for (PQconninfoOption* o = opciones; o->keyword; ++o) {
        if (!o->val) continue;
        const QByteArray k(o->keyword);
        if (k == "password") conPassword = true;
        // Both host and hostaddr feed the remote test below.
        if (k == "host" || k == "hostaddr") host += QString::fromUtf8(o->val);
        // Any sslmode written in the text is kept as written; only when it is absent does a remote
        // host get verify-full.
        if (k == "sslmode") conSsl = true;
        claves << k;
        valores << QByteArray(o->val);
    }
    PQconninfoFree(opciones);
    if (conPassword)
        throw DbError(QStringLiteral("La conexión al servidor no debe llevar la contraseña: guárdela en el archivo de "
                                     "contraseñas de PostgreSQL (~/.pgpass) o en el archivo que nombra "
                                     "ArchivoClaveServidor."));
    if (!servidor.archivoClave.isEmpty()) {
        claves << "password";
        valores << leerClave(servidor.archivoClave).toUtf8();
    }
    if (!conSsl && esRemoto(host)) {
        claves << "sslmode";
        valores << "verify-full";
    }
    if (!claves.contains("connect_timeout")) {
        claves << "connect_timeout";
        valores << "10";
    }
    claves << "client_encoding";
    valores << "UTF8";
    claves << "application_name";
    valores << "tavix";
    // The key and value arrays end with a null, as PQconnectdbParams requires, and they point into
    // claves and valores, which outlive the call.
    QVector<const char*> k, v;
    for (int i = 0; i < claves.size(); ++i) {
        k << claves[i].constData();
        v << valores[i].constData();
    }
    k << nullptr;
    v << nullptr;

    std::unique_ptr<PostgresEngine> engine(new PostgresEngine);
    engine->soloLectura_ = soloLectura;
    // With expand_dbname set to 0, every value is taken literally, so a dbname is never parsed
    // again as a connection string.
    engine->conn_ = PQconnectdbParams(k.constData(), v.constData(), 0);
    if (PQstatus(engine->conn_) != CONNECTION_OK) {
        const QString detalle = engine->lastError();
        const QString lugar = engine->lugar();
        // The kind is read from libpq's state and message: any password involvement means rejected
        // credentials, certificate or SSL text means a refused certificate, "does not exist" means
        // a missing database, and anything else means an unreachable server.
        FalloBase tipo = FalloBase::ServidorInalcanzable;
        if (PQconnectionNeedsPassword(engine->conn_) || PQconnectionUsedPassword(engine->conn_) ||
            detalle.contains(QLatin1String("authentication")))
            tipo = FalloBase::ClaveRechazada;
        else if (detalle.contains(QLatin1String("certificate"), Qt::CaseInsensitive) ||
                 detalle.contains(QLatin1String("SSL"), Qt::CaseInsensitive))
            tipo = FalloBase::CertificadoRechazado;
        else if (detalle.contains(QLatin1String("does not exist"))) tipo = FalloBase::NoSeAbre;
        const QString donde = tipo == FalloBase::NoSeAbre ? QStringLiteral("No existe la base de datos %1.").arg(lugar)
                                                          : engine->servidorYPuerto();
        lanzarFallo(tipo, 0, detalle, servidor.conexion, donde);
    }
    engine->prepararSesion();
    return engine;
}

void PostgresEngine::prepararSesion()
{
    // The server's notices ("... does not exist, skipping") are not for the user.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    // A writer gives up on another writer's row locks as the embedded file
    // gives up on its write lock; a reader works in read-only transactions,
    // which take no locks that a writer waits for, nor wait for one.
    execute(QStringLiteral("SET lock_timeout = %1").arg(Database::kEsperaMs));
    // A read-only engine turns every transaction of the session read-only, including after a
    // reconnect, because asegurarConexion calls this again.
    if (soloLectura_) execute(QStringLiteral("SET default_transaction_read_only = on"));
}

PostgresEngine::~PostgresEngine() { PQfinish(conn_); }

// host:port/database of the open connection, for messages.
QString PostgresEngine::lugar() const
{
    return QStringLiteral("%1:%2/%3")
        .arg(QString::fromUtf8(PQhost(conn_)), QString::fromUtf8(PQport(conn_)), QString::fromUtf8(PQdb(conn_)));
}

QString PostgresEngine::servidorYPuerto() const
{
    return QStringLiteral("Servidor %1, puerto %2.")
        .arg(QString::fromUtf8(PQhost(conn_)), QString::fromUtf8(PQport(conn_)));
}

void PostgresEngine::asegurarConexion()
{
    // Inside a transaction a lost session is left as it is, so the statement fails on it instead
    // of running on a new session outside the transaction.
    if (PQstatus(conn_) == CONNECTION_OK || enTransaccion_) return;
    // The server went away and came back: what was not in a transaction
    // can go on, on a new session.
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        lanzarFallo(FalloBase::ServidorInalcanzable, 0, lastError(), lugar(), servidorYPuerto());
    // The origin cache was filled through the old session, so it is emptied with it.
    origenes_.clear();
    prepararSesion();
}

std::unique_ptr<EngineStatement> PostgresEngine::prepare(const QString& sql, const QString& contexto)
{
    // Nothing is sent yet; the text is rewritten here and runs on the first step.
    return std::make_unique<SentenciaPg>(*this, sql, contexto);
}

std::unique_ptr<EngineStatement> PostgresEngine::tryPrepare(const QString& sql)
{
    // The server checks a statement when it runs it; the tables of this
    // program all carry a rowid, so what the embedded engine would refuse
    // here does not come up.
    return std::make_unique<SentenciaPg>(*this, sql, sql);
}

void PostgresEngine::execute(const QString& sql)
{
    // A lost session is reset before the text is sent, unless a transaction is open.
    asegurarConexion();
    // Data statements speak the program's dialect; schema statements are
    // written for this server already.
    static const QRegularExpression reDatos(QStringLiteral("^\\s*(select|insert|update|delete|with)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // PQexec sends no parameter values, so a data statement given here must contain no ? or :name:
    // dialecto would turn them into $n slots with nothing bound.
    const QByteArray b = (reDatos.match(sql).hasMatch() ? dialecto(sql) : sql).toUtf8();
    PGresult* r = PQexec(conn_, b.constData());
    const ExecStatusType e = PQresultStatus(r);
    if (e != PGRES_COMMAND_OK && e != PGRES_TUPLES_OK) {
        const QByteArray orden = b.trimmed().toUpper();
        // A failed COMMIT or ROLLBACK also clears enTransaccion_ before fallarCon throws, so a
        // later call may reset the session.
        if (orden == "COMMIT" || orden == "ROLLBACK") enTransaccion_ = false;
        try {
            fallarCon(r, sql);
        } catch (...) {
            // The result is freed before the failure goes on up.
            PQclear(r);
            throw;
        }
    }
    PQclear(r);
    const QByteArray orden = b.trimmed().toUpper();
    if (orden == "COMMIT" || orden == "ROLLBACK") enTransaccion_ = false;
}

// A negative esperaMs keeps the session's lock_timeout; any other value applies to this
// transaction only and is at least 1 ms, because 0 turns the limit off on this server.
void PostgresEngine::begin(int esperaMs)
{
    execute(QStringLiteral("BEGIN"));
    // The flag is set only after BEGIN succeeded.
    enTransaccion_ = true;
    if (esperaMs >= 0) execute(QStringLiteral("SET LOCAL lock_timeout = %1").arg(qMax(1, esperaMs)));
}

QString PostgresEngine::lastError() const { return QString::fromUtf8(PQerrorMessage(conn_)).trimmed(); }

void PostgresEngine::fail(const QString& contexto) const { fallarCon(nullptr, contexto); }

// Uses the result's SQLSTATE and message, or the connection's last error when there is no result
// or no message. A connection that is no longer OK makes the failure ConexionPerdida whatever the
// code. The detail is the SQLSTATE, ": " and the message.
void PostgresEngine::fallarCon(const void* resultado, const QString& contexto) const
{
    const auto* r = static_cast<const PGresult*>(resultado);
    const QByteArray estado = r ? QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QByteArray();
    QString detalle = r ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : QString();
    if (detalle.isEmpty()) detalle = lastError();
    FalloBase tipo = tipoDeEstado(estado);
    if (PQstatus(conn_) != CONNECTION_OK) tipo = FalloBase::ConexionPerdida;
    const QString d = estado.isEmpty() ? detalle : QString::fromLatin1(estado) + QStringLiteral(": ") + detalle;
    // Which server went away matters to whoever has to bring it back.
    lanzarFallo(tipo, 0, d, contexto, tipo == FalloBase::ConexionPerdida ? servidorYPuerto() : QString());
}

// Names the table and column behind a result column. The answer is cached per session under a key
// that puts the table oid above the 16-bit column number, and a lookup that fails or finds no row
// is cached as empty too.
QPair<QString, QString> PostgresEngine::origen(unsigned int tabla, int columna)
{
    // A table oid of 0 or a column number that is not positive means the column does not come from
    // a table.
    if (tabla == 0 || columna <= 0) return {};
    const quint64 clave = (static_cast<quint64>(tabla) << 16) | static_cast<quint64>(columna);
    auto it = origenes_.constFind(clave);
    if (it != origenes_.constEnd()) return it.value();
    const QByteArray sql = "SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                           "WHERE a.attrelid = " +
                           QByteArray::number(tabla) + " AND a.attnum = " + QByteArray::number(columna);
    // The query runs straight on the connection, with both numbers written from integers, outside
    // the statement path and its failure handling.
    PGresult* r = PQexec(conn_, sql.constData());
    QPair<QString, QString> o;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        o = {QString::fromUtf8(PQgetvalue(r, 0, 0)), QString::fromUtf8(PQgetvalue(r, 0, 1))};
    PQclear(r);
    origenes_.insert(clave, o);
    return o;
}
