#pragma once
// Where "now" comes from. Everything that stamps, compares with today or
// defaults to today asks a Reloj, so tests can stand the clock still or move
// it a few days forward. Code that is handed no clock asks the one installed
// for the process, which is the system clock unless a test put another:
//
//     RelojFijo reloj(FechaHora::desdeQDateTime(QDateTime(QDate(2026, 3, 4), QTime(8, 0))));
//     RelojInstalado instalado(reloj); // until the end of the scope
//     relojActual().hoy();             // 4 March 2026
#include "shared/FechaHora.h"

class Reloj {
public:
    virtual ~Reloj() = default;
    virtual TDateTime ahora() const = 0;
    TDateTime hoy() const { return FechaHora::dia(ahora()); }
};

// The computer's local time.
class RelojSistema : public Reloj {
public:
    TDateTime ahora() const override;
};

// A clock that stands still until it is told to move.
class RelojFijo : public Reloj {
public:
    explicit RelojFijo(TDateTime t = 0) : t_(t) {}
    TDateTime ahora() const override { return t_; }
    void fijar(TDateTime t) { t_ = t; }
    void fijar(const QDateTime& t) { t_ = FechaHora::desdeQDateTime(t); }
    void avanzar(double dias) { t_ += dias; }
    void avanzarSegundos(double segundos) { t_ += segundos / 86400.0; }

private:
    TDateTime t_;
};

// The one system clock of the process.
Reloj& relojDelSistema();

// The clock in use: the last one installed, else the system clock.
const Reloj& relojActual();

// Installs a clock as the one in use for its own lifetime and then puts the
// previous one back. The clock must outlive it. Installations nest.
class RelojInstalado {
public:
    explicit RelojInstalado(const Reloj& reloj);
    ~RelojInstalado();
    RelojInstalado(const RelojInstalado&) = delete;
    RelojInstalado& operator=(const RelojInstalado&) = delete;

private:
    const Reloj* anterior_;
};
