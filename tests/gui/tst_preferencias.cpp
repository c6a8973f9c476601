// The preferences: what "Aceptar" stores in Config.ini and in `otros`, what
// "Cancelar" puts back, the spin boxes, skins, logo, cameras, the dated
// messages, the exception list, the hidden "Excepciones" button, and the
// day-overtime window reaching the totals of tavix-cli.
// Before the dialogs: DialogoLista.h uses Query without including it.
#include "data/Query.h"

#include "admin/TfrmModTurno.h"
#include "app/Menu.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "kit/DialogosGui.h"
#include "kit/Falsos.h"
#include "kit/MensajesGuion.h"
#include "kit/TerminalDePrueba.h"
#include "kit/TestSupport.h"
#include "shared/ArchivoAtomico.h"
#include "shared/Compartido.h"
#include "shared/IniFile.h"
#include "shared/Reloj.h"
#include "supervision/Preferencias.h"
#include "supervision/TfrmAddMensaje.h"
#include "supervision/TfrmExcepciones.h"
#include "supervision/TfrmPreferencias.h"
#include "terminal/TfrmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <stdexcept>

// Registered so that QTest data rows can carry a Preferencia through addColumn and QFETCH.
Q_DECLARE_METATYPE(Preferencia)

namespace {

// The columns of `otros` the tests compare; `sumar` is SumarHorasFCP.
struct FilaOtros {
    QString empresa, hextras, msg1, msg2, msg3;
    int tolerancia = 0;
    bool sumar = false;
};

FilaOtros leerOtrosDeBase()
{
    // Reads the row abrir lands on; the braced values follow the member order of FilaOtros: five
    // texts, then tolerancia and sumar.
    Query q(dm->db, "select * from otros");
    q.abrir();
    return {q.texto("empresa"),     q.texto("hextras"),         q.texto("msg1"), q.texto("msg2"), q.texto("msg3"),
            q.entero("tolerancia"), q.booleano("SumarHorasFCP")};
}

QString leerConfig(const QString& seccion, const QString& clave)
{
    // "<falta>" tells a missing key from an empty one; a cleared LogoFile must read as "" and not
    // "<falta>".
    return IniFile(RutaPrograma + "Config.ini").leerTexto(seccion, clave, "<falta>");
}

QStringList textos(const QListWidget* l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

// Types as a user would: select all, erase, type, leave; interpretText commits the text so value()
// reflects it, clamped or refused by the box as cajasNumericas checks.
void escribir(QSpinBox* caja, const QString& texto)
{
    caja->setFocus();
    caja->selectAll();
    QTest::keyClick(caja, Qt::Key_Backspace);
    QTest::keyClicks(caja, texto);
    caja->clearFocus();
    caja->interpretText();
}

} // namespace

class TstPreferencias : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aceptarGuardaCadaValor();
    void cancelarDevuelveLoTomadoAlMomento();
    void aceptarSinPoderGuardarQuedaAbierto();
    void tablaMalEnlazadaNoAbre_data();
    void tablaMalEnlazadaNoAbre();
    void cajasNumericas_data();
    void cajasNumericas();
    void pielesYAplicar();
    void logoElegidoYQuitado();
    void camaras();
    void mensajesFechados();
    void excepciones();
    void botonExcepcionesSoloConShiftCtrl();
    void mostrarNumerosEnLaTerminal();
    void rangoHorasExtrasCambiaLosTotales();
    void paginasEnPantalla();

private:
    // A fresh database per test; the globals the dialog changes are reset in init.
    std::unique_ptr<prueba::BasePrueba> base_;
    // Lives for the whole case, so the autostart folder stays in place for every test.
    QTemporaryDir autoarranque_;
    // The data rows of tablaMalEnlazadaNoAbre hold the addresses of these two widgets, so they
    // must outlive the _data function.
    QCheckBox casilla_;
    QLineEdit linea_;
};

void TstPreferencias::initTestCase()
{
    // Pickers speak Spanish, as the program's start-up makes them.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // The autostart entry goes to a folder of the test's own.
    qputenv("XDG_CONFIG_DIRS", autoarranque_.path().toUtf8());
}

void TstPreferencias::init()
{
    base_ = std::make_unique<prueba::BasePrueba>();
    // Puts back the globals tests change, e.g. Fullscreen on, PedirCI off and XMinutos1Falta 0,
    // which the cancel test expects to find again.
    valoresPorDefecto();
}

void TstPreferencias::cleanup() { base_.reset(); }

void TstPreferencias::aceptarGuardaCadaValor()
{
    prueba::TerminalFalso terminal;
    prueba::MensajesGuion msg;
    TfrmPreferencias f(terminal);
    QCOMPARE(f.windowTitle(), QStringLiteral("Tavix..."));
    QCOMPARE(f.pgPaginas->count(), 6);
    QCOMPARE(f.pgPaginas->currentIndex(), 0);
    // The two password boxes and the mail password hide what they hold.
    QCOMPARE(f.txtUsuarioPasswordDef->echoMode(), QLineEdit::Password);
    QCOMPARE(f.txtEmailPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(f.ckIniciarConWindows->text(), QStringLiteral("Ejecutar el programa al iniciarse la sesión."));

    f.ckSumarHorasFCP->setChecked(true);
    f.ckPedirCI->setChecked(true);
    f.ckIniciarConWindows->setChecked(true);
    f.ckIniciarConUsuario->setChecked(true);
    prueba::teclear(f, "txtUsuarioNombreDef", "jefe");
    prueba::teclear(f, "txtUsuarioPasswordDef", "s3creta");
    // setText because keyClicks here types only ASCII and "í" would be lost.
    f.txtEmpresa->setText("Panadería Sol"); // typed keys are ASCII only
    escribir(f.txtMinTolerancia, "7");
    escribir(f.txtXMinutos1Falta, "45");
    escribir(f.txtDiasConservarFotos, "30");
    f.ckMostrarNumeros->setChecked(true);
    f.ckBloquearEntrada->setChecked(true);
    f.ckFullscreen->setChecked(false);
    prueba::teclear(f, "txtMsg1", "Bienvenidos");
    // An empty message is stored as "*", as checked below.
    prueba::teclear(f, "txtMsg2", "");
    f.txtMsg3->setText("Hasta mañana");
    f.ckEnviarXEmail->setChecked(true);
    prueba::teclear(f, "txtEmailHost", "correo.sol.com");
    prueba::teclear(f, "txtEmailUsuario", "reloj@sol.com");
    prueba::teclear(f, "txtEmailPassword", "clave mail");
    prueba::teclear(f, "txtEmailPuerto", "587");
    prueba::teclear(f, "txtEmailDestino", "rrhh@sol.com");
    prueba::teclear(f, "txtEmailAsunto", "Marcas");
    prueba::teclear(f, "txtEmailCertificado", "correo-ca.pem");
    // The scripted colour chooser answers 0x0000FF, which Config.ini holds as 255 under
    // ColorDesde.
    msg.responder(0x0000FF); // red, for "Desde"
    f.btnColorDesdeClick();

    f.btnOk->click();
    QVERIFY(f.Aceptado);
    QCOMPARE(msg.inesperados(), 0);

    // Every expected key, including ColorHasta 3939840 that was never touched; a key absent from
    // the file would read "<falta>" and fail.
    const QList<std::pair<const char*, const char*>> config = {
        {"ColorDesde", "255"},
        {"ColorHasta", "3939840"},
        {"IniciarConWindows", "1"},
        {"Fullscreen", "0"},
        {"XMinutos1Falta", "45"},
        {"MostrarNumeros", "1"},
        {"PedirCI", "1"},
        {"sCamara", "< Ninguna >"},
        {"sEmailHost", "correo.sol.com"},
        {"sEmailUsuario", "reloj@sol.com"},
        {"sEmailPassword", "clave mail"},
        {"sEmailPuerto", "587"},
        {"sEmailDestino", "rrhh@sol.com"},
        {"sEmailAsunto", "Marcas"},
        {"sEmailCertificado", "correo-ca.pem"},
        {"bEnviarXEmail", "1"},
        {"bIniciarConUsuario", "1"},
        {"sUsuarioNombreDef", "jefe"},
        {"sUsuarioPassowordDef", "s3creta"},
        {"bBloquearEntrada", "1"},
        {"DiasConservarFotos", "30"},
    };
    for (const auto& [clave, valor] : config) {
        // Colour keys live in [Interface], all others in [General].
        const QString seccion = QString(clave).startsWith("Color") ? "Interface" : "General";
        QCOMPARE(leerConfig(seccion, clave), QString::fromUtf8(valor));
    }
    QCOMPARE(leerConfig("Interface", "Skin"), QStringLiteral("Tavix2"));
    // Holds passwords: the owner alone may read it.
    QCOMPARE(QFile(RutaPrograma + "Config.ini").permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
    QVERIFY(QFile::exists(rutaAutoarranque()));
    QVERIFY(MostrarNumeros && bBloquearEntrada && PedirCI && !Fullscreen);
    QCOMPARE(sEmailPuerto, QStringLiteral("587"));

    const FilaOtros o = leerOtrosDeBase();
    QCOMPARE(o.empresa, QStringLiteral("Panadería Sol"));
    QCOMPARE(o.tolerancia, 7);
    QVERIFY(o.sumar);
    QCOMPARE(o.msg1, QStringLiteral("Bienvenidos"));
    // Empty msg2 is stored as "*" both in `otros` and in dm.
    QCOMPARE(o.msg2, QStringLiteral("*"));
    QCOMPARE(o.msg3, QStringLiteral("Hasta mañana"));
    QCOMPARE(dm->Msg2, QStringLiteral("*"));

    // The terminal: PIN cleared, window mode, camera on closing, today's messages.
    QCOMPARE(terminal.llamadas,
             QStringList({"RepintarFondo", "LimpiarPin", "AplicarModoVentana", "IniciarCamara", "CargarMensajes"}));
}

void TstPreferencias::cancelarDevuelveLoTomadoAlMomento()
{
    prueba::TerminalFalso terminal;
    prueba::MensajesGuion msg;
    const FilaOtros antes = leerOtrosDeBase();
    // Taken before the dialog so the values after cancelling can be compared with them.
    const int colorAntes = ColorDesde;
    const QString hextrasAntes = HorasExtrasDiurnas;
    {
        prueba::DialogosGuion dialogos;
        // Answers the turn dialog that btnCambiarHEDClick opens, setting the window to
        // 07:00-19:00.
        dialogos.responder<TfrmModTurno>([](TfrmModTurno& t) {
            t.dtpEntrada->setTime(QTime(7, 0));
            t.dtpSalida->setTime(QTime(19, 0));
            t.btnAceptarClick();
        });
        TfrmPreferencias f(terminal);
        escribir(f.txtMinTolerancia, "12");
        // Settings taken at the moment they change reach dm at once; cancelling must undo them.
        QCOMPARE(dm->Tolerancia, 12); // taken at once
        prueba::teclear(f, "txtEmpresa", "Otra");
        QCOMPARE(dm->Empresa, QStringLiteral("Otra"));
        f.ckPedirCI->setChecked(true);
        escribir(f.txtXMinutos1Falta, "90");
        f.ckFullscreen->setChecked(false);
        prueba::teclear(f, "txtMsg1", "cambiado");
        msg.responder(0x00FF00);
        f.btnColorDesdeClick();
        QCOMPARE(ColorDesde, 0x00FF00);
        f.btnCambiarHEDClick();
        QCOMPARE(HorasExtrasDiurnas, QStringLiteral("07:00-19:00"));
        f.btnCancel->click();
        QVERIFY(!f.Aceptado);
    }
    // Nothing stored...
    const FilaOtros o = leerOtrosDeBase();
    QCOMPARE(o.tolerancia, antes.tolerancia);
    QCOMPARE(o.empresa, antes.empresa);
    QCOMPARE(o.hextras, antes.hextras);
    // Cancel wrote no Config.ini at all.
    QVERIFY(!QFile::exists(RutaPrograma + "Config.ini"));
    // ...and nothing cancelled is still running.
    QCOMPARE(dm->Tolerancia, antes.tolerancia);
    QCOMPARE(dm->Empresa, antes.empresa);
    QCOMPARE(dm->Msg1, antes.msg1);
    QCOMPARE(HorasExtrasDiurnas, hextrasAntes);
    QCOMPARE(ColorDesde, colorAntes);
    QVERIFY(!PedirCI);
    QCOMPARE(XMinutos1Falta, 0);
    QVERIFY(Fullscreen);
    // The preview repainted twice: with the new colour and back.
    QCOMPARE(terminal.llamadas, QStringList({"RepintarFondo", "RepintarFondo", "IniciarCamara"}));
}

// A Config.ini that cannot be replaced (full disk, read-only folder): the
// old file stays, the user is told why, and the dialog stays open with what
// was typed so it can be accepted again.
void TstPreferencias::aceptarSinPoderGuardarQuedaAbierto()
{
    const QString ruta = RutaPrograma + "Config.ini";
    // Written before the dialog and compared byte for byte after the failed save.
    const QByteArray antes = "[General]\r\nsEmailPassword=vieja\r\nClaveBaseDatos=k9t4w\r\n";
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(antes);
    }
    const FilaOtros otros = leerOtrosDeBase();
    prueba::TerminalFalso terminal;
    prueba::MensajesGuion msg;
    TfrmPreferencias f(terminal);
    f.show();
    f.ckMostrarNumeros->setChecked(true);
    prueba::teclear(f, "txtEmailPassword", "nueva");
    prueba::teclear(f, "txtEmpresa", "Otra");
    {
        // While this object lives the write step of the atomic replace fails as a full disk; it is
        // gone before the second click.
        ArchivoAtomico::FalloInyectado fallo(ArchivoAtomico::Paso::Escribir);
        f.btnOk->click();
    }
    QCOMPARE(msg.ultimoTexto(), QStringLiteral("No se pudo guardar la configuración en %1: el disco está lleno.\r\n"
                                               "Las preferencias no se guardaron; el archivo anterior quedó como "
                                               "estaba.")
                                    .arg(ruta));
    QVERIFY(!f.Aceptado);
    QVERIFY(f.isVisible());
    QFile config(ruta);
    QVERIFY(config.open(QIODevice::ReadOnly));
    QCOMPARE(config.readAll(), antes);
    QCOMPARE(leerOtrosDeBase().empresa, otros.empresa);
    // Nothing the dialog holds was applied: MostrarNumeros stays off and the window mode is not
    // touched.
    QVERIFY(!MostrarNumeros);
    QVERIFY(!terminal.llamadas.contains("AplicarModoVentana"));

    // Space again: the same dialog accepts.
    f.btnOk->click();
    // Same dialog, same typed values: the second click stores the new mail password.
    QVERIFY(f.Aceptado);
    QCOMPARE(leerConfig("General", "sEmailPassword"), QStringLiteral("nueva"));
    QCOMPARE(msg.inesperados(), 0);
}

// A setting bound to no key, to a column `otros` lacks, or to a control that
// cannot show its kind stops the dialog from opening instead of falling back
// to a default in silence.
void TstPreferencias::tablaMalEnlazadaNoAbre_data()
{
    // A string registered to no Config.ini key; static so its address stays valid when the row
    // runs.
    static QString sinClave;
    QCheckBox& casilla = casilla_;
    QLineEdit& linea = linea_;
    QTest::addColumn<Preferencia>("entrada");
    QTest::addColumn<bool>("valida");
    // Valid rows: a text variable with a key on a line box, and an `otros` column on a check box.
    QTest::newRow("clave de Config.ini") << Preferencia::Config(&linea, &sEmailHost, Toma::AlAceptar) << true;
    QTest::newRow("columna de otros") << Preferencia::otros(&casilla, &Tdm::SumarHorasFCP, "SumarHorasFCP",
                                                            Toma::AlMomento)
                                      << true;
    // Invalid rows: no key, a misspelt column "empresas", a text on a check box, a number on a
    // line box.
    QTest::newRow("variable sin clave") << Preferencia::Config(&linea, &sinClave, Toma::AlAceptar) << false;
    QTest::newRow("columna mal escrita") << Preferencia::otros(&linea, &Tdm::Empresa, "empresas", Toma::AlMomento)
                                         << false;
    QTest::newRow("casilla con un texto") << Preferencia::Config(&casilla, &sEmailHost, Toma::AlAceptar) << false;
    QTest::newRow("línea con un número") << Preferencia::Config(&linea, &XMinutos1Falta, Toma::AlMomento) << false;
}

void TstPreferencias::tablaMalEnlazadaNoAbre()
{
    QFETCH(Preferencia, entrada);
    QFETCH(bool, valida);
    bool lanzada = false;
    try {
        // comprobarPreferencias throws std::logic_error for a bad entry; lanzada must be the
        // opposite of valida.
        comprobarPreferencias({entrada});
    } catch (const std::logic_error&) {
        lanzada = true;
    }
    QCOMPARE(lanzada, !valida);
}

void TstPreferencias::cajasNumericas_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("valor");
    // txtMinTolerancia takes 0 to 30: 45 and twenty nines clamp to 30, -5 to 0, "abc" leaves it at
    // 0.
    QTest::newRow("en rango") << "txtMinTolerancia"
                              << "12" << 12;
    QTest::newRow("sobre el tope") << "txtMinTolerancia"
                                   << "45" << 30;
    QTest::newRow("muchas cifras") << "txtMinTolerancia"
                                   << "99999999999999999999" << 30;
    QTest::newRow("bajo el piso") << "txtMinTolerancia"
                                  << "-5" << 0;
    QTest::newRow("no es número") << "txtMinTolerancia"
                                  << "abc" << 0;
    // txtXMinutos1Falta takes 0 to 500: empty gives 0, 501 clamps to 500 and 500 stays.
    QTest::newRow("vacía") << "txtXMinutos1Falta"
                           << "" << 0;
    QTest::newRow("tope 500") << "txtXMinutos1Falta"
                              << "501" << 500;
    QTest::newRow("500") << "txtXMinutos1Falta"
                         << "500" << 500;
}

void TstPreferencias::cajasNumericas()
{
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    QFETCH(int, valor);
    prueba::TerminalFalso terminal;
    TfrmPreferencias f(terminal);
    f.show();
    auto* s = f.findChild<QSpinBox*>(caja);
    // Starting at 3 means a result of 0 for "abc" or "" shows the erased box ends at its minimum
    // instead of keeping 3.
    s->setValue(3);
    escribir(s, texto);
    QCOMPARE(s->value(), valor);
    // The shown text is rewritten to the value, so "-5" reads "0".
    QCOMPARE(s->text(), QString::number(valor));
}

void TstPreferencias::pielesYAplicar()
{
    const QString skins = RutaPrograma + "Skins/";
    // SinIni has no Skin.ini and Skin.ini.bak is a file, so only three skins are listed, sorted
    // without regard to case: azul, Tavix2, Verde.
    for (const char* n : {"Tavix2", "azul", "Verde", "SinIni"}) QDir().mkpath(skins + n);
    for (const char* n : {"Tavix2", "azul", "Verde"}) {
        QFile ini(skins + n + "/Skin.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
    }
    QFile suelto(skins + "Skin.ini.bak"); // a file, not a folder
    QVERIFY(suelto.open(QIODevice::WriteOnly));

    // "TAVIX2" still selects the Tavix2 row: the match ignores case.
    Skin = "TAVIX2";
    prueba::TerminalFalso terminal;
    {
        TfrmPreferencias f(terminal);
        QCOMPARE(textos(f.lbSkins), QStringList({"azul", "Tavix2", "Verde"}));
        QCOMPARE(f.lbSkins->currentItem()->text(), QStringLiteral("Tavix2"));
        f.lbSkins->setCurrentRow(2);
        f.btnAplicarSkin->click();
        QCOMPARE(Skin, QStringLiteral("Verde"));
        f.btnCancel->click();
    }
    // Cancelled: the skin of before, applied again.
    QCOMPARE(Skin, QStringLiteral("TAVIX2"));
    // Applying loads the chosen skin at once; cancelling loads the old one again.
    QCOMPARE(terminal.llamadas, QStringList({"CargarSkin Verde", "CargarSkin TAVIX2", "IniciarCamara"}));

    // A skin with no folder selects no row, and applying with nothing chosen calls nothing.
    Skin = "Perdida";
    TfrmPreferencias g(terminal);
    QVERIFY(g.lbSkins->selectedItems().isEmpty());
    terminal.llamadas.clear();
    g.btnAplicarSkin->click(); // nothing chosen: nothing applied
    QVERIFY(terminal.llamadas.isEmpty());
}

void TstPreferencias::logoElegidoYQuitado()
{
    prueba::TerminalFalso terminal;
    prueba::MensajesGuion msg;
    TfrmPreferencias f(terminal);
    msg.responder(QStringLiteral("/fotos/logo.jpg"));
    f.btnLoadLogo->click();
    // The filter handed to the file chooser, recorded by the scripted messages.
    QCOMPARE(msg.registro().last().texto,
             QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                            "Bitmaps (*.bmp)"));
    QCOMPARE(LogoFile, QStringLiteral("/fotos/logo.jpg"));
    QCOMPARE(f.txtLogoFIle->text(), LogoFile);
    // An empty answer is a cancelled chooser: LogoFile and the box keep the last choice.
    msg.responder(QString()); // chooser cancelled: nothing changes
    f.btnLoadLogo->click();
    QCOMPARE(LogoFile, QStringLiteral("/fotos/logo.jpg"));
    f.btnClearLogo->click();
    QVERIFY(LogoFile.isEmpty() && f.txtLogoFIle->text().isEmpty());
    // One load for choosing and one for clearing; the cancelled choice loads nothing.
    QCOMPARE(terminal.llamadas, QStringList({"CargarLogo", "CargarLogo"}));
    f.btnOk->click();
    // A cleared logo is stored as an empty value, not left out.
    QCOMPARE(leerConfig("Interface", "LogoFile"), QString());
}

void TstPreferencias::camaras()
{
    // No camera attached: only "< Ninguna >", stored as such.
    {
        prueba::TerminalFalso terminal;
        // "Vieja" is not attached, so row 0 is chosen and accepting stores "< Ninguna >".
        sCamara = "Vieja";
        TfrmPreferencias f(terminal);
        QCOMPARE(textos(f.lbCamaras), QStringList({"< Ninguna >"}));
        QCOMPARE(f.lbCamaras->currentRow(), 0);
        f.btnOk->click();
        QCOMPARE(sCamara, QStringLiteral("< Ninguna >"));
        QCOMPARE(leerConfig("General", "sCamara"), QStringLiteral("< Ninguna >"));
    }
    prueba::TerminalFalso terminal;
    terminal.camaras = {"Webcam USB", "Cámara HD", "alfa"};
    sCamara = "Webcam USB";
    TfrmPreferencias f(terminal);
    // "< Ninguna >" stays first; the cameras follow sorted regardless of case.
    QCOMPARE(textos(f.lbCamaras), QStringList({"< Ninguna >", "alfa", "Cámara HD", "Webcam USB"}));
    QCOMPARE(f.lbCamaras->currentItem()->text(), QStringLiteral("Webcam USB"));
    // Chosen, but only taken by "Aceptar".
    f.lbCamaras->setCurrentRow(2);
    f.btnCancel->click();
    QCOMPARE(sCamara, QStringLiteral("Webcam USB"));
    QCOMPARE(terminal.llamadas, QStringList({"IniciarCamara"}));
}

void TstPreferencias::mensajesFechados()
{
    // A day with messages stored with a time of day.
    const QDate dia(2026, 3, 4);
    prueba::agregar(*dm, "mensajes",
                    {{"fecha", FechaHora::desdeFecha(dia) + 0.5}, {"msg1", "a"}, {"msg2", "b"}, {"msg3", "c"}});
    RelojFijo reloj(FechaHora::desdeFecha(dia) + 0.25);
    RelojInstalado instalado(reloj);
    prueba::TerminalFalso terminal;
    prueba::MensajesGuion msg;
    prueba::DialogosGuion dialogos;
    TfrmPreferencias f(terminal);
    QCOMPARE(f.grdMensajes->model()->rowCount(), 1);

    dialogos.responder<TfrmAddMensaje>([&msg, dia](TfrmAddMensaje& a) {
        // The add dialog opens on today's date, taken from the fixed clock.
        QCOMPARE(a.dtpFecha->date(), dia);
        a.txtMsg1->setText("Feliz día");
        a.botonAceptar()->click();
        // Refused, whatever time of day the stored date carries.
        QCOMPARE(msg.ultimoTexto(), QStringLiteral("El mensaje ya existe ingrese otro"));
        QVERIFY(!a.Aceptado);
        // After the refusal the focus is back on the date for another try.
        QCOMPARE(a.focusWidget(), a.dtpFecha);
        a.dtpFecha->setDate(dia.addDays(1));
        msg.responder(true);
        a.botonAceptar()->click();
        QVERIFY(a.Aceptado);
    });
    f.btnAddMensaje->click();
    QCOMPARE(msg.registro().last().titulo, QStringLiteral("Agregar"));
    QCOMPARE(msg.registro().last().texto, QStringLiteral("¿Desea agregar el mensaje?"));
    QCOMPARE(f.grdMensajes->model()->rowCount(), 2);
    Query q(dm->db, "select * from mensajes order by fecha");
    q.abrir();
    q.ultimo();
    // The new message is stored at midnight of the next day, with no time part.
    QCOMPARE(q.fecha("fecha"), FechaHora::desdeFecha(dia.addDays(1)));
    QCOMPARE(q.texto("msg1"), QStringLiteral("Feliz día"));
    // Empty second and third messages are stored as "*".
    QCOMPARE(q.texto("msg2"), QStringLiteral("*"));
    QCOMPARE(q.texto("msg3"), QStringLiteral("*"));

    // "-": asked, and only "Sí" deletes.
    f.grdMensajes->selectRow(0);
    msg.responder(false);
    f.btnDelMensaje->click();
    QCOMPARE(prueba::contar("select * from mensajes"), 2);
    QCOMPARE(msg.registro().last().titulo, QStringLiteral("Eliminar"));
    QCOMPARE(msg.registro().last().texto, QStringLiteral("¿Desea eliminar estos mensajes?"));
    msg.responder(true);
    f.btnDelMensaje->click();
    QCOMPARE(prueba::contar("select * from mensajes"), 1);
    QCOMPARE(f.grdMensajes->model()->rowCount(), 1);
    QCOMPARE(msg.inesperados(), 0);
    QCOMPARE(dialogos.inesperados(), 0);
}

void TstPreferencias::excepciones()
{
    prueba::TerminalFalso terminal;
    terminal.excepciones = {"A1", "B2"};
    prueba::MensajesGuion msg;
    {
        TfrmExcepciones f(terminal);
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Excepciones"));
        // "  C3 " is trimmed and added as C3.
        msg.responder(QStringLiteral("  C3 "));
        f.btnAgregar->click();
        QCOMPARE(msg.registro().last().titulo, QStringLiteral("Ingrese el codigo del empleado"));
        QCOMPARE(msg.registro().last().texto, QStringLiteral("Ingrese el codigo del empleado"));
        // The match ignores case: A1 is selected in row 0 and no second A1 is added.
        msg.responder(QStringLiteral("a1")); // already there: selected, not added
        f.btnAgregar->click();
        QCOMPARE(f.lbExcepciones->currentRow(), 0);
        msg.responder(QStringLiteral("   ")); // blank: nothing
        f.btnAgregar->click();
        msg.responder(QString()); // cancelled: nothing
        f.btnAgregar->click();
        QCOMPARE(textos(f.lbExcepciones), QStringList({"A1", "B2", "C3"}));
        f.lbExcepciones->setCurrentRow(1);
        f.btnEliminar->click();
        // Still only in the dialog.
        QCOMPARE(terminal.excepciones, QStringList({"A1", "B2"}));
        // Closing the window copies the list to the terminal and to tavix.sys.
        f.close(); // the close box saves as "Cerrar" does
    }
    QCOMPARE(terminal.excepciones, QStringList({"A1", "C3"}));
    QFile sys(RutaPrograma + "tavix.sys");
    QVERIFY(sys.open(QIODevice::ReadOnly));
    // tavix.sys holds one code per line, each ended by "\n".
    QCOMPARE(sys.readAll(), QByteArray("A1\nC3\n"));
    QCOMPARE(msg.inesperados(), 0);
}

void TstPreferencias::botonExcepcionesSoloConShiftCtrl()
{
    // From the menu, with the keys the command was chosen with.
    prueba::TerminalDePrueba terminal(FechaHora::desdeFecha(QDate(2026, 3, 4)));
    TfrmMain v(terminal.dependencias());
    v.IniciarTerminal();
    conectarMenu(v);

    const QList<std::pair<Qt::KeyboardModifiers, bool>> casos = {
        {Qt::NoModifier, false},
        {Qt::ShiftModifier, false},
        {Qt::ControlModifier, false},
        {Qt::ShiftModifier | Qt::ControlModifier, true},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, true},
    };
    for (const auto& [teclas, visible] : casos) {
        // The modifiers are read when the command runs; each case installs its own and the hook is
        // cleared after the loop.
        TeclasPulsadas = [t = teclas] { return t; };
        prueba::DialogosGuion dialogos;
        // Starts as the opposite of the expected value, so the check fails if the dialog never
        // opened.
        bool visto = !visible;
        dialogos.responder<TfrmPreferencias>([&visto](TfrmPreferencias& f) {
            f.show();
            visto = f.btnExcepciones->isVisible();
            f.btnCancel->click();
        });
        v.accion("smnuPreferencias")->trigger();
        QCOMPARE(dialogos.abiertos(), 1);
        QCOMPARE(visto, visible);
    }
    TeclasPulsadas = nullptr;
}

void TstPreferencias::mostrarNumerosEnLaTerminal()
{
    prueba::TerminalDePrueba terminal(FechaHora::desdeFecha(QDate(2026, 3, 4)));
    TfrmMain v(terminal.dependencias());
    v.IniciarTerminal();
    auto* pin = v.findChild<QLabel*>("lblPin");
    QTest::keyClick(&v, Qt::Key_1);
    QTest::keyClick(&v, Qt::Key_2);
    // With MostrarNumeros off each digit is shown as '*'.
    QCOMPARE(pin->text(), QStringLiteral("**"));
    {
        TfrmPreferencias f(v);
        f.ckMostrarNumeros->setChecked(true);
        f.ckFullscreen->setChecked(false); // a framed window: nothing to maximize offscreen
        f.btnOk->click();
        QVERIFY(f.Aceptado);
    }
    QCOMPARE(leerConfig("General", "MostrarNumeros"), QStringLiteral("1"));
    // The PIN typed before is gone; what is typed now shows its digits.
    QCOMPARE(v.logica().pin(), QString());
    QTest::keyClick(&v, Qt::Key_4);
    QTest::keyClick(&v, Qt::Key_2);
    QCOMPARE(pin->text(), QStringLiteral("42"));
}

void TstPreferencias::rangoHorasExtrasCambiaLosTotales()
{
    // Schedule 08:00-12:00 every day; one employee marks 07:00-12:00: one hour
    // of overtime before the turn.
    QVariantMap h{{"nombre", "Mañana"}};
    // Every day's first turn is 08:00-12:00, so the 07:00 entry gives one hour before the turn.
    for (const char* n : {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"}) h.insert(QString(n) + "T1", "08:00-12:00");
    const int horario = prueba::agregar(*dm, "horarios", h, "id_horario");
    const int emp = prueba::agregar(*dm, "empleados",
                                    {{"apellidos", "Ruiz"},
                                     {"nombres", "Eva"},
                                     {"codigo", "R1"},
                                     {"pin", "11"},
                                     {"id_horario", horario},
                                     {"uevento", -1},
                                     {"activo", true}},
                                    "id_emp");
    const TDateTime dia = FechaHora::desdeFecha(QDate(2024, 3, 4));
    prueba::agregar(*dm, "marcas",
                    {{"id_emp", emp},
                     {"ent", dia},
                     {"hent", FechaHora::desdeHora(7, 0)},
                     {"sal", dia},
                     {"hsal", FechaHora::desdeHora(12, 0)},
                     {"editado", false}});
    // Runs the built tavix-cli on the test folder and reads its CSV: lines split on "\r\n", HED
    // and HEN found by header name in the first data row.
    auto totales = [] {
        QProcess p;
        p.start(prueba::carpetaProgramaCompilado() + "tavix-cli",
                {"--carpeta", RutaPrograma, "totales", "--desde", "2024-03-04", "--hasta", "2024-03-04", "--csv"});
        if (!p.waitForFinished(60000)) qFatal("tavix-cli no terminó");
        const QStringList l = QString::fromUtf8(p.readAllStandardOutput()).split("\r\n", Qt::SkipEmptyParts);
        const QStringList cab = l.value(0).split(',');
        const QStringList fila = l.value(1).split(',');
        return fila.value(cab.indexOf("HED")) + " " + fila.value(cab.indexOf("HEN"));
    };
    // The new database's window is 06:00-22:00: all of it is day overtime.
    QCOMPARE(totales(), QStringLiteral("01:00 00:00"));

    prueba::TerminalFalso terminal;
    prueba::DialogosGuion dialogos;
    QString caption, inicial;
    dialogos.responder<TfrmModTurno>([&](TfrmModTurno& t) {
        caption = t.windowTitle();
        inicial = t.turno();
        t.dtpEntrada->setTime(QTime(7, 30));
        t.dtpSalida->setTime(QTime(21, 5));
        t.btnAceptarClick();
    });
    TfrmPreferencias f(terminal);
    f.btnCambiarHEDClick();
    QCOMPARE(caption, QStringLiteral("Modificar horas extras diurnas"));
    QCOMPARE(inicial, QStringLiteral("06:00-22:00"));
    QCOMPARE(f.txtHExtrasDiurnas->text(), QStringLiteral("07:30-21:05"));
    QCOMPARE(HorasExtrasDiurnas, QStringLiteral("07:30-21:05"));
    f.btnOk->click();
    QCOMPARE(leerOtrosDeBase().hextras, QStringLiteral("07:30-21:05"));
    // 07:00-07:30 now falls outside the window: night overtime.
    QCOMPARE(totales(), QStringLiteral("00:30 00:30"));
}

void TstPreferencias::paginasEnPantalla()
{
    // Each page grabbed, for a person to look at (TAVIX_CAPTURAS=folder).
    const QString carpeta = qEnvironmentVariable("TAVIX_CAPTURAS");
    // Only for looking at; without a folder the test is skipped.
    if (carpeta.isEmpty()) QSKIP("TAVIX_CAPTURAS no está definido");
    Skin = "Tavix2";
    QDir().mkpath(RutaPrograma + "Skins/Tavix2");
    QFile(RutaPrograma + "Skins/Tavix2/Skin.ini").open(QIODevice::WriteOnly);
    prueba::agregar(*dm, "mensajes",
                    {{"fecha", FechaHora::desdeFecha(QDate(2026, 3, 4))},
                     {"msg1", "Feliz aniversario"},
                     {"msg2", "*"},
                     {"msg3", "*"}});
    prueba::TerminalFalso terminal;
    terminal.camaras = {"Cámara integrada"};
    TfrmPreferencias f(terminal, true);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    for (int i = 0; i < f.pgPaginas->count(); ++i) {
        f.pgPaginas->setCurrentIndex(i);
        QCoreApplication::processEvents();
        QVERIFY(f.grab().save(QStringLiteral("%1/preferencias-%2.png").arg(carpeta).arg(i + 1)));
    }
    f.btnCancel->click();
    prueba::MensajesGuion msg;
    TfrmAddMensaje a;
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    QVERIFY(a.grab().save(carpeta + "/preferencias-mensaje.png"));
    a.botonCancelar()->click();
    terminal.excepciones = {"A1", "C3"};
    TfrmExcepciones e(terminal);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QVERIFY(e.grab().save(carpeta + "/preferencias-excepciones.png"));
    e.btnCerrar->click();
}

QTEST_MAIN(TstPreferencias)
#include "tst_preferencias.moc"
