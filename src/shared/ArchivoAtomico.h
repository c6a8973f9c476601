#pragma once
// Replacing a whole file so that no failure ever leaves it cut short: the
// bytes go to a temporary file in the same folder, every write is checked,
// the data is forced to the disk and the file closed, and only then is it
// renamed over the old one (the folder is synced too, so the rename itself
// survives a power cut). On any failure the old file stays byte for byte and
// the temporary file is removed.
//
// Plain POSIX calls: QSaveFile::commit() renames even when the flush of its
// buffer hit a full disk, which left a Config.ini of 0 bytes.
//
//     const ArchivoAtomico::Resultado r = ArchivoAtomico::guardar(ruta, datos, 0600);
//     if (!r.ok) Avisar("No se pudo guardar: " + r.motivo);   // Spanish, for the user
//     Bitacora::programa().anotar(r.detalle);                   // the system's own text
//
// Tests make one step fail without a full disk:
//
//     ArchivoAtomico::FalloInyectado fallo(ArchivoAtomico::Paso::Renombrar);
#include <QByteArray>
#include <QString>

class ArchivoAtomico {
public:
    enum class Paso { Ninguno, Escribir, Vaciar, Renombrar };

    struct Resultado {
        bool ok = true;
        QString motivo;  // Spanish, short: "el disco está lleno"
        QString detalle; // for the log: the step, the file and the system's text
        explicit operator bool() const { return ok; }
    };

    // `modo`: the permissions of the new file; -1 keeps those of the file it
    // replaces (a new file gets 0666 less the umask).
    static Resultado guardar(const QString& ruta, const QByteArray& datos, int modo = -1);

    // While it lives, every save fails at `paso` as the disk would.
    class FalloInyectado {
    public:
        explicit FalloInyectado(Paso paso);
        ~FalloInyectado();
        FalloInyectado(const FalloInyectado&) = delete;
        FalloInyectado& operator=(const FalloInyectado&) = delete;

    private:
        Paso antes_;
    };

private:
    static Paso fallo_;
};
