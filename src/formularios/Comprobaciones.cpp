/*
 * Builds Validacion values whose fail condition is a lambda capturing the widgets, and for unico
 * also the table, column and initial value. Each lambda reads the field's current text only when
 * it is called. textoDe is the common reader for line edits and combo boxes.
 */
#include "formularios/Comprobaciones.h"

#include "data/THora.h"
#include "data/Tdm.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>

QString textoDe(const QWidget* campo)
{
    if (auto* e = qobject_cast<const QLineEdit*>(campo)) return e->text();
    if (auto* cb = qobject_cast<const QComboBox*>(campo)) return cb->currentText();
    return QString();
}

Validacion requerido(QWidget* caja, const QString& mensaje)
{
    return {[caja] { return textoDe(caja).isEmpty(); }, mensaje, caja};
}

Validacion unico(const QString& tabla, const QString& columna, QWidget* caja, const QString& mensaje,
                 const QString& inicial)
{
    return {[=] {
                const QString t = textoDe(caja);
                // Both sides are compared in upper case, with inicial expected to be upper case
                // already. So "Pérez" typed over a stored "PÉREZ" returns false without any
                // lookup.
                if (!inicial.isEmpty() && t.toUpper() == inicial) return false;
                return dm->Existe(tabla, columna, t);
            },
            mensaje, caja};
}

Validacion rangoFechas(QDateTimeEdit* desde, QDateTimeEdit* hasta, const QString& mensaje)
{
    return {[=] { return desde->date() > hasta->date(); }, mensaje, desde};
}

Validacion textoTurno(QWidget* caja, const QString& mensaje)
{
    return {[caja] {
                const QString t = textoDe(caja);
                if (t.isEmpty()) return false;
                // The readers skip the separators; what a person types must
                // still have them, so that it reads as it will be shown.
                TurnoMin turno;
                // "08:00-17:30" has 11 characters, ':' at 2 and 8 and '-' at 5. Only when all of
                // these hold is leerTurno called, by short-circuit.
                return t.size() != 11 || t[2] != QLatin1Char(':') || t[5] != QLatin1Char('-') ||
                       t[8] != QLatin1Char(':') || !leerTurno(t, turno);
            },
            mensaje, caja};
}
