#include "data/TablasReferencia.h"

#include "data/Query.h"
#include "data/Tdm.h"

#include <algorithm>

namespace {

const char* const kDias[7] = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};

// Column names LunT1 .. DomT4 in the order of THorarioRec::turnos.
const QString* columnasTurnos()
{
    static const QString* nombres = [] {
        static QString n[28];
        for (int d = 0; d < 7; ++d)
            for (int t = 0; t < 4; ++t)
                n[d * 4 + t] = QLatin1String(kDias[d]) + QLatin1Char('T') + QString::number(t + 1);
        return n;
    }();
    return nombres;
}

void ordenarUnicos(std::vector<int>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

void abrir(Query& q, const QString& sql)
{
    q.cerrar();
    q.setSql(sql);
    q.abrir();
}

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

void TablasCalculo::CargarTablas(Query& q)
{
    LiberarTablas();

    abrir(q, QStringLiteral("SELECT * FROM feriados ORDER BY fecha ASC"));
    Feriados.reserve(q.cantidad());
    for (q.primero(); !q.eof(); q.siguiente()) Feriados.append(q.fecha(QStringLiteral("fecha")));
    q.cerrar();

    abrir(q, QStringLiteral("SELECT * FROM permisos ORDER BY fecha ASC"));
    Permisos.reserve(q.cantidad());
    for (q.primero(); !q.eof(); q.siguiente())
        Permisos.append(TPermisoRec{q.fecha(QStringLiteral("fecha")), q.entero(QStringLiteral("id_emp"))});
    q.cerrar();

    abrir(q, QStringLiteral("SELECT * FROM horarios"));
    Horarios.reserve(q.cantidad());
    const QString* columnas = columnasTurnos();
    for (q.primero(); !q.eof(); q.siguiente()) {
        THorarioRec h;
        h.id_horario = q.entero(QStringLiteral("id_horario"));
        for (int i = 0; i < 28; ++i) h.turnos[i] = q.texto(columnas[i]);
        Horarios.append(h);
    }
    q.cerrar();

    // Seconds of a mark are never seen by the calculation: each instant is
    // the day of the date column at the hour and minute of the time column.
    abrir(q, QStringLiteral("SELECT * FROM marcas"));
    Marcas.reserve(q.cantidad());
    const QString cIdMarca = QStringLiteral("id_marca"), cEnt = QStringLiteral("ent"), cHent = QStringLiteral("hent"),
                  cSal = QStringLiteral("sal"), cHsal = QStringLiteral("hsal"), cIdEmp = QStringLiteral("id_emp"),
                  cEditado = QStringLiteral("editado");
    for (q.primero(); !q.eof(); q.siguiente()) {
        TMarcaRec m;
        m.id_marca = q.entero(cIdMarca);
        const int hEnt = static_cast<int>(FechaHora::MsDelDia(q.fecha(cHent)) / 60000);
        const int hSal = static_cast<int>(FechaHora::MsDelDia(q.fecha(cHsal)) / 60000);
        m.entrada = FechaHora::Dia(q.fecha(cEnt)) + FechaHora::DesdeHora(hEnt / 60, hEnt % 60);
        m.salida = FechaHora::Dia(q.fecha(cSal)) + FechaHora::DesdeHora(hSal / 60, hSal % 60);
        m.id_emp = q.entero(cIdEmp);
        m.editado = q.booleano(cEditado);
        Marcas.append(m);
    }
    q.cerrar();

    abrir(q, QStringLiteral("SELECT id_emp, id_horario FROM empleados"));
    HorariosEmpleados.reserve(q.cantidad());
    for (q.primero(); !q.eof(); q.siguiente())
        HorariosEmpleados.append(
            THorarioEmpleadoRec{q.entero(QStringLiteral("id_emp")), q.entero(QStringLiteral("id_horario"))});
    q.cerrar();

    // In order of creation, so that of two overlapping ranges the older one
    // always wins.
    abrir(q, QStringLiteral("SELECT * FROM horariosEsp ORDER BY id_horarioEsp ASC"));
    HorariosEsp.reserve(q.cantidad());
    for (q.primero(); !q.eof(); q.siguiente())
        HorariosEsp.append(THorarioEspRec{q.entero(QStringLiteral("id_emp")), q.fecha(QStringLiteral("desde")),
                                          q.fecha(QStringLiteral("hasta")), q.entero(QStringLiteral("id_horario"))});
    q.cerrar();

    abrir(q, QStringLiteral("SELECT * FROM diasTrabajadosFuera ORDER BY fecha ASC"));
    DiasTrabajadosFuera.reserve(q.cantidad());
    for (q.primero(); !q.eof(); q.siguiente())
        DiasTrabajadosFuera.append(TDiaTrabajadoFueraRec{
            q.fecha(QStringLiteral("fecha")), q.entero(QStringLiteral("id_emp")), q.texto(QStringLiteral("motivo"))});
    q.cerrar();

    Indexar();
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
    empleados_.clear();
}

void TablasCalculo::Indexar()
{
    feriados_.clear();
    horarioPorId_.clear();
    horarios_.clear();
    empleados_.clear();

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

    for (const THorarioEmpleadoRec& r : HorariosEmpleados) {
        Empleado& e = empleados_[r.id_emp];
        if (e.conRegistro) continue;
        e.conRegistro = true;
        e.horario = indiceHorario(r.id_horario);
    }
    for (const THorarioEspRec& r : HorariosEsp)
        empleados_[r.id_emp].especiales.push_back(Especial{r.desde, r.hasta, indiceHorario(r.id_horario)});
    for (const TPermisoRec& r : Permisos) empleados_[r.id_emp].permisos.push_back(FechaHora::Dia(r.fecha));
    for (const TDiaTrabajadoFueraRec& r : DiasTrabajadosFuera)
        empleados_[r.id_emp].fuera.push_back(FechaHora::Dia(r.fecha));

    {
        // Consecutive marks usually belong to different employees: remember
        // the last one looked up to skip the hash when they do not.
        int ultimoId = 0;
        Empleado* ultimo = nullptr;
        for (int i = 0; i < Marcas.size(); ++i) {
            const TMarcaRec& m = Marcas[i];
            if (!ultimo || m.id_emp != ultimoId) {
                ultimo = &empleados_[m.id_emp];
                ultimoId = m.id_emp;
            }
            Par p;
            p.entrada = MinutosDeFecha(m.entrada);
            p.salida = MinutosDeFecha(m.salida);
            p.dia = FechaHora::Dia(m.entrada);
            p.editado = m.editado;
            p.indice = i;
            ultimo->pares.push_back(p);
        }
    }

    const int sinHorario = indiceHorario(-1);
    for (auto it = empleados_.begin(); it != empleados_.end(); ++it) {
        Empleado& e = it.value();
        if (!e.conRegistro) e.horario = sinHorario;
        ordenarUnicos(e.permisos);
        ordenarUnicos(e.fuera);
        auto porDia = [](const Par& a, const Par& b) { return a.dia < b.dia; };
        if (!std::is_sorted(e.pares.begin(), e.pares.end(), porDia))
            std::stable_sort(e.pares.begin(), e.pares.end(), porDia);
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
    auto it = empleados_.constFind(id_emp);
    return it == empleados_.constEnd() ? nullptr : &it.value();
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

std::span<const TablasCalculo::Par> TablasCalculo::paresDelDia(const Empleado* emp, int dia)
{
    if (!emp) return {};
    auto ini =
        std::lower_bound(emp->pares.begin(), emp->pares.end(), dia, [](const Par& p, int d) { return p.dia < d; });
    auto fin = ini;
    while (fin != emp->pares.end() && fin->dia == dia) ++fin;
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
    Tablas().CargarTablas(dm->qryCalculos);
}

void LiberarTablas() { Tablas().LiberarTablas(); }

TJornadaRec ObtenerJornada(int id_emp, TDateTime fecha) { return Tablas().ObtenerJornada(id_emp, fecha); }

THorarioRec ObtenerHorarioEmpleado(int id_emp) { return Tablas().ObtenerHorarioEmpleado(id_emp); }

bool EsFeriado(TDateTime fecha) { return Tablas().EsFeriado(fecha); }

bool TienePermiso(int id_emp, TDateTime fecha) { return Tablas().TienePermiso(id_emp, fecha); }

bool TrabajoFuera(int id_emp, TDateTime fecha) { return Tablas().TrabajoFuera(id_emp, fecha); }
