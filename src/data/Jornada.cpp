#include "data/Jornada.h"

#include "data/THora.h"
#include "shared/Compartido.h"

namespace {

const char* const kNombres[kDiasSemana] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
const char* const kPrefijos[kDiasSemana] = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};

QString turno(const QStringList& turnos, int i) { return i < turnos.size() ? turnos[i] : QString(); }

} // namespace

QString nombreDia(int dia) { return QString::fromUtf8(kNombres[dia]); }

QString prefijoDia(int dia) { return QString::fromLatin1(kPrefijos[dia]); }

QString columnaTurno(int dia, int turno) { return prefijoDia(dia) + QLatin1Char('T') + QString::number(turno); }

QString textoTurno(int horaEntrada, int minutoEntrada, int horaSalida, int minutoSalida)
{
    return DosDigitos(horaEntrada) + QLatin1Char(':') + DosDigitos(minutoEntrada) + QLatin1Char('-') +
           DosDigitos(horaSalida) + QLatin1Char(':') + DosDigitos(minutoSalida);
}

bool TurnosSeCruzan(const QString& l, const QString& e)
{
    // Two closed stretches of the same day meet unless one ends before the
    // other begins. This also catches a turn lying wholly inside another.
    const TurnoMin a = parsearTurno(l);
    const TurnoMin b = parsearTurno(e);
    return a.inicio <= b.fin && b.inicio <= a.fin;
}

RevisionJornada revisarJornada(const QStringList& turnos, int cantidad)
{
    for (int k = 1; k <= cantidad; ++k) {
        if (turno(turnos, k - 1).isEmpty())
            return {k, QStringLiteral("Configure la hora de Entrada y Salida del Turno %1").arg(k)};
    }
    // Every pair is tested, not just the highest turn against the others:
    // overlapping turns would have the calculation count the same hours twice.
    for (int k = 2; k <= cantidad; ++k) {
        for (int j = 1; j < k; ++j) {
            if (TurnosSeCruzan(turno(turnos, k - 1), turno(turnos, j - 1)))
                return {k, QStringLiteral("Error en el Turno %1").arg(k)};
        }
    }
    return {};
}

QString totalJornada(const QStringList& turnos)
{
    try {
        return HoraToStr(HorasTurnos(turno(turnos, 0), turno(turnos, 1), turno(turnos, 2), turno(turnos, 3)));
    } catch (const TurnoNoValido&) {
        return QStringLiteral("--:--");
    }
}
