#pragma once
// A query in the manner the whole program uses: set its SQL text, open it,
// walk its rows, read columns by name, and change the database through the
// current row (append / edit / set / post / delete). Rows are read into
// memory on open, kept compactly by column, so walking back and forth costs
// nothing and a query over years of marks stays light.
//
// The SQL text may use the program's historical dialect: date literals
// #mm/dd/yyyy#, TRUE/FALSE, and text in double quotes; it is translated on
// open. Values a person typed must be passed with parametro(), never pasted.
//
// A query writes to one table at most. A plain SELECT over one table (no
// join, subquery, aggregate, DISTINCT, GROUP BY or UNION) writes to that
// table; any other query writes nowhere unless it names its table:
//
//     Query q(db, "SELECT e.*, h.nombre FROM empleados e LEFT JOIN horarios h ON ...");
//     q.escribirEn("empleados");   // before abrir()
//     q.asignar("nombre", "x");    // throws: the column is the schedule's
#include "data/Database.h"
#include "data/Filas.h"
#include "shared/FechaHora.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class Query {
public:
    enum class Estado { Cerrada, Navegar, Editar, Insertar };

    explicit Query(Database& db);
    Query(Database& db, const QString& sql);
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // SQL text (lines may be joined with line breaks). Setting it closes the
    // query and forgets the parameters.
    void setSql(const QString& sql);
    QString sql() const { return sql_; }
    // The one table this query may change, for a query whose table cannot be
    // told from its text (a join); "" forbids every change. Forgotten by
    // setSql(); takes effect at the next abrir().
    void escribirEn(const QString& tabla);

    // Binds ":nombre" or, with an int, the n-th "?" (1-based).
    void parametro(const QString& nombre, const QVariant& valor);
    void parametro(int posicion, const QVariant& valor);

    void abrir();
    void cerrar();
    bool abierta() const { return estado_ != Estado::Cerrada; }
    Estado estado() const { return estado_; }
    // Closes and opens again, keeping the current position when possible.
    void refrescar();

    // ---- navigation ----
    bool eof() const;
    bool bof() const;
    bool vacia() const { return filas_.vacia(); }
    int cantidad() const { return filas_.cantidad(); }
    int posicion() const { return pos_; } // 0-based, -1 when empty
    void primero();
    void ultimo();
    void siguiente();
    void anterior();
    void irA(int posicion);
    // First row whose column equals the value (texts ignoring case); moves
    // there and returns true, or stays and returns false.
    bool localizar(const QString& columna, const QVariant& valor);

    // ---- columns ----
    QStringList columnas() const { return columnas_; }
    bool tieneColumna(const QString& columna) const;
    QVariant valor(const QString& columna) const;
    QVariant valor(int fila, const QString& columna) const;
    bool esNulo(const QString& columna) const { return valor(columna).isNull(); }
    QString texto(const QString& columna) const;
    int entero(const QString& columna) const;
    double real(const QString& columna) const;
    TDateTime fecha(const QString& columna) const { return real(columna); }
    bool booleano(const QString& columna) const;
    QByteArray blob(const QString& columna) const;

    // Display rules for grids: a date-time pattern, or a function of the value.
    void formatoMostrar(const QString& columna, const QString& patron);
    void textoMostrar(const QString& columna, std::function<QString(const QVariant&)> regla);
    QString textoMostrado(const QString& columna) const;
    QString textoMostrado(int fila, const QString& columna) const;

    // ---- changes through the current row ----
    void agregar();
    void editar();
    // Sets a column of the pending row; starts editing when browsing. Throws
    // DbError for a column that is not one of the written table's own.
    void asignar(const QString& columna, const QVariant& valor);
    void grabar();
    void cancelar();
    void eliminar();

    // Called after the current row changes (scroll, open).
    std::function<void()> alDesplazar;

    // Table the changes go to ("" when the query is not updatable).
    QString tabla() const { return tabla_; }

    // The program's dialect, translated for the engine.
    static QString traducir(const QString& sql);
    // The table a query of this (translated) text writes to when it names
    // none: "" unless it is a plain SELECT over one table of the schema.
    static QString tablaDeEscritura(const QString& sql);

private:
    int indiceColumna(const QString& columna) const;
    QVariant celdaActual(int columna) const;
    void avisar();
    void bindTodo(class EngineStatement& st) const;
    QVector<QVariant> leerFilaPorRowid(qint64 rowid) const;

    Database& db_;
    QString sql_;
    QHash<QString, QVariant> nombrados_;
    QHash<int, QVariant> posicionales_;
    Estado estado_ = Estado::Cerrada;
    QString tabla_;
    std::optional<QString> tablaPedida_;
    // Per column: its name in the written table, or "" when it is not that
    // table's (another table's, an expression).
    QStringList origen_;
    bool conRowid_ = false;
    QString sqlEjecutado_;
    QStringList columnas_;
    QHash<QString, int> indices_;
    Filas filas_;
    QVector<qint64> rowids_;
    int pos_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    QVector<QVariant> pendiente_;
    QVector<bool> cambiados_;
    QHash<QString, QString> patrones_;
    QHash<QString, std::function<QString(const QVariant&)>> reglas_;
};
