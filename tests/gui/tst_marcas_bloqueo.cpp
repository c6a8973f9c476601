// Marks at the terminal window when the database fails, is held by another
// program, or was changed behind the terminal's back: no mark goes to the
// wrong employee, none is lost without the employee seeing it, and the
// window keeps answering keys.
#include "terminal/Camara.h"
#include "shared/Compartido.h"
#include "data/Database.h"
#include "kit/MensajesGuion.h"
#include "data/Query.h"
#include "shared/Reloj.h"
#include "terminal/Sonidos.h"
#include "data/Tdm.h"
#include "kit/TerminalDePrueba.h"
#include "kit/TestSupport.h"
#include "terminal/RegistradorMarcas.h"
#include "terminal/TfrmMain.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace FechaHora;

namespace {

using prueba::SonidosFalsos;

TDateTime martes() { return codificar(QDate(2024, 3, 5), QTime(10, 0, 0)); }

const QString kEntrada = QStringLiteral("MARCO ENTRADA");
const QString kSalida = QStringLiteral("MARCO SALIDA");
const QString kDeNuevo = QStringLiteral("REPITA MARCA");

} // namespace

class TstMarcasBloqueo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedMarkDoesNotPrefixTheNextPin_data();
    void failedMarkDoesNotPrefixTheNextPin();
    void decisionFollowsTheStoredRow_data();
    void decisionFollowsTheStoredRow();
    void writeLockHeldLongerThanAMarkWaits();
    void unwritableHandOffShownOnce();

private:
    int agregar(const QString& apellidos, const QString& pin, int uevento = -1, TDateTime ent = 0,
                const QString& ci = {});
    TfrmMain* crear();
    void escribir(const QString& teclas);
    QVariantMap empleado(int id);
    int marcas(int id = -1);
    QString mensaje() const { return ventana->findChild<QLabel*>(QStringLiteral("lblPin1"))->text(); }

    std::unique_ptr<prueba::BasePrueba> base;
    prueba::CarpetaPrograma* carpeta = nullptr;
    std::unique_ptr<TfrmMain> ventana;
    prueba::TerminalDePrueba terminal;
    RelojFijo& reloj = terminal.reloj;
    SonidosFalsos& sonidos = terminal.sonidos;
};

void TstMarcasBloqueo::init()
{
    base = std::make_unique<prueba::BasePrueba>();
    carpeta = &base->carpeta();
    QDir().mkpath(rutaCapturas());
    reloj.fijar(martes());
    sonidos = SonidosFalsos();
}

void TstMarcasBloqueo::cleanup()
{
    ventana.reset();
    base.reset();
}

int TstMarcasBloqueo::agregar(const QString& apellidos, const QString& pin, int uevento, TDateTime ent,
                              const QString& ci)
{
    return prueba::agregar(*dm, "empleados",
                           {{"apellidos", apellidos},
                            {"nombres", "N"},
                            {"pin", pin},
                            {"ci", ci},
                            {"uevento", uevento},
                            {"ent", ent},
                            {"activo", true}},
                           "id_emp");
}

TfrmMain* TstMarcasBloqueo::crear()
{
    ventana = std::make_unique<TfrmMain>(terminal.dependencias());
    ventana->IniciarTerminal();
    return ventana.get();
}

void TstMarcasBloqueo::escribir(const QString& teclas)
{
    for (QChar c : teclas) QTest::keyClick(ventana.get(), Qt::Key(Qt::Key_0 + c.digitValue()));
}

QVariantMap TstMarcasBloqueo::empleado(int id)
{
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(id));
    q.abrir();
    return {{"uevento", q.entero("uevento")}, {"ent", q.real("ent")}};
}

int TstMarcasBloqueo::marcas(int id)
{
    Query q(dm->db, id < 0 ? QStringLiteral("SELECT * FROM marcas")
                           : QStringLiteral("SELECT * FROM marcas WHERE id_emp = %1").arg(id));
    q.abrir();
    return q.cantidad();
}

// ---------------------------------------------------------------------------

void TstMarcasBloqueo::failedMarkDoesNotPrefixTheNextPin_data()
{
    QTest::addColumn<bool>("pedirCI");
    QTest::newRow("PIN only") << false;
    QTest::newRow("PIN and card number") << true;
}

void TstMarcasBloqueo::failedMarkDoesNotPrefixTheNextPin()
{
    QFETCH(bool, pedirCI);
    const int doce = agregar("ALVAREZ", "12");
    const int tres = agregar("BRAVO", "3");
    const int cientoVeintitres = agregar("CASTRO", "123");
    dm->db.ejecutar("CREATE TRIGGER prueba_falla BEFORE UPDATE ON empleados WHEN OLD.pin = '12' "
                    "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    PedirCI = pedirCI;
    prueba::MensajesGuion msg;
    crear();

    escribir("12");
    QTest::keyClick(ventana.get(), Qt::Key_Return);
    if (pedirCI) QTest::keyClick(ventana.get(), Qt::Key_Return); // empty card number matches
    QCOMPARE(msg.registro().size(), 1);
    QVERIFY(msg.registro()[0].texto.contains("Los datos no cumplen una regla de la base de datos."));
    QVERIFY(ventana->logica().pin().isEmpty());
    QCOMPARE(ventana->logica().paso(), 0);

    escribir("3");
    QTest::keyClick(ventana.get(), Qt::Key_Return);
    if (pedirCI) QTest::keyClick(ventana.get(), Qt::Key_Return);
    QCOMPARE(mensaje(), kEntrada);
    QCOMPARE(empleado(tres)["uevento"].toInt(), 1);
    QCOMPARE(empleado(cientoVeintitres)["uevento"].toInt(), -1);
    QCOMPARE(empleado(doce)["uevento"].toInt(), -1);
    QCOMPARE(msg.registro().size(), 1);
}

void TstMarcasBloqueo::decisionFollowsTheStoredRow_data()
{
    // What the cache holds, what another program stored meanwhile, and what
    // the next mark must do.
    QTest::addColumn<int>("uCache");
    QTest::addColumn<int>("uGuardado");
    QTest::addColumn<double>("entGuardadaHace"); // days before now
    QTest::addColumn<bool>("regla");
    QTest::addColumn<QString>("esperado"); // blink text, or "" for the blocking box
    QTest::addColumn<int>("pares");        // `marcas` rows this mark adds
    QTest::addColumn<int>("uDespues");
    QTest::newRow("entry closed elsewhere: a new entry") << 1 << 0 << 0.1 << false << kEntrada << 0 << 1;
    QTest::newRow("entry opened elsewhere: an exit") << 0 << 1 << 0.1 << false << kSalida << 1 << 0;
    QTest::newRow("entry of yesterday opened elsewhere: blocked") << 0 << 1 << 1.0 << true << QString() << 0 << 1;
}

void TstMarcasBloqueo::decisionFollowsTheStoredRow()
{
    QFETCH(int, uCache);
    QFETCH(int, uGuardado);
    QFETCH(double, entGuardadaHace);
    QFETCH(bool, regla);
    QFETCH(QString, esperado);
    QFETCH(int, pares);
    QFETCH(int, uDespues);
    bBloquearEntrada = regla;
    const TDateTime entCache = martes() - 0.2;
    const int id = agregar("ESPINOSA", "7", uCache, entCache);
    prueba::MensajesGuion msg;
    crear();
    QCOMPARE(ventana->EmpleadosActivos()[0].uevento, uCache);

    // Another program changes the employee behind the terminal's back.
    const TDateTime entGuardada = martes() - entGuardadaHace;
    {
        Database otra;
        otra.abrir(carpeta->archivo("data.data"), ClaveBaseDatos);
        Transaccion tr(otra);
        Query q(otra, QStringLiteral("SELECT * FROM empleados WHERE id_emp = %1").arg(id));
        q.abrir();
        q.editar();
        q.asignar("uevento", uGuardado);
        if (uGuardado == 1) q.asignar("ent", entGuardada);
        else q.asignar("sal", martes() - 0.05);
        q.grabar();
        if (uGuardado == 0) {
            Query m(otra, "SELECT * FROM marcas WHERE id_marca = -1");
            m.abrir();
            m.agregar();
            m.asignar("ent", double(dia(entCache)));
            m.asignar("hent", double(msDelDia(entCache)) / kMsPorDia);
            m.asignar("sal", double(dia(martes())));
            m.asignar("hsal", 0.4);
            m.asignar("id_emp", id);
            m.asignar("editado", false);
            m.grabar();
        }
        tr.confirmar();
    }
    const int paresAntes = marcas(id);

    escribir("7");
    QTest::keyClick(ventana.get(), Qt::Key_Return);
    if (esperado.isEmpty()) {
        QCOMPARE(msg.registro().size(), 1);
        QVERIFY(msg.registro()[0].texto.contains(formatear("dddd, dd \"de\" mmmm \"del\" yyyy", entGuardada)));
    } else {
        QCOMPARE(mensaje(), esperado);
        QVERIFY(msg.registro().isEmpty());
    }
    QCOMPARE(marcas(id) - paresAntes, pares);
    QCOMPARE(empleado(id)["uevento"].toInt(), uDespues);
    if (esperado == kEntrada) QCOMPARE(empleado(id)["ent"].toDouble(), martes());
    if (esperado == kSalida) {
        // The pair starts at the entry the other program stored.
        Query m(dm->db, QStringLiteral("SELECT * FROM marcas WHERE id_emp = %1").arg(id));
        m.abrir();
        QVERIFY(qAbs(m.real("ent") + m.real("hent") - entGuardada) < 1e-6);
    }
    // The cache now follows the stored row.
    QCOMPARE(ventana->EmpleadosActivos()[0].uevento, uDespues);
    if (uDespues == 1) QCOMPARE(ventana->EmpleadosActivos()[0].ent, empleado(id)["ent"].toDouble());
    QVERIFY(ventana->logica().pin().isEmpty());
}

// Another program holds the write lock far longer than a mark waits for it:
// every mark meanwhile is refused to the employee's face at once, and once
// the lock is gone the marks are stored again, in turn.
void TstMarcasBloqueo::writeLockHeldLongerThanAMarkWaits()
{
    const QStringList pines{"11", "22", "33", "44"};
    QList<int> ids;
    for (const QString& p : pines) ids << agregar(QStringLiteral("EMPLEADO ") + p, p);
    prueba::MensajesGuion msg;
    crear();

    // Another program takes the write lock and, later, commits its own row.
    Database otra;
    otra.abrir(carpeta->archivo("data.data"), ClaveBaseDatos);
    otra.iniciarTransaccion();
    {
        Query q(otra, "SELECT * FROM paises");
        q.abrir();
        q.agregar();
        q.asignar("pais", "ATLANTIDA");
        q.grabar();
    }
    bool bloqueada = true;

    // The interface thread's pulse: the longest gap between ticks of a 20 ms timer.
    QElapsedTimer pulso;
    pulso.start();
    qint64 ultimo = 0, hueco = 0;
    QTimer latido;
    latido.setInterval(20);
    connect(&latido, &QTimer::timeout, this, [&] {
        const qint64 ahora = pulso.elapsed();
        hueco = std::max(hueco, ahora - ultimo);
        ultimo = ahora;
    });
    latido.start();

    // Employees mark in turn, each 50 ms after the one before has had the
    // answer, while the lock is held and after it, until every one of them
    // has stored an entry and an exit after it.
    struct Intento {
        int emp;
        bool bajoBloqueo;
        QString respuesta;
    };
    QList<Intento> intentos;
    int rechazosBajoBloqueo = 0, guardadasTrasBloqueo = 0;
    QTimer fila;
    fila.setSingleShot(true);
    fila.setInterval(50);
    connect(&fila, &QTimer::timeout, this, [&] {
        const int e = intentos.size() % pines.size();
        const bool bajo = bloqueada;
        escribir(pines[e]);
        QTest::keyClick(ventana.get(), Qt::Key_Return);
        intentos.append({e, bajo, mensaje()});
        if (bajo && mensaje() == kDeNuevo) ++rechazosBajoBloqueo;
        if (!bajo && mensaje() != kDeNuevo) ++guardadasTrasBloqueo;
        if (guardadasTrasBloqueo < 2 * pines.size()) fila.start();
    });
    // The other program lets go once ten marks were refused under its lock
    // (each of them waited for it in vain, so the lock was held ten waits of
    // a mark at least), or after 15 s, so that a fault is told below.
    qint64 bloqueoMs = 0;
    QTimer suelta;
    suelta.setInterval(20);
    connect(&suelta, &QTimer::timeout, this, [&] {
        if (rechazosBajoBloqueo < 10 && pulso.elapsed() < 15000) return;
        suelta.stop();
        otra.confirmar();
        bloqueada = false;
        bloqueoMs = pulso.elapsed();
    });
    suelta.start();
    fila.start();
    QTRY_VERIFY_WITH_TIMEOUT(!fila.isActive(), 30000);
    latido.stop();

    // Nothing waited in a modal box, and the window never froze.
    QCOMPARE(msg.registro().size(), 0);
    QVERIFY2(hueco < 500, qPrintable(QStringLiteral("the interface froze for %1 ms").arg(hueco)));

    // Every attempt was either stored or refused to that employee's face.
    QList<int> guardadas(pines.size(), 0), despues(pines.size(), 0);
    int rechazadasBajoBloqueo = 0, guardadasDespues = 0;
    for (const Intento& i : intentos) {
        const bool guardada = i.respuesta == kEntrada || i.respuesta == kSalida;
        QVERIFY2(guardada || i.respuesta == kDeNuevo, qPrintable(i.respuesta));
        if (guardada) {
            // entries and exits alternate per employee
            QCOMPARE(i.respuesta, guardadas[i.emp] % 2 == 0 ? kEntrada : kSalida);
            ++guardadas[i.emp];
            if (!i.bajoBloqueo) {
                ++guardadasDespues;
                ++despues[i.emp];
            }
        } else if (i.bajoBloqueo) {
            ++rechazadasBajoBloqueo;
        }
    }
    qInfo("%lld attempts, %d refused under the lock of %lld ms, %d stored after it; longest gap %lld ms",
          qint64(intentos.size()), rechazadasBajoBloqueo, bloqueoMs, guardadasDespues, hueco);
    QCOMPARE(sonidos.reproducidos.size(), intentos.size());
    // The refusal reads whole in the message label.
    auto* etiqueta = ventana->findChild<QLabel*>(QStringLiteral("lblPin1"));
    QVERIFY(QFontMetrics(etiqueta->font()).horizontalAdvance(kDeNuevo) < etiqueta->width());
    QVERIFY(rechazadasBajoBloqueo >= 10);
    QVERIFY(guardadasDespues >= 5);
    // Every employee entered and left again once the lock was gone.
    for (int n : despues) QVERIFY(n >= 2);
    for (int e = 0; e < pines.size(); ++e) {
        QCOMPARE(marcas(ids[e]), guardadas[e] / 2);
        QCOMPARE(empleado(ids[e])["uevento"].toInt(), guardadas[e] == 0 ? -1 : guardadas[e] % 2);
    }
    // The other program's work went through as well.
    Query p(dm->db, "SELECT * FROM paises WHERE pais = 'ATLANTIDA'");
    p.abrir();
    QCOMPARE(p.cantidad(), 1);
}

void TstMarcasBloqueo::unwritableHandOffShownOnce()
{
    // A file where the captures folder should be: the mails cannot be left.
    const QString caps = RutaPrograma + QLatin1String(kCarpetaCapturas);
    QVERIFY(QDir(caps).removeRecursively());
    {
        QFile f(caps);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    bEnviarXEmail = true;
    agregar("ALVAREZ", "1");
    agregar("BRAVO", "2");
    prueba::MensajesGuion msg;
    crear();
    escribir("1");
    QTest::keyClick(ventana.get(), Qt::Key_Return);
    QCOMPARE(mensaje(), kEntrada);
    escribir("2");
    QTest::keyClick(ventana.get(), Qt::Key_Return);
    QCOMPARE(mensaje(), kEntrada);
    QCOMPARE(msg.registro().size(), 1);
    QVERIFY(msg.registro()[0].texto.contains(QStringLiteral("aviso de correo")));
    QCOMPARE(msg.registro()[0].icono, Mensajes::Icono::Advertencia);
    QCOMPARE(ventana->registrador().avisosPendientes(), 2);
}

QTEST_MAIN(TstMarcasBloqueo)
#include "tst_marcas_bloqueo.moc"
