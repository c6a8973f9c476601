#pragma once
// The daily attendance calculation: from an employee's turns of a day, the
// holidays, permissions, days worked outside and the day's mark pairs, the
// hours worked, not worked, day and night overtime, lateness and the kind of
// day. The reports only add these results up.
#include "data/TablasReferencia.h"
#include "data/THora.h"

struct ResultadoDia {
    THora HT;               // hours worked inside the turns
    THora HNT;              // hours of the turns not worked
    THora HED;              // overtime inside the day window
    THora HEN;              // overtime outside it
    THora R;                // lateness of the day
    bool DAT = false;       // a day to work: it has turns and is no holiday
    bool DTF = false;       // worked outside
    bool FSP = false;       // absent without permission
    bool FCP = false;       // absent with permission
    bool Retrasado = false; // some pair arrived late beyond the tolerance
    bool E = false;         // some examined pair was entered or changed by a supervisor
    // A day worked inside.
    bool DTD() const { return DAT && !FSP && !FCP && !DTF; }
};

// The same result in whole minutes, the form in which many days are best
// added up.
struct MinutosDia {
    int HT = 0, HNT = 0, HED = 0, HEN = 0, R = 0;
    bool DAT = false, DTF = false, FSP = false, FCP = false, Retrasado = false, E = false;
};

// The calculation over a set of loaded tables with a given tolerance and day
// window ("06:00-22:00", the setting HorasExtrasDiurnas). The window is read
// when an overtime stretch is split, so a malformed one fails only the days
// that need it; a malformed turn or window throws TurnoNoValido.
//
//   const CalculoDia calculo(tablas, 10, QStringLiteral("06:00-22:00"));
//   const ResultadoDia r = calculo.CalcularDia(id_emp, dia, false);
class CalculoDia {
public:
    CalculoDia(const TablasCalculo& tablas, int toleranciaMinutos, const QString& horasExtrasDiurnas);

    // One employee and one calendar day (the time of `dia` is ignored).
    ResultadoDia CalcularDia(int id_emp, TDateTime dia, bool sumarHorasFCP) const;
    // The same for a whole-day number, in minutes.
    MinutosDia calcularMinutos(int id_emp, int dia, bool sumarHorasFCP) const;
    // Walks the employee's pairs of the day against the jornada (holiday
    // mode: every pair is overtime) and adds to `r`. True when there was a pair.
    bool ProcesarMarcas(const TJornadaRec& jornada, int id_emp, TDateTime dia, bool feriado, ResultadoDia& r) const;
    // Measures one pair against one turn placed on `dia` and adds to `r`;
    // `retraso` gets the pair's lateness (zero when not late). True when the
    // turn accepts the pair; an empty turn never does.
    bool CalcularTurno(const QString& turno, TDateTime dia, const TMarcaRec& par, ResultadoDia& r,
                       THora& retraso) const;

    // The window as minutes of the day; throws TurnoNoValido when malformed.
    const TurnoMin& ventana() const
    {
        if (!ventanaValida_) ventanaNoValida();
        return ventana_;
    }

private:
    [[noreturn]] void ventanaNoValida() const;

    const TablasCalculo& tablas_;
    int tolerancia_;
    QString textoVentana_;
    TurnoMin ventana_;
    bool ventanaValida_ = false;
};
