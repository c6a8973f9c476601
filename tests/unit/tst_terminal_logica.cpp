// The terminal's rules without its window: PIN buffer, keys, the mark
// command with and without the card-number step, the blocking rule, the
// blink and the scrolling band.
#include "shared/Compartido.h"
#include "data/Database.h"
#include "shared/Reloj.h"
#include "terminal/TerminalLogica.h"

#include <QtTest>

namespace {

// One mark stored by the recorder set up in init; entrada is true for an entry, and fecha and hora
// both get the same instant.
struct Llamada {
    bool entrada;
    int id;
    TDateTime fecha;
    TDateTime hora;
};

// Records everything the logic shows.
class VistaFalsa : public VistaTerminal {
public:
    // Holds the last text passed to textoPin, either asterisks or digits.
    QString pin;
    // Cleared by every message and set again only by a textoPin call that asks to show, so it
    // tells whether the PIN or a message was shown last.
    bool pinVisible = true;
    // Kept in step with tipos: entry i of one list belongs to entry i of the other.
    QStringList mensajes;
    QList<int> tipos;
    // Starts at the logic's step-zero caption constant, so a check made before any tituloMarcar
    // call reads that constant.
    QString titulo = TerminalLogica::kMarcarPin;
    int pitidos = 0;
    QStringList avisos;
    // Starts at -2, a value no test expects from seleccionarIndice, so an untouched field is easy
    // to tell apart.
    int seleccionado = -2;

    void textoPin(const QString& texto, bool mostrar) override
    {
        pin = texto;
        if (mostrar) pinVisible = true;
    }
    void MostrarMensaje(const QString& texto, int tipo) override
    {
        mensajes << texto;
        tipos << tipo;
        pinVisible = false;
    }
    void tituloMarcar(const QString& t) override { titulo = t; }
    void pitido() override { ++pitidos; }
    // A blocked mark goes here, not to mensajes; the blocking tests check that the two lists stay
    // apart.
    void avisoBloqueo(const QString& texto) override { avisos << texto; }
    void seleccionarIndice(int i) override { seleccionado = i; }
    void mostrarMisMarcas(int idEmp) override { consultados << idEmp; }
    // Each id the logic asked to show the record of, in call order.
    QList<int> consultados;
};

// Builds a cache row; nombres is always "N", and ent and ci default to 0 and an empty card number.
TEmpDetRec emp(int id, const QString& ap, const QString& pin, int uevento, TDateTime ent = 0, const QString& ci = {})
{
    TEmpDetRec e;
    e.id_emp = id;
    e.apellidos = ap;
    e.nombres = QStringLiteral("N");
    e.pin = pin;
    e.uevento = uevento;
    e.ent = ent;
    e.ci = ci;
    return e;
}

// A function, not a global: globals of other files may not be ready yet.
TDateTime hoy() { return FechaHora::codificar(QDate(2024, 3, 5), QTime(10, 30, 15)); }

} // namespace

// QtTest calls init before every test slot, so each slot starts with a fresh logic, view, clock
// and cache.
class TstTerminalLogica : public QObject {
    Q_OBJECT

private slots:
    void init();

    void digitsStopAtFifteen();
    void pinShowsAsterisksOrDigits();
    void keyTable_data();
    void keyTable();
    void pinErrors_data();
    void pinErrors();
    void decisionByLastEvent_data();
    void decisionByLastEvent();
    void samePinTakesFirstInCacheOrder();
    void blockingRule_data();
    void blockingRule();
    void blockingMessageText();
    void twoSteps();
    void twoStepsEmptyCardNumber();
    void twoStepsBlockedReturnsToStepZero();
    void switchingOffCardStepActsAtOnce();
    void markNotStoredEmptiesThePin_data();
    void markNotStoredEmptiesThePin();
    void consultationOpensRecordWithoutMarking_data();
    void consultationOpensRecordWithoutMarking();
    void consultationEndsOnClearOrIdle();
    void blinkTicks();
    void bandScrollsAndWraps();
    void bandEmptyTextsPause();

private:
    // Types the PIN one digit at a time, as the keys would, then sends a single mark command.
    void marcarCon(const QString& pin);

    // A clock that moves only when a test calls fijar or avanzarSegundos, so every mark happens at
    // hoy() unless moved.
    RelojFijo reloj;
    VistaFalsa vista;
    std::unique_ptr<TerminalLogica> logica;
    // Filled only by the recorder set in init; blocked marks never reach it.
    QList<Llamada> llamadas;
    // fallar makes the recorder throw DbError; ocupada makes it answer Ocupada; both are cleared
    // by init.
    bool fallar = false;
    bool ocupada = false;
};

void TstTerminalLogica::init()
{
    // Called first so the settings a test changes (PedirCI, MostrarNumeros, bBloquearEntrada) are
    // reset before the logic is built.
    valoresPorDefecto();
    vista = VistaFalsa();
    llamadas.clear();
    fallar = ocupada = false;
    reloj.fijar(hoy());
    // Built after the view and clock are reset, and takes both of them.
    logica = std::make_unique<TerminalLogica>(vista, reloj);
    // A recorder whose database agrees with the cache: it decides on the
    // cached row and records the call.
    logica->setRegistrar([this](int id, TDateTime ahora) {
        // Checked before ocupada, so a test that sets both gets the exception.
        if (fallar) throw DbError(QStringLiteral("disco lleno"));
        ResultadoMarca r;
        if (ocupada) {
            r.tipo = ResultadoMarca::Tipo::Ocupada;
            return r;
        }
        // Goes from id to cache index through the logic's own lookup, so the recorder decides on
        // the same row the logic found.
        const TEmpDetRec& e = logica->empleados()[logica->BuscarPorId(id)];
        r.tipo = TerminalLogica::decidir(e.uevento, e.ent, ahora, bBloquearEntrada);
        r.ent = e.ent;
        // A blocked result is returned without being stored, which is how the blocking tests see
        // an empty llamadas.
        if (r.tipo != ResultadoMarca::Tipo::Bloqueada)
            llamadas.append({r.tipo == ResultadoMarca::Tipo::Entrada, id, ahora, ahora});
        return r;
    });
    // Index is id - 1. Employee 1 never marked and has card 900; 2 left last; 3 is inside since
    // 08:06:15 today (10:30:15 less 0.1 day); 4 is inside since yesterday at the same hour; 5 left
    // last and has an empty card number.
    logica->empleados() = {emp(1, "ALVAREZ", "111", -1, 0, "900"), emp(2, "BRAVO", "222", 0),
                           emp(3, "CASTRO", "333", 1, hoy() - 0.1), emp(4, "DURAN", "444", 1, hoy() - 1),
                           emp(5, "ESTEVEZ", "555", 0, 0, "")};
}

void TstTerminalLogica::consultationOpensRecordWithoutMarking_data()
{
    QTest::addColumn<bool>("pedirCI");
    QTest::newRow("PIN only") << false;
    QTest::newRow("PIN and card number") << true;
}

void TstTerminalLogica::consultationOpensRecordWithoutMarking()
{
    QFETCH(bool, pedirCI);
    // PedirCI is a global setting the logic reads at mark time; init resets it through
    // valoresPorDefecto.
    PedirCI = pedirCI;
    logica->iniciarConsulta();
    QVERIFY(logica->enConsulta());
    QCOMPARE(vista.titulo, QStringLiteral("VER MIS MARCAS"));

    // The same refusals as marking; the consultation waits for a right PIN.
    marcarCon(QStringLiteral("999"));
    // Type 2 is the refusal kind, as in pinErrors.
    QCOMPARE(vista.mensajes, QStringList{"PIN ERRONEO"});
    QCOMPARE(vista.tipos, QList<int>{2});
    QVERIFY(logica->enConsulta());

    marcarCon(QStringLiteral("111"));
    // With the card step on, a right PIN alone does not open the record; the card number must
    // match as well, and a wrong one (901) keeps waiting.
    if (pedirCI) {
        QVERIFY(vista.consultados.isEmpty());
        marcarCon(QStringLiteral("901"));
        QCOMPARE(vista.mensajes.last(), QStringLiteral("CI ERRONEO"));
        QVERIFY(vista.consultados.isEmpty());
        marcarCon(QStringLiteral("900"));
    }
    QCOMPARE(vista.consultados, QList<int>{1});
    // A consultation never stores a mark.
    QVERIFY(llamadas.isEmpty());
    // Back to marking: the next PIN marks.
    QVERIFY(!logica->enConsulta());
    QCOMPARE(logica->paso(), 0);
    QCOMPARE(vista.titulo, QStringLiteral("MARCAR PIN"));
    marcarCon(QStringLiteral("222"));
    // With the card step on, the next PIN only moves to step 1; without it, it marks at once.
    if (pedirCI) QCOMPARE(vista.titulo, QStringLiteral("MARCAR CARNET"));
    else QCOMPARE(llamadas.size(), 1);
    // Still only employee 1: the PIN 222 marked instead of opening another record.
    QCOMPARE(vista.consultados, QList<int>{1});
}

void TstTerminalLogica::consultationEndsOnClearOrIdle()
{
    logica->iniciarConsulta();
    logica->limpiar();
    QVERIFY(!logica->enConsulta());
    QCOMPARE(vista.titulo, QStringLiteral("MARCAR PIN"));

    // Left waiting: each key starts the 30 seconds again.
    logica->iniciarConsulta();
    // 29 seconds is under the 30-second limit, so the consultation stays open.
    reloj.avanzarSegundos(29);
    logica->revisarConsulta();
    QVERIFY(logica->enConsulta());
    // The key restarts the count: 29 more seconds (58 since the start) still leave it open, and
    // one more second reaches 30 since the key.
    logica->agregarDigito(QStringLiteral("1"));
    reloj.avanzarSegundos(29);
    logica->revisarConsulta();
    QVERIFY(logica->enConsulta());
    reloj.avanzarSegundos(1);
    logica->revisarConsulta();
    QVERIFY(!logica->enConsulta());
    // Ending on idle also drops the digit typed while waiting.
    QVERIFY(logica->pin().isEmpty());
    QCOMPARE(vista.titulo, QStringLiteral("MARCAR PIN"));
    // The next worker's PIN marks.
    marcarCon(QStringLiteral("222"));
    QCOMPARE(llamadas.size(), 1);
    QVERIFY(vista.consultados.isEmpty());
}

void TstTerminalLogica::marcarCon(const QString& pin)
{
    // Each character is passed as a one-letter string, the form agregarDigito takes.
    for (QChar c : pin) logica->agregarDigito(QString(c));
    logica->marcar();
}

void TstTerminalLogica::digitsStopAtFifteen()
{
    MostrarNumeros = true;
    // Sends 0..9 then 0..5, sixteen digits; the sixteenth ("5") is dropped, leaving fifteen.
    for (int i = 0; i < 16; ++i) logica->agregarDigito(QString::number(i % 10));
    QCOMPARE(logica->pin(), QStringLiteral("012345678901234"));
    QCOMPARE(vista.pin, QStringLiteral("012345678901234"));
}

void TstTerminalLogica::pinShowsAsterisksOrDigits()
{
    for (const char* d : {"1", "2", "3"}) logica->agregarDigito(QString::fromLatin1(d));
    // MostrarNumeros is not set yet, so each digit shows as one asterisk.
    QCOMPARE(vista.pin, QStringLiteral("***"));
    QVERIFY(vista.pinVisible);
    MostrarNumeros = true;
    logica->agregarDigito(QStringLiteral("4"));
    // Switching the setting shows the whole buffer in digits, the earlier three included.
    QCOMPARE(vista.pin, QStringLiteral("1234"));
}

void TstTerminalLogica::keyTable_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("teclado");
    QTest::addColumn<int>("accion");
    QTest::addColumn<QString>("digito");
    // The actions are stored as ints so they fit a QTest data column.
    const int limpiar = int(TerminalLogica::Accion::Limpiar), nada = int(TerminalLogica::Accion::Nada),
              dig = int(TerminalLogica::Accion::Digito), marcar = int(TerminalLogica::Accion::Marcar);
    QTest::newRow("Delete") << int(Qt::Key_Delete) << false << limpiar << "";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << limpiar << "";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false << limpiar << "";
    // The point and the comma clear only when the keypad modifier comes with them; the same point
    // from the main keys does nothing.
    QTest::newRow("keypad point") << int(Qt::Key_Period) << true << limpiar << "";
    QTest::newRow("keypad comma") << int(Qt::Key_Comma) << true << limpiar << "";
    QTest::newRow("main point") << int(Qt::Key_Period) << false << nada << "";
    QTest::newRow("main 0") << int(Qt::Key_0) << false << dig << "0";
    QTest::newRow("keypad 7") << int(Qt::Key_7) << true << dig << "7";
    QTest::newRow("main 9") << int(Qt::Key_9) << false << dig << "9";
    QTest::newRow("Return") << int(Qt::Key_Return) << false << marcar << "";
    // Return and keypad Enter both mark; the modifier makes no difference to them.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << marcar << "";
    QTest::newRow("F2") << int(Qt::Key_F2) << false << int(TerminalLogica::Accion::MisMarcas) << "";
    QTest::newRow("letter") << int(Qt::Key_A) << false << nada << "";
    QTest::newRow("space") << int(Qt::Key_Space) << false << nada << "";
}

void TstTerminalLogica::keyTable()
{
    QFETCH(int, tecla);
    QFETCH(bool, teclado);
    QFETCH(int, accion);
    QFETCH(QString, digito);
    QString d;
    // accionDeTecla returns the action and writes the digit through the pointer; for every key
    // that is not a digit the table expects an empty string.
    QCOMPARE(int(TerminalLogica::accionDeTecla(tecla, teclado ? Qt::KeypadModifier : Qt::NoModifier, &d)), accion);
    QCOMPARE(d, digito);
}

void TstTerminalLogica::pinErrors_data()
{
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("pedirCI");
    // An empty PIN gets a prompt of type 0, not the type-2 refusal.
    QTest::newRow("empty") << ""
                           << "INGRESE PIN" << 0 << false;
    QTest::newRow("unknown") << "999"
                             << "PIN ERRONEO" << 2 << false;
    // "11" is the start of employee 1's PIN "111" and is still refused: the whole PIN must match.
    QTest::newRow("prefix of a PIN") << "11"
                                     << "PIN ERRONEO" << 2 << false;
    QTest::newRow("empty, card step on") << ""
                                         << "INGRESE PIN" << 0 << true;
    QTest::newRow("unknown, card step on") << "999"
                                           << "PIN ERRONEO" << 2 << true;
}

void TstTerminalLogica::pinErrors()
{
    QFETCH(QString, pin);
    QFETCH(QString, mensaje);
    QFETCH(int, tipo);
    QFETCH(bool, pedirCI);
    PedirCI = pedirCI;
    // Each refusal leaves the buffer and the shown PIN empty, stays at step 0 and stores nothing,
    // with or without the card step.
    marcarCon(pin);
    QCOMPARE(vista.mensajes, QStringList{mensaje});
    QCOMPARE(vista.tipos, QList<int>{tipo});
    QVERIFY(logica->pin().isEmpty());
    QVERIFY(vista.pin.isEmpty());
    QCOMPARE(logica->paso(), 0);
    QVERIFY(llamadas.isEmpty());
}

void TstTerminalLogica::decisionByLastEvent_data()
{
    QTest::addColumn<int>("uevento");
    QTest::addColumn<bool>("entrada");
    QTest::newRow("never marked") << -1 << true;
    QTest::newRow("after an exit") << 0 << true;
    QTest::newRow("inside") << 1 << false;
    // Only -1, 0, 1 and 7 are checked; 7 is treated like 1.
    QTest::newRow("odd value counts as inside") << 7 << false;
}

void TstTerminalLogica::decisionByLastEvent()
{
    QFETCH(int, uevento);
    QFETCH(bool, entrada);
    logica->empleados()[1].uevento = uevento;
    // 0.2 day before 10:30:15 is 05:42:15 the same day, so with the rule on, the mark still goes
    // through.
    logica->empleados()[1].ent = hoy() - 0.2;
    bBloquearEntrada = true; // today's entry: the rule lets it through
    marcarCon(QStringLiteral("222"));
    QCOMPARE(llamadas.size(), 1);
    QCOMPARE(llamadas[0].entrada, entrada);
    QCOMPARE(llamadas[0].id, 2);
    // Date and hour both come from the fixed clock.
    QCOMPARE(llamadas[0].fecha, hoy());
    QCOMPARE(llamadas[0].hora, hoy());
    QCOMPARE(vista.mensajes, QStringList{entrada ? QStringLiteral("MARCO ENTRADA") : QStringLiteral("MARCO SALIDA")});
    QCOMPARE(vista.tipos, QList<int>{1});
    // Index 1 in the cache is employee 2, the one who marked.
    QCOMPARE(vista.seleccionado, 1);
    QVERIFY(logica->pin().isEmpty());
}

void TstTerminalLogica::samePinTakesFirstInCacheOrder()
{
    // Employee 4 (index 3) now shares PIN 222 with employee 2 at index 1; the lookup returns index
    // 1, the first one.
    logica->empleados()[3].pin = QStringLiteral("222");
    QCOMPARE(logica->BuscarPorPin(QStringLiteral("222")), 1);
    marcarCon(QStringLiteral("222"));
    QCOMPARE(llamadas.size(), 1);
    QCOMPARE(llamadas[0].id, 2);
    QCOMPARE(logica->BuscarPorId(4), 3);
    // An unknown id gives -1.
    QCOMPARE(logica->BuscarPorId(99), -1);
}

void TstTerminalLogica::blockingRule_data()
{
    QTest::addColumn<bool>("regla");
    // The entry time is hoy() minus this many days.
    QTest::addColumn<double>("entradaHace"); // days before now
    QTest::addColumn<bool>("bloqueado");
    QTest::newRow("rule off, entry yesterday") << false << 1.0 << false;
    QTest::newRow("rule on, entry yesterday") << true << 1.0 << true;
    // 0.4 day before 10:30:15 is 00:54:15 today: not blocked.
    QTest::newRow("rule on, entry this morning") << true << 0.4 << false;
    // 0.45 day before 10:30:15 is 23:42:15 the day before, so the rule goes by calendar date and
    // not by hours since the entry.
    QTest::newRow("rule on, entry under a day ago but yesterday") << true << 0.45 << true;
}

void TstTerminalLogica::blockingRule()
{
    QFETCH(bool, regla);
    QFETCH(double, entradaHace);
    QFETCH(bool, bloqueado);
    bBloquearEntrada = regla;
    // Employee 4 is inside, so a mark that gets through is an exit.
    logica->empleados()[3].ent = hoy() - entradaHace;
    marcarCon(QStringLiteral("444"));
    if (bloqueado) {
        QVERIFY(llamadas.isEmpty());
        QCOMPARE(vista.avisos.size(), 1);
        QVERIFY(vista.mensajes.isEmpty());
        // A blocked mark still selects the employee's row (index 3).
        QCOMPARE(vista.seleccionado, 3);
    } else {
        QCOMPARE(llamadas.size(), 1);
        QVERIFY(!llamadas[0].entrada);
        QVERIFY(vista.avisos.isEmpty());
    }
    QVERIFY(logica->pin().isEmpty());
}

void TstTerminalLogica::blockingMessageText()
{
    // The text has three lines joined by CRLF, and the date is written out in Spanish with a
    // two-digit day.
    QCOMPARE(TerminalLogica::mensajeBloqueo(FechaHora::codificar(QDate(2024, 3, 4), QTime(7, 55))),
             QStringLiteral("No puede marcar ENTRADA hoy porque olvido marcar SALIDA el día.\r\n"
                            "lunes, 04 de marzo del 2024\r\n"
                            "Comuníquese con el encargado de Personal para desbloquearlo."));
}

void TstTerminalLogica::twoSteps()
{
    PedirCI = true;
    // Employee 1's right PIN moves to step 1: one beep, the card caption, no message, an empty
    // buffer, and employee index 0 kept.
    marcarCon(QStringLiteral("111"));
    QCOMPARE(logica->paso(), 1);
    QCOMPARE(vista.titulo, QStringLiteral("MARCAR CARNET"));
    QCOMPARE(vista.pitidos, 1);
    QVERIFY(vista.mensajes.isEmpty());
    QVERIFY(vista.pin.isEmpty());
    QCOMPARE(logica->IndiceEmpleado(), 0);

    // A wrong card number keeps the step; so does the PIN typed again.
    marcarCon(QStringLiteral("901"));
    // In step 1 the buffer is read as a card number, so the PIN typed again is just a wrong card
    // number.
    marcarCon(QStringLiteral("111"));
    QCOMPARE(vista.mensajes, (QStringList{"CI ERRONEO", "CI ERRONEO"}));
    QCOMPARE(vista.tipos, (QList<int>{2, 2}));
    QCOMPARE(logica->paso(), 1);
    QCOMPARE(vista.titulo, QStringLiteral("MARCAR CARNET"));
    QVERIFY(llamadas.isEmpty());

    // Card 900 matches employee 1, who never marked, so this is an entry and the logic goes back
    // to step 0.
    marcarCon(QStringLiteral("900"));
    QCOMPARE(llamadas.size(), 1);
    QVERIFY(llamadas[0].entrada);
    QCOMPARE(llamadas[0].id, 1);
    QCOMPARE(vista.mensajes.last(), QStringLiteral("MARCO ENTRADA"));
    QCOMPARE(logica->paso(), 0);
    QCOMPARE(vista.titulo, QStringLiteral("MARCAR PIN"));
    QCOMPARE(vista.seleccionado, 0);

    // The clear command leaves step 1 too.
    marcarCon(QStringLiteral("222"));
    QCOMPARE(logica->paso(), 1);
    logica->limpiar();
    QCOMPARE(logica->paso(), 0);
    QCOMPARE(vista.titulo, QStringLiteral("MARCAR PIN"));
}

void TstTerminalLogica::twoStepsEmptyCardNumber()
{
    PedirCI = true;
    marcarCon(QStringLiteral("555"));
    QCOMPARE(logica->paso(), 1);
    // In step 1 an empty buffer is compared like any card number, unlike step 0 where an empty
    // buffer gets "INGRESE PIN".
    logica->marcar(); // nothing typed: matches the empty card number
    QCOMPARE(llamadas.size(), 1);
    QCOMPARE(llamadas[0].id, 5);
    QCOMPARE(logica->paso(), 0);

    // An employee with a card number is not matched by an empty one.
    marcarCon(QStringLiteral("111"));
    // Employee 1 has card 900, so the empty buffer does not match.
    logica->marcar();
    QCOMPARE(vista.mensajes.last(), QStringLiteral("CI ERRONEO"));
    QCOMPARE(llamadas.size(), 1);
}

void TstTerminalLogica::twoStepsBlockedReturnsToStepZero()
{
    PedirCI = true;
    bBloquearEntrada = true;
    // Employee 4 is inside since yesterday, so with the rule on, the card step ends in a block.
    logica->empleados()[3].ci = QStringLiteral("44");
    marcarCon(QStringLiteral("444"));
    marcarCon(QStringLiteral("44"));
    QVERIFY(llamadas.isEmpty());
    QCOMPARE(vista.avisos.size(), 1);
    QCOMPARE(vista.seleccionado, 3);
    // A block ends step 1 the same way a stored mark does.
    QCOMPARE(logica->paso(), 0);
    QCOMPARE(vista.titulo, QStringLiteral("MARCAR PIN"));
}

void TstTerminalLogica::switchingOffCardStepActsAtOnce()
{
    PedirCI = true;
    marcarCon(QStringLiteral("222"));
    QCOMPARE(logica->paso(), 1);
    // The setting is read when the mark is made: the buffer is now taken as a PIN even though the
    // logic was at step 1.
    PedirCI = false;
    marcarCon(QStringLiteral("333"));
    QCOMPARE(llamadas.size(), 1);
    QCOMPARE(llamadas[0].id, 3);
    // The caption waits for the next clear command.
    QCOMPARE(vista.titulo, QStringLiteral("MARCAR CARNET"));
}

void TstTerminalLogica::markNotStoredEmptiesThePin_data()
{
    QTest::addColumn<bool>("pedirCI");
    QTest::addColumn<bool>("error"); // a database error, else a busy database
    QTest::newRow("error") << false << true;
    QTest::newRow("error, card step") << true << true;
    QTest::newRow("busy") << false << false;
    QTest::newRow("busy, card step") << true << false;
}

void TstTerminalLogica::markNotStoredEmptiesThePin()
{
    QFETCH(bool, pedirCI);
    QFETCH(bool, error);
    PedirCI = pedirCI;
    fallar = error;
    ocupada = !error;
    // The digits are typed by hand so that the final marcar can sit inside the exception check.
    for (QChar c : QStringLiteral("111")) logica->agregarDigito(QString(c));
    if (pedirCI) {
        logica->marcar();
        for (QChar c : QStringLiteral("900")) logica->agregarDigito(QString(c));
    }
    // The checks below run after the throw, so buffer, step and caption are already reset when
    // DbError leaves marcar.
    if (error) QVERIFY_THROWS_EXCEPTION(DbError, logica->marcar());
    else logica->marcar();
    QVERIFY(logica->pin().isEmpty());
    QVERIFY(vista.pin.isEmpty());
    QCOMPARE(logica->paso(), 0);
    QCOMPARE(vista.titulo, QStringLiteral("MARCAR PIN"));
    QVERIFY(llamadas.isEmpty());
    // A database error shows no message; a busy database shows "REPITA MARCA" with type 2.
    QCOMPARE(vista.mensajes, error ? QStringList() : QStringList{QStringLiteral("REPITA MARCA")});
    if (!error) QCOMPARE(vista.tipos, QList<int>{2});

    // The next employee's digits start a PIN of their own.
    fallar = ocupada = false;
    PedirCI = false;
    // A clean mark by employee 2 shows that no digit was left over from the failed attempt.
    marcarCon(QStringLiteral("222"));
    QCOMPARE(llamadas.size(), 1);
    QCOMPARE(llamadas[0].id, 2);
}

void TstTerminalLogica::blinkTicks()
{
    Parpadeo p;
    // Each tick writes the text to show, or an empty one, and returns true on the last tick.
    p.iniciar(QStringLiteral("MARCO ENTRADA"));
    QStringList vistos;
    int fin = -1;
    for (int i = 1; i <= 9; ++i) {
        QString t;
        if (p.tick(&t)) fin = i;
        vistos << t;
    }
    QCOMPARE(fin, 9);
    const QString m = QStringLiteral("MARCO ENTRADA");
    // Nine ticks: hidden and shown alternate starting hidden, and the last two both show the
    // message.
    QCOMPARE(vistos, (QStringList{"", m, "", m, "", m, "", m, m}));
    QCOMPARE(p.contador(), 0);

    // A second message shares the ticks left of the first.
    p.iniciar(QStringLiteral("PIN ERRONEO"));
    // A null pointer is accepted when the text is not needed.
    for (int i = 0; i < 5; ++i) QVERIFY(!p.tick(nullptr));
    p.iniciar(QStringLiteral("INGRESE PIN"));
    int mas = 0;
    while (!p.tick(nullptr)) ++mas;
    // 5 + 3 ticks, then the ending one, make 9 in all: starting again does not restart the count.
    QCOMPARE(mas, 3);
}

void TstTerminalLogica::bandScrollsAndWraps()
{
    // The band starts at x = 353.
    DesplazamientoMensajes d(353);
    d.setTextos({QStringLiteral("uno"), QStringLiteral("*"), QStringLiteral("tres")});
    auto ancho = [](const QString& t) { return t.size() * 10; }; // 10 px a letter
    QCOMPARE(d.X(), 353);
    QCOMPARE(d.tick(ancho), QStringLiteral("uno"));
    // One tick moves the text 7 px to the left.
    QCOMPARE(d.X(), 346);
    // "uno" is 30 px wide: it leaves once x <= -30.
    int ticks = 1;
    while (d.indice() == 0) {
        d.tick(ancho);
        ++ticks;
    }
    // After n ticks x = 353 - 7n; n = 54 gives -25, still above -30, and n = 55 gives -32, so the
    // next text starts back at 353.
    QCOMPARE(ticks, 55); // x = 353 - 385 = -32 <= -30
    QCOMPARE(d.X(), 353);
    // The asterisk is a text of its own.
    QCOMPARE(d.tick(ancho), QStringLiteral("*"));
    while (d.indice() == 1) d.tick(ancho);
    while (d.indice() == 2) d.tick(ancho);
    // After the last text the index wraps back to 0.
    QCOMPARE(d.indice(), 0);
}

void TstTerminalLogica::bandEmptyTextsPause()
{
    DesplazamientoMensajes d(353);
    d.setTextos({QString(), QString(), QString()});
    int ticks = 0;
    while (d.indice() == 0) {
        // The width is the text's length, so each empty text is 0 px wide.
        d.tick([](const QString& t) { return int(t.size()); });
        ++ticks;
    }
    QCOMPARE(ticks, 51); // about 5 s at 100 ms a tick
}

QTEST_MAIN(TstTerminalLogica)
#include "tst_terminal_logica.moc"
