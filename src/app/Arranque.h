#pragma once
// Start-up of the terminal program, in its fixed order.
#include <QString>
#include <memory>

class QLocalServer;

// One running terminal per user and display, registered as "TAVIX4X".
class InstanciaUnica {
public:
    InstanciaUnica();
    ~InstanciaUnica();
    static QString Nombre();
    // True when another copy's terminal answers under the name.
    static bool OtraEnMarcha();
    // Takes the name for this process; false when another copy holds it.
    bool Registrar();

private:
    std::unique_ptr<QLocalServer> servidor_;
};

// Steps 2 to 7 of start-up for the program folder `rutaPrograma` (ending in
// '/'), with a QApplication already running: captures folder, settings,
// single instance, database file, title, data module. Returns true when the
// program may go on (the data module `dm` exists); otherwise *codigoSalida
// holds the process's exit code and every message has been shown.
bool PrepararArranque(const QString& rutaPrograma, int* codigoSalida);

// Loads Qt's Spanish texts for the standard buttons.
void CargarTraduccionesQt();

int Arrancar(int argc, char** argv);
