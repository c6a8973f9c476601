#pragma once
// The rules of one schedule day: which turns overlap, what the day editor
// refuses on "Aceptar", the total shown for a day, and the names of the days
// and of their 28 turn columns in `horarios`.
//
//     const QStringList t{"08:00-12:00", "12:00-16:00", "", ""};
//     RevisionJornada r = revisarJornada(t, 2);   // r.caja == 2, "Error en el Turno 2"
//     totalJornada(t);                            // "08:00"
//     columnaTurno(0, 1);                         // "LunT1"
#include <QString>
#include <QStringList>

// Days of the week as the schedules hold them, Monday first.
inline constexpr int kDiasSemana = 7;
inline constexpr int kTurnosDia = 4;

// "Lunes" ... "Domingo": the row label of a day and the day editor's caption.
QString nombreDia(int dia);
// "Lun" ... "Dom": the prefix of the day's columns and of its widgets.
QString prefijoDia(int dia);
// "LunT1" ... "DomT4"; `turno` is 1..4.
QString columnaTurno(int dia, int turno);

// The turn text "hh:mm-hh:mm" of an entry and an exit time.
QString textoTurno(int horaEntrada, int minutoEntrada, int horaSalida, int minutoSalida);

// True when the two turns share any minute, ends included: a turn that ends
// exactly when the other begins collides with it. Both texts must be readable
// turns (TurnoNoValido otherwise); the order of the two does not matter.
bool TurnosSeCruzan(const QString& l, const QString& e);

// What the day editor's "Aceptar" finds wrong with turns 1..n: the first
// empty box, then the first pair of turns that collide, taken by the higher
// turn first (turn 2 against 1, turn 3 against 1 and 2, turn 4 against 1 to 3).
// `caja` is the box to focus (1..4), 0 when the day is fine.
struct RevisionJornada {
    int caja = 0;
    QString mensaje;
};
RevisionJornada revisarJornada(const QStringList& turnos, int cantidad);

// "hh:mm" of HorasTurnos over the four turns ("00:00" for a day off). A stored
// turn that cannot be read shows "--:--" rather than a wrong figure.
QString totalJornada(const QStringList& turnos);
