#pragma once
// Start-up of the terminal program, in its fixed order.
//
//     int main(int argc, char** argv) { return arrancar(argc, argv); }
//
//     int codigo;                                  // tests run the steps alone
//     if (!prepararArranque(carpeta, &codigo)) return codigo;
#include <QString>
#include <memory>

class QLocalServer;
class QObject;

// One running terminal per user and display, registered as "TAVIX4X". The
// name is a local socket in a folder only the user can enter, so no other
// user can take it first; the running copy answers (and drops) every
// connection, so a second copy always finds it.
class InstanciaUnica {
public:
    InstanciaUnica();
    ~InstanciaUnica();
    // The user's private folder for the socket: XDG_RUNTIME_DIR when it is
    // the user's own and closed to others, else "tavix-<uid>" in the
    // temporary folder, made with mode 0700 or found so. Empty when neither
    // can be trusted; *motivo then holds the message for the user.
    static QString carpeta(QString* motivo = nullptr);
    // Full path of the socket; empty without a trusted folder.
    static QString nombre();
    // True when another copy's terminal answers under the name.
    static bool otraEnMarcha();
    // Takes the name for this process; false when another copy holds it.
    bool registrar();

private:
    std::unique_ptr<QLocalServer> servidor_;
    int cerrojo_ = -1;
};

// Steps 2 to 7 of start-up for the program folder `rutaPrograma` (ending in
// '/'), with a QApplication already running: captures folder, settings,
// single instance, database file, title, data module. Returns true when the
// program may go on (the data module `dm` exists); otherwise *codigoSalida
// holds the process's exit code and every message has been shown.
bool prepararArranque(const QString& rutaPrograma, int* codigoSalida);

// Loads Qt's Spanish texts (standard buttons, file chooser) and, when the
// system's locale is C/POSIX, makes Spanish the default locale, so pickers
// and the file chooser name days, months and file types in Spanish.
void cargarTraduccionesQt();

// The photos of marks older than DiasConservarFotos days go
// (data/RetencionFotos.h): now, and on each new day while `duenio` lives.
// A failure is written to the log and tried again the next day.
void vigilarFotosDeMarcas(QObject& duenio);
void aplicarRetencionFotos();

int arrancar(int argc, char** argv);
