#pragma once
// The binding table of a record form: one list of {widget, column, kind}
// that drives everything a form does with its fields. Built once, it limits
// each text box to its column's width and turns the upper-case ones to upper
// case while typing; leer() fills the widgets from a record, escribir() puts
// them back into a pending row (an empty box writes NULL).
//
// Blanks around a typed text are never part of it: a code "E2 " would pass
// the uniqueness check beside "E2" and print as its twin. So text fields
// write their text trimmed, and recortar() trims the boxes themselves before
// the checks run. A field whose blanks matter opts out (Blancos::Conservar),
// and a password box (echo mode other than Normal) is never trimmed. What is
// stored is read back as it is.
//
//     Enlaces e(QStringLiteral("empleados"), {
//         {txtApellidos, "apellidos", TipoCampo::Mayusculas},   // QLineEdit
//         {cbPais, "pais", TipoCampo::Mayusculas},              // editable QComboBox
//         {txtPin, "pin"},                                      // text as typed
//         {ckActivo, "activo", TipoCampo::SiNo},                // QCheckBox
//         {txtNotas, "notas", TipoCampo::Memo},                 // QPlainTextEdit
//         {cajaFoto, "foto", TipoCampo::Foto},                  // CajaFoto
//         {dtpFecha, "fecha", TipoCampo::Fecha},                // QDateEdit: the whole day
//         {tmpHora, "hent", TipoCampo::Hora},                   // QTimeEdit: time of day only
//         {spnTolerancia, "tolerancia", TipoCampo::Numero},     // QSpinBox or QLineEdit
//         {txtMsg1, "msg1", TipoCampo::Texto, Blancos::Conservar},  // kept as typed
//     });
//     e.leer(q);          // q on the record
//     e.escribir(r);      // r holding the pending row
#include <QList>
#include <QString>
#include <QVariant>

class Query;
class QWidget;

enum class TipoCampo { Texto, Mayusculas, Fecha, Hora, SiNo, Memo, Foto, Numero };
// What happens to blanks around the text of a Texto or Mayusculas field.
enum class Blancos { Recortar, Conservar };

struct Campo {
    QWidget* widget = nullptr;
    QString columna;
    TipoCampo tipo = TipoCampo::Texto;
    Blancos blancos = Blancos::Recortar;
};

class Enlaces {
public:
    Enlaces() = default;
    Enlaces(const QString& tabla, QList<Campo> campos);

    const QString& tabla() const { return tabla_; }
    const QList<Campo>& campos() const { return campos_; }
    QWidget* widget(const QString& columna) const;

    // The current row of `q` into the widgets (NULL shows as empty).
    void leer(const Query& q) const;
    // The widgets into the pending row of `r`.
    void escribir(Query& r) const;
    // The value the column's widget would write: NULL for an empty text.
    QVariant valor(const QString& columna) const;
    // Takes the blanks off both ends of every text box that trims, so that
    // what the checks see is what will be stored.
    void recortar() const;

private:
    QString tabla_;
    QList<Campo> campos_;
};
