#pragma once
// The marking terminal without its window: the cache of active employees, the
// PIN buffer, the two steps of PIN and card number, the entry/exit decision
// and the blocking rule. The window (or a test) shows what it is told through
// VistaTerminal and hands marks to the recorder through a callback.
#include "shared/FechaHora.h"
#include "data/RegistroMarca.h"
#include "data/TEmpDetRec.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>
#include <functional>

class Query;
class Reloj;

// What the logic asks of whatever shows the terminal.
class VistaTerminal {
public:
    virtual ~VistaTerminal() = default;
    // Sets the PIN label's text; with `mostrar` the PIN label also becomes the
    // visible one (in place of the message label).
    virtual void textoPin(const QString& texto, bool mostrar) = 0;
    // Blinks a message with its sound: kind 1 good, 0 and 2 bad.
    virtual void MostrarMensaje(const QString& texto, int tipo) = 0;
    // Caption of the mark button.
    virtual void tituloMarcar(const QString& titulo) = 0;
    virtual void pitido() = 0;
    // A plain message box with the blocking rule's text.
    virtual void avisoBloqueo(const QString& texto) = 0;
    // Selects the list item of this cache index and shows its last event.
    virtual void seleccionarIndice(int indice) = 0;
    // The worker's own record, asked for with "MIS MARCAS" and a PIN.
    virtual void mostrarMisMarcas(int idEmp) = 0;
};

class TerminalLogica {
public:
    // Records a mark of the employee `id_emp` made at `ahora`. The recorder
    // decides entry or exit (and the blocking rule) from the employee's row as
    // stored, not from the cache, and brings the cache entry up to date.
    // Throws DbError when the database refuses the mark.
    using Registrar = std::function<ResultadoMarca(int idEmp, TDateTime ahora)>;
    using Tipo = ResultadoMarca::Tipo;

    static constexpr int kLargoPin = 15;
    static inline const QString kMarcarPin = QStringLiteral("MARCAR PIN");
    static inline const QString kMarcarCarnet = QStringLiteral("MARCAR CARNET");
    // The mark button's caption while the next PIN opens the worker's record.
    static inline const QString kVerMisMarcas = QStringLiteral("VER MIS MARCAS");
    // Seconds without a key after which a record asked for and not opened
    // gives way to marking again.
    static constexpr int kEsperaConsultaS = 30;

    TerminalLogica(VistaTerminal& vista, const Reloj& reloj);
    void setRegistrar(Registrar r) { registrar_ = std::move(r); }

    // ---- the cache ----
    QList<TEmpDetRec>& empleados() { return empleados_; }
    const QList<TEmpDetRec>& empleados() const { return empleados_; }
    // Active employees by surnames and given names, through `q`. A photo that
    // is not a readable JPEG is dropped (the employee shows no photo). Ends
    // back in step 0: a PIN accepted before the reload may name somebody else.
    void CargarEmpleados(Query& q);
    void LiberarEmpleados();
    // First cache index with exactly this PIN / this id_emp, or -1.
    int BuscarPorPin(const QString& pin) const;
    int BuscarPorId(int idEmp) const;

    // ---- input ----
    enum class Accion { Nada, Digito, Limpiar, Marcar, MisMarcas };
    // What a released key does: Delete, Backspace, Escape and the keypad's
    // decimal key clear; digits of the main keyboard and the keypad type;
    // Enter marks; F2 asks for the worker's record. `digito` receives the digit.
    static Accion accionDeTecla(int tecla, Qt::KeyboardModifiers mods, QString* digito);

    void agregarDigito(const QString& digito); // btn0Click
    void limpiar();                            // btnSuprClick: empty PIN, step 0
    void LimpiarPin();                         // empty PIN; the step stays
    void marcar();                             // btnMarcarClick
    void SeleccionarEmpleado(const QString& pin);
    // "MIS MARCAS": the next PIN (and card number, when asked) opens the
    // worker's record instead of marking, with the same checks and answers;
    // nothing is stored. Clearing, or kEsperaConsultaS without a key, goes
    // back to marking.
    void iniciarConsulta();
    bool enConsulta() const { return consulta_; }
    // The clock's tick: ends a consultation left waiting.
    void revisarConsulta();

    QString pin() const { return pin_; }
    int paso() const { return paso_; }
    int IndiceEmpleado() const { return indiceEmpleado_; }

    // ---- rules ----
    // Entry, exit or refusal for an employee whose last event is `uevento`
    // with the open entry `ent` (every value other than 0 and -1 is inside).
    // An exit is refused when the rule is on and the open entry is of another day.
    static Tipo decidir(int uevento, TDateTime ent, TDateTime ahora, bool reglaActiva);
    // Shown when the mark could not be stored now (the database is busy).
    static inline const QString kRepitaMarca = QStringLiteral("REPITA MARCA");
    static QString mensajeBloqueo(TDateTime ent);
    // The three rotating texts for `hoy`: the first row of `mensajes` on that
    // day, else `porDefecto`.
    static QStringList textosDelDia(Query& q, TDateTime hoy, const QStringList& porDefecto);

private:
    void marcarUnPaso();
    void marcarDosPasos();
    // Hands cache entry i to the recorder and shows a refusal (blocking rule,
    // busy database); true when the mark was stored, *entrada tells which.
    bool entregarMarca(int i, bool* entrada);
    // In a consultation: opens the record of cache entry i and goes back to marking.
    void consultar(int i);
    void mostrarPinActual();

    VistaTerminal& vista_;
    const Reloj& reloj_;
    Registrar registrar_;
    QList<TEmpDetRec> empleados_;
    QString pin_;
    int paso_ = 0;
    int indiceEmpleado_ = -1;
    bool consulta_ = false;
    TDateTime ultimaTecla_ = 0;
};

// The message blink: shown at once, off and on every tick, gone after 9 ticks.
// A message started while another blinks shares the ticks left.
class Parpadeo {
public:
    void iniciar(const QString& texto) { texto_ = texto; }
    // One tick. Returns true when the blink is over (the PIN label comes back);
    // `visible` receives the message label's text for this tick.
    bool tick(QString* visible);
    int contador() const { return contador_; }
    QString texto() const { return texto_; }

private:
    int contador_ = 0;
    QString texto_;
};

// The band of three rotating texts scrolling right to left, 7 pixels a tick.
class DesplazamientoMensajes {
public:
    static constexpr int kPaso = 7;
    explicit DesplazamientoMensajes(int ancho = 353) : ancho_(ancho), x_(ancho) {}

    void setTextos(const QStringList& textos) { textos_ = textos; }
    QStringList textos() const { return textos_; }
    // One tick: moves and returns the text to draw at X(). A text that has left
    // completely at the left gives way to the next, which enters at the right.
    QString tick(const std::function<int(const QString&)>& anchoTexto);
    void alBorde() { x_ = ancho_; }
    int X() const { return x_; }
    int indice() const { return indice_; }
    int ancho() const { return ancho_; }

private:
    int ancho_;
    int x_;
    int indice_ = 0;
    QStringList textos_;
};
