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
#include "data/Engine.h"
#include "data/Filas.h"

#include <QByteArrayView>
#include <QString>
#include <memory>

class Lector {
public:
    Lector(Database& db, const char* sql) : st_(db.engine().prepare(QString::fromUtf8(sql), QString::fromUtf8(sql))) {}
    Lector(const Lector&) = delete;
    Lector& operator=(const Lector&) = delete;

    bool siguiente() { return st_->step(); }
    int entero(int i) const
    {
        switch (st_->type(i)) {
        case TipoCelda::Entero:
            return static_cast<int>(st_->integer(i));
        case TipoCelda::Nulo:
            return 0;
        default:
            return enteroDeCelda(leerCelda(*st_, i));
        }
    }
    double real(int i) const
    {
        switch (st_->type(i)) {
        case TipoCelda::Entero:
        case TipoCelda::Real:
            return st_->real(i);
        case TipoCelda::Nulo:
            return 0.0;
        default:
            return realDeCelda(leerCelda(*st_, i));
        }
    }
    bool booleano(int i) const
    {
        switch (st_->type(i)) {
        case TipoCelda::Entero:
            return st_->integer(i) != 0;
        case TipoCelda::Real:
            return st_->real(i) != 0.0;
        case TipoCelda::Nulo:
            return false;
        default:
            return booleanoDeCelda(leerCelda(*st_, i));
        }
    }
    // True when the cell is a number that a double holds exactly, so that
    // ordering by it in memory gives the engine's own order.
    bool numeroExacto(int i) const
    {
        switch (st_->type(i)) {
        case TipoCelda::Real:
            return true;
        case TipoCelda::Entero: {
            const qint64 n = st_->integer(i);
            return n >= -(qint64(1) << 53) && n <= (qint64(1) << 53);
        }
        default:
            return false;
        }
    }
    QString texto(int i) const
    {
        switch (st_->type(i)) {
        case TipoCelda::Texto:
            return st_->text(i);
        case TipoCelda::Nulo:
            return QString();
        default:
            return textoDeCelda(leerCelda(*st_, i));
        }
    }

    // The cell as the engine holds it, for a reader that must tell a number
    // from a text (a copy, a checksum).
    TipoCelda tipo(int i) const { return st_->type(i); }
    qint64 entero64(int i) const { return st_->integer(i); }
    QByteArray blob(int i) const { return st_->blob(i); }

    // The text of a cell as the engine keeps it (UTF-8), without a copy:
    // valid until the next row. For long runs that only compare or hash.
    QByteArrayView bytes(int i) const { return st_->bytes(i); }

private:
    std::unique_ptr<EngineStatement> st_;
};
