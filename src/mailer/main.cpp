// The mail sender of the marking terminal: see mailer/Mailer.h.
#include "mailer/Mailer.h"

#include "shared/Carpetas.h"
#include "shared/Compartido.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout), errores(stderr);
    // The program folder: the executable's, or the one named by --carpeta
    // or TAVIX_CARPETA (the installed service, the terminal that starts it).
    QStringList argumentos = app.arguments().mid(1);
    QString error;
    RutaPrograma = Carpetas::delPrograma(argumentos, QCoreApplication::applicationDirPath(), &error);
    if (RutaPrograma.isEmpty()) {
        errores << error << "\n";
        return 2;
    }
    return ejecutarMailer(argumentos, RutaPrograma, salida, errores);
}
