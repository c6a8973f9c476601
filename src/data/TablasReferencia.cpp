#include "data/TablasReferencia.h"

#include "data/Database.h"
#include "data/Lector.h"
#include "data/Tdm.h"

#include <algorithm>

namespace {

void ordenarUnicos(std::vector<int>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Reads a list that is kept in date order, rows of the same date in order of
// creation: `sql` reads the table in order of creation with the date in its
// first column. The rows are sorted here, which is much cheaper than the
// engine's sorter; when a date is not a plain number the engine orders them
// (`ordenado`), so the order is always the one ORDER BY date, rowid gives.
template <typename Rec, typename Leer>
void leerEnOrdenDeFecha(Database& db, const char* sql, const char* ordenado, QVector<Rec>& destino, Leer leer)
{
    std::vector<std::pair<double, int>> fechas;
    QVector<Rec> filas;
    bool numeros = true;
    for (Lector l(db, sql); numeros && l.siguiente();) {
        numeros = l.numeroExacto(0);
        if (!numeros) break;
        fechas.emplace_back(l.real(0), static_cast<int>(filas.size()));
        filas.append(leer(l));
    }
    if (!numeros) {
        for (Lector l(db, ordenado); l.siguiente();) destino.append(leer(l));
        return;
    }
    std::stable_sort(fechas.begin(), fechas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    destino.reserve(filas.size());
    for (const auto& f : fechas) destino.append(std::move(filas[f.second]));
}

} // namespace

bool TieneTurnos(const TJornadaRec& jornada)
{
    for (const QString& t : jornada.turnos)
        if (!t.isEmpty()) return true;
    return false;
}

THora HorasJornada(const TJornadaRec& j) { return HorasTurnos(j.turnos[0], j.turnos[1], j.turnos[2], j.turnos[3]); }

// ---- loading ----------------------------------------------------------------

void TablasCalculo::CargarTablas(Database& db)
{
    LiberarTablas();
    if (!db.abierta()) throw DbError(QStringLiteral("La base de datos no está abierta."));
    try {
        // The small lists first, so that the marks are grouped by employee
        // as they are read.
        leerListas(db);
        indexarListas();
        leerMarcas(db);
    } catch (...) {
        LiberarTablas(); // nothing half-loaded
        throw;
    }
}

void TablasCalculo::leerListas(Database& db)
{
    leerEnOrdenDeFecha(db, "SELECT fecha FROM feriados ORDER BY rowid",
                       "SELECT fecha FROM feriados ORDER BY fecha, rowid", Feriados,
                       [](const Lector& l) { return l.real(0); });

    leerEnOrdenDeFecha(db, "SELECT fecha, id_emp FROM permisos ORDER BY rowid",
                       "SELECT fecha, id_emp FROM permisos ORDER BY fecha, rowid", Permisos, [](const Lector& l) {
                           return TPermisoRec{l.real(0), l.entero(1)};
                       });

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

    for (Lector l(db, "SELECT id_emp, id_horario FROM empleados ORDER BY rowid"); l.siguiente();)
        HorariosEmpleados.append(THorarioEmpleadoRec{l.entero(0), l.entero(1)});

    // In order of creation, so that of two overlapping ranges the older one
    // always wins.
    for (Lector l(db, "SELECT id_emp, desde, hasta, id_horario FROM horariosEsp ORDER BY id_horarioEsp");
         l.siguiente();)
        HorariosEsp.append(THorarioEspRec{l.entero(0), l.real(1), l.real(2), l.entero(3)});

    leerEnOrdenDeFecha(db, "SELECT fecha, id_emp, motivo FROM diasTrabajadosFuera ORDER BY rowid",
                       "SELECT fecha, id_emp, motivo FROM diasTrabajadosFuera ORDER BY fecha, rowid",
                       DiasTrabajadosFuera, [](const Lector& l) {
                           return TDiaTrabajadoFueraRec{l.real(0), l.entero(1), l.texto(2)};
                       });
}

void TablasCalculo::leerMarcas(Database& db)
{
    // Seconds of a mark are never seen by the calculation: each instant is
    // the day of the date column at the hour and minute of the time column.
    auto instante = [](double fecha, double hora) {
        const int minutos = static_cast<int>(FechaHora::msDelDia(hora) / 60000);
        return FechaHora::dia(fecha) + FechaHora::desdeHora(minutos / 60, minutos % 60);
    };
    auto leer = [&](const Lector& l, int c) {
        TMarcaRec m;
        m.id_marca = l.entero(c);
        m.entrada = instante(l.real(c + 1), l.real(c + 2));
        m.salida = instante(l.real(c + 3), l.real(c + 4));
        m.id_emp = l.entero(c + 5);
        m.editado = l.booleano(c + 6);
        return m;
    };
    if (db.motor() == TipoMotor::PostgreSql) {
        // The server sorts by its row key through an index, several times
        // slower than reading the table as it lies, which is mostly in that
        // order already: the rows are put in order here when they are not.
        std::vector<std::pair<qint64, int>> claves;
        for (Lector l(db, "SELECT rowid, id_marca, ent, hent, sal, hsal, id_emp, editado FROM marcas");
             l.siguiente();) {
            claves.emplace_back(l.entero64(0), static_cast<int>(Marcas.size()));
            Marcas.append(leer(l, 1));
        }
        if (!std::is_sorted(claves.begin(), claves.end())) {
            std::sort(claves.begin(), claves.end());
            QVector<TMarcaRec> enOrden;
            enOrden.reserve(Marcas.size());
            for (const auto& c : claves) enOrden.append(Marcas[c.second]);
            Marcas.swap(enOrden);
        }
    } else {
        for (Lector l(db, "SELECT id_marca, ent, hent, sal, hsal, id_emp, editado FROM marcas ORDER BY rowid");
             l.siguiente();)
            Marcas.append(leer(l, 0));
    }
    int ultimoId = 0, ultimo = -1;
    for (const TMarcaRec& m : Marcas) {
        if (ultimo < 0 || m.id_emp != ultimoId) {
            ultimo = posicionCreando(m.id_emp);
            ultimoId = m.id_emp;
        }
        ++empleados_[ultimo].numPares;
    }
    ubicarPares();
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
    esFeriadoDia_.clear();
    horarioPorId_.clear();
    horarios_.clear();
    sinHorario_ = -1;
    std::vector<Empleado>().swap(empleados_);
    std::vector<int>().swap(posicionDenso_);
    posicionPorId_.clear();
    pares_.reset();
}

void TablasCalculo::indexar()
{
    indexarListas();
    int ultimoId = 0, ultimo = -1;
    for (const TMarcaRec& m : std::as_const(Marcas)) {
        if (ultimo < 0 || m.id_emp != ultimoId) {
            ultimo = posicionCreando(m.id_emp);
            ultimoId = m.id_emp;
        }
        ++empleados_[ultimo].numPares;
    }
    ubicarPares();
}

void TablasCalculo::indexarListas()
{
    feriados_.clear();
    horarioPorId_.clear();
    horarios_.clear();
    empleados_.clear();
    posicionDenso_.clear();
    posicionPorId_.clear();
    pares_.reset();

    feriados_.reserve(Feriados.size());
    for (TDateTime f : Feriados) feriados_.push_back(FechaHora::dia(f));
    ordenarUnicos(feriados_);
    esFeriadoDia_.clear();
    if (!feriados_.empty() && static_cast<qint64>(feriados_.back()) - feriados_.front() < 40000) {
        primerFeriado_ = feriados_.front();
        esFeriadoDia_.assign(static_cast<size_t>(feriados_.back() - primerFeriado_ + 1), 0);
        for (int d : feriados_) esFeriadoDia_[static_cast<size_t>(d - primerFeriado_)] = 1;
    }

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
                if (leerTurno(texto, turno.min)) {
                    turno.estado = Turno::Valido;
                    j.minutos += turno.min.fin - turno.min.inicio;
                } else {
                    turno.estado = Turno::Malo;
                    if (j.malo < 0) j.malo = t;
                }
            }
        }
    }

    // An employee missing from the employees' list looks up schedule -1.
    sinHorario_ = indiceHorario(-1);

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
        empleados_[posicionCreando(r.id_emp)].permisos.push_back(FechaHora::dia(r.fecha));
    for (const TDiaTrabajadoFueraRec& r : DiasTrabajadosFuera)
        empleados_[posicionCreando(r.id_emp)].fuera.push_back(FechaHora::dia(r.fecha));

    for (Empleado& e : empleados_) {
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
        empleados_.emplace_back().horario = sinHorario_;
    }
    return *p;
}

void TablasCalculo::ubicarPares()
{
    // Every pair in one array, grouped by employee in load order, then each
    // employee's run sorted by day when the marks were not already in day
    // order.
    std::vector<int> siguiente(empleados_.size());
    int inicio = 0;
    for (size_t k = 0; k < empleados_.size(); ++k) {
        empleados_[k].primerPar = inicio;
        siguiente[k] = inicio;
        inicio += empleados_[k].numPares;
    }
    const qsizetype n = Marcas.size();
    pares_ = std::make_unique_for_overwrite<Par[]>(static_cast<size_t>(n));
    const TMarcaRec* marcas = Marcas.constData();
    int ultimoId = 0, ultimo = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const TMarcaRec& m = marcas[i];
        if (ultimo < 0 || m.id_emp != ultimoId) {
            ultimo = posicion(m.id_emp);
            ultimoId = m.id_emp;
        }
        pares_[siguiente[ultimo]++] = Par{minutosDeFecha(m.entrada), minutosDeFecha(m.salida),
                                          FechaHora::dia(m.entrada), static_cast<quint32>(i), m.editado};
    }
    auto porDia = [](const Par& a, const Par& b) { return a.dia < b.dia; };
    for (Empleado& e : empleados_) {
        if (e.numPares == 0) continue;
        Par* ini = pares_.get() + e.primerPar;
        Par* fin = ini + e.numPares;
        if (!std::is_sorted(ini, fin, porDia)) std::stable_sort(ini, fin, porDia);
        // A table by day when it stays small next to the pairs themselves
        // (a stray mark years away leaves the employee to the search).
        const qint64 primerDia = ini->dia, dias = static_cast<qint64>((fin - 1)->dia) - primerDia + 1;
        if (dias > 2 * static_cast<qint64>(e.numPares) + 64) continue;
        e.primerDia = ini->dia;
        e.porDia.resize(static_cast<size_t>(dias) + 1);
        int k = 0;
        for (qint64 d = 0; d <= dias; ++d) {
            while (k < e.numPares && ini[k].dia < primerDia + d) ++k;
            e.porDia[static_cast<size_t>(d)] = k;
        }
    }
}

// ---- lookups ----------------------------------------------------------------

int TablasCalculo::indiceHorario(int id_horario) const { return horarioPorId_.value(id_horario, -1); }

const QString& TablasCalculo::textoTurno(const Horario& h, int diaSemana, int turno) const
{
    return Horarios[h.rec].turnos[(diaSemana - 1) * 4 + turno];
}

TJornadaRec TablasCalculo::ObtenerJornada(int id_emp, TDateTime fecha) const
{
    TJornadaRec j;
    const int dia = FechaHora::dia(fecha);
    const Horario* h = horarioDelDia(empleado(id_emp), dia);
    if (!h) return j;
    const int ds = diaSemanaLunes(dia);
    for (int t = 0; t < 4; ++t) j.turnos[t] = textoTurno(*h, ds, t);
    return j;
}

THorarioRec TablasCalculo::ObtenerHorarioEmpleado(int id_emp) const
{
    const int h = horarioSemanal(empleado(id_emp));
    return h < 0 ? THorarioRec{} : Horarios[h];
}

bool TablasCalculo::EsFeriado(TDateTime fecha) const { return esFeriado(FechaHora::dia(fecha)); }

bool TablasCalculo::TienePermiso(int id_emp, TDateTime fecha) const
{
    const Empleado* e = empleado(id_emp);
    return e && contiene(e->permisos, FechaHora::dia(fecha));
}

bool TablasCalculo::TrabajoFuera(int id_emp, TDateTime fecha) const
{
    const Empleado* e = empleado(id_emp);
    return e && contiene(e->fuera, FechaHora::dia(fecha));
}

QVector<TMarcaRec> TablasCalculo::marcasDelDia(int id_emp, TDateTime fecha) const
{
    QVector<TMarcaRec> r;
    for (const Par& p : paresDelDia(empleado(id_emp), FechaHora::dia(fecha))) r.append(Marcas[p.indice]);
    return r;
}

// ---- the program's tables -----------------------------------------------------

TablasCalculo& tablas()
{
    static TablasCalculo tablas;
    return tablas;
}

void CargarTablas()
{
    if (!dm) throw DbError(QStringLiteral("La base de datos no está abierta."));
    tablas().CargarTablas(dm->db);
}

void LiberarTablas() { tablas().LiberarTablas(); }

TJornadaRec ObtenerJornada(int id_emp, TDateTime fecha) { return tablas().ObtenerJornada(id_emp, fecha); }

THorarioRec ObtenerHorarioEmpleado(int id_emp) { return tablas().ObtenerHorarioEmpleado(id_emp); }

bool EsFeriado(TDateTime fecha) { return tablas().EsFeriado(fecha); }

bool TienePermiso(int id_emp, TDateTime fecha) { return tablas().TienePermiso(id_emp, fecha); }

bool TrabajoFuera(int id_emp, TDateTime fecha) { return tablas().TrabajoFuera(id_emp, fecha); }
