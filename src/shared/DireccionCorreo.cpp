#include "shared/DireccionCorreo.h"

#include <QRegularExpression>

namespace DireccionCorreo {

bool valida(const QString& direccion)
{
    // The local part: the characters of an unquoted address; the domain:
    // labels of letters, digits and inner hyphens, at least two of them.
    static const QRegularExpression forma(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                       "@([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z]([A-Za-z0-9-]*[A-Za-z0-9])?$"));
    return direccion.size() <= kLargoMaximo && forma.match(direccion).hasMatch();
}

} // namespace DireccionCorreo
