#include "Arranque.h"

#include "Compartido.h"

#include <QApplication>
#include <QMainWindow>

int Arrancar(int argc, char** argv)
{
    QApplication app(argc, argv);
    RutaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    LeerConfiguracion();
    QMainWindow w;
    w.show();
    return app.exec();
}
