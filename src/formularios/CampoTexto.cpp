#include "formularios/CampoTexto.h"

#include "data/Esquema.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace {

// A validator that accepts everything and rewrites it in upper case. The line
// edit applies the rewritten text at once and keeps the cursor where it was.
class ValidadorMayusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override
    {
        const QString mayus = texto.toUpper();
        // Letters whose upper case is longer (ß → SS) are kept as typed, so
        // the text never grows past the box's limit.
        if (mayus.size() == texto.size()) texto = mayus;
        return Acceptable;
    }
};

} // namespace

void limitarAColumna(QLineEdit* caja, const QString& tabla, const QString& columna)
{
    const int ancho = Esquema::anchoColumna(tabla, columna);
    if (ancho > 0) caja->setMaxLength(ancho);
}

void limitarAColumna(QComboBox* caja, const QString& tabla, const QString& columna)
{
    if (caja->lineEdit()) limitarAColumna(caja->lineEdit(), tabla, columna);
}

void mayusculas(QLineEdit* caja) { caja->setValidator(new ValidadorMayusculas(caja)); }

void mayusculas(QComboBox* caja)
{
    if (caja->lineEdit()) mayusculas(caja->lineEdit());
}
