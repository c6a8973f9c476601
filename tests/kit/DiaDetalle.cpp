/*
 * Builds the fixed week of test data on dm and returns the ids that tests need. Local helpers each
 * insert one row with agregar (a schedule, an employee, a special schedule or a mark) and return
 * its key column where it is needed. crearDiaDetalle calls them in order: first schedules, whose
 * ids are used by employees, then special schedules and marks that refer to both.
 */
#include "kit/DiaDetalle.h"

#include "data/Tdm.h"
#include "kit/TestSupport.h"

#include <QVariantMap>

namespace prueba {

namespace {

// Prefixes of the per-day schedule fields, such as "LunT1" and "LunT2".
const char* const kDias[] = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};

// Gives all seven days the same t1 and t2; mas is inserted last, so its keys are added or replace
// the defaults, as the Thursday-only "JueT4" does.
int horario(const QString& nombre, const QString& t1, const QString& t2 = QString(), const QVariantMap& mas = {})
{
    QVariantMap h{{"nombre", nombre}};
    for (const char* d : kDias) {
        h.insert(QString::fromLatin1(d) + "T1", t1);
        h.insert(QString::fromLatin1(d) + "T2", t2);
    }
    h.insert(mas);
    return agregar(*dm, QStringLiteral("horarios"), h, QStringLiteral("id_horario"));
}

int empleado(const QString& ap, const QString& nom, int idHorario, bool activo)
{
    // codigo and pin are cut from the surname: "GARCIA" gives "GA" and "GAR".
    return agregar(*dm, QStringLiteral("empleados"),
                   {{"apellidos", ap},
                    {"nombres", nom},
                    {"codigo", ap.left(2)},
                    {"pin", ap.left(3)},
                    {"id_horario", idHorario},
                    {"uevento", -1},
                    {"activo", activo}},
                   QStringLiteral("id_emp"));
}

void especial(int idEmp, QDate desde, QDate hasta, int idHorario)
{
    agregar(*dm, QStringLiteral("horariosEsp"),
            {{"id_emp", idEmp},
             {"desde", FechaHora::desdeFecha(desde)},
             {"hasta", FechaHora::desdeFecha(hasta)},
             {"id_horario", idHorario}});
}

// Entry and exit are stored as day numbers plus hour and minute; any seconds in the QTime are
// dropped.
int marca(int idEmp, QDate ent, QTime hent, QDate sal, QTime hsal, bool editado = false)
{
    return agregar(*dm, QStringLiteral("marcas"),
                   {{"id_emp", idEmp},
                    {"ent", FechaHora::desdeFecha(ent)},
                    {"hent", FechaHora::desdeHora(hent.hour(), hent.minute())},
                    {"sal", FechaHora::desdeFecha(sal)},
                    {"hsal", FechaHora::desdeHora(hsal.hour(), hsal.minute())},
                    {"editado", editado}},
                   QStringLiteral("id_marca"));
}

} // namespace

DiaDetalle crearDiaDetalle()
{
    DiaDetalle d;
    const QDate mie(2024, 3, 6), jue(2024, 3, 7), vie(2024, 3, 8);
    d.jueves = FechaHora::desdeFecha(jue);
    d.propio = horario(QStringLiteral("PROPIO"), QStringLiteral("08:00-12:00"), QStringLiteral("13:00-17:00"),
                       {{"JueT4", "21:00-22:00"}});
    d.noche = horario(QStringLiteral("NOCHE"), QStringLiteral("20:00-23:00"));
    d.temprano = horario(QStringLiteral("TEMPRANO"), QStringLiteral("06:00-10:00"));

    d.garcia = empleado(QStringLiteral("GARCIA"), QStringLiteral("ANA"), d.propio, true);
    d.lopez = empleado(QStringLiteral("LOPEZ"), QStringLiteral("LUIS"), d.propio, true);
    // 999 is an id that no schedule is given here.
    d.ruiz = empleado(QStringLiteral("RUIZ"), QStringLiteral("EVA"), 999, false);

    especial(d.garcia, QDate(2024, 3, 1), QDate(2024, 3, 10), d.noche);
    // Garcia's two special schedules overlap from 4 to 7 March and are stored in this order.
    especial(d.garcia, QDate(2024, 3, 4), jue, d.temprano);
    especial(d.lopez, QDate(2024, 3, 4), jue, d.temprano);

    // m1 begins on Wednesday and ends on Thursday, across midnight.
    d.m1 = marca(d.garcia, mie, QTime(22, 0), jue, QTime(6, 0));
    d.m2 = marca(d.garcia, jue, QTime(13, 0), jue, QTime(17, 5), true);
    d.m3 = marca(d.garcia, jue, QTime(8, 2), jue, QTime(12, 0));
    d.m4 = marca(d.garcia, jue, QTime(22, 0), vie, QTime(6, 0));
    // Ruiz's mark id is not kept, since DiaDetalle has no field for it.
    marca(d.ruiz, jue, QTime(9, 0), jue, QTime(18, 0));
    return d;
}

} // namespace prueba
