// The reference tables: loading from the database (against reading the same
// tables through queries), and the indexed lookups against plain walks of
// the lists.
#include "shared/Compartido.h"
#include "data/TablasReferencia.h"
#include "kit/TestSupport.h"
#include "data/Query.h"
#include "data/Tdm.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// ---- the lookups as plain walks of the lists, in order ----

bool mismoDia(TDateTime a, TDateTime b) { return FechaHora::dia(a) == FechaHora::dia(b); }

// Walks the list in order and returns the first schedule with this id. With duplicate ids the
// earliest entry answers. An id no schedule carries, such as the -1 of an employee without one,
// gives nullptr.
const THorarioRec* primerHorario(const TablasCalculo& t, int id)
{
    for (const THorarioRec& h : t.Horarios)
        if (h.id_horario == id) return &h;
    return nullptr;
}

// Only the first employee row for emp counts, so a second row for the same employee is ignored.
// With no row the id stays -1 and primerHorario finds nothing, because the test schedules carry
// ids from 1 up.
const THorarioRec* horarioEmpleadoLineal(const TablasCalculo& t, int emp)
{
    int id = -1;
    for (const THorarioEmpleadoRec& r : t.HorariosEmpleados)
        if (r.id_emp == emp) {
            id = r.id_horario;
            break;
        }
    return primerHorario(t, id);
}

// Reference for ObtenerJornada. It compares whole day numbers with desde and hasta as stored. A
// start of day 10 at 10:00 (10.4166…) therefore excludes day 10, while an end of day 20 at any
// hour includes day 20. The first matching special row in list order wins.
QStringList jornadaLineal(const TablasCalculo& t, int emp, TDateTime fecha)
{
    const double d = FechaHora::dia(fecha);
    const THorarioRec* h = nullptr;
    // Kept apart from h so that a special row pointing at a schedule that does not exist still
    // blocks the weekly schedule and yields four empty turns.
    bool especial = false;
    for (const THorarioEspRec& e : t.HorariosEsp)
        if (e.id_emp == emp && e.desde <= d && d <= e.hasta) {
            especial = true;
            h = primerHorario(t, e.id_horario);
            break;
        }
    if (!especial) h = horarioEmpleadoLineal(t, emp);
    const int ds = FechaHora::aFecha(fecha).dayOfWeek(); // Monday 1 .. Sunday 7
    QStringList r;
    // Turns are stored as 7 days of 4 turns. For Wednesday (ds 3), k runs over entries 8..11. With
    // no schedule the result is four null strings.
    for (int k = 0; k < 4; ++k) r << (h ? h->turnos[(ds - 1) * 4 + k] : QString());
    return r;
}

QStringList textos(const TJornadaRec& j) { return {j.turnos[0], j.turnos[1], j.turnos[2], j.turnos[3]}; }

// Reference for marcasDelDia. A mark belongs to the day of its entry, and ids come out in list
// order, so the indexed lookup must keep that order too.
QList<int> marcasLineal(const TablasCalculo& t, int emp, TDateTime fecha)
{
    QList<int> r;
    for (const TMarcaRec& m : t.Marcas)
        if (m.id_emp == emp && mismoDia(m.entrada, fecha)) r << m.id_marca;
    return r;
}

QList<int> ids(const QVector<TMarcaRec>& v)
{
    QList<int> r;
    for (const TMarcaRec& m : v) r << m.id_marca;
    return r;
}

// Encodes a calendar date and time as a TDateTime; the time defaults to midnight.
TDateTime fecha(int anio, int mes, int dia, int h = 0, int m = 0, int s = 0)
{
    return FechaHora::codificar(QDate(anio, mes, dia), QTime(h, m, s));
}

// ---- the tables read through queries, one `SELECT *` per table ----

void abrirConsulta(Query& q, const QString& sql)
{
    // Closing first lets one Query be reused for every table in cargarPorConsultas.
    q.cerrar();
    q.setSql(sql);
    q.abrir();
}

// Reference loader built from plain queries. It clears the tables, fills each list, and finally
// indexes so that lookups on it match a directly loaded TablasCalculo. Date lists are read with
// ORDER BY, so equal dates come in whatever order the engine gives.
void cargarPorConsultas(TablasCalculo& t, Database& db)
{
    t.LiberarTablas();
    Query q(db);
    abrirConsulta(q, "SELECT * FROM feriados ORDER BY fecha ASC");
    for (q.primero(); !q.eof(); q.siguiente()) t.Feriados.append(q.fecha("fecha"));
    abrirConsulta(q, "SELECT * FROM permisos ORDER BY fecha ASC");
    for (q.primero(); !q.eof(); q.siguiente()) t.Permisos.append({q.fecha("fecha"), q.entero("id_emp")});
    abrirConsulta(q, "SELECT * FROM horarios");
    static const char* dias[] = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};
    for (q.primero(); !q.eof(); q.siguiente()) {
        THorarioRec h;
        h.id_horario = q.entero("id_horario");
        // Column names are day then turn. For example, i = 9 gives dias[2] and turn 2, that is
        // "MieT2".
        for (int i = 0; i < 28; ++i) h.turnos[i] = q.texto(QString("%1T%2").arg(dias[i / 4]).arg(i % 4 + 1));
        t.Horarios.append(h);
    }
    abrirConsulta(q, "SELECT * FROM marcas");
    for (q.primero(); !q.eof(); q.siguiente()) {
        // Whole minutes: the day of the date column, the hour and minute of the time column.
        auto instante = [&](const char* fecha, const char* hora) {
            // Integer division drops seconds: a time of 08:00:59 gives 480 minutes, which is 8:00.
            // The day comes from the separate date column.
            const int minutos = static_cast<int>(FechaHora::msDelDia(q.fecha(hora)) / 60000);
            return FechaHora::dia(q.fecha(fecha)) + FechaHora::desdeHora(minutos / 60, minutos % 60);
        };
        TMarcaRec m;
        m.id_marca = q.entero("id_marca");
        m.entrada = instante("ent", "hent");
        m.salida = instante("sal", "hsal");
        m.id_emp = q.entero("id_emp");
        m.editado = q.booleano("editado");
        t.Marcas.append(m);
    }
    abrirConsulta(q, "SELECT id_emp, id_horario FROM empleados");
    for (q.primero(); !q.eof(); q.siguiente()) t.HorariosEmpleados.append({q.entero("id_emp"), q.entero("id_horario")});
    // Ordered by id so that the first special schedule created comes first, the one the lookups
    // let win on overlap.
    abrirConsulta(q, "SELECT * FROM horariosEsp ORDER BY id_horarioEsp ASC");
    for (q.primero(); !q.eof(); q.siguiente())
        t.HorariosEsp.append({q.entero("id_emp"), q.fecha("desde"), q.fecha("hasta"), q.entero("id_horario")});
    abrirConsulta(q, "SELECT * FROM diasTrabajadosFuera ORDER BY fecha ASC");
    for (q.primero(); !q.eof(); q.siguiente())
        t.DiasTrabajadosFuera.append({q.fecha("fecha"), q.entero("id_emp"), q.texto("motivo")});
    q.cerrar();
    // The lookups are answered only after indexing; without it the comparisons would test stale or
    // empty indices.
    t.indexar();
}

// Each list as comparable rows. Rows of the same date carry no order among
// themselves: those lists are compared sorted, after checking the date order.
template <typename T, typename F> QStringList filas(const QVector<T>& v, F fila)
{
    QStringList r;
    for (const T& x : v) r << fila(x);
    return r;
}

// Seventeen significant digits let any double round-trip, so even tiny differences in a time
// fraction make rows differ.
QString num(double x) { return QString::number(x, 'g', 17); }

// Turns each list into strings keyed by list name. A null turn prints as "<nulo>" so it is told
// apart from an empty string.
QMap<QString, QStringList> listas(const TablasCalculo& t)
{
    QMap<QString, QStringList> r;
    r["Feriados"] = filas(t.Feriados, [](TDateTime f) { return num(f); });
    r["Permisos"] = filas(t.Permisos, [](const TPermisoRec& p) { return num(p.fecha) + " " + num(p.id_emp); });
    r["Horarios"] = filas(t.Horarios, [](const THorarioRec& h) {
        QStringList c{num(h.id_horario)};
        for (const QString& x : h.turnos) c << (x.isNull() ? "<nulo>" : x);
        return c.join('|');
    });
    r["Marcas"] = filas(t.Marcas, [](const TMarcaRec& m) {
        return QStringList{num(m.id_marca), num(m.entrada), num(m.salida), num(m.id_emp), num(m.editado)}.join(' ');
    });
    r["HorariosEmpleados"] = filas(
        t.HorariosEmpleados, [](const THorarioEmpleadoRec& h) { return num(h.id_emp) + " " + num(h.id_horario); });
    r["HorariosEsp"] = filas(t.HorariosEsp, [](const THorarioEspRec& h) {
        return QStringList{num(h.id_emp), num(h.desde), num(h.hasta), num(h.id_horario)}.join(' ');
    });
    r["DiasTrabajadosFuera"] = filas(t.DiasTrabajadosFuera, [](const TDiaTrabajadoFueraRec& d) {
        return num(d.fecha) + " " + num(d.id_emp) + " " + d.motivo;
    });
    return r;
}

// Uses strict < on the extracted date, so runs of equal dates pass in any order.
template <typename T, typename F> bool enOrdenDeFecha(const QVector<T>& v, F fecha)
{
    return std::is_sorted(v.begin(), v.end(), [&](const T& a, const T& b) { return fecha(a) < fecha(b); });
}

// Appends rows to one table through a query, the way the program writes them.
class Escritor {
public:
    // The condition matches no row, so the query opens with the table's columns and no data, ready
    // only for appending.
    Escritor(Database& db, const QString& tabla) : q_(db, "SELECT * FROM " + tabla + " WHERE rowid < 0") { q_.abrir(); }
    void fila(const QVariantMap& campos)
    {
        // Only the keys present in the map are assigned; the other columns are left as the new row
        // has them, which is how the tests leave values missing.
        q_.agregar();
        for (auto it = campos.begin(); it != campos.end(); ++it) q_.asignar(it.key(), it.value());
        q_.grabar();
    }

private:
    Query q_;
};

} // namespace

// Qt test object whose private slots run in declaration order, each as one test function.
class TstTablas : public QObject {
    Q_OBJECT

private slots:
    void indicesComoRecorridos_data();
    void indicesComoRecorridos();
    void cargarDesdeLaBase();
    void cargaDirectaComoPorConsultas();
    void cargaConDatosIlegibles();
    void fechaQueNoEsNumero();
    void diaDeLaSemana();
};

void TstTablas::indicesComoRecorridos_data()
{
    // Employee ids are scaled: small ones are found through a plain table,
    // large and negative ones through a hash.
    // Spread lists: holidays decades apart, many permissions per employee
    // and stray marks years away, so that no lookup has a table by day.
    QTest::addColumn<int>("escala");
    QTest::addColumn<int>("desplazamiento");
    QTest::addColumn<bool>("disperso");
    QTest::newRow("ids pequeños") << 1 << 0 << false;
    // The mapping id(e) = e·100003 − 1300000 gives −1199997 for e = 1 and 39 for e = 13, mixing
    // large negative and small positive ids.
    QTest::newRow("ids grandes y negativos") << 100003 << -1300000 << false;
    QTest::newRow("listas dispersas") << 1 << 0 << true;
}

// Builds random tables from a fixed seed, so a failure repeats. It then compares every indexed
// lookup with its linear walk for employees 0..28 and days base−2..base+75, which includes
// employees and days with no data at all.
void TstTablas::indicesComoRecorridos()
{
    QFETCH(int, escala);
    QFETCH(int, desplazamiento);
    QFETCH(bool, disperso);
    auto id = [&](int e) { return e * escala + desplazamiento; };
    QRandomGenerator azar(20240305);
    // QRandomGenerator::bounded excludes its upper bound, so b + 1 makes b itself reachable.
    auto entre = [&](int a, int b) { return static_cast<int>(azar.bounded(a, b + 1)); };
    const int base = FechaHora::dia(fecha(2024, 3, 1));
    // The empty strings appear twice so that empty turns are drawn more often.
    const QStringList turnos = {"", "", "08:00-12:00", "14:00-18:00", "06:30-07:15", "22:00-23:59", "00:00-00:00"};

    TablasCalculo t;
    // Schedules with repeated ids: the first one answers.
    for (int i = 0; i < 14; ++i) {
        THorarioRec h;
        // Fourteen schedules drawn from ids 1..8 force repeats, while employees draw 1..10, so ids
        // 9 and 10 name no schedule.
        h.id_horario = entre(1, 8);
        for (QString& s : h.turnos) s = turnos[entre(0, turnos.size() - 1)];
        t.Horarios.append(h);
    }
    // Employees 1..25, some missing, some twice, some with no or a missing schedule.
    for (int e = 1; e <= 25; ++e) {
        // Employees 7, 14 and 21 are absent, multiples of 5 have -1, and 6, 12, 18 and 24 get a
        // second row that the lookups must ignore.
        if (e % 7 == 0) continue;
        t.HorariosEmpleados.append({id(e), e % 5 == 0 ? -1 : entre(1, 10)});
        if (e % 6 == 0) t.HorariosEmpleados.append({id(e), entre(1, 10)});
    }
    // Special schedules: overlapping ranges, times of day on the ends,
    // schedules that do not exist.
    for (int i = 0; i < 60; ++i) {
        const double desde = base + entre(0, 60) + (entre(0, 2) == 0 ? entre(1, 23) / 24.0 : 0.0);
        // The end is counted from the start's day, with 0..15 days added and sometimes an hour, so
        // some ranges cover a single day and many overlap.
        const double hasta = std::floor(desde) + entre(0, 15) + (entre(0, 2) == 0 ? entre(1, 23) / 24.0 : 0.0);
        t.HorariosEsp.append({id(entre(1, 27)), desde, hasta, entre(1, 10)});
    }
    for (int i = 0; i < 8; ++i) t.Feriados.append(base + entre(0, 70) + entre(0, 23) / 24.0);
    // Dates 40000 days away stretch the date span, as the comment above explains.
    if (disperso) t.Feriados << base - 40000 << base + 40000;
    for (int i = 0; i < (disperso ? 1200 : 80); ++i)
        t.Permisos.append({base + entre(0, 70) + entre(0, 23) / 24.0, id(entre(1, 27))});
    for (int i = 0; i < 50; ++i)
        t.DiasTrabajadosFuera.append({base + entre(0, 70) + entre(0, 23) / 24.0, id(entre(1, 27)), "visita"});
    // Marks in no particular order, several on some days.
    for (int i = 0; i < 1500; ++i) {
        TMarcaRec m;
        m.id_marca = i + 1;
        m.id_emp = id(entre(1, 27));
        // Entries fall on whole minutes, and the exit comes up to 900 minutes later, so it may
        // fall on the next day.
        m.entrada = base + entre(0, 70) + entre(0, 1439) / 1440.0;
        m.salida = m.entrada + entre(0, 900) / 1440.0;
        m.editado = entre(0, 3) == 0;
        t.Marcas.append(m);
        // Every hundredth mark in the spread case is appended again, 20000 days forward when i is
        // a multiple of 200 and backward otherwise, keeping the same id_marca.
        if (disperso && i % 100 == 0) {
            m.entrada += 20000 * (i % 200 == 0 ? 1 : -1);
            m.salida = m.entrada + 0.25;
            t.Marcas.append(m);
        }
    }
    t.indexar();

    // 29 employees times 78 days gives 2262 pairs; the check proves that the loops actually ran.
    int comparados = 0;
    for (int e = 0; e <= 28; ++e) {
        const int emp = id(e);
        const THorarioRec* lineal = horarioEmpleadoLineal(t, emp);
        // An unknown employee is expected to give id 0 and null turns, matching the nullptr of the
        // walk.
        const THorarioRec indexado = t.ObtenerHorarioEmpleado(emp);
        QCOMPARE(indexado.id_horario, lineal ? lineal->id_horario : 0);
        for (int k = 0; k < 28; ++k) QCOMPARE(indexado.turnos[k], lineal ? lineal->turnos[k] : QString());

        for (int d = base - 2; d <= base + 75; ++d) {
            // A random minute of the day shows that every lookup depends only on the day.
            const TDateTime f = d + entre(0, 1439) / 1440.0;
            QCOMPARE(textos(t.ObtenerJornada(emp, f)), jornadaLineal(t, emp, f));
            QCOMPARE(t.EsFeriado(f),
                     std::any_of(t.Feriados.begin(), t.Feriados.end(), [&](TDateTime x) { return mismoDia(x, f); }));
            QCOMPARE(t.TienePermiso(emp, f),
                     std::any_of(t.Permisos.begin(), t.Permisos.end(),
                                 [&](const TPermisoRec& p) { return p.id_emp == emp && mismoDia(p.fecha, f); }));
            QCOMPARE(t.TrabajoFuera(emp, f), std::any_of(t.DiasTrabajadosFuera.begin(), t.DiasTrabajadosFuera.end(),
                                                         [&](const TDiaTrabajadoFueraRec& p) {
                                                             return p.id_emp == emp && mismoDia(p.fecha, f);
                                                         }));
            QCOMPARE(ids(t.marcasDelDia(emp, f)), marcasLineal(t, emp, f));
            ++comparados;
        }
    }
    QVERIFY(comparados > 2000);
}

void TstTablas::cargarDesdeLaBase()
{
    prueba::CarpetaPrograma carpeta;
    Tdm datos(carpeta.archivo("data.data"), ClaveBaseDatos);
    // The global dm points at this database while the free functions below run, and it is cleared
    // at the end before datos is destroyed.
    dm = &datos;

    // prueba::agregar returns the new row's value in the named key column, used here as the
    // schedule id.
    const int a = prueba::agregar(datos, "horarios",
                                  {{"nombre", "A"},
                                   {"LunT1", "08:00-12:00"},
                                   {"LunT2", "14:00-18:00"},
                                   {"MarT1", "07:00-15:00"},
                                   {"DomT1", "09:00-13:00"},
                                   {"DomT2", "14:00-15:00"}},
                                  "id_horario");
    const int b = prueba::agregar(
        datos, "horarios",
        {{"nombre", "B"}, {"LunT1", "10:00-14:00"}, {"MarT1", "10:00-14:00"}, {"DomT1", "11:00-12:00"}}, "id_horario");
    const int c = prueba::agregar(datos, "horarios",
                                  {{"nombre", "C"}, {"LunT3", "20:00-21:00"}, {"MarT3", "20:00-21:00"}}, "id_horario");
    const int emp =
        prueba::agregar(datos, "empleados", {{"apellidos", "Paz"}, {"codigo", "1"}, {"id_horario", a}}, "id_emp");
    const int sinHorario =
        prueba::agregar(datos, "empleados", {{"apellidos", "Sol"}, {"codigo", "2"}, {"id_horario", -1}}, "id_emp");
    auto especial = [&](TDateTime desde, TDateTime hasta, int horario) {
        prueba::agregar(datos, "horariosEsp",
                        {{"id_emp", emp}, {"desde", desde}, {"hasta", hasta}, {"id_horario", horario}});
    };
    especial(fecha(2024, 3, 1), fecha(2024, 3, 10), b);
    // Covers 25 February to 12 March, so it applies on days 11 and 12, outside the first range.
    especial(fecha(2024, 2, 25), fecha(2024, 3, 12), c); // encloses the first; created later
    especial(fecha(2024, 3, 26, 10), fecha(2024, 3, 31), b);
    // Id 999 matches no schedule, so on those days the employee gets empty turns rather than the
    // weekly ones.
    especial(fecha(2024, 4, 1), fecha(2024, 4, 5), 999); // a schedule since deleted
    prueba::agregar(datos, "feriados", {{"fecha", fecha(2024, 12, 25)}, {"nombre", "Navidad"}});
    prueba::agregar(datos, "permisos", {{"id_emp", emp}, {"fecha", fecha(2024, 12, 25)}, {"motivo", "viaje"}});
    prueba::agregar(datos, "diasTrabajadosFuera",
                    {{"id_emp", emp}, {"fecha", fecha(2024, 5, 7, 9)}, {"motivo", "obra"}});
    auto marca = [&](TDateTime ent, TDateTime sal, bool editado) {
        // Each instant is split into its day (the date column) and its fraction (the time column),
        // as the program stores marks.
        return prueba::agregar(datos, "marcas",
                               {{"id_emp", emp},
                                {"ent", std::floor(ent)},
                                {"hent", ent - std::floor(ent)},
                                {"sal", std::floor(sal)},
                                {"hsal", sal - std::floor(sal)},
                                {"editado", editado}},
                               "id_marca");
    };
    // A night from 5 May 23:00 to 6 May 07:00 must list only under 5 May.
    const int noche = marca(fecha(2024, 5, 5, 23), fecha(2024, 5, 6, 7), false);
    // Seconds are written at both ends so that their truncation on loading can be checked.
    const int segundos = marca(fecha(2024, 5, 8, 8, 0, 59), fecha(2024, 5, 8, 12, 30, 59), true);

    CargarTablas();
    QCOMPARE(tablas().Horarios.size(), 3);
    QCOMPARE(tablas().HorariosEmpleados.size(), 2);

    // 4 March 2024 is a Monday. The first special schedule created wins over
    // the one enclosing it; past its end the enclosing one applies, then the
    // weekly schedule.
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 4, 17))), QStringList({"10:00-14:00", "", "", ""}));
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 5))), QStringList({"10:00-14:00", "", "", ""}));
    // 11 March is past the first special's end but inside the enclosing one, whose Monday has only
    // LunT3, which lands in the third slot.
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 11))), QStringList({"", "", "20:00-21:00", ""}));
    // 18 March is outside every special range, so weekly schedule A applies.
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 18))), QStringList({"08:00-12:00", "14:00-18:00", "", ""}));
    // A start with a time of day leaves its own day out; an end at 00:00 is included.
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 26))), QStringList({"07:00-15:00", "", "", ""}));
    // 25 March is a Monday before the special range, so it gets weekly A.
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 25))), QStringList({"08:00-12:00", "14:00-18:00", "", ""}));
    // 31 March is a Sunday and the end at midnight counts, so B's DomT1 applies.
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 31))), QStringList({"11:00-12:00", "", "", ""}));
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 4, 1))), QStringList({"", "", "", ""}));
    // 7 April is a Sunday after the range with the deleted schedule, so A applies again.
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 4, 7))), QStringList({"09:00-13:00", "14:00-15:00", "", ""}));
    QCOMPARE(textos(ObtenerJornada(sinHorario, fecha(2024, 4, 8))), QStringList({"", "", "", ""}));
    QCOMPARE(ObtenerHorarioEmpleado(emp).id_horario, a);
    QCOMPARE(ObtenerHorarioEmpleado(sinHorario).turnos[0], QString());

    // The holiday matches by day even at 17:30.
    QVERIFY(EsFeriado(fecha(2024, 12, 25, 17, 30)));
    QVERIFY(TienePermiso(emp, fecha(2024, 12, 25, 17, 30)));
    // The permission belongs only to emp; another employee on the same date has none.
    QVERIFY(!TienePermiso(sinHorario, fecha(2024, 12, 25)));
    QVERIFY(TrabajoFuera(emp, fecha(2024, 5, 7)));
    QVERIFY(!TrabajoFuera(emp, fecha(2024, 5, 8)));

    // A pair belongs to the day of its entry; seconds are dropped on loading.
    QCOMPARE(ids(tablas().marcasDelDia(emp, fecha(2024, 5, 5))), QList<int>({noche}));
    QVERIFY(tablas().marcasDelDia(emp, fecha(2024, 5, 6)).isEmpty());
    const QVector<TMarcaRec> m = tablas().marcasDelDia(emp, fecha(2024, 5, 8));
    QCOMPARE(ids(m), QList<int>({segundos}));
    // The loaded entry 08:00:59 comes back as 08:00 and the exit 12:30:59 as 12:30.
    QCOMPARE(FechaHora::aQDateTime(m[0].entrada), QDateTime(QDate(2024, 5, 8), QTime(8, 0)));
    QCOMPARE(FechaHora::aQDateTime(m[0].salida), QDateTime(QDate(2024, 5, 8), QTime(12, 30)));
    QVERIFY(m[0].editado);

    // After freeing, the lists are empty and lookups answer as if nothing were loaded.
    LiberarTablas();
    QVERIFY(tablas().Marcas.isEmpty() && tablas().HorariosEsp.isEmpty() && tablas().Feriados.isEmpty());
    QVERIFY(!EsFeriado(fecha(2024, 12, 25)));
    QVERIFY(textos(ObtenerJornada(emp, fecha(2024, 3, 18))).join("").isEmpty());
    dm = nullptr;
}

// Writes varied and partly malformed data through Escritor in one transaction, then loads it both
// by queries and directly, and requires equal lists and equal answers.
void TstTablas::cargaDirectaComoPorConsultas()
{
    prueba::CarpetaPrograma carpeta;
    Tdm datos(carpeta.archivo("data.data"), ClaveBaseDatos);
    QRandomGenerator azar(20261213);
    auto entre = [&](int a, int b) { return static_cast<int>(azar.bounded(a, b + 1)); };
    const int base = FechaHora::dia(fecha(2025, 1, 6));
    // A random second of the given day past base.
    auto instante = [&](int dias) { return base + dias + entre(0, 86399) / 86400.0; };
    // Includes an unpadded hour and an impossible one, which must load as text unchanged.
    const QStringList turnos = {"08:00-12:00", "14:00-18:00", "22:00-23:59", "7:00-11:00", "25:00-26:00", ""};

    {
        // All writers are declared after tx, so they are destroyed before it; confirmar commits
        // before the scope closes.
        Transaccion tx(datos.db);
        Escritor horarios(datos.db, "horarios"), empleados(datos.db, "empleados"), esp(datos.db, "horariosEsp"),
            feriados(datos.db, "feriados"), permisos(datos.db, "permisos"), fuera(datos.db, "diasTrabajadosFuera"),
            marcas(datos.db, "marcas");
        static const char* dias[] = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};
        // Schedules with empty, malformed and missing (null) turns.
        for (int h = 0; h < 6; ++h) {
            QVariantMap c{{"nombre", QString("H%1").arg(h)}};
            // About three turns in four are written; the rest stay unset and show as "<nulo>".
            for (int i = 0; i < 28; ++i)
                if (entre(0, 3) > 0) c[QString("%1T%2").arg(dias[i / 4]).arg(i % 4 + 1)] = turnos[entre(0, 5)];
            horarios.fila(c);
        }
        // Employees 1..30: a schedule, none (-1), a missing one, or null.
        for (int e = 1; e <= 30; ++e) {
            QVariantMap c{{"apellidos", QString("E%1").arg(e)}, {"codigo", QString::number(e)}};
            // Employees 9, 18 and 27 get no id_horario, multiples of 5 get -1, and the others draw
            // 1..8 while only six schedules are written.
            if (e % 9 != 0) c["id_horario"] = e % 5 == 0 ? -1 : entre(1, 8);
            empleados.fila(c);
        }
        // Overlapping special schedules, ends with a time of day, missing schedules.
        for (int i = 0; i < 40; ++i) {
            const double desde = base + entre(0, 80) + (entre(0, 2) == 0 ? entre(1, 23) / 24.0 : 0.0);
            // Ids 1..32 include 31 and 32, who are not among the 30 employees written.
            esp.fila({{"id_emp", entre(1, 32)},
                      {"desde", desde},
                      {"hasta", std::floor(desde) + entre(0, 20)},
                      {"id_horario", entre(1, 8)}});
        }
        // Dates repeated, with times of day; several employees on one date.
        for (int i = 0; i < 10; ++i) feriados.fila({{"fecha", instante(entre(0, 90))}, {"nombre", "F"}});
        for (int i = 0; i < 120; ++i)
            permisos.fila({{"id_emp", entre(1, 32)}, {"fecha", base + entre(0, 30) + (i % 3) / 4.0}, {"motivo", "m"}});
        for (int i = 0; i < 80; ++i) {
            QVariantMap c{{"id_emp", entre(1, 32)}, {"fecha", base + entre(0, 30) + (i % 2) / 3.0}};
            // Every fourth row leaves motivo unset.
            if (i % 4 != 0) c["motivo"] = QString("visita %1").arg(i);
            fuera.fila(c);
        }
        // Marks out of day order, with seconds, nights into the next day,
        // a missing exit time, employees absent from the list, an id written as text.
        for (int i = 0; i < 2500; ++i) {
            const double ent = instante(entre(0, 90));
            const double sal = ent + entre(0, 900) / 1440.0 + entre(0, 59) / 86400.0;
            // Row 7 stores the employee id as text with spaces. The direct load must read it as
            // 12, as checked below together with list order.
            QVariantMap c{{"id_emp", i == 7 ? QVariant(" 12 ") : QVariant(entre(1, 32))},
                          {"ent", std::floor(ent)},
                          {"hent", ent - std::floor(ent)},
                          {"sal", std::floor(sal)},
                          {"editado", entre(0, 9) == 0}};
            // Rows 3, 53, 103, … leave the exit time unset.
            if (i % 50 != 3) c["hsal"] = sal - std::floor(sal);
            marcas.fila(c);
        }
        tx.confirmar();
    }

    TablasCalculo porConsultas, directa;
    cargarPorConsultas(porConsultas, datos.db);
    directa.CargarTablas(datos.db);

    QVERIFY(enOrdenDeFecha(directa.Feriados, [](TDateTime f) { return f; }));
    QVERIFY(enOrdenDeFecha(directa.Permisos, [](const TPermisoRec& p) { return p.fecha; }));
    QVERIFY(enOrdenDeFecha(directa.DiasTrabajadosFuera, [](const TDiaTrabajadoFueraRec& d) { return d.fecha; }));
    const auto esperadas = listas(porConsultas), obtenidas = listas(directa);
    for (const QString& lista : esperadas.keys()) {
        QStringList a = esperadas[lista], b = obtenidas[lista];
        // Within equal dates these lists have no defined order, so they are compared sorted; the
        // checks above already proved the date order.
        if (lista == "Feriados" || lista == "Permisos" || lista == "DiasTrabajadosFuera") {
            a.sort();
            b.sort();
        }
        // The failure message shows each list's name and both sizes.
        if (a != b) QFAIL(qPrintable(lista + ": " + QString::number(a.size()) + " / " + QString::number(b.size())));
    }
    QCOMPARE(directa.Marcas.size(), 2500);
    QCOMPARE(directa.Marcas[7].id_emp, 12);

    // Same lists, same answers; the calculation's view of a day included.
    for (int emp = 0; emp <= 33; ++emp)
        for (int d = base - 1; d <= base + 92; ++d) {
            QCOMPARE(textos(directa.ObtenerJornada(emp, d)), textos(porConsultas.ObtenerJornada(emp, d)));
            QCOMPARE(ids(directa.marcasDelDia(emp, d)), ids(porConsultas.marcasDelDia(emp, d)));
            QCOMPARE(directa.TienePermiso(emp, d), porConsultas.TienePermiso(emp, d));
            QCOMPARE(directa.TrabajoFuera(emp, d), porConsultas.TrabajoFuera(emp, d));
        }
}

void TstTablas::cargaConDatosIlegibles()
{
    prueba::CarpetaPrograma carpeta;
    Tdm datos(carpeta.archivo("data.data"), ClaveBaseDatos);
    // The holiday loaded beforehand shows that a failed load also discards what the tables held.
    TablasCalculo t;
    t.Feriados.append(fecha(2025, 1, 1));
    t.indexar();
    // A key that is no number fails the loading as reading it through a
    // query does, and leaves no half-loaded tables behind.
    prueba::agregar(datos, "feriados", {{"fecha", fecha(2025, 2, 3)}, {"nombre", "F"}});
    // An id_emp written as text makes both loaders throw DbError.
    prueba::agregar(datos, "permisos", {{"id_emp", "doce"}, {"fecha", fecha(2025, 2, 3)}});
    QVERIFY_THROWS_EXCEPTION(DbError, cargarPorConsultas(t, datos.db));
    QVERIFY_THROWS_EXCEPTION(DbError, t.CargarTablas(datos.db));
    QVERIFY(t.Feriados.isEmpty() && t.Permisos.isEmpty());
    // Neither the new date nor the earlier one is found, so the index was cleared along with the
    // lists.
    QVERIFY(!t.EsFeriado(fecha(2025, 2, 3)) && !t.EsFeriado(fecha(2025, 1, 1)));

    // A default-constructed Database is never opened, which the direct load reports with the
    // message checked below.
    Database cerrada;
    try {
        t.CargarTablas(cerrada);
        QFAIL("cargó de una base cerrada");
    } catch (const DbError& e) {
        QCOMPARE(e.mensaje(), QStringLiteral("La base de datos no está abierta."));
    }
    QVERIFY(t.Feriados.isEmpty() && t.Permisos.isEmpty());
}

void TstTablas::fechaQueNoEsNumero()
{
    // Lists in date order keep the engine's order when a date was written as
    // text: numbers first, by date and then by creation, the text last.
    prueba::CarpetaPrograma carpeta;
    Tdm datos(carpeta.archivo("data.data"), ClaveBaseDatos);
    prueba::agregar(datos, "permisos", {{"id_emp", 1}, {"fecha", 45700}});
    prueba::agregar(datos, "permisos", {{"id_emp", 2}, {"fecha", "3 de febrero"}});
    prueba::agregar(datos, "permisos", {{"id_emp", 3}, {"fecha", 45690.5}});
    prueba::agregar(datos, "permisos", {{"id_emp", 4}, {"fecha", 45700}});
    prueba::agregar(datos, "diasTrabajadosFuera", {{"id_emp", 5}, {"fecha", 45701}});
    prueba::agregar(datos, "diasTrabajadosFuera", {{"id_emp", 6}, {"fecha", 45699}});
    TablasCalculo t;
    t.CargarTablas(datos.db);
    QStringList permisos, fuera;
    for (const TPermisoRec& p : t.Permisos) permisos << num(p.id_emp) + " " + num(p.fecha);
    for (const TDiaTrabajadoFueraRec& d : t.DiasTrabajadosFuera) fuera << num(d.id_emp) + " " + num(d.fecha);
    // The text date reads as 0 yet stays last; ids 1 and 4 share a date and keep their creation
    // order.
    QCOMPARE(permisos, QStringList({"3 45690.5", "1 45700", "4 45700", "2 0"}));
    QCOMPARE(fuera, QStringList({"6 45699", "5 45701"}));
}

void TstTablas::diaDeLaSemana()
{
    // Days before and after the epoch (30 December 1899, a Saturday), against
    // the calendar.
    for (int d = -800; d <= 800; ++d) QCOMPARE(diaSemanaLunes(d), FechaHora::aFecha(d).dayOfWeek());
    // 13 December 2026 is a Sunday, so 7 is expected.
    QCOMPARE(diaSemanaLunes(FechaHora::dia(fecha(2026, 12, 13))), 7);
}

QTEST_GUILESS_MAIN(TstTablas)
#include "tst_tablas.moc"
