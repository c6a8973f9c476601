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

void LimitarAColumna(QLineEdit* caja, const QString& tabla, const QString& columna)
{
    const int ancho = Esquema::AnchoColumna(tabla, columna);
    if (ancho > 0) caja->setMaxLength(ancho);
}

void LimitarAColumna(QComboBox* caja, const QString& tabla, const QString& columna)
{
    if (caja->lineEdit()) LimitarAColumna(caja->lineEdit(), tabla, columna);
}

void Mayusculas(QLineEdit* caja) { caja->setValidator(new ValidadorMayusculas(caja)); }

void Mayusculas(QComboBox* caja)
{
    if (caja->lineEdit()) Mayusculas(caja->lineEdit());
}
