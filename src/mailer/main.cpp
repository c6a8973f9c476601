// The mail sender of the marking terminal: see mailer/Mailer.h.
#include "mailer/Mailer.h"

#include "shared/Compartido.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RutaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QTextStream salida(stdout), errores(stderr);
    return ejecutarMailer(app.arguments().mid(1), RutaPrograma, salida, errores);
}
