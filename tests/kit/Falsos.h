#pragma once
// Fakes written once for every test: the terminal as the dialogs see it, a
// camera whose frame the test sets, and sounds that only count. Header-only:
// a test that includes this links nothing more than the headers it names.
//
//     prueba::TerminalFalso terminal;            // counts reloads, records marks
//     TfrmEmpleados l(terminal);
//     terminal.alCargarEmpleados = [&] { ... };  // optional: do more on reload
//
//     prueba::CamaraFalsa camara;                // activa = true; frame = img;
//     prueba::SonidosFalsos sonidos;             // reproducidos, pitidos
#include "formularios/ITerminal.h"
#include "terminal/Camara.h"
#include "terminal/Sonidos.h"

#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>

namespace prueba {

class TerminalFalso : public ITerminal {
public:
    struct Marca {
        bool entrada;
        int idEmp;
        TDateTime fecha;
        TDateTime hora;
    };

    int recargas = 0;
    QList<Marca> marcas;
    QList<TEmpDetRec> activos;
    QStringList excepciones;
    QStringList llamadas; // every preference applied, by routine name
    QStringList camaras;  // what NombresCamaras gives
    std::function<void()> alCargarEmpleados;

    void CargarEmpleados() override
    {
        ++recargas;
        if (alCargarEmpleados) alCargarEmpleados();
    }
    QString nombreUsuario = QStringLiteral("prueba");
    void RegistrarMarca(bool entrada, int idEmp, TDateTime fecha, TDateTime hora, const AlRegistrarMarca& = {}) override
    {
        marcas.append({entrada, idEmp, fecha, hora});
    }
    QString usuario() const override { return nombreUsuario; }
    const QList<TEmpDetRec>& EmpleadosActivos() const override { return activos; }
    QStringList& ListaExcepciones() override { return excepciones; }
    void CargarSkin(const QString& nombre) override { llamadas << QStringLiteral("CargarSkin ") + nombre; }
    void CargarLogo() override { llamadas << QStringLiteral("CargarLogo"); }
    void AplicarModoVentana() override { llamadas << QStringLiteral("AplicarModoVentana"); }
    void repintarFondo() override { llamadas << QStringLiteral("RepintarFondo"); }
    void CargarMensajes() override { llamadas << QStringLiteral("CargarMensajes"); }
    void IniciarCamara() override { llamadas << QStringLiteral("IniciarCamara"); }
    void LimpiarPin() override { llamadas << QStringLiteral("LimpiarPin"); }
    QStringList nombresCamaras() override { return camaras; }
};

// A camera whose state and frame the test sets; counts its starts.
class CamaraFalsa : public Camara {
public:
    bool activa = false;
    int iniciada = 0;
    QImage frame;
    void iniciar(QWidget*) override { ++iniciada; }
    bool CamaraActiva() const override { return activa; }
    QImage capturarFrame() override { return frame; }
};

// Sounds that play nothing: the file names played, and the beeps.
class SonidosFalsos : public Sonidos {
public:
    QStringList reproducidos;
    int pitidos = 0;
    void reproducir(const QString& ruta) override { reproducidos << QFileInfo(ruta).fileName(); }
    void pitido() override { ++pitidos; }
};

} // namespace prueba
