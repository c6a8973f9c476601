#pragma once
// A statement read row by row straight from the engine, each cell read with
// the same rules as a query reads it (null is 0, "" or false; a text where
// a number goes is read as a query would read it), without keeping the rows.
// For the big reads of the reports, where a query's stored rows and
// by-name lookups would cost more than the reading itself.
//
//     for (Lector l(db, "SELECT id_emp, apellidos FROM empleados"); l.siguiente();)
//         usar(l.entero(0), l.texto(1));
//
// Throws DbError (in Spanish) when the statement cannot be prepared or read.
#include "data/Database.h"
#include "data/Filas.h"

#include <QByteArrayView>
#include <QString>
#include <sqlite3.h>

class Lector {
public:
    Lector(Database& db, const char* sql) : db_(db), sql_(sql)
    {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &st_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st_);
            st_ = nullptr;
            db_.fallar(QString::fromUtf8(sql_));
        }
    }
    ~Lector() { sqlite3_finalize(st_); }
    Lector(const Lector&) = delete;
    Lector& operator=(const Lector&) = delete;

    bool siguiente()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) db_.fallar(QString::fromUtf8(sql_));
        return false;
    }
    // Each cell is fetched from the statement once and read from there (the
    // connection is used by one thread at a time).
    int entero(int i) const
    {
        sqlite3_value* v = sqlite3_column_value(st_, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return static_cast<int>(sqlite3_value_int64(v));
        case SQLITE_NULL:
            return 0;
        default:
            return enteroDeCelda(leerCelda(st_, i));
        }
    }
    double real(int i) const
    {
        sqlite3_value* v = sqlite3_column_value(st_, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_value_double(v);
        case SQLITE_NULL:
            return 0.0;
        default:
            return realDeCelda(leerCelda(st_, i));
        }
    }
    bool booleano(int i) const
    {
        sqlite3_value* v = sqlite3_column_value(st_, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return sqlite3_value_int64(v) != 0;
        case SQLITE_FLOAT:
            return sqlite3_value_double(v) != 0.0;
        case SQLITE_NULL:
            return false;
        default:
            return booleanoDeCelda(leerCelda(st_, i));
        }
    }
    // True when the cell is a number that a double holds exactly, so that
    // ordering by it in memory gives the engine's own order.
    bool numeroExacto(int i) const
    {
        sqlite3_value* v = sqlite3_column_value(st_, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_FLOAT:
            return true;
        case SQLITE_INTEGER: {
            const qint64 n = sqlite3_value_int64(v);
            return n >= -(qint64(1) << 53) && n <= (qint64(1) << 53);
        }
        default:
            return false;
        }
    }
    QString texto(int i) const
    {
        sqlite3_value* v = sqlite3_column_value(st_, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        case SQLITE_NULL:
            return QString();
        default:
            return textoDeCelda(leerCelda(st_, i));
        }
    }

    // The text of a cell as the engine keeps it (UTF-8), without a copy:
    // valid until the next row. For long runs that only compare or hash.
    QByteArrayView bytes(int i) const
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return QByteArrayView(t, t ? sqlite3_column_bytes(st_, i) : 0);
    }

private:
    Database& db_;
    const char* sql_;
    sqlite3_stmt* st_ = nullptr;
};
