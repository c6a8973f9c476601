/*
 * Converts between the stored day-count doubles and Qt dates and times, and formats them with the
 * program's own pattern letters. Encoding adds the whole days counted from kEpoca to the fraction
 * that desdeHora gives for the time of day. Decoding splits the double with the header's dia and
 * msDelDia and adds the days back to kEpoca. formatear reads the pattern twice: first to learn
 * whether an am/pm marker stands outside quotes, then to copy quoted text and turn each run of one
 * pattern letter into a field.
 */
#include "shared/FechaHora.h"

#include <cmath>

namespace FechaHora {

namespace {
// 30 December 1899, built at compile time so other files' globals may use it.
constexpr QDate kEpoca = QDate::fromJulianDay(2415019);
} // namespace

// Dates before the epoch give negative day counts: 29 December 1899 gives -1.0.
TDateTime desdeFecha(const QDate& d) { return static_cast<double>(kEpoca.daysTo(d)); }

TDateTime codificar(const QDate& d, const QTime& t)
{
    return desdeFecha(d) + desdeHora(t.hour(), t.minute(), t.second(), t.msec());
}

TDateTime desdeQDateTime(const QDateTime& dt) { return codificar(dt.date(), dt.time()); }

// The fraction is dropped here and read by aHora: 2.75 is 1 January 1900, and aHora gives 18:00
// (0.75 × 86 400 000 ms).
QDate aFecha(TDateTime t) { return kEpoca.addDays(dia(t)); }

QTime aHora(TDateTime t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msDelDia(t))); }

QDateTime aQDateTime(TDateTime t) { return QDateTime(aFecha(t), aHora(t)); }

// QDate numbers Monday 1 to Sunday 7, so Sunday 7 % 7 + 1 = 1, Monday 1 → 2 and Saturday 6 → 7.
int diaSemana(TDateTime t) { return aFecha(t).dayOfWeek() % 7 + 1; }

QLocale localeNombres()
{
    QLocale sys = QLocale::system();
    // The C language covers the "C" and POSIX locales, whose names would otherwise come out in
    // English.
    if (sys.language() == QLocale::C || sys.language() == QLocale::AnyLanguage)
        return QLocale(QLocale::Spanish, QLocale::Spain);
    return sys;
}

QString formatear(const QString& patron, const QDateTime& t) { return formatear(patron, desdeQDateTime(t)); }

QString formatear(const QString& patron, TDateTime t)
{
    const QLocale loc = localeNombres();
    const QDate d = aFecha(t);
    const QTime h = aHora(t);
    // Pads to at least two digits and never cuts: 5 gives "05" and 123 stays "123".
    auto dos = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };

    // A 12-hour clock is used when the pattern holds an am/pm marker anywhere.
    const QString bajo = patron.toLower();
    // Quoted text is skipped, so an "am/pm" inside quotes does not switch the hours to 12.
    bool doce = false;
    {
        bool enComillas = false;
        QChar q;
        for (int i = 0; i < bajo.size(); ++i) {
            QChar c = bajo[i];
            if (enComillas) {
                if (c == q) enComillas = false;
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                enComillas = true;
                q = c;
                continue;
            }
            if (bajo.mid(i, 5) == QLatin1String("am/pm") || bajo.mid(i, 3) == QLatin1String("a/p")) {
                doce = true;
                break;
            }
        }
    }

    QString out;
    bool ultimoHora = false;
    int i = 0;
    const int n = patron.size();
    while (i < n) {
        QChar c = patron[i];
        QChar lc = c.toLower();
        // Quoted text is copied without its quotes; an unclosed quote copies up to the end.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = patron.indexOf(c, i + 1);
            if (j < 0) j = n;
            out += patron.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        // The case of the first letter decides the marker's case: "AM/PM" gives "PM", "am/pm"
        // gives "pm". An 'a' that starts no marker falls through and is copied as a run.
        if (lc == QLatin1Char('a')) {
            if (bajo.mid(i, 5) == QLatin1String("am/pm")) {
                QString m = h.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                out += c.isUpper() ? m.toUpper() : m;
                i += 5;
                continue;
            }
            if (bajo.mid(i, 3) == QLatin1String("a/p")) {
                QString m = h.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
                out += c.isUpper() ? m.toUpper() : m;
                i += 3;
                continue;
            }
        }
        // Runs are counted regardless of case, so "dd" and "Dd" both count 2.
        int k = i;
        while (k < n && patron[k].toLower() == lc) ++k;
        const int cuenta = k - i;
        if (lc == QLatin1Char('d')) {
            if (cuenta == 1) out += QString::number(d.day());
            else if (cuenta == 2) out += dos(d.day());
            else if (cuenta == 3) out += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
            ultimoHora = false;
        } else if (lc == QLatin1Char('m')) {
            // Any character other than a pattern letter leaves ultimoHora as it was, so in "hh:mm"
            // the m run gives minutes, while in "d/m" it gives the month. Three or more m's give a
            // month name even after an hour.
            if (ultimoHora && cuenta <= 2) {
                out += cuenta == 1 ? QString::number(h.minute()) : dos(h.minute());
            } else if (cuenta == 1) {
                out += QString::number(d.month());
            } else if (cuenta == 2) {
                out += dos(d.month());
            } else if (cuenta == 3) {
                out += loc.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += loc.monthName(d.month(), QLocale::LongFormat);
            }
            ultimoHora = false;
        } else if (lc == QLatin1Char('y')) {
            // One or two y's give two digits (2026 → "26"); three or more give the full year.
            out += cuenta <= 2 ? dos(d.year() % 100) : QString::number(d.year());
            ultimoHora = false;
        } else if (lc == QLatin1Char('h')) {
            int hh = h.hour();
            // On the 12-hour clock 0 gives 12, 13 gives 1, and 12 stays 12.
            if (doce) {
                hh %= 12;
                if (hh == 0) hh = 12;
            }
            out += cuenta == 1 ? QString::number(hh) : dos(hh);
            ultimoHora = true;
        } else if (lc == QLatin1Char('n')) {
            out += cuenta == 1 ? QString::number(h.minute()) : dos(h.minute());
            ultimoHora = false;
        } else if (lc == QLatin1Char('s')) {
            out += cuenta == 1 ? QString::number(h.second()) : dos(h.second());
            ultimoHora = false;
        } else {
            // Other characters are copied as the whole run.
            out += patron.mid(i, cuenta);
        }
        i = k;
    }
    return out;
}

} // namespace FechaHora
