/*
 * Implements the binding table. The constructor applies column width limits and upper case to the
 * text widgets. leer() copies a query's current row into each widget by field kind. escribir() and
 * valor() read the widgets back through leerWidget(), which trims text fields and turns empty ones
 * into NULL. Widgets are cast by field kind without a check, so each Campo's tipo must match its
 * widget's class; only Numero and the text kinds probe the class to choose between spin box, combo
 * box and line edit.
 */
#include "formularios/Enlaces.h"

#include "data/Query.h"
#include "formularios/CajaFoto.h"
#include "formularios/CampoTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

// Empty text becomes a null QVariant, so a blank box writes NULL: "" gives QVariant(), "ab" gives
// "ab".
QVariant textoONulo(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// A text field whose blanks go: not opted out, and not a password box.
bool recorta(const Campo& c)
{
    if (c.blancos == Blancos::Conservar) return false;
    if (c.tipo != TipoCampo::Texto && c.tipo != TipoCampo::Mayusculas) return false;
    // Only a QLineEdit can hide its text; a combo box has no echo mode, so it trims unless marked
    // Conservar.
    const auto* e = qobject_cast<const QLineEdit*>(c.widget);
    return !e || e->echoMode() == QLineEdit::Normal;
}

QString textoCampo(const Campo& c, const QString& t) { return recorta(c) ? t.trimmed() : t; }

QVariant leerWidget(const Campo& c)
{
    QWidget* w = c.widget;
    switch (c.tipo) {
    case TipoCampo::SiNo:
        return static_cast<QCheckBox*>(w)->isChecked();
    case TipoCampo::Memo:
        return textoONulo(static_cast<QPlainTextEdit*>(w)->toPlainText());
    case TipoCampo::Foto: {
        const QByteArray b = static_cast<CajaFoto*>(w)->foto();
        // An empty picture writes NULL, the same as an empty text.
        return b.isEmpty() ? QVariant() : QVariant(b);
    }
    case TipoCampo::Fecha:
        return FechaHora::desdeFecha(static_cast<QDateTimeEdit*>(w)->date());
    case TipoCampo::Hora: {
        const QTime t = static_cast<QDateTimeEdit*>(w)->time();
        // Seconds are dropped; only the hour and minute are passed on.
        return FechaHora::desdeHora(t.hour(), t.minute());
    }
    case TipoCampo::Numero:
        // With a spin box the int is returned; any other widget falls through to the text handling
        // below.
        if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
        [[fallthrough]];
    case TipoCampo::Texto:
    case TipoCampo::Mayusculas:
        if (auto* cb = qobject_cast<QComboBox*>(w)) return textoONulo(textoCampo(c, cb->currentText()));
        if (c.tipo == TipoCampo::Numero) {
            const QString t = static_cast<QLineEdit*>(w)->text().trimmed();
            // A Numero line edit is always trimmed, whatever its Blancos: " 15 " gives 15, blank
            // gives NULL, and non-numeric text gives 0 from toInt().
            return t.isEmpty() ? QVariant() : QVariant(t.toInt());
        }
        return textoONulo(textoCampo(c, static_cast<QLineEdit*>(w)->text()));
    }
    return {};
}

} // namespace

Enlaces::Enlaces(const QString& tabla, QList<Campo> campos) : tabla_(tabla), campos_(std::move(campos))
{
    for (const Campo& c : campos_) {
        // Only the text kinds get the width limit and upper case; widgets that are neither line
        // edit nor combo box are left alone.
        if (c.tipo != TipoCampo::Texto && c.tipo != TipoCampo::Mayusculas) continue;
        if (auto* e = qobject_cast<QLineEdit*>(c.widget)) {
            limitarAColumna(e, tabla_, c.columna);
            if (c.tipo == TipoCampo::Mayusculas) mayusculas(e);
        } else if (auto* cb = qobject_cast<QComboBox*>(c.widget)) {
            limitarAColumna(cb, tabla_, c.columna);
            if (c.tipo == TipoCampo::Mayusculas) mayusculas(cb);
        }
    }
}

QWidget* Enlaces::widget(const QString& columna) const
{
    for (const Campo& c : campos_)
        if (c.columna.compare(columna, Qt::CaseInsensitive) == 0) return c.widget;
    return nullptr;
}

void Enlaces::leer(const Query& q) const
{
    for (const Campo& c : campos_) {
        QWidget* w = c.widget;
        switch (c.tipo) {
        case TipoCampo::SiNo:
            static_cast<QCheckBox*>(w)->setChecked(q.booleano(c.columna));
            break;
        case TipoCampo::Memo:
            static_cast<QPlainTextEdit*>(w)->setPlainText(q.texto(c.columna));
            break;
        case TipoCampo::Foto:
            static_cast<CajaFoto*>(w)->setFoto(q.blob(c.columna));
            break;
        case TipoCampo::Fecha:
            static_cast<QDateTimeEdit*>(w)->setDate(FechaHora::aFecha(q.fecha(c.columna)));
            break;
        case TipoCampo::Hora:
            static_cast<QDateTimeEdit*>(w)->setTime(FechaHora::aHora(q.fecha(c.columna)));
            break;
        case TipoCampo::Numero:
            // A spin box takes the integer; any other Numero widget falls through and shows the
            // value as text.
            if (auto* s = qobject_cast<QSpinBox*>(w)) {
                s->setValue(q.entero(c.columna));
                break;
            }
            [[fallthrough]];
        case TipoCampo::Texto:
        case TipoCampo::Mayusculas:
            // A combo box gets its edit text set rather than a list item chosen, so a stored value
            // missing from the list still shows.
            if (auto* cb = qobject_cast<QComboBox*>(w)) cb->setEditText(q.texto(c.columna));
            else static_cast<QLineEdit*>(w)->setText(q.texto(c.columna));
            break;
        }
    }
}

void Enlaces::escribir(Query& r) const
{
    // Every field is assigned, so an empty widget writes NULL instead of leaving the column as it
    // was.
    for (const Campo& c : campos_) r.asignar(c.columna, leerWidget(c));
}

QVariant Enlaces::valor(const QString& columna) const
{
    for (const Campo& c : campos_)
        if (c.columna.compare(columna, Qt::CaseInsensitive) == 0) return leerWidget(c);
    return {};
}

void Enlaces::recortar() const
{
    for (const Campo& c : campos_) {
        if (!recorta(c)) continue;
        if (auto* cb = qobject_cast<QComboBox*>(c.widget)) {
            // The box is rewritten only when trimming changes its text, so one already trimmed is
            // left untouched.
            if (cb->currentText() != cb->currentText().trimmed()) cb->setEditText(cb->currentText().trimmed());
        } else if (auto* e = qobject_cast<QLineEdit*>(c.widget)) {
            if (e->text() != e->text().trimmed()) e->setText(e->text().trimmed());
        }
    }
}
