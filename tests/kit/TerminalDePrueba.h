#pragma once
// The terminal window on fakes, as the tests of the window, the menu and the
// session build it: a fixed clock, sounds that only count and a camera the
// test sets (or another camera the test owns). Needs the data module `dm`.
//
//     prueba::BasePrueba base;
//     prueba::TerminalDePrueba t;
//     t.reloj.fijar(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
//     TfrmMain& v = t.iniciar();                 // built and started
//     QTest::keyClick(&v, Qt::Key_1);
//     QCOMPARE(t.sonidos.reproducidos.size(), 0);
#include "kit/Falsos.h"
#include "shared/Reloj.h"
#include "terminal/TfrmMain.h"

#include <memory>

namespace prueba {

class TerminalDePrueba {
public:
    RelojFijo reloj;
    SonidosFalsos sonidos;
    CamaraFalsa camara;

    TerminalDePrueba() = default;
    explicit TerminalDePrueba(TDateTime ahora) : reloj(ahora) {}
    TerminalDePrueba(const TerminalDePrueba&) = delete;
    TerminalDePrueba& operator=(const TerminalDePrueba&) = delete;

    // The fakes as the window takes them; `otra` replaces the fake camera.
    TfrmMain::Dependencias dependencias(Camara* otra = nullptr) { return {&reloj, &sonidos, otra ? otra : &camara}; }
    // A new window on the fakes, not started yet (the previous one is closed
    // first, so two never share the database).
    TfrmMain& crear(Camara* otra = nullptr)
    {
        ventana_.reset();
        ventana_ = std::make_unique<TfrmMain>(dependencias(otra));
        return *ventana_;
    }
    // crear() and then the start the program gives it.
    TfrmMain& iniciar(Camara* otra = nullptr)
    {
        crear(otra).IniciarTerminal();
        return *ventana_;
    }
    TfrmMain* ventana() const { return ventana_.get(); }
    void cerrar() { ventana_.reset(); }

private:
    std::unique_ptr<TfrmMain> ventana_;
};

} // namespace prueba
