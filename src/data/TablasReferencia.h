#pragma once
// The reference tables a report works from: holidays, permissions, weekly
// schedules, marks, the employees' schedules, special schedules and days
// worked outside, read once when a report starts and dropped when it ends.
//
// The lists keep the rows in the order they were read. Every lookup is
// answered from indexes by employee and by day that give the same answer as
// walking the lists in order would: the first special schedule that covers
// the day, the first schedule with a given id, the first record of an
// employee, and a day's pairs in the order they were read.
#include "shared/FechaHora.h"
#include "data/THora.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

class Database;

// The four turns of one day, T1 to T4 (turn texts, or empty).
struct TJornadaRec {
    QString turnos[4];
};

// One weekly schedule: the turns T1..T4 of Monday, then of Tuesday, ...,
// Sunday (columns LunT1 .. DomT4).
struct THorarioRec {
    qint32 id_horario = 0;
    QString turnos[28];
};

struct TDiaTrabajadoFueraRec {
    TDateTime fecha = 0;
    qint32 id_emp = 0;
    QString motivo;
};

struct TPermisoRec {
    TDateTime fecha = 0;
    qint32 id_emp = 0;
};

// One entry-exit pair; the instants carry whole minutes (seconds dropped).
struct TMarcaRec {
    qint32 id_marca = 0;
    TDateTime entrada = 0;
    TDateTime salida = 0;
    qint32 id_emp = 0;
    bool editado = false;
};

struct THorarioEmpleadoRec {
    qint32 id_emp = 0;
    qint32 id_horario = 0;
};

struct THorarioEspRec {
    qint32 id_emp = 0;
    TDateTime desde = 0;
    TDateTime hasta = 0;
    qint32 id_horario = 0;
};

// True when at least one of the four turns is set.
bool TieneTurnos(const TJornadaRec& jornada);
// Total length of the day's turns (texts are checked: TurnoNoValido).
THora HorasJornada(const TJornadaRec& jornada);

// Day of week of a whole-day number, Monday 1 .. Sunday 7.
inline int diaSemanaLunes(int dia)
{
    // Day 0 of the date-time epoch, 30 December 1899, was a Saturday. (One
    // unsigned remainder for every day since then: the calculation asks
    // for every employee and day.)
    if (dia >= -5) return static_cast<int>(static_cast<unsigned>(dia + 5) % 7u) + 1;
    return ((dia + 5) % 7 + 7) % 7 + 1;
}

class TablasCalculo {
public:
    // ---- the lists, in load order ----
    QVector<TDateTime> Feriados;
    QVector<TPermisoRec> Permisos;
    QVector<THorarioRec> Horarios;
    QVector<TMarcaRec> Marcas;
    QVector<THorarioEmpleadoRec> HorariosEmpleados;
    QVector<THorarioEspRec> HorariosEsp;
    QVector<TDiaTrabajadoFueraRec> DiasTrabajadosFuera;

    // Reads the seven tables straight from the engine and indexes them.
    // Throws DbError when the database cannot be read, leaving the tables
    // empty.
    void CargarTablas(Database& db);
    // Empties the lists and the indexes.
    void LiberarTablas();
    // Rebuilds the indexes from the lists (after filling them by hand).
    void indexar();

    TJornadaRec ObtenerJornada(int id_emp, TDateTime fecha) const;
    THorarioRec ObtenerHorarioEmpleado(int id_emp) const;
    bool EsFeriado(TDateTime fecha) const;
    bool TienePermiso(int id_emp, TDateTime fecha) const;
    bool TrabajoFuera(int id_emp, TDateTime fecha) const;
    // The employee's pairs whose entry falls on that day, in load order.
    QVector<TMarcaRec> marcasDelDia(int id_emp, TDateTime fecha) const;

    // ---- the indexed forms the daily calculation works on ----

    // One turn of a schedule as read: empty, well formed, or malformed.
    struct Turno {
        enum Estado : quint8 { Vacio, Valido, Malo };
        Estado estado = Vacio;
        TurnoMin min;
    };
    // One day of a schedule: its four turns and, when none is malformed, the
    // sum of their lengths.
    struct Jornada {
        Turno turnos[4];
        int minutos = 0;
        int malo = -1; // index of the first malformed turn, -1 when none
        bool tieneTurnos = false;
    };
    struct Horario {
        int rec = 0;     // position in Horarios
        Jornada dias[7]; // Monday .. Sunday
    };
    // A pair in minutes since the date-time epoch.
    // (Plain, so that the array of every pair is filled without being
    // cleared first.)
    struct Par {
        qint64 entrada;
        qint64 salida;
        int dia;
        quint32 indice : 31; // position in Marcas
        quint32 editado : 1;
    };
    struct Especial {
        TDateTime desde = 0;
        TDateTime hasta = 0;
        int horario = -1; // index into Horarios, -1 when the id names none
    };
    struct Empleado {
        bool conRegistro = false;         // has a record in HorariosEmpleados
        int horario = -1;                 // weekly schedule (index into Horarios), -1 none
        std::vector<Especial> especiales; // in load order
        std::vector<int> permisos;        // days, sorted
        std::vector<int> fuera;           // days, sorted
        int primerPar = 0;                // the employee's pairs: pares_[primerPar ..
        int numPares = 0;                 //   primerPar + numPares), by day, load order within a day
        // When the pairs span few days: the pairs of day primerDia + k are
        // [porDia[k], porDia[k + 1]) counted from primerPar.
        int primerDia = 0;
        std::vector<int> porDia;
    };

    // nullptr when the employee has no record in any list.
    const Empleado* empleado(int id_emp) const;
    bool esFeriado(int dia) const;
    // The schedule that applies to the employee on that day, nullptr when
    // none does (a day without turns). `emp` may be nullptr.
    const Horario* horarioDelDia(const Empleado* emp, int dia) const;
    static bool contiene(const std::vector<int>& dias, int dia);
    std::span<const Par> paresDelDia(const Empleado* emp, int dia) const;
    // The text of a turn of a schedule (diaSemana Monday 1 .. Sunday 7, turno 0..3).
    const QString& textoTurno(const Horario& h, int diaSemana, int turno) const;

private:
    int indiceHorario(int id_horario) const;
    int horarioSemanal(const Empleado* emp) const { return emp ? emp->horario : sinHorario_; }
    void leerListas(Database& db);
    void leerMarcas(Database& db);
    // Indexes every list but the marks.
    void indexarListas();
    // Places the pairs of the marks by employee, once every owner is in
    // empleados_ with its numPares counted.
    void ubicarPares();
    // Position of the employee in empleados_, -1 when absent; or adding it
    // when new.
    int posicion(int id_emp) const;
    int posicionCreando(int id_emp);

    std::vector<int> feriados_;        // days, sorted
    int primerFeriado_ = 0;            // when the holidays span a few years:
    std::vector<quint8> esFeriadoDia_; //   1 for each holiday from primerFeriado_ on
    QHash<int, int> horarioPorId_;
    std::vector<Horario> horarios_;
    int sinHorario_ = -1; // the schedule of an employee with no record: the one with id -1
    // Employees in order of first appearance, found by id through a table
    // indexed by the id itself when the ids are small, else through a hash.
    std::vector<Empleado> empleados_;
    std::vector<int> posicionDenso_; // id -> position in empleados_, -1 none
    QHash<int, int> posicionPorId_;  // the same for every id
    std::unique_ptr<Par[]> pares_;   // every pair, grouped by employee
};

// The lookups the calculation makes for every employee and day.

inline int TablasCalculo::posicion(int id_emp) const
{
    if (id_emp >= 0 && static_cast<size_t>(id_emp) < posicionDenso_.size()) return posicionDenso_[id_emp];
    return posicionPorId_.value(id_emp, -1);
}

inline const TablasCalculo::Empleado* TablasCalculo::empleado(int id_emp) const
{
    const int p = posicion(id_emp);
    return p < 0 ? nullptr : &empleados_[p];
}

inline bool TablasCalculo::contiene(const std::vector<int>& dias, int dia)
{
    // Usually a handful of days: a walk beats a search.
    if (dias.size() <= 16) {
        for (int d : dias)
            if (d >= dia) return d == dia;
        return false;
    }
    return std::binary_search(dias.begin(), dias.end(), dia);
}

inline bool TablasCalculo::esFeriado(int dia) const
{
    if (esFeriadoDia_.empty()) return contiene(feriados_, dia);
    const qint64 k = static_cast<qint64>(dia) - primerFeriado_;
    return k >= 0 && k < static_cast<qint64>(esFeriadoDia_.size()) && esFeriadoDia_[static_cast<size_t>(k)];
}

inline const TablasCalculo::Horario* TablasCalculo::horarioDelDia(const Empleado* emp, int dia) const
{
    if (emp) {
        const double d = dia;
        for (const Especial& s : emp->especiales)
            if (s.desde <= d && d <= s.hasta) return s.horario < 0 ? nullptr : &horarios_[s.horario];
    }
    const int h = horarioSemanal(emp);
    return h < 0 ? nullptr : &horarios_[h];
}

inline std::span<const TablasCalculo::Par> TablasCalculo::paresDelDia(const Empleado* emp, int dia) const
{
    if (!emp || emp->numPares == 0) return {};
    const Par* primero = pares_.get() + emp->primerPar;
    if (!emp->porDia.empty()) {
        const qint64 k = static_cast<qint64>(dia) - emp->primerDia;
        if (k < 0 || k + 1 >= static_cast<qint64>(emp->porDia.size())) return {};
        return std::span<const Par>(primero + emp->porDia[k], primero + emp->porDia[k + 1]);
    }
    const Par* ultimo = primero + emp->numPares;
    const Par* ini = std::lower_bound(primero, ultimo, dia, [](const Par& p, int d) { return p.dia < d; });
    const Par* fin = ini;
    while (fin != ultimo && fin->dia == dia) ++fin;
    return std::span<const Par>(ini, fin);
}

// ---- the tables of the running program, loaded from dm->db ----
TablasCalculo& tablas();
void CargarTablas();
void LiberarTablas();
TJornadaRec ObtenerJornada(int id_emp, TDateTime fecha);
THorarioRec ObtenerHorarioEmpleado(int id_emp);
bool EsFeriado(TDateTime fecha);
bool TienePermiso(int id_emp, TDateTime fecha);
bool TrabajoFuera(int id_emp, TDateTime fecha);
