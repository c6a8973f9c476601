#pragma once
// Scripted answers for every prompt during one test. Install it on the stack;
// it puts the previous answerer back when it goes out of scope. A prompt with
// no scripted answer is recorded as unexpected and answered "No"/cancel.
#include "controls/Mensajes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace prueba {

struct Prompt {
    QString tipo; // "mostrar", "preguntar", "pedirTexto", "elegirArchivo", "elegirColor", "guardarArchivo",
                  // "elegirCarpeta"
    QString titulo;
    QString texto;
    Mensajes::Icono icono = Mensajes::Icono::Ninguno;
    QString propuesta; // guardarArchivo: the folder and name it started at; elegirCarpeta: the folder
};

class MensajesGuion : public Mensajes {
public:
    MensajesGuion();
    ~MensajesGuion() override;

    // Answers, used in order by the prompts that need one (message boxes
    // need none). bool for questions, QString for input boxes and files
    // (a null QString = cancel), int for colours (-1 = cancel).
    void responder(const QVariant& respuesta) { respuestas_.append(respuesta); }

    const QList<Prompt>& registro() const { return registro_; }
    // Texts of every prompt shown so far, in order.
    QStringList textos() const;
    QString ultimoTexto() const { return registro_.isEmpty() ? QString() : registro_.last().texto; }
    void limpiar() { registro_.clear(); }
    // Prompts that found no scripted answer.
    int inesperados() const { return inesperados_; }
    int respuestasSinUsar() const { return respuestas_.size(); }

    void mostrar(QWidget*, const QString& texto, const QString& titulo, Icono icono) override;
    bool preguntar(QWidget*, const QString& texto, const QString& titulo) override;
    bool pedirTexto(QWidget*, const QString& titulo, const QString& etiqueta, QString& valor) override;
    QString elegirArchivo(QWidget*, const QString& titulo, const QString& filtro) override;
    bool elegirColor(QWidget*, int& color) override;
    // Answered with a QString path (no filter picked), or with a
    // QStringList {path, filter} for a file typed under a chosen filter.
    QString guardarArchivo(QWidget*, const QString& titulo, const QString& filtro, QString& filtroElegido,
                           const QString& propuesta) override;
    // Answered with a QString path (a null QString = cancel).
    QString elegirCarpeta(QWidget*, const QString& titulo, const QString& propuesta) override;

private:
    QVariant siguiente(const QString& tipo);

    Mensajes* anterior_;
    QList<QVariant> respuestas_;
    QList<Prompt> registro_;
    int inesperados_ = 0;
};

} // namespace prueba
