/*
 * Stands in for the program's message boxes and file, folder, colour and text pickers with answers
 * the test queues beforehand. Every prompt is first appended to the record and then, except for
 * plain messages, takes the next queued answer through siguiente(). An empty queue yields an
 * invalid QVariant, which each prompt turns into its own "No" or cancel outcome.
 */
#include "kit/MensajesGuion.h"

namespace prueba {

// Installing in the constructor and restoring in the destructor makes nested scripts unwind in
// reverse order of creation.
MensajesGuion::MensajesGuion() : anterior_(instalarMensajes(this)) {}

MensajesGuion::~MensajesGuion() { instalarMensajes(anterior_); }

QStringList MensajesGuion::textos() const
{
    QStringList r;
    // texto holds the label for pedirTexto and the filter for the file dialogs, since those
    // prompts store them in that field.
    for (const Prompt& p : registro_) r << p.texto;
    return r;
}

QVariant MensajesGuion::siguiente(const QString& tipo)
{
    if (respuestas_.isEmpty()) {
        ++inesperados_;
        qWarning("prompt sin respuesta prevista: %s", qPrintable(tipo));
        return QVariant();
    }
    // Answers are taken first in, first out, whatever the prompt type, so queue them in the order
    // the code asks.
    return respuestas_.takeFirst();
}

void MensajesGuion::mostrar(QWidget*, const QString& texto, const QString& titulo, Icono icono)
{
    registro_.append({QStringLiteral("mostrar"), titulo, texto, icono, QString()});
}

bool MensajesGuion::preguntar(QWidget*, const QString& texto, const QString& titulo)
{
    registro_.append({QStringLiteral("preguntar"), titulo, texto, Icono::Pregunta, QString()});
    const QVariant r = siguiente(QStringLiteral("preguntar"));
    // An invalid answer (queue exhausted) reads as "No".
    return r.isValid() && r.toBool();
}

bool MensajesGuion::pedirTexto(QWidget*, const QString& titulo, const QString& etiqueta, QString& valor)
{
    registro_.append({QStringLiteral("pedirTexto"), titulo, etiqueta, Icono::Ninguno, QString()});
    const QVariant r = siguiente(QStringLiteral("pedirTexto"));
    // A non-null empty QString is accepted and sets valor to ""; only a null one cancels and
    // leaves valor untouched.
    if (!r.isValid() || r.toString().isNull()) return false;
    valor = r.toString();
    return true;
}

QString MensajesGuion::elegirArchivo(QWidget*, const QString& titulo, const QString& filtro)
{
    registro_.append({QStringLiteral("elegirArchivo"), titulo, filtro, Icono::Ninguno, QString()});
    const QVariant r = siguiente(QStringLiteral("elegirArchivo"));
    return r.isValid() ? r.toString() : QString();
}

bool MensajesGuion::elegirColor(QWidget*, int& color)
{
    registro_.append({QStringLiteral("elegirColor"), QString(), QString(), Icono::Ninguno, QString()});
    const QVariant r = siguiente(QStringLiteral("elegirColor"));
    // Any negative int cancels, keeping the caller's colour.
    if (!r.isValid() || r.toInt() < 0) return false;
    color = r.toInt();
    return true;
}

QString MensajesGuion::guardarArchivo(QWidget*, const QString& titulo, const QString& filtro, QString& filtroElegido,
                                      const QString& propuesta)
{
    registro_.append({QStringLiteral("guardarArchivo"), titulo, filtro, Icono::Ninguno, propuesta});
    // Cleared before answering, so a plain path or a cancel always leaves no filter chosen.
    filtroElegido.clear();
    const QVariant r = siguiente(QStringLiteral("guardarArchivo"));
    if (r.typeId() == QMetaType::QStringList) {
        const QStringList l = r.toStringList();
        // value() gives an empty string when the list has no second item, e.g. {"a.csv"} returns
        // path "a.csv" with no filter.
        filtroElegido = l.value(1);
        return l.value(0);
    }
    return r.isValid() ? r.toString() : QString();
}

QString MensajesGuion::elegirCarpeta(QWidget*, const QString& titulo, const QString& propuesta)
{
    registro_.append({QStringLiteral("elegirCarpeta"), titulo, QString(), Icono::Ninguno, propuesta});
    const QVariant r = siguiente(QStringLiteral("elegirCarpeta"));
    return r.isValid() ? r.toString() : QString();
}

} // namespace prueba
