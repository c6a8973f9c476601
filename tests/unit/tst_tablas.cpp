// The reference tables: loading from the database, and the indexed lookups
// against plain walks of the lists.
#include "shared/Compartido.h"
#include "data/TablasReferencia.h"
#include "kit/TestSupport.h"
#include "data/Tdm.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// ---- the lookups as plain walks of the lists, in order ----

bool mismoDia(TDateTime a, TDateTime b) { return FechaHora::Dia(a) == FechaHora::Dia(b); }

const THorarioRec* primerHorario(const TablasCalculo& t, int id)
{
    for (const THorarioRec& h : t.Horarios)
        if (h.id_horario == id) return &h;
    return nullptr;
}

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

QStringList jornadaLineal(const TablasCalculo& t, int emp, TDateTime fecha)
{
    const double d = FechaHora::Dia(fecha);
    const THorarioRec* h = nullptr;
    bool especial = false;
    for (const THorarioEspRec& e : t.HorariosEsp)
        if (e.id_emp == emp && e.desde <= d && d <= e.hasta) {
            especial = true;
            h = primerHorario(t, e.id_horario);
            break;
        }
    if (!especial) h = horarioEmpleadoLineal(t, emp);
    const int ds = FechaHora::AFecha(fecha).dayOfWeek(); // Monday 1 .. Sunday 7
    QStringList r;
    for (int k = 0; k < 4; ++k) r << (h ? h->turnos[(ds - 1) * 4 + k] : QString());
    return r;
}

QStringList textos(const TJornadaRec& j) { return {j.turnos[0], j.turnos[1], j.turnos[2], j.turnos[3]}; }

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

TDateTime fecha(int anio, int mes, int dia, int h = 0, int m = 0, int s = 0)
{
    return FechaHora::Codificar(QDate(anio, mes, dia), QTime(h, m, s));
}

} // namespace

class TstTablas : public QObject {
    Q_OBJECT

private slots:
    void indicesComoRecorridos();
    void cargarDesdeLaBase();
};

void TstTablas::indicesComoRecorridos()
{
    QRandomGenerator azar(20240305);
    auto entre = [&](int a, int b) { return static_cast<int>(azar.bounded(a, b + 1)); };
    const int base = FechaHora::Dia(fecha(2024, 3, 1));
    const QStringList turnos = {"", "", "08:00-12:00", "14:00-18:00", "06:30-07:15", "22:00-23:59", "00:00-00:00"};

    TablasCalculo t;
    // Schedules with repeated ids: the first one answers.
    for (int i = 0; i < 14; ++i) {
        THorarioRec h;
        h.id_horario = entre(1, 8);
        for (QString& s : h.turnos) s = turnos[entre(0, turnos.size() - 1)];
        t.Horarios.append(h);
    }
    // Employees 1..25, some missing, some twice, some with no or a missing schedule.
    for (int e = 1; e <= 25; ++e) {
        if (e % 7 == 0) continue;
        t.HorariosEmpleados.append({e, e % 5 == 0 ? -1 : entre(1, 10)});
        if (e % 6 == 0) t.HorariosEmpleados.append({e, entre(1, 10)});
    }
    // Special schedules: overlapping ranges, times of day on the ends,
    // schedules that do not exist.
    for (int i = 0; i < 60; ++i) {
        const double desde = base + entre(0, 60) + (entre(0, 2) == 0 ? entre(1, 23) / 24.0 : 0.0);
        const double hasta = std::floor(desde) + entre(0, 15) + (entre(0, 2) == 0 ? entre(1, 23) / 24.0 : 0.0);
        t.HorariosEsp.append({entre(1, 27), desde, hasta, entre(1, 10)});
    }
    for (int i = 0; i < 8; ++i) t.Feriados.append(base + entre(0, 70) + entre(0, 23) / 24.0);
    for (int i = 0; i < 80; ++i) t.Permisos.append({base + entre(0, 70) + entre(0, 23) / 24.0, entre(1, 27)});
    for (int i = 0; i < 50; ++i)
        t.DiasTrabajadosFuera.append({base + entre(0, 70) + entre(0, 23) / 24.0, entre(1, 27), "visita"});
    // Marks in no particular order, several on some days.
    for (int i = 0; i < 1500; ++i) {
        TMarcaRec m;
        m.id_marca = i + 1;
        m.id_emp = entre(1, 27);
        m.entrada = base + entre(0, 70) + entre(0, 1439) / 1440.0;
        m.salida = m.entrada + entre(0, 900) / 1440.0;
        m.editado = entre(0, 3) == 0;
        t.Marcas.append(m);
    }
    t.Indexar();

    int comparados = 0;
    for (int emp = 0; emp <= 28; ++emp) {
        const THorarioRec* lineal = horarioEmpleadoLineal(t, emp);
        const THorarioRec indexado = t.ObtenerHorarioEmpleado(emp);
        QCOMPARE(indexado.id_horario, lineal ? lineal->id_horario : 0);
        for (int k = 0; k < 28; ++k) QCOMPARE(indexado.turnos[k], lineal ? lineal->turnos[k] : QString());

        for (int d = base - 2; d <= base + 75; ++d) {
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
            QCOMPARE(ids(t.MarcasDelDia(emp, f)), marcasLineal(t, emp, f));
            ++comparados;
        }
    }
    QVERIFY(comparados > 2000);
}

void TstTablas::cargarDesdeLaBase()
{
    prueba::CarpetaPrograma carpeta;
    Tdm datos(carpeta.archivo("data.data"), ClaveBaseDatos);
    dm = &datos;

    const int a = prueba::Agregar(datos, "horarios",
                                  {{"nombre", "A"},
                                   {"LunT1", "08:00-12:00"},
                                   {"LunT2", "14:00-18:00"},
                                   {"MarT1", "07:00-15:00"},
                                   {"DomT1", "09:00-13:00"},
                                   {"DomT2", "14:00-15:00"}},
                                  "id_horario");
    const int b = prueba::Agregar(
        datos, "horarios",
        {{"nombre", "B"}, {"LunT1", "10:00-14:00"}, {"MarT1", "10:00-14:00"}, {"DomT1", "11:00-12:00"}}, "id_horario");
    const int c = prueba::Agregar(datos, "horarios",
                                  {{"nombre", "C"}, {"LunT3", "20:00-21:00"}, {"MarT3", "20:00-21:00"}}, "id_horario");
    const int emp =
        prueba::Agregar(datos, "empleados", {{"apellidos", "Paz"}, {"codigo", "1"}, {"id_horario", a}}, "id_emp");
    const int sinHorario =
        prueba::Agregar(datos, "empleados", {{"apellidos", "Sol"}, {"codigo", "2"}, {"id_horario", -1}}, "id_emp");
    auto especial = [&](TDateTime desde, TDateTime hasta, int horario) {
        prueba::Agregar(datos, "horariosEsp",
                        {{"id_emp", emp}, {"desde", desde}, {"hasta", hasta}, {"id_horario", horario}});
    };
    especial(fecha(2024, 3, 1), fecha(2024, 3, 10), b);
    especial(fecha(2024, 2, 25), fecha(2024, 3, 12), c); // encloses the first; created later
    especial(fecha(2024, 3, 26, 10), fecha(2024, 3, 31), b);
    especial(fecha(2024, 4, 1), fecha(2024, 4, 5), 999); // a schedule since deleted
    prueba::Agregar(datos, "feriados", {{"fecha", fecha(2024, 12, 25)}, {"nombre", "Navidad"}});
    prueba::Agregar(datos, "permisos", {{"id_emp", emp}, {"fecha", fecha(2024, 12, 25)}, {"motivo", "viaje"}});
    prueba::Agregar(datos, "diasTrabajadosFuera",
                    {{"id_emp", emp}, {"fecha", fecha(2024, 5, 7, 9)}, {"motivo", "obra"}});
    auto marca = [&](TDateTime ent, TDateTime sal, bool editado) {
        return prueba::Agregar(datos, "marcas",
                               {{"id_emp", emp},
                                {"ent", std::floor(ent)},
                                {"hent", ent - std::floor(ent)},
                                {"sal", std::floor(sal)},
                                {"hsal", sal - std::floor(sal)},
                                {"editado", editado}},
                               "id_marca");
    };
    const int noche = marca(fecha(2024, 5, 5, 23), fecha(2024, 5, 6, 7), false);
    const int segundos = marca(fecha(2024, 5, 8, 8, 0, 59), fecha(2024, 5, 8, 12, 30, 59), true);

    CargarTablas();
    QCOMPARE(Tablas().Horarios.size(), 3);
    QCOMPARE(Tablas().HorariosEmpleados.size(), 2);

    // 4 March 2024 is a Monday. The first special schedule created wins over
    // the one enclosing it; past its end the enclosing one applies, then the
    // weekly schedule.
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 4, 17))), QStringList({"10:00-14:00", "", "", ""}));
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 5))), QStringList({"10:00-14:00", "", "", ""}));
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 11))), QStringList({"", "", "20:00-21:00", ""}));
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 18))), QStringList({"08:00-12:00", "14:00-18:00", "", ""}));
    // A start with a time of day leaves its own day out; an end at 00:00 is included.
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 26))), QStringList({"07:00-15:00", "", "", ""}));
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 25))), QStringList({"08:00-12:00", "14:00-18:00", "", ""}));
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 3, 31))), QStringList({"11:00-12:00", "", "", ""}));
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 4, 1))), QStringList({"", "", "", ""}));
    QCOMPARE(textos(ObtenerJornada(emp, fecha(2024, 4, 7))), QStringList({"09:00-13:00", "14:00-15:00", "", ""}));
    QCOMPARE(textos(ObtenerJornada(sinHorario, fecha(2024, 4, 8))), QStringList({"", "", "", ""}));
    QCOMPARE(ObtenerHorarioEmpleado(emp).id_horario, a);
    QCOMPARE(ObtenerHorarioEmpleado(sinHorario).turnos[0], QString());

    QVERIFY(EsFeriado(fecha(2024, 12, 25, 17, 30)));
    QVERIFY(TienePermiso(emp, fecha(2024, 12, 25, 17, 30)));
    QVERIFY(!TienePermiso(sinHorario, fecha(2024, 12, 25)));
    QVERIFY(TrabajoFuera(emp, fecha(2024, 5, 7)));
    QVERIFY(!TrabajoFuera(emp, fecha(2024, 5, 8)));

    // A pair belongs to the day of its entry; seconds are dropped on loading.
    QCOMPARE(ids(Tablas().MarcasDelDia(emp, fecha(2024, 5, 5))), QList<int>({noche}));
    QVERIFY(Tablas().MarcasDelDia(emp, fecha(2024, 5, 6)).isEmpty());
    const QVector<TMarcaRec> m = Tablas().MarcasDelDia(emp, fecha(2024, 5, 8));
    QCOMPARE(ids(m), QList<int>({segundos}));
    QCOMPARE(FechaHora::AQDateTime(m[0].entrada), QDateTime(QDate(2024, 5, 8), QTime(8, 0)));
    QCOMPARE(FechaHora::AQDateTime(m[0].salida), QDateTime(QDate(2024, 5, 8), QTime(12, 30)));
    QVERIFY(m[0].editado);
    QVERIFY(!datos.qryCalculos.abierta());

    LiberarTablas();
    QVERIFY(Tablas().Marcas.isEmpty() && Tablas().HorariosEsp.isEmpty() && Tablas().Feriados.isEmpty());
    QVERIFY(!EsFeriado(fecha(2024, 12, 25)));
    QVERIFY(textos(ObtenerJornada(emp, fecha(2024, 3, 18))).join("").isEmpty());
    dm = nullptr;
}

QTEST_GUILESS_MAIN(TstTablas)
#include "tst_tablas.moc"
