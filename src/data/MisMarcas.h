#pragma once
// What a worker sees of their own record at the terminal: their days of the
// previous and the current month, each with its entries and exits, the time
// worked and whether a supervisor corrected it. Read-only; the window that
// shows it lives in the terminal.
//
//     const MisMarcas::Registro r = MisMarcas::leer(dm->db, idEmp, reloj.ahora()); // throws DbError
//     for (const MisMarcas::Dia& d : r.dias)
//         qDebug() << d.dia << MisMarcas::textoMinutos(d.minutos) << d.corregido;
#include "shared/FechaHora.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

namespace MisMarcas {

// One entry and its exit, both to the minute; an entry still open has no exit.
struct Tramo {
    TDateTime entrada = 0;
    std::optional<TDateTime> salida;
    bool editado = false; // the pair was entered or changed by a supervisor
};

// A day: the pairs whose entry falls on it, in order of entry.
struct Dia {
    int dia = 0; // day number (FechaHora::dia)
    QList<Tramo> tramos;
    int minutos = 0; // closed pairs only
    bool corregido = false;
};

struct Registro {
    QString nombre;  // apellidos + " " + nombres
    int desde = 0;   // first day of the previous month
    int hasta = 0;   // last day of the current month
    QList<Dia> dias; // newest first; only days with pairs or corrections
    // Minutes worked in the month of `diaDelMes`.
    int minutosDelMes(int diaDelMes) const;
};

// First day of the previous month and last day of the current one.
std::pair<int, int> periodo(TDateTime hoy);

// The days of [desde, hasta] built from the pairs and the days a correction
// touched (a pair of the day added, changed or deleted by a supervisor).
// A pair belongs to the day of its entry; pairs and corrections outside the
// range are left out.
QList<Dia> armarDias(QList<Tramo> tramos, const QList<int>& diasCorregidos, int desde, int hasta);

// The worker's record as stored now. Throws DbError.
Registro leer(Database& db, int idEmp, TDateTime hoy);

// "8:05"; hours past 24 go on counting ("172:30").
QString textoMinutos(int minutos);

} // namespace MisMarcas
