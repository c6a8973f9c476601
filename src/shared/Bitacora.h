#pragma once
// Logs kept as files: one dated line per event, owner-only, rotated when they
// pass their size (the file becomes `.1`, the older ones `.2` and `.3`, and a
// new one starts). A secret given with a line (a password) is blotted out of
// it, whatever an engine or a server echoed; line breaks become blanks so one
// event is always one line.
//
// The program's own log is `tavix.log` in the program folder. What users see
// stays Spanish and short; what a maintainer needs (an engine's or a
// library's own text, a setting that was ignored and why) goes here:
//
//     abrirBitacora(RutaPrograma + "tavix.log");           // once, at start-up
//     Bitacora::programa().anotar("base: " + textoDelMotor); // the log only
//     Bitacora::programa().avisar("Config.ini: ...");        // stderr and the log
//
// Before abrirBitacora (or in a program that never opens one) `anotar` keeps
// nothing and `avisar` writes to stderr only.
#include <QDateTime>
#include <QString>
#include <functional>

class Bitacora {
public:
    static constexpr qint64 kTamanoMaximo = 1024 * 1024;
    static constexpr int kCopias = 3;

    // An empty `ruta` keeps no file.
    explicit Bitacora(QString ruta = QString(), qint64 tamanoMaximo = kTamanoMaximo);

    // One line in the file.
    void anotar(const QString& texto, const QString& secreto = QString());
    // One line on stderr and in the file.
    void avisar(const QString& texto, const QString& secreto = QString());

    QString ruta() const { return ruta_; }
    void setRuta(const QString& ruta) { ruta_ = ruta; }
    // Where the lines' stamps come from (local time by default).
    void setReloj(std::function<QDateTime()> reloj) { reloj_ = std::move(reloj); }

    // The process's own log.
    static Bitacora& programa();

private:
    QString linea(const QString& texto, const QString& secreto) const;
    void escribir(const QString& linea);
    void rotar();

    QString ruta_;
    qint64 tope_;
    std::function<QDateTime()> reloj_;
};

// Sets the file of the process's log (Bitacora::programa()).
void abrirBitacora(const QString& ruta);
