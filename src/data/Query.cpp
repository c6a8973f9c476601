#include "data/Query.h"

#include "data/Esquema.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace {

struct Sentencia {
    sqlite3_stmt* st = nullptr;
    ~Sentencia() { sqlite3_finalize(st); }
};

bool esPalabra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Adds COLLATE ES to each term of the last ORDER BY so that texts sort as
// people expect (case ignored, accented letters in their place). Numbers are
// unaffected by a collation.
QString ordenarConColacion(const QString& sql)
{
    // Find the last ORDER BY outside quotes.
    int ultimo = -1;
    QChar comilla;
    for (int i = 0; i < sql.size(); ++i) {
        QChar c = sql[i];
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
            continue;
        }
        if ((i == 0 || !esPalabra(sql[i - 1])) &&
            sql.mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
            static const QRegularExpression re(QStringLiteral("^order\\s+by\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
            auto m = re.match(sql.mid(i));
            if (m.hasMatch()) ultimo = i + m.capturedLength();
        }
    }
    if (ultimo < 0) return sql;
    QString clausula = sql.mid(ultimo);
    QString resto;
    static const QRegularExpression reLimit(QStringLiteral("\\s+limit\\s"), QRegularExpression::CaseInsensitiveOption);
    auto ml = reLimit.match(clausula);
    if (ml.hasMatch()) {
        resto = clausula.mid(ml.capturedStart());
        clausula = clausula.left(ml.capturedStart());
    }
    QStringList terminos;
    int prof = 0, inicio = 0;
    for (int i = 0; i < clausula.size(); ++i) {
        QChar c = clausula[i];
        if (c == QLatin1Char('(')) ++prof;
        else if (c == QLatin1Char(')')) --prof;
        else if (c == QLatin1Char(',') && prof == 0) {
            terminos << clausula.mid(inicio, i - inicio);
            inicio = i + 1;
        }
    }
    terminos << clausula.mid(inicio);
    static const QRegularExpression reDir(QStringLiteral("\\s+(asc|desc)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reNum(QStringLiteral("^\\s*\\d+\\s*$"));
    for (QString& t : terminos) {
        if (t.contains(QLatin1String("collate"), Qt::CaseInsensitive) || reNum.match(t).hasMatch()) continue;
        QString dir;
        auto md = reDir.match(t);
        QString base = t;
        if (md.hasMatch()) {
            dir = md.captured(0);
            base = t.left(md.capturedStart());
        }
        const QString fin = base.trimmed();
        const int ini = base.indexOf(fin);
        t = base.left(ini) + fin + QStringLiteral(" COLLATE ES") + dir;
    }
    return sql.left(ultimo) + terminos.join(QLatin1Char(',')) + resto;
}

int enlazar(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
        return sqlite3_bind_double(st, i, FechaHora::DesdeQDateTime(v.toDateTime()));
    case QMetaType::QDate:
        return sqlite3_bind_double(st, i, FechaHora::DesdeFecha(v.toDate()));
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT);
    }
    }
}

bool igualesSinCaso(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return a.toDouble() == b.toDouble();
}

} // namespace

QString Query::Traducir(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            // Text in double quotes: a text literal in the old dialect.
            int j = sql.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0) j = n;
            QString lit = sql.mid(i + 1, j - i - 1);
            lit.replace(QLatin1Char('\''), QLatin1String("''"));
            out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            int j = sql.indexOf(QLatin1Char('#'), i + 1);
            static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
            auto m = j > 0 ? re.match(sql.mid(i + 1, j - i - 1)) : QRegularExpressionMatch();
            if (m.hasMatch()) {
                QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
                if (!d.isValid())
                    throw DbError(QStringLiteral("Fecha no válida en la consulta: %1").arg(sql.mid(i, j - i + 1)));
                out += QString::number(FechaHora::DesdeFecha(d), 'f', 0);
                i = j + 1;
            } else {
                out += c;
                ++i;
            }
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && esPalabra(sql[j])) ++j;
            const QString palabra = sql.mid(i, j - i);
            if (palabra.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) out += QLatin1Char('1');
            else if (palabra.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) out += QLatin1Char('0');
            else out += palabra;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return ordenarConColacion(out);
}

Query::Query(Database& db) : db_(db) {}

Query::Query(Database& db, const QString& sql) : db_(db) { setSql(sql); }

void Query::setSql(const QString& sql)
{
    cerrar();
    sql_ = sql;
    nombrados_.clear();
    posicionales_.clear();
}

void Query::parametro(const QString& nombre, const QVariant& valor)
{
    nombrados_.insert(nombre.startsWith(QLatin1Char(':')) ? nombre : QLatin1Char(':') + nombre, valor);
}

void Query::parametro(int posicion, const QVariant& valor) { posicionales_.insert(posicion, valor); }

void Query::bindTodo(sqlite3_stmt* st, bool) const
{
    for (auto it = nombrados_.constBegin(); it != nombrados_.constEnd(); ++it) {
        const QByteArray nom = it.key().toUtf8();
        int idx = sqlite3_bind_parameter_index(st, nom.constData());
        if (idx > 0) enlazar(st, idx, it.value());
    }
    for (auto it = posicionales_.constBegin(); it != posicionales_.constEnd(); ++it) enlazar(st, it.key(), it.value());
}

void Query::abrir()
{
    cerrar();
    if (!db_.abierta()) throw DbError(QStringLiteral("La base de datos no está abierta."));
    const QString traducido = Traducir(sql_);

    // The table that changes go to: the first one after FROM, with its alias.
    tabla_.clear();
    QString prefijo;
    static const QRegularExpression reSelect(QStringLiteral("^\\s*select\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reFrom(
        QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(?:as\\s+)?([A-Za-z_][A-Za-z0-9_]*))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reNo(QStringLiteral("\\b(distinct|group\\s+by|union)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    auto ms = reSelect.match(traducido);
    auto mf = reFrom.match(traducido);
    if (ms.hasMatch() && mf.hasMatch() && !reNo.match(traducido).hasMatch()) {
        const QString t = mf.captured(1);
        if (Esquema::EsTabla(t)) {
            tabla_ = Esquema::NombreTabla(t);
            QString alias = mf.captured(2);
            static const QStringList reservadas = {
                QStringLiteral("where"),   QStringLiteral("order"), QStringLiteral("inner"), QStringLiteral("left"),
                QStringLiteral("join"),    QStringLiteral("group"), QStringLiteral("on"),    QStringLiteral("cross"),
                QStringLiteral("natural"), QStringLiteral("limit"), QStringLiteral("having")};
            if (alias.isEmpty() || reservadas.contains(alias.toLower())) alias = t;
            prefijo = alias;
        }
    }

    Sentencia s;
    conRowid_ = false;
    if (!tabla_.isEmpty()) {
        sqlEjecutado_ = traducido.left(ms.capturedEnd()) + prefijo + QStringLiteral(".rowid AS __rowid__, ") +
                        traducido.mid(ms.capturedEnd());
        const QByteArray b = sqlEjecutado_.toUtf8();
        if (sqlite3_prepare_v2(db_.handle(), b.constData(), b.size(), &s.st, nullptr) == SQLITE_OK) conRowid_ = true;
        else {
            sqlite3_finalize(s.st);
            s.st = nullptr;
        }
    }
    if (!conRowid_) {
        tabla_.clear();
        sqlEjecutado_ = traducido;
        const QByteArray b = sqlEjecutado_.toUtf8();
        if (sqlite3_prepare_v2(db_.handle(), b.constData(), b.size(), &s.st, nullptr) != SQLITE_OK) db_.fallar(sql_);
    }
    bindTodo(s.st, false);

    const int nc = sqlite3_column_count(s.st);
    const int primera = conRowid_ ? 1 : 0;
    for (int i = primera; i < nc; ++i) {
        const QString nom = QString::fromUtf8(sqlite3_column_name(s.st, i));
        columnas_ << nom;
        const QString clave = nom.toLower();
        if (!indices_.contains(clave)) indices_.insert(clave, i - primera);
        // The name as the engine spells it too, so most lookups skip lower-casing.
        if (!indices_.contains(nom)) indices_.insert(nom, i - primera);
    }
    filas_.definir(nc - primera);
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        filas_.leerFila(s.st, primera);
        if (conRowid_) rowids_.append(sqlite3_column_int64(s.st, 0));
    }
    if (rc != SQLITE_DONE) {
        const QString ctx = sql_;
        filas_.limpiar();
        rowids_.clear();
        columnas_.clear();
        indices_.clear();
        db_.fallar(ctx);
    }
    estado_ = Estado::Navegar;
    pos_ = filas_.vacia() ? -1 : 0;
    eof_ = filas_.vacia();
    bof_ = true;
    avisar();
}

void Query::cerrar()
{
    estado_ = Estado::Cerrada;
    columnas_.clear();
    indices_.clear();
    filas_.limpiar();
    rowids_ = QVector<qint64>();
    pendiente_.clear();
    cambiados_.clear();
    pos_ = -1;
    eof_ = bof_ = true;
}

void Query::refrescar()
{
    const int p = pos_;
    abrir();
    if (p >= 0 && !filas_.vacia()) irA(qMin(p, filas_.cantidad() - 1));
}

bool Query::eof() const { return estado_ == Estado::Cerrada || filas_.vacia() || eof_; }
bool Query::bof() const { return estado_ == Estado::Cerrada || filas_.vacia() || bof_; }

void Query::avisar()
{
    if (alDesplazar) alDesplazar();
}

void Query::primero()
{
    if (estado_ == Estado::Editar || estado_ == Estado::Insertar) grabar();
    pos_ = filas_.vacia() ? -1 : 0;
    bof_ = true;
    eof_ = filas_.vacia();
    avisar();
}

void Query::ultimo()
{
    if (estado_ == Estado::Editar || estado_ == Estado::Insertar) grabar();
    pos_ = filas_.cantidad() - 1;
    eof_ = true;
    bof_ = filas_.vacia();
    avisar();
}

void Query::siguiente()
{
    if (estado_ == Estado::Editar || estado_ == Estado::Insertar) grabar();
    bof_ = false;
    if (pos_ + 1 < filas_.cantidad()) ++pos_;
    else eof_ = true;
    avisar();
}

void Query::anterior()
{
    if (estado_ == Estado::Editar || estado_ == Estado::Insertar) grabar();
    eof_ = false;
    if (pos_ > 0) --pos_;
    else bof_ = true;
    avisar();
}

void Query::irA(int posicion)
{
    if (filas_.vacia()) return;
    pos_ = qBound(0, posicion, filas_.cantidad() - 1);
    eof_ = bof_ = false;
    avisar();
}

bool Query::localizar(const QString& columna, const QVariant& valor)
{
    const int c = indiceColumna(columna);
    for (int i = 0; i < filas_.cantidad(); ++i) {
        if (igualesSinCaso(filas_.valor(i, c), valor)) {
            irA(i);
            return true;
        }
    }
    return false;
}

bool Query::tieneColumna(const QString& columna) const
{
    return indices_.contains(columna) || indices_.contains(columna.toLower());
}

int Query::indiceColumna(const QString& columna) const
{
    // Rows are read column by column by name, millions of times in a report:
    // a plain walk over the few names (most differ in length) beats hashing.
    const int n = columnas_.size();
    for (int i = 0; i < n; ++i)
        if (columnas_[i] == columna) return i;
    auto it = indices_.constFind(columna);
    if (it == indices_.constEnd()) it = indices_.constFind(columna.toLower());
    if (it == indices_.constEnd()) throw DbError(QStringLiteral("No se encontró el campo '%1'.").arg(columna));
    return it.value();
}

QVariant Query::celdaActual(int columna) const
{
    if (estado_ == Estado::Cerrada) throw DbError(QStringLiteral("La consulta no está abierta."));
    if (estado_ == Estado::Insertar || estado_ == Estado::Editar) return pendiente_[columna];
    if (pos_ < 0 || pos_ >= filas_.cantidad()) throw DbError(QStringLiteral("No hay ningún registro actual."));
    return filas_.valor(pos_, columna);
}

QVariant Query::valor(const QString& columna) const { return celdaActual(indiceColumna(columna)); }

QVariant Query::valor(int fila, const QString& columna) const
{
    if (fila < 0 || fila >= filas_.cantidad()) return QVariant();
    return filas_.valor(fila, indiceColumna(columna));
}

QString Query::texto(const QString& columna) const { return TextoDeCelda(valor(columna)); }

int Query::entero(const QString& columna) const { return EnteroDeCelda(valor(columna)); }

double Query::real(const QString& columna) const { return RealDeCelda(valor(columna)); }

bool Query::booleano(const QString& columna) const { return BooleanoDeCelda(valor(columna)); }

QByteArray Query::blob(const QString& columna) const
{
    const QVariant v = valor(columna);
    return v.isNull() ? QByteArray() : v.toByteArray();
}

void Query::formatoMostrar(const QString& columna, const QString& patron)
{
    patrones_.insert(columna.toLower(), patron);
}

void Query::textoMostrar(const QString& columna, std::function<QString(const QVariant&)> regla)
{
    reglas_.insert(columna.toLower(), std::move(regla));
}

QString Query::textoMostrado(int fila, const QString& columna) const
{
    const QVariant v = fila == pos_ && (estado_ == Estado::Editar || estado_ == Estado::Insertar)
                           ? pendiente_[indiceColumna(columna)]
                           : valor(fila, columna);
    const QString k = columna.toLower();
    if (auto r = reglas_.constFind(k); r != reglas_.constEnd()) return r.value()(v);
    if (v.isNull()) return QString();
    if (auto p = patrones_.constFind(k); p != patrones_.constEnd())
        return FechaHora::Formatear(p.value(), v.toDouble());
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString Query::textoMostrado(const QString& columna) const { return textoMostrado(pos_, columna); }

void Query::agregar()
{
    if (estado_ == Estado::Cerrada) throw DbError(QStringLiteral("La consulta no está abierta."));
    if (tabla_.isEmpty()) throw DbError(QStringLiteral("La consulta no se puede modificar."));
    if (estado_ != Estado::Navegar) grabar();
    pendiente_ = QVector<QVariant>(columnas_.size());
    cambiados_ = QVector<bool>(columnas_.size(), false);
    estado_ = Estado::Insertar;
}

void Query::editar()
{
    if (estado_ == Estado::Editar || estado_ == Estado::Insertar) return;
    if (estado_ == Estado::Cerrada) throw DbError(QStringLiteral("La consulta no está abierta."));
    if (tabla_.isEmpty()) throw DbError(QStringLiteral("La consulta no se puede modificar."));
    if (pos_ < 0) throw DbError(QStringLiteral("No hay ningún registro actual."));
    pendiente_ = filas_.fila(pos_);
    cambiados_ = QVector<bool>(columnas_.size(), false);
    estado_ = Estado::Editar;
}

void Query::asignar(const QString& columna, const QVariant& valor)
{
    if (estado_ == Estado::Navegar) editar();
    if (estado_ == Estado::Cerrada) throw DbError(QStringLiteral("La consulta no está abierta."));
    const int c = indiceColumna(columna);
    if (Esquema::ColumnaClave(tabla_).compare(columnas_[c], Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("El campo '%1' no se puede modificar.").arg(columna));
    pendiente_[c] = valor;
    cambiados_[c] = true;
}

void Query::cancelar()
{
    if (estado_ == Estado::Editar || estado_ == Estado::Insertar) {
        estado_ = Estado::Navegar;
        pendiente_.clear();
        cambiados_.clear();
    }
}

QVector<QVariant> Query::leerFilaPorRowid(qint64 rowid) const
{
    Sentencia s;
    const QByteArray b = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(tabla_).toUtf8();
    if (sqlite3_prepare_v2(db_.handle(), b.constData(), b.size(), &s.st, nullptr) != SQLITE_OK) db_.fallar(QString());
    sqlite3_bind_int64(s.st, 1, rowid);
    QVector<QVariant> fila = pendiente_;
    if (sqlite3_step(s.st) == SQLITE_ROW) {
        const int nc = sqlite3_column_count(s.st);
        for (int i = 0; i < nc; ++i) {
            const QString nom = QString::fromUtf8(sqlite3_column_name(s.st, i));
            for (int k = 0; k < columnas_.size(); ++k)
                if (columnas_[k].compare(nom, Qt::CaseInsensitive) == 0) fila[k] = LeerCelda(s.st, i);
        }
    }
    return fila;
}

void Query::grabar()
{
    if (estado_ != Estado::Editar && estado_ != Estado::Insertar) return;
    const QStringList propias = Esquema::Columnas(tabla_);
    QStringList nombres;
    QVector<QVariant> valores;
    for (int i = 0; i < columnas_.size(); ++i) {
        if (!cambiados_[i]) continue;
        const QString c = columnas_[i];
        bool es = false;
        for (const QString& p : propias)
            if (p.compare(c, Qt::CaseInsensitive) == 0) es = true;
        if (!es) continue;
        nombres << c;
        valores << pendiente_[i];
    }
    Sentencia s;
    QString sql;
    if (estado_ == Estado::Insertar) {
        if (nombres.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabla_);
        } else {
            QStringList marcas;
            for (int i = 0; i < nombres.size(); ++i) marcas << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(tabla_, nombres.join(QLatin1String(", ")), marcas.join(QLatin1String(", ")));
        }
    } else {
        if (nombres.isEmpty()) {
            cancelar();
            return;
        }
        QStringList sets;
        for (const QString& n : nombres) sets << n + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(tabla_, sets.join(QLatin1String(", ")));
    }
    const QByteArray b = sql.toUtf8();
    if (sqlite3_prepare_v2(db_.handle(), b.constData(), b.size(), &s.st, nullptr) != SQLITE_OK) db_.fallar(QString());
    for (int i = 0; i < valores.size(); ++i) enlazar(s.st, i + 1, valores[i]);
    if (estado_ == Estado::Editar) sqlite3_bind_int64(s.st, valores.size() + 1, rowids_[pos_]);
    if (sqlite3_step(s.st) != SQLITE_DONE) db_.fallar(QString());

    // The row is read back, so that it holds what the database holds (the
    // new key, defaults, the column types).
    if (estado_ == Estado::Insertar) {
        const qint64 rowid = sqlite3_last_insert_rowid(db_.handle());
        filas_.agregar(leerFilaPorRowid(rowid));
        rowids_.append(rowid);
        pos_ = filas_.cantidad() - 1;
    } else {
        filas_.reemplazar(pos_, leerFilaPorRowid(rowids_[pos_]));
    }
    estado_ = Estado::Navegar;
    eof_ = bof_ = false;
    pendiente_.clear();
    cambiados_.clear();
}

void Query::eliminar()
{
    if (estado_ == Estado::Insertar) {
        cancelar();
        return;
    }
    cancelar();
    if (estado_ == Estado::Cerrada) throw DbError(QStringLiteral("La consulta no está abierta."));
    if (tabla_.isEmpty()) throw DbError(QStringLiteral("La consulta no se puede modificar."));
    if (pos_ < 0) throw DbError(QStringLiteral("No hay ningún registro actual."));
    Sentencia s;
    const QByteArray b = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(tabla_).toUtf8();
    if (sqlite3_prepare_v2(db_.handle(), b.constData(), b.size(), &s.st, nullptr) != SQLITE_OK) db_.fallar(QString());
    sqlite3_bind_int64(s.st, 1, rowids_[pos_]);
    if (sqlite3_step(s.st) != SQLITE_DONE) db_.fallar(QString());
    filas_.quitar(pos_);
    rowids_.removeAt(pos_);
    if (pos_ >= filas_.cantidad()) pos_ = filas_.cantidad() - 1;
    eof_ = filas_.vacia();
    avisar();
}
