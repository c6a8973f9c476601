#include "data/TablasReferencia.h"

#include "data/Database.h"
#include "data/Filas.h"
#include "data/Tdm.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

void ordenarUnicos(std::vector<int>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// One statement of the loading, read cell by cell straight from the engine
// with the same reading rules as a query.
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
            return EnteroDeCelda(LeerCelda(st_, i));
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
            return RealDeCelda(LeerCelda(st_, i));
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
            return BooleanoDeCelda(LeerCelda(st_, i));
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
            return TextoDeCelda(LeerCelda(st_, i));
        }
    }

private:
    Database& db_;
    const char* sql_;
    sqlite3_stmt* st_ = nullptr;
};

} // namespace

bool TieneTurnos(const TJornadaRec& jornada)
{
    for (const QString& t : jornada.turnos)
        if (!t.isEmpty()) return true;
    return false;
}

THora HorasJornada(const TJornadaRec& j) { return HorasTurnos(j.turnos[0], j.turnos[1], j.turnos[2], j.turnos[3]); }

int DiaSemanaLunes(int dia)
{
    // Day 0 of the date-time epoch, 30 December 1899, was a Saturday.
    return ((dia + 5) % 7 + 7) % 7 + 1;
}

// ---- loading ----------------------------------------------------------------

void TablasCalculo::CargarTablas(Database& db)
{
    LiberarTablas();
    if (!db.abierta()) throw DbError(QStringLiteral("La base de datos no está abierta."));
    try {
        leerTablas(db);
    } catch (...) {
        LiberarTablas(); // nothing half-loaded
        throw;
    }
    Indexar();
}

void TablasCalculo::leerTablas(Database& db)
{
    // Lists that carry a date are read in date order, rows of the same day
    // in order of creation.
    for (Lector l(db, "SELECT fecha FROM feriados ORDER BY fecha, rowid"); l.siguiente();) Feriados.append(l.real(0));

    for (Lector l(db, "SELECT fecha, id_emp FROM permisos ORDER BY fecha, rowid"); l.siguiente();)
        Permisos.append(TPermisoRec{l.real(0), l.entero(1)});

    {
        Lector l(db,
                 "SELECT id_horario, LunT1, LunT2, LunT3, LunT4, MarT1, MarT2, MarT3, MarT4, MieT1, MieT2, MieT3, "
                 "MieT4, JueT1, JueT2, JueT3, JueT4, VieT1, VieT2, VieT3, VieT4, SabT1, SabT2, SabT3, SabT4, DomT1, "
                 "DomT2, DomT3, DomT4 FROM horarios ORDER BY rowid");
        while (l.siguiente()) {
            THorarioRec h;
            h.id_horario = l.entero(0);
            for (int i = 0; i < 28; ++i) h.turnos[i] = l.texto(i + 1);
            Horarios.append(h);
        }
    }

    // Seconds of a mark are never seen by the calculation: each instant is
    // the day of the date column at the hour and minute of the time column.
    for (Lector l(db, "SELECT id_marca, ent, hent, sal, hsal, id_emp, editado FROM marcas ORDER BY rowid");
         l.siguiente();) {
        TMarcaRec m;
        m.id_marca = l.entero(0);
        const int hEnt = static_cast<int>(FechaHora::MsDelDia(l.real(2)) / 60000);
        const int hSal = static_cast<int>(FechaHora::MsDelDia(l.real(4)) / 60000);
        m.entrada = FechaHora::Dia(l.real(1)) + FechaHora::DesdeHora(hEnt / 60, hEnt % 60);
        m.salida = FechaHora::Dia(l.real(3)) + FechaHora::DesdeHora(hSal / 60, hSal % 60);
        m.id_emp = l.entero(5);
        m.editado = l.booleano(6);
        Marcas.append(m);
    }

    for (Lector l(db, "SELECT id_emp, id_horario FROM empleados ORDER BY rowid"); l.siguiente();)
        HorariosEmpleados.append(THorarioEmpleadoRec{l.entero(0), l.entero(1)});

    // In order of creation, so that of two overlapping ranges the older one
    // always wins.
    for (Lector l(db, "SELECT id_emp, desde, hasta, id_horario FROM horariosEsp ORDER BY id_horarioEsp");
         l.siguiente();)
        HorariosEsp.append(THorarioEspRec{l.entero(0), l.real(1), l.real(2), l.entero(3)});

    for (Lector l(db, "SELECT fecha, id_emp, motivo FROM diasTrabajadosFuera ORDER BY fecha, rowid"); l.siguiente();)
        DiasTrabajadosFuera.append(TDiaTrabajadoFueraRec{l.real(0), l.entero(1), l.texto(2)});
}

void TablasCalculo::LiberarTablas()
{
    Feriados.clear();
    Permisos.clear();
    Horarios.clear();
    Marcas.clear();
    HorariosEmpleados.clear();
    HorariosEsp.clear();
    DiasTrabajadosFuera.clear();
    feriados_.clear();
    horarioPorId_.clear();
    horarios_.clear();
    std::vector<Empleado>().swap(empleados_);
    std::vector<int>().swap(posicionDenso_);
    posicionPorId_.clear();
    std::vector<Par>().swap(pares_);
}

void TablasCalculo::Indexar()
{
    feriados_.clear();
    horarioPorId_.clear();
    horarios_.clear();
    empleados_.clear();
    posicionDenso_.clear();
    posicionPorId_.clear();
    pares_.clear();

    feriados_.reserve(Feriados.size());
    for (TDateTime f : Feriados) feriados_.push_back(FechaHora::Dia(f));
    ordenarUnicos(feriados_);

    // Schedules: the first one with an id answers for it. Every turn is read
    // here once; a malformed one is only reported when a day that uses it is
    // calculated.
    horarios_.resize(Horarios.size());
    for (int i = 0; i < Horarios.size(); ++i) {
        const THorarioRec& rec = Horarios[i];
        if (!horarioPorId_.contains(rec.id_horario)) horarioPorId_.insert(rec.id_horario, i);
        Horario& h = horarios_[i];
        h.rec = i;
        for (int d = 0; d < 7; ++d) {
            Jornada& j = h.dias[d];
            for (int t = 0; t < 4; ++t) {
                const QString& texto = rec.turnos[d * 4 + t];
                Turno& turno = j.turnos[t];
                if (texto.isEmpty()) continue;
                j.tieneTurnos = true;
                if (LeerTurno(texto, turno.min)) {
                    turno.estado = Turno::Valido;
                    j.minutos += turno.min.fin - turno.min.inicio;
                } else {
                    turno.estado = Turno::Malo;
                    if (j.malo < 0) j.malo = t;
                }
            }
        }
    }

    // Ids of employees are usually small: then a plain table finds them.
    qint64 menor = 0, mayor = -1, registros = 0;
    auto ver = [&](int id) {
        menor = qMin<qint64>(menor, id);
        mayor = qMax<qint64>(mayor, id);
        ++registros;
    };
    for (const THorarioEmpleadoRec& r : HorariosEmpleados) ver(r.id_emp);
    for (const THorarioEspRec& r : HorariosEsp) ver(r.id_emp);
    for (const TPermisoRec& r : Permisos) ver(r.id_emp);
    for (const TDiaTrabajadoFueraRec& r : DiasTrabajadosFuera) ver(r.id_emp);
    for (const TMarcaRec& m : Marcas) ver(m.id_emp);
    if (menor >= 0 && mayor >= 0 && mayor < 4 * registros + 4096)
        posicionDenso_.assign(static_cast<size_t>(mayor) + 1, -1);

    for (const THorarioEmpleadoRec& r : HorariosEmpleados) {
        Empleado& e = empleados_[posicionCreando(r.id_emp)];
        if (e.conRegistro) continue;
        e.conRegistro = true;
        e.horario = indiceHorario(r.id_horario);
    }
    for (const THorarioEspRec& r : HorariosEsp)
        empleados_[posicionCreando(r.id_emp)].especiales.push_back(
            Especial{r.desde, r.hasta, indiceHorario(r.id_horario)});
    for (const TPermisoRec& r : Permisos)
        empleados_[posicionCreando(r.id_emp)].permisos.push_back(FechaHora::Dia(r.fecha));
    for (const TDiaTrabajadoFueraRec& r : DiasTrabajadosFuera)
        empleados_[posicionCreando(r.id_emp)].fuera.push_back(FechaHora::Dia(r.fecha));

    indexarMarcas();

    const int sinHorario = indiceHorario(-1);
    for (Empleado& e : empleados_) {
        if (!e.conRegistro) e.horario = sinHorario;
        ordenarUnicos(e.permisos);
        ordenarUnicos(e.fuera);
    }
}

int TablasCalculo::posicionCreando(int id_emp)
{
    int* p = nullptr;
    if (id_emp >= 0 && static_cast<size_t>(id_emp) < posicionDenso_.size()) p = &posicionDenso_[id_emp];
    else p = &posicionPorId_.insert(id_emp, posicionPorId_.value(id_emp, -1)).value();
    if (*p < 0) {
        *p = static_cast<int>(empleados_.size());
        empleados_.emplace_back();
    }
    return *p;
}

void TablasCalculo::indexarMarcas()
{
    // Every pair in one array, grouped by employee in load order (a count,
    // then a placement), then each employee's run sorted by day when the
    // marks were not already in day order.
    const int n = Marcas.size();
    std::vector<int> dueno(static_cast<size_t>(n));
    {
        int ultimoId = 0, ultimo = -1;
        for (int i = 0; i < n; ++i) {
            const int id = Marcas[i].id_emp;
            if (ultimo < 0 || id != ultimoId) {
                ultimo = posicionCreando(id);
                ultimoId = id;
            }
            dueno[i] = ultimo;
            ++empleados_[ultimo].numPares;
        }
    }
    std::vector<int> siguiente(empleados_.size());
    int inicio = 0;
    for (size_t k = 0; k < empleados_.size(); ++k) {
        empleados_[k].primerPar = inicio;
        siguiente[k] = inicio;
        inicio += empleados_[k].numPares;
    }
    pares_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const TMarcaRec& m = Marcas[i];
        Par& p = pares_[siguiente[dueno[i]]++];
        p.entrada = MinutosDeFecha(m.entrada);
        p.salida = MinutosDeFecha(m.salida);
        p.dia = FechaHora::Dia(m.entrada);
        p.indice = static_cast<quint32>(i);
        p.editado = m.editado;
    }
    auto porDia = [](const Par& a, const Par& b) { return a.dia < b.dia; };
    for (const Empleado& e : empleados_) {
        auto ini = pares_.begin() + e.primerPar, fin = ini + e.numPares;
        if (!std::is_sorted(ini, fin, porDia)) std::stable_sort(ini, fin, porDia);
    }
}

// ---- lookups ----------------------------------------------------------------

int TablasCalculo::indiceHorario(int id_horario) const { return horarioPorId_.value(id_horario, -1); }

int TablasCalculo::horarioSemanal(const Empleado* emp) const
{
    // An employee missing from the employees' list looks up schedule -1.
    return emp ? emp->horario : indiceHorario(-1);
}

const TablasCalculo::Empleado* TablasCalculo::empleado(int id_emp) const
{
    int p = -1;
    if (id_emp >= 0 && static_cast<size_t>(id_emp) < posicionDenso_.size()) p = posicionDenso_[id_emp];
    else p = posicionPorId_.value(id_emp, -1);
    return p < 0 ? nullptr : &empleados_[p];
}

bool TablasCalculo::contiene(const std::vector<int>& dias, int dia)
{
    return std::binary_search(dias.begin(), dias.end(), dia);
}

bool TablasCalculo::esFeriado(int dia) const { return contiene(feriados_, dia); }

const TablasCalculo::Horario* TablasCalculo::horarioDelDia(const Empleado* emp, int dia) const
{
    int h;
    const Especial* especial = nullptr;
    if (emp) {
        const double d = dia;
        for (const Especial& s : emp->especiales)
            if (s.desde <= d && d <= s.hasta) {
                especial = &s;
                break;
            }
    }
    h = especial ? especial->horario : horarioSemanal(emp);
    return h < 0 ? nullptr : &horarios_[h];
}

std::span<const TablasCalculo::Par> TablasCalculo::paresDelDia(const Empleado* emp, int dia) const
{
    if (!emp || emp->numPares == 0) return {};
    const Par* primero = pares_.data() + emp->primerPar;
    const Par* ultimo = primero + emp->numPares;
    const Par* ini = std::lower_bound(primero, ultimo, dia, [](const Par& p, int d) { return p.dia < d; });
    const Par* fin = ini;
    while (fin != ultimo && fin->dia == dia) ++fin;
    return std::span<const Par>(ini, fin);
}

const QString& TablasCalculo::textoTurno(const Horario& h, int diaSemana, int turno) const
{
    return Horarios[h.rec].turnos[(diaSemana - 1) * 4 + turno];
}

TJornadaRec TablasCalculo::ObtenerJornada(int id_emp, TDateTime fecha) const
{
    TJornadaRec j;
    const int dia = FechaHora::Dia(fecha);
    const Horario* h = horarioDelDia(empleado(id_emp), dia);
    if (!h) return j;
    const int ds = DiaSemanaLunes(dia);
    for (int t = 0; t < 4; ++t) j.turnos[t] = textoTurno(*h, ds, t);
    return j;
}

THorarioRec TablasCalculo::ObtenerHorarioEmpleado(int id_emp) const
{
    const int h = horarioSemanal(empleado(id_emp));
    return h < 0 ? THorarioRec{} : Horarios[h];
}

bool TablasCalculo::EsFeriado(TDateTime fecha) const { return esFeriado(FechaHora::Dia(fecha)); }

bool TablasCalculo::TienePermiso(int id_emp, TDateTime fecha) const
{
    const Empleado* e = empleado(id_emp);
    return e && contiene(e->permisos, FechaHora::Dia(fecha));
}

bool TablasCalculo::TrabajoFuera(int id_emp, TDateTime fecha) const
{
    const Empleado* e = empleado(id_emp);
    return e && contiene(e->fuera, FechaHora::Dia(fecha));
}

QVector<TMarcaRec> TablasCalculo::MarcasDelDia(int id_emp, TDateTime fecha) const
{
    QVector<TMarcaRec> r;
    for (const Par& p : paresDelDia(empleado(id_emp), FechaHora::Dia(fecha))) r.append(Marcas[p.indice]);
    return r;
}

// ---- the program's tables -----------------------------------------------------

TablasCalculo& Tablas()
{
    static TablasCalculo tablas;
    return tablas;
}

void CargarTablas()
{
    if (!dm) throw DbError(QStringLiteral("La base de datos no está abierta."));
    Tablas().CargarTablas(dm->db);
}

void LiberarTablas() { Tablas().LiberarTablas(); }

TJornadaRec ObtenerJornada(int id_emp, TDateTime fecha) { return Tablas().ObtenerJornada(id_emp, fecha); }

THorarioRec ObtenerHorarioEmpleado(int id_emp) { return Tablas().ObtenerHorarioEmpleado(id_emp); }

bool EsFeriado(TDateTime fecha) { return Tablas().EsFeriado(fecha); }

bool TienePermiso(int id_emp, TDateTime fecha) { return Tablas().TienePermiso(id_emp, fecha); }

bool TrabajoFuera(int id_emp, TDateTime fecha) { return Tablas().TrabajoFuera(id_emp, fecha); }
