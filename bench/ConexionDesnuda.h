#pragma once
// The benchmarks' own connection to the program's database file: the bare
// engine, with nothing of the program around it, keyed and as durable as the
// program's own connection. The figure a benchmark compares the program with.
//
//     ConexionDesnuda d(carpeta.archivo("data.data"));
//     sqlite3_prepare_v2(d.handle(), ...);
#include "shared/Compartido.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>

class ConexionDesnuda {
public:
    explicit ConexionDesnuda(const QString& ruta)
    {
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h_, SQLITE_OPEN_READWRITE, nullptr);
        if (!ClaveBaseDatos.isEmpty()) {
            QString clave = ClaveBaseDatos;
            clave.replace(QLatin1Char('\''), QStringLiteral("''"));
            sqlite3_exec(h_, ("PRAGMA key = '" + clave.toUtf8() + "'").constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_busy_timeout(h_, 5000);
        sqlite3_exec(h_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    ~ConexionDesnuda() { sqlite3_close_v2(h_); }
    ConexionDesnuda(const ConexionDesnuda&) = delete;
    ConexionDesnuda& operator=(const ConexionDesnuda&) = delete;
    sqlite3* handle() const { return h_; }

private:
    sqlite3* h_ = nullptr;
};
