/*
 * Runs the terminal's keypad independently of its widgets: active employees are cached in
 * `empleados_`, keys become actions, digits build `pin_`, and a mark finds the employee by PIN
 * (and, with PedirCI, by card number in a second step), gets entry, exit, blocked or busy, and
 * reports everything through `vista_`. The state `pin_`, `paso_`, `consulta_`, `indiceEmpleado_`
 * and `ultimaTecla_` is shared across calls; `limpiar` returns it to the first step. The message
 * rotation, blink and scrolling band helpers at the end keep only their own counters.
 */
#include "terminal/TerminalLogica.h"

#include "shared/Compartido.h"
#include "controls/JpegCodec.h"
#include "data/Query.h"
#include "shared/Reloj.h"

using namespace FechaHora;

namespace {
const QString kIngresePin = QStringLiteral("INGRESE PIN");
const QString kPinErroneo = QStringLiteral("PIN ERRONEO");
const QString kCiErroneo = QStringLiteral("CI ERRONEO");
const QString kMarcoEntrada = QStringLiteral("MARCO ENTRADA");
const QString kMarcoSalida = QStringLiteral("MARCO SALIDA");
} // namespace

TerminalLogica::TerminalLogica(VistaTerminal& vista, const Reloj& reloj) : vista_(vista), reloj_(reloj) {}

// ---- cache ------------------------------------------------------------------

void TerminalLogica::CargarEmpleados(Query& q)
{
    q.cerrar();
    q.setSql(QStringLiteral("SELECT * FROM empleados WHERE activo = TRUE\nORDER BY apellidos, nombres ASC"));
    q.abrir();
    LiberarEmpleados();
    // The old list is dropped only once the query is open, so `reserve` uses the new row count.
    empleados_.reserve(q.cantidad());
    for (q.primero(); !q.eof(); q.siguiente()) {
        TEmpDetRec e;
        e.id_emp = q.entero(QStringLiteral("id_emp"));
        e.id_horario = q.entero(QStringLiteral("id_horario"));
        e.nombres = q.texto(QStringLiteral("nombres"));
        e.apellidos = q.texto(QStringLiteral("apellidos"));
        e.pin = q.texto(QStringLiteral("pin"));
        e.codigo = q.texto(QStringLiteral("codigo"));
        e.uevento = q.entero(QStringLiteral("uevento"));
        e.ent = q.fecha(QStringLiteral("ent"));
        e.sal = q.fecha(QStringLiteral("sal"));
        e.activo = q.booleano(QStringLiteral("activo"));
        e.ci = q.texto(QStringLiteral("ci"));
        // Bytes that are no JPEG leave the employee without photo; the rest
        // of the staff still loads.
        const QByteArray foto = q.blob(QStringLiteral("foto"));
        if (!foto.isEmpty() && JpegCodec::esJpeg(foto)) e.foto = foto;
        empleados_.append(std::move(e));
    }
    q.cerrar();
    // Indices and the step state point into the old list, so both restart: a second step begun
    // before the reload would otherwise check a card against whatever employee now sits at that
    // index.
    limpiar();
    indiceEmpleado_ = -1;
}

void TerminalLogica::LiberarEmpleados()
{
    empleados_.clear();
    empleados_.squeeze();
}

int TerminalLogica::BuscarPorPin(const QString& pin) const
{
    for (int i = 0; i < empleados_.size(); ++i)
        if (empleados_[i].pin == pin) return i;
    return -1;
}

int TerminalLogica::BuscarPorId(int idEmp) const
{
    for (int i = 0; i < empleados_.size(); ++i)
        if (empleados_[i].id_emp == idEmp) return i;
    return -1;
}

// ---- input ------------------------------------------------------------------

TerminalLogica::Accion TerminalLogica::accionDeTecla(int tecla, Qt::KeyboardModifiers mods, QString* digito)
{
    // Qt's digit key codes are consecutive, so Key_7 minus Key_0 gives 7 and the digit "7".
    if (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) {
        if (digito) *digito = QString(QChar('0' + (tecla - Qt::Key_0)));
        return Accion::Digito;
    }
    switch (tecla) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
        return Accion::Limpiar;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        // The keypad's decimal key gives a comma or a point by layout.
        return (mods & Qt::KeypadModifier) ? Accion::Limpiar : Accion::Nada;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Accion::Marcar;
    case Qt::Key_F2:
        return Accion::MisMarcas;
    default:
        return Accion::Nada;
    }
}

void TerminalLogica::mostrarPinActual()
{
    // With MostrarNumeros off, the view gets one '*' per typed digit: "1234" shows as "****".
    vista_.textoPin(MostrarNumeros ? pin_ : QString(pin_.size(), QLatin1Char('*')), true);
}

void TerminalLogica::agregarDigito(const QString& digito)
{
    ultimaTecla_ = reloj_.ahora();
    // Digits beyond kLargoPin are dropped, but the keypress still counts as activity for the query
    // timeout.
    if (pin_.size() < kLargoPin) pin_ += digito;
    mostrarPinActual();
}

void TerminalLogica::LimpiarPin()
{
    pin_.clear();
    vista_.textoPin(QString(), false);
}

void TerminalLogica::limpiar()
{
    LimpiarPin();
    paso_ = 0;
    consulta_ = false;
    vista_.tituloMarcar(kMarcarPin);
}

void TerminalLogica::iniciarConsulta()
{
    limpiar();
    consulta_ = true;
    ultimaTecla_ = reloj_.ahora();
    vista_.tituloMarcar(kVerMisMarcas);
    vista_.textoPin(QStringLiteral("MIS MARCAS"), true);
}

void TerminalLogica::revisarConsulta()
{
    // Clock values are in days, so the difference times 86400 is seconds; a query left idle for
    // kEsperaConsultaS returns to plain marking.
    if (consulta_ && (reloj_.ahora() - ultimaTecla_) * 86400.0 >= kEsperaConsultaS) limpiar();
}

void TerminalLogica::consultar(int i)
{
    // The id is taken before `limpiar`, which resets the step state that may hold this index.
    const int id = empleados_[i].id_emp;
    limpiar();
    vista_.mostrarMisMarcas(id);
}

void TerminalLogica::SeleccionarEmpleado(const QString& pin) { vista_.seleccionarIndice(BuscarPorPin(pin)); }

// ---- marking ----------------------------------------------------------------

QString TerminalLogica::mensajeBloqueo(TDateTime ent)
{
    return QStringLiteral("No puede marcar ENTRADA hoy porque olvido marcar SALIDA el día.\r\n") +
           formatear(QStringLiteral("dddd, dd \"de\" mmmm \"del\" yyyy"), ent) +
           QStringLiteral("\r\nComuníquese con el encargado de Personal para desbloquearlo.");
}

TerminalLogica::Tipo TerminalLogica::decidir(int uevento, TDateTime ent, TDateTime ahora, bool reglaActiva)
{
    // 0 and -1 both mean no entry is open, so the mark is an entry.
    if (uevento == 0 || uevento == -1) return Tipo::Entrada;
    // With an entry open, the rule blocks only when that entry was on another calendar day: an
    // entry yesterday at 17:00 and a mark today at 08:00 give Bloqueada; the same day gives
    // Salida.
    return reglaActiva && dia(ent) != dia(ahora) ? Tipo::Bloqueada : Tipo::Salida;
}

bool TerminalLogica::entregarMarca(int i, bool* entrada)
{
    const TDateTime ahora = reloj_.ahora();
    const TEmpDetRec e = empleados_[i];
    ResultadoMarca r;
    // With a registrar set, the decision and the write happen against the stored row; without one,
    // the cached row alone decides and nothing is stored here.
    if (registrar_) {
        r = registrar_(e.id_emp, ahora);
    } else {
        r.tipo = decidir(e.uevento, e.ent, ahora, bBloquearEntrada);
        r.ent = e.ent;
    }
    switch (r.tipo) {
    case Tipo::Bloqueada:
        LimpiarPin();
        SeleccionarEmpleado(e.pin);
        vista_.avisoBloqueo(mensajeBloqueo(r.ent));
        return false;
    case Tipo::Ocupada:
        // Nothing was stored: the employee is told at once and marks again;
        // the terminal does not wait for the other program.
        LimpiarPin();
        vista_.MostrarMensaje(kRepitaMarca, 2);
        return false;
    case Tipo::Entrada:
    case Tipo::Salida:
        break;
    }
    *entrada = r.tipo == Tipo::Entrada;
    return true;
}

void TerminalLogica::marcar()
{
    // Whatever becomes of the mark, a database error included, the typed
    // digits go: left in the buffer they would become the start of the next
    // employee's PIN.
    ultimaTecla_ = reloj_.ahora();
    try {
        // Any exception from either path reaches the catch, which clears the buffer and step state
        // before passing the exception on.
        if (PedirCI) marcarDosPasos();
        else marcarUnPaso();
    } catch (...) {
        limpiar();
        throw;
    }
}

void TerminalLogica::marcarUnPaso()
{
    if (pin_.isEmpty()) {
        vista_.MostrarMensaje(kIngresePin, 0);
        LimpiarPin();
        return;
    }
    const int i = BuscarPorPin(pin_);
    if (i < 0) {
        vista_.MostrarMensaje(kPinErroneo, 2);
        LimpiarPin();
        return;
    }
    if (consulta_) {
        consultar(i);
        return;
    }
    bool entrada = false;
    if (!entregarMarca(i, &entrada)) return;
    // The PIN is still in the buffer here, so the employee's list entry is selected before the
    // buffer is cleared.
    SeleccionarEmpleado(pin_);
    LimpiarPin();
    vista_.MostrarMensaje(entrada ? kMarcoEntrada : kMarcoSalida, 1);
    LimpiarPin();
}

void TerminalLogica::marcarDosPasos()
{
    if (paso_ == 0) {
        if (pin_.isEmpty()) {
            vista_.MostrarMensaje(kIngresePin, 0);
            LimpiarPin();
            return;
        }
        // The match is kept across calls: the next Enter checks the typed card number against this
        // employee.
        indiceEmpleado_ = BuscarPorPin(pin_);
        if (indiceEmpleado_ < 0) {
            vista_.MostrarMensaje(kPinErroneo, 2);
            LimpiarPin();
            return;
        }
        paso_ = 1;
        vista_.tituloMarcar(consulta_ ? kVerMisMarcas : kMarcarCarnet);
        // The buffer is emptied so the card number is typed from scratch; the beep tells the
        // employee that the second step has started.
        LimpiarPin();
        vista_.pitido();
        return;
    }

    // Step 1: the card number of the employee found in step 0.
    if (indiceEmpleado_ < 0 || indiceEmpleado_ >= empleados_.size()) {
        limpiar();
        return;
    }
    const TEmpDetRec& e = empleados_[indiceEmpleado_];
    if (pin_ != e.ci) {
        vista_.MostrarMensaje(kCiErroneo, 2);
        LimpiarPin();
        return;
    }
    if (consulta_) {
        consultar(indiceEmpleado_);
        return;
    }
    const QString pin = e.pin;
    bool entrada = false;
    // A refused or busy mark restarts at the PIN step, not the card step.
    if (!entregarMarca(indiceEmpleado_, &entrada)) {
        limpiar();
        return;
    }
    SeleccionarEmpleado(pin);
    limpiar();
    vista_.MostrarMensaje(entrada ? kMarcoEntrada : kMarcoSalida, 1);
    LimpiarPin();
}

// ---- rotating texts ---------------------------------------------------------

QStringList TerminalLogica::textosDelDia(Query& q, TDateTime hoy, const QStringList& porDefecto)
{
    q.cerrar();
    q.setSql(QStringLiteral("select * from mensajes"));
    q.abrir();
    QStringList textos = porDefecto;
    for (q.primero(); !q.eof(); q.siguiente()) {
        // Only the calendar day counts; the first row whose date falls today supplies its three
        // texts in place of the defaults, and with no such row the defaults stay.
        if (dia(q.fecha(QStringLiteral("fecha"))) == dia(hoy)) {
            textos = {q.texto(QStringLiteral("msg1")), q.texto(QStringLiteral("msg2")),
                      q.texto(QStringLiteral("msg3"))};
            break;
        }
    }
    q.cerrar();
    return textos;
}

// ---- blink and band ---------------------------------------------------------

bool Parpadeo::tick(QString* visible)
{
    ++contador_;
    bool fin = false;
    // Counts 1 to 8, then on the ninth tick wraps to 0 and reports the end of one blink cycle.
    if (contador_ > 8) {
        contador_ = 0;
        fin = true;
    }
    // Odd counts hide the text and even counts show it, so 0 (at the wrap) leaves the text
    // visible.
    if (visible) *visible = (contador_ % 2) ? QString() : texto_;
    return fin;
}

QString DesplazamientoMensajes::tick(const std::function<int(const QString&)>& anchoTexto)
{
    x_ -= kPaso;
    const QString texto = textos_.value(indice_);
    // Once the text has scrolled its whole width past the left edge, the band restarts at the
    // right edge with the next of the three texts; a missing text reads as empty.
    if (x_ <= -anchoTexto(texto)) {
        x_ = ancho_;
        indice_ = (indice_ + 1) % 3;
    }
    // On the tick that wraps, this returns the text that has just left, not the next one.
    return texto;
}
