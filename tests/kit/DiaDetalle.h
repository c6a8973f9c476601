#pragma once
// One working week in March 2024 for the day reports and the state lists:
// three employees, their schedules and special schedules, and marks around
// Thursday 7 March, including night marks across midnight.
//
//     prueba::BasePrueba base;
//     const prueba::DiaDetalle d = prueba::crearDiaDetalle();
//     d.garcia;                 // id_emp
//     d.jueves;                 // 7 March 2024 as a day number
#include "shared/FechaHora.h"

namespace prueba {

struct DiaDetalle {
    TDateTime jueves = 0; // Thursday 7 March 2024
    // GARCIA ANA: own schedule "08:00-12:00" / "13:00-17:00" every day and,
    // on Thursdays only, a fourth turn "21:00-22:00"; two
    // special schedules stored in this order: 1..10 March "20:00-23:00" and
    // 4..7 March "06:00-10:00". Marks (id_marca in order of storing):
    //   m1  6 Mar 22:00 -> 7 Mar 06:00
    //   m2  7 Mar 13:00 -> 7 Mar 17:05   editado
    //   m3  7 Mar 08:02 -> 7 Mar 12:00
    //   m4  7 Mar 22:00 -> 8 Mar 06:00
    int garcia = 0;
    int m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    // LOPEZ LUIS: own schedule as Garcia's; one special schedule 4..7 March
    // "06:00-10:00". No marks.
    int lopez = 0;
    // RUIZ EVA: inactive, schedule id 999 (no such schedule); a mark 7 Mar
    // 09:00 -> 7 Mar 18:00.
    int ruiz = 0;
    int propio = 0, noche = 0, temprano = 0; // schedule ids
};

// Builds the rows on the global data module `dm`.
DiaDetalle crearDiaDetalle();

} // namespace prueba
