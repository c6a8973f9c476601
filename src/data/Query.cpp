/*
 * Runs the query layer's SQL against the Database's engine and keeps the whole result in memory
 * for moving through and editing. traducir rewrites the old dialect (double-quoted texts,
 * #m/d/yyyy# dates, TRUE/FALSE) and collates the last ORDER BY. abrir then picks a writable table,
 * either named through escribirEn or inferred by tablaDeEscritura, and puts that table's rowid
 * first as a hidden column. Rows go to filas_, with their rowids in rowids_ at the same index.
 * Edits collect in pendiente_ and cambiados_ until grabar writes an INSERT or UPDATE keyed by
 * rowid and reads the row back. The calls run in order: setSql and parametro, then abrir, then
 * moving, then agregar, editar or asignar, then grabar.
 */
#include "data/Query.h"

#include "data/Esquema.h"

#include "data/Engine.h"

#include <QRegularExpression>

namespace {

// A word character: a letter, a digit or '_'. It marks where identifiers and the LIMIT keyword
// start and end.
bool esPalabra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The text with every quoted part blanked out (same length), so that the
// searches below never look inside a literal.
QString sinLiterales(const QString& sql)
{
    QString r = sql;
    QChar comilla;
    for (int i = 0; i < r.size(); ++i) {
        const QChar c = r[i];
        // Only the quote that opened a literal closes it. A doubled quote closes the literal and
        // opens it again, so its contents are still blanked. The quote marks themselves are kept,
        // and an unclosed quote blanks everything to the end.
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
            else r[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        }
    }
    return r;
}

// A bare name or a table.column. Any other ORDER BY term is wrapped in parentheses before it is
// collated.
bool esIdentificador(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(t).hasMatch();
}

// Adds COLLATE ES to each term of the last ORDER BY so that texts sort as
// people expect (case ignored, accented letters in their place). Numbers are
// unaffected by a collation. The clause ends at LIMIT, at a ';' or at the
// parenthesis that closes the subquery it belongs to.
QString ordenarConColacion(const QString& sql)
{
    // The searches run on `plano` while the output is cut from `sql`. Both have the same length,
    // so every index found in one is valid in the other.
    const QString plano = sinLiterales(sql);
    static const QRegularExpression reOrden(QStringLiteral("\\border\\s+by\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    int ultimo = -1;
    // Only the last ORDER BY is kept. ultimo is where its first term starts.
    for (auto it = reOrden.globalMatch(plano); it.hasNext();) ultimo = it.next().capturedEnd();
    if (ultimo < 0) return sql;

    static const QRegularExpression reLimit(QStringLiteral("^limit\\b"), QRegularExpression::CaseInsensitiveOption);
    QList<QPair<int, int>> terminos; // start and length in `sql`
    // prof counts the open parentheses, so a comma inside a function call does not split a term.
    // fin stays at the end of the text when nothing closes the clause.
    int prof = 0, inicio = ultimo, fin = plano.size();
    for (int i = ultimo; i < plano.size(); ++i) {
        const QChar c = plano[i];
        if (c == QLatin1Char('(')) {
            ++prof;
        } else if (c == QLatin1Char(')')) {
            // A ')' at depth 0 belongs to the enclosing subquery, so the clause ends before it.
            if (prof == 0) {
                fin = i;
                break;
            }
            --prof;
        } else if (prof == 0 && c == QLatin1Char(';')) {
            fin = i;
            break;
        } else if (prof == 0 && c == QLatin1Char(',')) {
            terminos.append({inicio, i - inicio});
            inicio = i + 1;
        } else if (prof == 0 && (i == 0 || !esPalabra(plano[i - 1])) &&
                   reLimit.match(QStringView(plano).mid(i)).hasMatch()) {
            fin = i;
            break;
        }
    }
    // The last term runs to fin. A clause with nothing after ORDER BY gives an empty term, which
    // is copied as it is below.
    terminos.append({inicio, fin - inicio});

    // The direction is searched in the blanked text, so a literal 'desc' is never taken for the
    // direction. dir keeps its leading spaces.
    static const QRegularExpression reDir(QStringLiteral("\\s+(asc|desc)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reNum(QStringLiteral("^\\s*\\d+\\s*$"));
    static const QRegularExpression reCollate(QStringLiteral("\\bcollate\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString out = sql.left(ultimo);
    for (int k = 0; k < terminos.size(); ++k) {
        if (k > 0) out += QLatin1Char(',');
        const QString t = sql.mid(terminos[k].first, terminos[k].second);
        const QString tPlano = plano.mid(terminos[k].first, terminos[k].second);
        QString dir, base = t;
        if (auto md = reDir.match(tPlano); md.hasMatch()) {
            dir = t.mid(md.capturedStart());
            base = t.left(md.capturedStart());
        }
        const QString expr = base.trimmed();
        // A column number, or a term that already names its collation.
        if (reCollate.match(tPlano).hasMatch() || reNum.match(expr).hasMatch() || expr.isEmpty()) {
            out += t;
            continue;
        }
        // ini skips the leading spaces, so the term keeps its layout. Example: "ORDER BY nombre
        // DESC, a+b" becomes "ORDER BY nombre COLLATE ES DESC, (a+b) COLLATE ES".
        const int ini = base.indexOf(expr);
        // An expression is collated as a whole, not only its last operand.
        const QString colado = esIdentificador(expr) ? expr : QLatin1Char('(') + expr + QLatin1Char(')');
        out += base.left(ini) + colado + QStringLiteral(" COLLATE ES") + base.mid(ini + expr.size()) + dir;
    }
    // Adds back what ended the clause (')', ';' or LIMIT) and everything after it.
    return out + sql.mid(fin);
}

// Two nulls are equal, and a null equals nothing else. If either side is text, both are compared
// as text ignoring case, so "ABC" equals "abc". Otherwise both are compared as doubles, so 3
// equals 3.0.
bool igualesSinCaso(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return a.toDouble() == b.toDouble();
}

} // namespace

// Returns the index of the quote that closes the one at `inicio`; a doubled quote is skipped as
// part of the text. For 'it''s' starting at 0 it returns 6. It returns n when the quote is never
// closed.
int finDeCita(const QString& sql, int inicio)
{
    const QChar cita = sql[inicio];
    const int n = static_cast<int>(sql.size());
    int j = inicio + 1;
    while (j < n) {
        if (sql[j] == cita) {
            if (j + 1 < n && sql[j + 1] == cita) {
                j += 2;
                continue;
            }
            return j;
        }
        ++j;
    }
    return n;
}

// Copies single-quoted literals as they are. Whole words are copied at once, so only a word that
// is exactly TRUE or FALSE (in any case) becomes 1 or 0. The result then goes through
// ordenarConColacion.
QString Query::traducir(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            const int j = finDeCita(sql, i);
            // When the literal is unclosed, j is n. mid stops at the end of the text and i goes
            // past n, which ends the loop.
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            // Text in double quotes: a text literal in the old dialect.
            int j = sql.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0) j = n;
            QString lit = sql.mid(i + 1, j - i - 1);
            // Inner single quotes are doubled, so "O'Hara" becomes 'O''Hara'.
            lit.replace(QLatin1Char('\''), QLatin1String("''"));
            out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            int j = sql.indexOf(QLatin1Char('#'), i + 1);
            static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
            // When there is no closing '#', j is -1 and the empty match leaves the '#' as it is.
            // In the date, the first number is the month and the second the day.
            auto m = j > 0 ? re.match(sql.mid(i + 1, j - i - 1)) : QRegularExpressionMatch();
            if (m.hasMatch()) {
                QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
                // A date with a day or month out of range, such as 2/30, stops the whole query
                // with an error and is not passed on.
                if (!d.isValid())
                    throw DbError(QStringLiteral("Fecha no válida en la consulta: %1").arg(sql.mid(i, j - i + 1)));
                // The date goes into the SQL as the number FechaHora::desdeFecha gives, written
                // without decimals.
                out += QString::number(FechaHora::desdeFecha(d), 'f', 0);
                i = j + 1;
            } else {
                // A '#' that does not open a date is copied alone, and scanning goes on after it.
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

namespace {

// Words that can follow a table name in FROM without being its alias.
bool esReservada(const QString& palabra)
{
    static const QStringList reservadas = {
        QStringLiteral("where"),   QStringLiteral("order"), QStringLiteral("inner"),   QStringLiteral("left"),
        QStringLiteral("join"),    QStringLiteral("group"), QStringLiteral("on"),      QStringLiteral("cross"),
        QStringLiteral("natural"), QStringLiteral("limit"), QStringLiteral("having"),  QStringLiteral("outer"),
        QStringLiteral("using"),   QStringLiteral("union"), QStringLiteral("indexed"), QStringLiteral("not")};
    return reservadas.contains(palabra.toLower());
}

// How the query names `tabla` in its FROM clause (its alias, or itself), or
// "" when the table is not read there.
QString nombreEnFrom(const QString& plano, const QString& tabla)
{
    // Built on each call because the table name varies. The lookahead keeps "emp" from matching
    // "empleados" or "emp.x". "FROM empleados e WHERE" gives "e". "FROM empleados WHERE" captures
    // WHERE, which is reserved, so it gives "empleados".
    const QRegularExpression re(
        QStringLiteral("(?:\\bfrom|\\bjoin|,)\\s*(%1)(?![A-Za-z0-9_.])(?:\\s+(?:as\\s+)?([A-Za-z_][A-Za-z0-9_]*))?")
            .arg(QRegularExpression::escape(tabla)),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(plano);
    if (!m.hasMatch()) return {};
    const QString alias = m.captured(2);
    return alias.isEmpty() || esReservada(alias) ? m.captured(1) : alias;
}

} // namespace

// Infers the writable table only from a plain one-table SELECT followed by nothing but WHERE,
// ORDER BY or LIMIT. Returns the schema's spelling of the table, or "" when the query does not
// qualify.
QString Query::tablaDeEscritura(const QString& sql)
{
    const QString plano = sinLiterales(sql);
    static const QRegularExpression reForma(QStringLiteral("^\\s*select\\s+.*?\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"
                                                           "(?:\\s+(?:as\\s+)?([A-Za-z_][A-Za-z0-9_]*))?\\s*(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    const auto m = reForma.match(plano);
    if (!m.hasMatch() || !Esquema::esTabla(m.captured(1))) return {};
    // One table: nothing after it but the clauses of a plain SELECT.
    QString resto = m.captured(3);
    // When the regex took a reserved word as the alias, that word is put back at the front of the
    // rest of the query.
    if (!m.captured(2).isEmpty() && esReservada(m.captured(2))) resto = m.captured(2) + QLatin1Char(' ') + resto;
    static const QRegularExpression reResto(QStringLiteral("^(?:(?:where|order|limit)\\b.*)?$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    if (!reResto.match(resto.trimmed()).hasMatch()) return {};
    // No second SELECT (a subquery, a union), no join, no grouping or
    // aggregate: each row read must be one row of the table.
    static const QRegularExpression reSelect(QStringLiteral("\\bselect\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reNo(
        QStringLiteral("\\b(?:distinct|group\\s+by|having|union|intersect|except|join)\\b|"
                       "\\b(?:count|sum|avg|min|max|total|group_concat)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    int selects = 0;
    // Counts every SELECT word in the query. More than one means a subquery or a union.
    for (auto it = reSelect.globalMatch(plano); it.hasNext(); it.next()) ++selects;
    if (selects != 1 || reNo.match(plano).hasMatch()) return {};
    return Esquema::nombreTabla(m.captured(1));
}

Query::Query(Database& db) : db_(db) {}

Query::Query(Database& db, const QString& sql) : db_(db) { setSql(sql); }

// Any open result is dropped, and the parameters and the named table are forgotten. abrir must be
// called again.
void Query::setSql(const QString& sql)
{
    cerrar();
    sql_ = sql;
    nombrados_.clear();
    posicionales_.clear();
    tablaPedida_.reset();
}

// Only a table the schema knows is accepted. An empty name stores an empty table, which abrir
// treats as read-only; setSql's reset instead leaves abrir to infer the table.
void Query::escribirEn(const QString& tabla)
{
    if (!tabla.isEmpty() && !Esquema::esTabla(tabla))
        throw DbError(QStringLiteral("La tabla '%1' no existe.").arg(tabla));
    tablaPedida_ = tabla.isEmpty() ? QString() : Esquema::nombreTabla(tabla);
}

void Query::parametro(const QString& nombre, const QVariant& valor)
{
    // Names are stored with a leading ':', so "id" and ":id" fill the same parameter.
    nombrados_.insert(nombre.startsWith(QLatin1Char(':')) ? nombre : QLatin1Char(':') + nombre, valor);
}

void Query::parametro(int posicion, const QVariant& valor) { posicionales_.insert(posicion, valor); }

void Query::bindTodo(EngineStatement& st) const
{
    // Named values are bound first, then positional ones. Each is bound at the key the caller
    // gave.
    for (auto it = nombrados_.constBegin(); it != nombrados_.constEnd(); ++it) st.bind(it.key(), it.value());
    for (auto it = posicionales_.constBegin(); it != posicionales_.constEnd(); ++it) st.bind(it.key(), it.value());
}

void Query::abrir()
{
    cerrar();
    // cerrar has already run, so a failure below leaves the query closed.
    if (!db_.abierta()) throw DbError(QStringLiteral("La base de datos no está abierta."));
    const QString traducido = traducir(sql_);

    // The table that changes go to, and how the query names it.
    tabla_ = tablaPedida_ ? *tablaPedida_ : tablaDeEscritura(traducido);
    QString prefijo;
    static const QRegularExpression reSelect(QStringLiteral("^\\s*select\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto ms = reSelect.match(traducido);
    if (!tabla_.isEmpty()) {
        // The writable table must be read in the FROM of a SELECT. Its alias, or its own name,
        // qualifies the rowid added below.
        prefijo = ms.hasMatch() ? nombreEnFrom(sinLiterales(traducido), tabla_) : QString();
        if (prefijo.isEmpty())
            throw DbError(QStringLiteral("La consulta no lee la tabla '%1': no puede modificarla.").arg(tabla_));
    }

    Engine& engine = db_.engine();
    std::unique_ptr<EngineStatement> st;
    conRowid_ = false;
    if (!tabla_.isEmpty()) {
        // "SELECT * FROM empleados e WHERE ..." becomes "SELECT e.rowid AS __rowid__, * FROM
        // empleados e WHERE ...". The hidden key is always column 0.
        sqlEjecutado_ = traducido.left(ms.capturedEnd()) + prefijo + QStringLiteral(".rowid AS __rowid__, ") +
                        traducido.mid(ms.capturedEnd());
        // A table named by the caller must be writable; an inferred one
        // (a view-like query the engine refuses) just is not.
        st = tablaPedida_ ? engine.prepare(sqlEjecutado_, sql_) : engine.tryPrepare(sqlEjecutado_);
        // If tryPrepare gives no statement, the code falls back to the untouched SQL and the
        // result is read-only.
        conRowid_ = st != nullptr;
    }
    if (!conRowid_) {
        tabla_.clear();
        sqlEjecutado_ = traducido;
        st = engine.prepare(sqlEjecutado_, sql_);
    }
    bindTodo(*st);

    try {
        // The server's tables carry their row key as a column of their own:
        // a query shows the same columns on either engine.
        const bool ocultarRowid = db_.motor() == TipoMotor::PostgreSql;
        const int primera = conRowid_ ? 1 : 0;
        // The first row is fetched before the columns are listed. hayFila carries that row into
        // the reading loop.
        bool hayFila = st->step();
        const int nc = st->columnCount();
        QVector<int> leidas;
        for (int i = primera; i < nc; ++i) {
            const QString nom = st->columnName(i);
            // On PostgreSQL, a rowid column in the result is left out of the visible columns.
            if (ocultarRowid && nom == QLatin1String("rowid")) continue;
            leidas.append(i);
        }
        for (int k = 0; k < leidas.size(); ++k) {
            const int i = leidas[k];
            const QString tablaOrigen = st->originTable(i);
            const QString columnaOrigen = st->originColumn(i);
            QString nom = st->columnName(i);
            // The server folds names to lower case: a column of a table
            // shows as the schema spells it, as on the embedded engine.
            if (ocultarRowid && nom == columnaOrigen) nom = Esquema::nombreColumna(tablaOrigen, nom);
            columnas_ << nom;
            // origen_ holds a column's source name only when the column comes from the writable
            // table. An empty entry marks a column that asignar refuses.
            origen_ << (conRowid_ && !tablaOrigen.isEmpty() && !columnaOrigen.isEmpty() &&
                                tabla_.compare(tablaOrigen, Qt::CaseInsensitive) == 0
                            ? columnaOrigen
                            : QString());
            // When names repeat, the first column keeps the name. Each column is looked up by its
            // lowercase name and by its spelling.
            const QString clave = nom.toLower();
            if (!indices_.contains(clave)) indices_.insert(clave, k);
            // The name as the engine spells it too, so most lookups skip lower-casing.
            if (!indices_.contains(nom)) indices_.insert(nom, k);
        }
        // The hidden rowid comes last: the columns before it are read as they are.
        const bool contiguas = leidas.isEmpty() || leidas.last() - primera + 1 == leidas.size();
        filas_.definir(static_cast<int>(leidas.size()));
        for (; hayFila; hayFila = st->step()) {
            if (contiguas) {
                filas_.leerFila(*st, primera);
            } else {
                QVector<QVariant> fila;
                fila.reserve(leidas.size());
                for (int i : leidas) fila.append(leerCelda(*st, i));
                filas_.agregar(fila);
            }
            // The rowid stays at the same index as its row in filas_.
            if (conRowid_) rowids_.append(st->integer(0));
        }
    } catch (...) {
        // A failed read leaves no partial columns or rows behind. estado_ is still Cerrada, as
        // cerrar set it.
        filas_.limpiar();
        rowids_.clear();
        columnas_.clear();
        origen_.clear();
        indices_.clear();
        throw;
    }
    estado_ = Estado::Navegar;
    // pos_ is -1 when there are no rows.
    pos_ = filas_.vacia() ? -1 : 0;
    eof_ = filas_.vacia();
    bof_ = true;
    avisar();
}

void Query::cerrar()
{
    estado_ = Estado::Cerrada;
    columnas_.clear();
    origen_.clear();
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
    // Goes back to the old position, clamped to the new row count. At row 5 with 3 rows now, it
    // lands on row 2.
    if (p >= 0 && !filas_.vacia()) irA(qMin(p, filas_.cantidad() - 1));
}

// A closed or empty query is at both ends at once.
bool Query::eof() const { return estado_ == Estado::Cerrada || filas_.vacia() || eof_; }
bool Query::bof() const { return estado_ == Estado::Cerrada || filas_.vacia() || bof_; }

void Query::avisar()
{
    if (alDesplazar) alDesplazar();
}

void Query::primero()
{
    // Moving saves a pending edit or insert first; primero, ultimo, siguiente and anterior all do
    // this.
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
    // At the last row, pos_ stays where it is and only eof_ is set. anterior does the same with
    // bof_ at row 0.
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
    // Out-of-range positions are clamped, and both end flags are cleared. With no rows, nothing
    // happens.
    pos_ = qBound(0, posicion, filas_.cantidad() - 1);
    eof_ = bof_ = false;
    avisar();
}

bool Query::localizar(const QString& columna, const QVariant& valor)
{
    // Searches the rows in order and moves to the first match, using igualesSinCaso. An unknown
    // column throws from indiceColumna.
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
    // While editing or inserting, the current row shows the unsaved values.
    if (estado_ == Estado::Insertar || estado_ == Estado::Editar) return pendiente_[columna];
    if (pos_ < 0 || pos_ >= filas_.cantidad()) throw DbError(QStringLiteral("No hay ningún registro actual."));
    return filas_.valor(pos_, columna);
}

QVariant Query::valor(const QString& columna) const { return celdaActual(indiceColumna(columna)); }

QVariant Query::valor(int fila, const QString& columna) const
{
    // A row out of range gives a null value, not an error.
    if (fila < 0 || fila >= filas_.cantidad()) return QVariant();
    return filas_.valor(fila, indiceColumna(columna));
}

QString Query::texto(const QString& columna) const { return textoDeCelda(valor(columna)); }

int Query::entero(const QString& columna) const { return enteroDeCelda(valor(columna)); }

double Query::real(const QString& columna) const { return realDeCelda(valor(columna)); }

bool Query::booleano(const QString& columna) const { return booleanoDeCelda(valor(columna)); }

QByteArray Query::blob(const QString& columna) const
{
    const QVariant v = valor(columna);
    // A null cell gives an empty byte array.
    return v.isNull() ? QByteArray() : v.toByteArray();
}

void Query::formatoMostrar(const QString& columna, const QString& patron)
{
    // Keys are lowercased, so the column name's case does not matter. textoMostrar's rules are
    // stored the same way.
    patrones_.insert(columna.toLower(), patron);
}

void Query::textoMostrar(const QString& columna, std::function<QString(const QVariant&)> regla)
{
    reglas_.insert(columna.toLower(), std::move(regla));
}

QString Query::textoMostrado(int fila, const QString& columna) const
{
    // The current row shows its pending values while it is being edited or inserted.
    const QVariant v = fila == pos_ && (estado_ == Estado::Editar || estado_ == Estado::Insertar)
                           ? pendiente_[indiceColumna(columna)]
                           : valor(fila, columna);
    const QString k = columna.toLower();
    // A rule takes precedence and gets null values too. A pattern formats the number as a date
    // through FechaHora. Doubles are written with 15 significant digits.
    if (auto r = reglas_.constFind(k); r != reglas_.constEnd()) return r.value()(v);
    if (v.isNull()) return QString();
    if (auto p = patrones_.constFind(k); p != patrones_.constEnd())
        return FechaHora::formatear(p.value(), v.toDouble());
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString Query::textoMostrado(const QString& columna) const { return textoMostrado(pos_, columna); }

void Query::agregar()
{
    if (estado_ == Estado::Cerrada) throw DbError(QStringLiteral("La consulta no está abierta."));
    if (tabla_.isEmpty()) throw DbError(QStringLiteral("La consulta no se puede modificar."));
    // Any pending edit is saved before the new row starts, and all of the new row's values start
    // as null.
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
    // The edit starts from a copy of the current row.
    pendiente_ = filas_.fila(pos_);
    cambiados_ = QVector<bool>(columnas_.size(), false);
    estado_ = Estado::Editar;
}

void Query::asignar(const QString& columna, const QVariant& valor)
{
    // Assigning while moving through rows starts an edit by itself.
    if (estado_ == Estado::Navegar) editar();
    if (estado_ == Estado::Cerrada) throw DbError(QStringLiteral("La consulta no está abierta."));
    const int c = indiceColumna(columna);
    // Another table's column or an expression would be dropped on saving:
    // refuse it now rather than lose the value without a word.
    if (origen_[c].isEmpty())
        throw DbError(
            QStringLiteral("El campo '%1' no es de la tabla '%2': no se puede modificar.").arg(columna, tabla_));
    // The table's key column cannot be changed.
    if (Esquema::columnaClave(tabla_).compare(origen_[c], Qt::CaseInsensitive) == 0)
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
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(tabla_);
    auto st = db_.engine().prepare(sql, sql);
    st->bind(1, rowid);
    // Starts from the pending values, so columns that do not come from the table keep them. Cells
    // are matched by source column name. When no row comes back, the pending values are returned
    // unchanged.
    QVector<QVariant> fila = pendiente_;
    if (st->step()) {
        const int nc = st->columnCount();
        for (int i = 0; i < nc; ++i) {
            const QString nom = st->columnName(i);
            for (int k = 0; k < origen_.size(); ++k)
                if (origen_[k].compare(nom, Qt::CaseInsensitive) == 0) fila[k] = leerCelda(*st, i);
        }
    }
    return fila;
}

void Query::grabar()
{
    if (estado_ != Estado::Editar && estado_ != Estado::Insertar) return;
    // asignar() lets only the table's own columns change.
    QStringList nombres;
    QVector<QVariant> valores;
    for (int i = 0; i < columnas_.size(); ++i) {
        // Only assigned columns are written. An insert with none uses DEFAULT VALUES, and an edit
        // with none just ends the edit.
        if (!cambiados_[i]) continue;
        nombres << origen_[i];
        valores << pendiente_[i];
    }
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
        // With two changes this is "UPDATE t SET a = ?, b = ? WHERE rowid = ?", and the rowid is
        // bound at 3.
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(tabla_, sets.join(QLatin1String(", ")));
    }
    // The server tells the new row's key in the answer to the INSERT.
    const bool devuelveRowid = estado_ == Estado::Insertar && db_.motor() == TipoMotor::PostgreSql;
    if (devuelveRowid) sql += QStringLiteral(" RETURNING rowid");
    auto st = db_.engine().prepare(sql, sql);
    for (int i = 0; i < valores.size(); ++i) st->bind(i + 1, valores[i]);
    if (estado_ == Estado::Editar) st->bind(static_cast<int>(valores.size()) + 1, rowids_[pos_]);
    const bool fila = st->step();
    const qint64 nuevo = devuelveRowid && fila ? st->integer(0) : 0;

    // The row is read back, so that it holds what the database holds (the
    // new key, defaults, the column types).
    if (estado_ == Estado::Insertar) {
        // On the embedded engine the key comes from lastInsertRowid. PostgresEngine returns 0
        // there, so on the server it comes from RETURNING.
        const qint64 rowid = devuelveRowid ? nuevo : db_.engine().lastInsertRowid();
        filas_.agregar(leerFilaPorRowid(rowid));
        rowids_.append(rowid);
        // The new row is added at the end, whatever order the query used.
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
    // Deleting a row that is being inserted only discards it.
    if (estado_ == Estado::Insertar) {
        cancelar();
        return;
    }
    // A pending edit is discarded, not saved, before the row is deleted.
    cancelar();
    if (estado_ == Estado::Cerrada) throw DbError(QStringLiteral("La consulta no está abierta."));
    if (tabla_.isEmpty()) throw DbError(QStringLiteral("La consulta no se puede modificar."));
    if (pos_ < 0) throw DbError(QStringLiteral("No hay ningún registro actual."));
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(tabla_);
    auto st = db_.engine().prepare(sql, sql);
    st->bind(1, rowids_[pos_]);
    st->step();
    filas_.quitar(pos_);
    rowids_.removeAt(pos_);
    // After the delete, the position moves back when it was on the last row, and it is -1 when no
    // rows are left.
    if (pos_ >= filas_.cantidad()) pos_ = filas_.cantidad() - 1;
    eof_ = filas_.vacia();
    avisar();
}
