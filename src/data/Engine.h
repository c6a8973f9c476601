#pragma once
// What the data layer asks of a database engine, so that Database, Query and
// Lector read and write the embedded file and a PostgreSQL server alike: a
// connection runs statements and transactions; a statement takes its
// parameters, steps through its rows and gives typed cells. Every failure is
// a DbError with the kind and Spanish text of DbError::textoDe; the engine's
// own words go to the log and to DbError::detalle().
//
// Only src/data sees this: everything above talks to Database and Query.
//
//     std::unique_ptr<EngineStatement> st = engine.prepare(sql, sql);
//     st->bind(1, 42);
//     while (st->step()) usar(st->integer(0), st->text(1));
#include "data/Database.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

enum class TipoCelda : quint8 { Nulo, Entero, Real, Texto, Blob };

class EngineStatement {
public:
    virtual ~EngineStatement() = default;

    // Binds the n-th "?" (1-based), or the parameter ":nombre" (every place
    // it appears); a name the statement does not use is ignored.
    virtual void bind(int posicion, const QVariant& valor) = 0;
    virtual void bind(const QString& nombre, const QVariant& valor) = 0;

    // Moves to the next row: false when there is none left. Throws DbError.
    virtual bool step() = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    // The table and column a result column reads, "" for an expression.
    virtual QString originTable(int i) const = 0;
    virtual QString originColumn(int i) const = 0;

    // Cells of the current row.
    virtual TipoCelda type(int i) const = 0;
    virtual qint64 integer(int i) const = 0;
    virtual double real(int i) const = 0;
    virtual QString text(int i) const = 0;
    virtual QByteArray blob(int i) const = 0;
    // The cell's text as the engine holds it (UTF-8), without a copy: valid
    // until the next step.
    virtual QByteArrayView bytes(int i) const = 0;
};

class Engine {
public:
    virtual ~Engine() = default;

    // `contexto` is what the log shows when it fails (the caller's text).
    virtual std::unique_ptr<EngineStatement> prepare(const QString& sql, const QString& contexto) = 0;
    // The same, but a statement the engine refuses gives null, not an error.
    virtual std::unique_ptr<EngineStatement> tryPrepare(const QString& sql) = 0;
    // Statements that return no rows.
    virtual void execute(const QString& sql) = 0;
    // Key of the row the last INSERT of this connection added.
    virtual qint64 lastInsertRowid() = 0;

    // The outermost transaction: takes the write lock (the embedded file) or
    // gives up waiting for another writer's row locks after `esperaMs`.
    virtual void begin(int esperaMs) = 0;
    virtual bool readOnly() const = 0;
    // The engine's own text for the log.
    virtual QString lastError() const = 0;
    // Throws the connection's last error as a DbError (see LanzarFallo).
    [[noreturn]] virtual void fail(const QString& contexto) const = 0;
};

// Writes the engine's code and own text, and the statement or file
// (`contexto`), to the program's log, then throws the Spanish text of the
// kind followed by `lugar` (the file or server concerned) on a line of its
// own; a busy database says what to do and names nothing.
[[noreturn]] void lanzarFallo(FalloBase tipo, int codigo, const QString& detalle, const QString& contexto,
                              const QString& lugar = QString());
// The message LanzarFallo throws.
QString mensajeFallo(FalloBase tipo, const QString& lugar);

// Where the quoted text that opens at sql[inicio] (' or ") closes: the
// index of its closing quote, a doubled quote being part of the text, or
// sql.size() when it never closes.
int finDeCita(const QString& sql, int inicio);
