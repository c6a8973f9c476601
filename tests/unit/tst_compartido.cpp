// Settings file, shared helpers and the date-time pattern formatter.
#include "shared/Compartido.h"
#include "shared/IniFile.h"
#include "shared/Reloj.h"
#include "kit/TestSupport.h"

#include <QFile>
#include <QtTest>

// Each private slot runs as one test case, fed by the _data slot of the same name when there is
// one.
class TstCompartido : public QObject {
    Q_OBJECT

private slots:
    void defaultsWithoutConfigIni();
    void brokenValuesGiveDefaults();
    void rewriteKeepsUnknownKeysAndIsOwnerOnly();
    void everyKeyInItsSectionAndKind_data();
    void everyKeyInItsSectionAndKind();
    void snapshotRestoresAndValueSetsWriteOnlyTheirKeys();
    void configReadableByOthersIsNarrowed();
    void installedClockIsTheOneInUse();
    void dosDigitos_data();
    void dosDigitos();
    void textoAColor_data();
    void textoAColor();
    void listarFechas_data();
    void listarFechas();
    void formatear_data();
    void formatear();
};

// With no Config.ini, reading leaves every setting at its default, and the file is not created.
void TstCompartido::defaultsWithoutConfigIni()
{
    prueba::CarpetaPrograma carpeta(false);
    leerConfiguracionSinEfectos();
    QCOMPARE(ColorDesde, 16022016);
    QCOMPARE(ColorHasta, 3939840);
    QCOMPARE(Skin, QStringLiteral("Tavix2"));
    QVERIFY(Fullscreen);
    QVERIFY(!IniciarConWindows && !Preview && !MostrarNumeros && !PedirCI && !bEnviarXEmail);
    QVERIFY(!bIniciarConUsuario && !bBloquearEntrada);
    QCOMPARE(XMinutos1Falta, 0);
    QCOMPARE(sCamara, QString());
    QCOMPARE(sEmailPassword, QStringLiteral("tuclaveaquix"));
    QCOMPARE(sEmailPuerto, QStringLiteral("465"));
    QCOMPARE(ClaveBaseDatos, QStringLiteral("k9t4w"));
    QVERIFY(!QFile::exists(carpeta.archivo(QStringLiteral("Config.ini"))));
}

void TstCompartido::brokenValuesGiveDefaults()
{
    prueba::CarpetaPrograma carpeta(false);
    // The section header is written in lower case, and the broken values each test a different
    // fallback.
    carpeta.escribirConfig(QStringLiteral("[interface]\r\nColorDesde=abc\r\nSkin=Grafito\r\n"
                                          "[General]\r\nFullscreen=no\r\nXMinutos1Falta=15\r\nPedirCI=2\r\n"
                                          "MostrarNumeros=\r\nsCamara=< Ninguna >\r\n"));
    leerConfiguracionSinEfectos();
    QCOMPARE(ColorDesde, 16022016);            // not a number: default
    QCOMPARE(Skin, QStringLiteral("Grafito")); // section names ignore case
    QVERIFY(Fullscreen);                       // not a number: default
    QCOMPARE(XMinutos1Falta, 15);
    // Any non-zero integer reads as true, so 2 counts as true.
    QVERIFY(PedirCI);         // any non-zero integer is true
    QVERIFY(!MostrarNumeros); // empty: default
    // Text values are kept verbatim, blanks and angle brackets included.
    QCOMPARE(sCamara, QStringLiteral("< Ninguna >"));
}

void TstCompartido::rewriteKeepsUnknownKeysAndIsOwnerOnly()
{
    prueba::CarpetaPrograma carpeta(false);
    // A comment line, an unknown key and an unknown section whose value contains '=' must all
    // survive a rewrite.
    carpeta.escribirConfig(QStringLiteral("; comentario\r\n[General]\r\nOtraCosa=xyz\r\nPreview=1\r\n"
                                          "[Propia]\r\nClave=valor con = signo\r\n"));
    // The file starts readable by others; saving must leave it readable and writable by the owner
    // only.
    QFile::setPermissions(carpeta.archivo(QStringLiteral("Config.ini")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    leerConfiguracionSinEfectos();
    QVERIFY(Preview);
    sEmailPassword = QStringLiteral("nueva");
    Skin = QStringLiteral("Otra");
    QVERIFY(guardarConfiguracion());

    const QString ruta = carpeta.archivo(QStringLiteral("Config.ini"));
    // The current-user bits are masked out, so only the owner, group and other bits are compared.
    QCOMPARE(QFile::permissions(ruta) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    IniFile ini(ruta);
    QCOMPARE(ini.leerTexto("General", "OtraCosa", ""), QStringLiteral("xyz"));
    QCOMPARE(ini.leerTexto("Propia", "Clave", ""), QStringLiteral("valor con = signo"));
    QCOMPARE(ini.leerTexto("General", "sEmailPassword", ""), QStringLiteral("nueva"));
    QCOMPARE(ini.leerTexto("Interface", "Skin", ""), QStringLiteral("Otra"));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    // Saving keeps the existing text as the start of the file and does not add a second [General]
    // header.
    QVERIFY(texto.startsWith("; comentario\r\n[General]\r\nOtraCosa=xyz\r\nPreview=1\r\n"));
    QCOMPARE(texto.count("[General]"), 1);
}

void TstCompartido::everyKeyInItsSectionAndKind_data()
{
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QVariant>("defecto");
    const QString i = QStringLiteral("Interface"), g = QStringLiteral("General");
    // Each row is named after its key; t is the text written to the file.
    auto fila = [](const QString& s, const char* k, const char* t, const QVariant& v, const QVariant& d) {
        QTest::newRow(k) << s << QString::fromLatin1(k) << QString::fromUtf8(t) << v << d;
    };
    // Each row gives the section the key belongs to, its text in the file, the typed value
    // expected (int, bool or string) and the default read when the key sits in the wrong section.
    fila(i, "ColorDesde", "255", 255, 16022016);
    fila(i, "ColorHasta", "65280", 65280, 3939840);
    fila(i, "Skin", "Grafito", QStringLiteral("Grafito"), QStringLiteral("Tavix2"));
    fila(g, "IniciarConWindows", "1", true, false);
    fila(g, "Fullscreen", "0", false, true);
    fila(i, "LogoFile", "/srv/logo.jpg", QStringLiteral("/srv/logo.jpg"), QString());
    fila(g, "Preview", "1", true, false);
    fila(g, "XMinutos1Falta", "45", 45, 0);
    fila(g, "MostrarNumeros", "1", true, false);
    fila(g, "PedirCI", "1", true, false);
    fila(g, "sCamara", "< Ninguna >", QStringLiteral("< Ninguna >"), QString());
    fila(g, "sEmailHost", "mail.empresa.bo", QStringLiteral("mail.empresa.bo"), QStringLiteral("smtp.ejemplo.com"));
    fila(g, "sEmailUsuario", "yo@empresa.bo", QStringLiteral("yo@empresa.bo"),
         QStringLiteral("asistencia@ejemplo.com"));
    fila(g, "sEmailPassword", "s3creta", QStringLiteral("s3creta"), QStringLiteral("tuclaveaquix"));
    fila(g, "sEmailPuerto", "587", QStringLiteral("587"), QStringLiteral("465"));
    fila(g, "sEmailDestino", "rrhh@empresa.bo", QStringLiteral("rrhh@empresa.bo"),
         QStringLiteral("personal@ejemplo.com"));
    fila(g, "sEmailAsunto", "Marcas del día", QStringLiteral("Marcas del día"), QString());
    fila(g, "sEmailCertificado", "/etc/empresa/ca.pem", QStringLiteral("/etc/empresa/ca.pem"), QString());
    fila(g, "bEnviarXEmail", "1", true, false);
    fila(g, "bIniciarConUsuario", "1", true, false);
    fila(g, "sUsuarioNombreDef", "JUAN", QStringLiteral("JUAN"), QString());
    fila(g, "sUsuarioPassowordDef", "clave", QStringLiteral("clave"), QString());
    fila(g, "bBloquearEntrada", "1", true, false);
    fila(g, "DiasConservarFotos", "30", 30, 0);
    // An empty text for this key reads as an empty string rather than its default, unlike the
    // empty boolean in brokenValuesGiveDefaults.
    fila(g, "ClaveBaseDatos", "", QString(), QStringLiteral("k9t4w"));
}

// Each key is read from its own section only, with its kind, and written back
// there in the same form.
void TstCompartido::everyKeyInItsSectionAndKind()
{
    QFETCH(QString, seccion);
    QFETCH(QString, clave);
    QFETCH(QString, texto);
    QFETCH(QVariant, valor);
    QFETCH(QVariant, defecto);
    prueba::CarpetaPrograma carpeta(false);
    const QString ruta = carpeta.archivo(QStringLiteral("Config.ini"));
    // otra is the other of the two sections, used to show that a key placed there is not picked
    // up.
    const QString otra = seccion == QLatin1String("General") ? QStringLiteral("Interface") : QStringLiteral("General");

    carpeta.escribirConfig(QStringLiteral("[%1]\r\n%2=%3\r\n").arg(otra, clave, texto));
    leerConfiguracionSinEfectos();
    // The same key in the wrong section leaves the default.
    QCOMPARE(buscarAjuste(clave)->valor(), defecto);

    carpeta.escribirConfig(QStringLiteral("[%1]\r\n%2=%3\r\n").arg(seccion, clave, texto));
    leerConfiguracionSinEfectos();
    QCOMPARE(buscarAjuste(clave)->valor(), valor);
    // leerAjustes reads the same typed value straight from the file.
    QCOMPARE(leerAjustes(ruta).value(clave), valor);

    // The file is removed before saving, so the rewrite comes from the running values alone; the
    // key must come back in its own section in the same text form, and be absent from the other
    // section.
    QFile::remove(ruta);
    QVERIFY(guardarConfiguracion());
    QCOMPARE(IniFile(ruta).leerTexto(seccion, clave, QStringLiteral("?")), texto);
    QCOMPARE(IniFile(ruta).leerTexto(otra, clave, QStringLiteral("?")), QStringLiteral("?"));
}

// What a preferences dialog does: remember the running values on opening,
// put them back on "Cancelar", or write its own values.
void TstCompartido::snapshotRestoresAndValueSetsWriteOnlyTheirKeys()
{
    prueba::CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(QStringLiteral("[General]\r\nPreview=7\r\nPedirCI=0\r\nOtra=x\r\n"));
    leerConfiguracionSinEfectos();
    // The snapshot holds the values read from the file: PedirCI=0 is false, and Skin and
    // XMinutos1Falta are absent, so they hold their defaults.
    const ValoresAjustes antes = ajustesActuales();

    PedirCI = true;
    Skin = QStringLiteral("Grafito");
    XMinutos1Falta = 30;
    aplicarAjustes(antes);
    QVERIFY(!PedirCI);
    QCOMPARE(Skin, QStringLiteral("Tavix2"));
    QCOMPARE(XMinutos1Falta, 0);

    // A partial set touches only its keys; a name that is no key is ignored.
    aplicarAjustes({{QStringLiteral("XMinutos1Falta"), 20}, {QStringLiteral("NoExiste"), 1}});
    QCOMPARE(XMinutos1Falta, 20);
    // Preview was read as true from the value 7 and is not touched by the partial set.
    QVERIFY(Preview);

    const QString ruta = carpeta.archivo(QStringLiteral("Config.ini"));
    // Only the given keys are written: PedirCI is replaced in place inside [General], Skin goes
    // into a new [Interface] section after a blank line, and Otra is kept.
    QVERIFY(
        guardarAjustes(ruta, {{QStringLiteral("PedirCI"), true}, {QStringLiteral("Skin"), QStringLiteral("Gris")}}));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QByteArray("[General]\r\nPreview=7\r\nPedirCI=1\r\nOtra=x\r\n\r\n[Interface]\r\nSkin=Gris\r\n"));
    QCOMPARE(QFile::permissions(ruta) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Reading a file into a set leaves the running values alone.
    QCOMPARE(leerAjustes(ruta).value(QStringLiteral("Skin")), QVariant(QStringLiteral("Gris")));
    QCOMPARE(Skin, QStringLiteral("Tavix2"));
}

// A Config.ini made by hand with the umask's mode shows its passwords to
// every local user until something narrows it.
void TstCompartido::configReadableByOthersIsNarrowed()
{
    prueba::CarpetaPrograma carpeta(false);
    // With no Config.ini there is nothing to narrow, and the answer is empty.
    QCOMPARE(protegerConfiguracion(), QString()); // no file: nothing to say

    const QString ruta = carpeta.archivo(QStringLiteral("Config.ini"));
    carpeta.escribirConfig(QStringLiteral("[General]\r\nsEmailPassword=s3creta\r\n"));
    const auto privado =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QVERIFY(QFile::setPermissions(ruta, privado | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // The warning names the file and its exposure, and the mode is narrowed to the owner-only
    // bits.
    const QString aviso = protegerConfiguracion();
    QVERIFY2(aviso.contains(ruta) && aviso.contains(QStringLiteral("otros usuarios")), qPrintable(aviso));
    QCOMPARE(QFile::permissions(ruta), privado);
    QCOMPARE(protegerConfiguracion(), QString()); // said once: now it is private

    // Write access for the group also counts as exposed and is removed.
    QVERIFY(QFile::setPermissions(ruta, privado | QFileDevice::WriteGroup));
    QVERIFY(!protegerConfiguracion().isEmpty());
    QCOMPARE(QFile::permissions(ruta), privado);
}

void TstCompartido::installedClockIsTheOneInUse()
{
    // With no clock installed, relojActual is the system clock; TDateTime counts in days, so 1.0 /
    // 24 is one hour of slack.
    const TDateTime antes = FechaHora::desdeQDateTime(QDateTime::currentDateTime());
    const TDateTime sistema = relojActual().ahora();
    QVERIFY(sistema >= antes && sistema - antes < 1.0 / 24);

    const TDateTime miercoles = FechaHora::desdeQDateTime(QDateTime(QDate(2026, 3, 4), QTime(8, 30)));
    RelojFijo fijo(miercoles);
    {
        // Installing is scoped: each RelojInstalado puts back the clock that was active before it
        // when it ends.
        RelojInstalado instalado(fijo);
        QCOMPARE(FechaHora::aFecha(relojActual().hoy()), QDate(2026, 3, 4));
        // Days are whole units: advancing by 2 moves hoy() two days ahead, and subtracting 365
        // lands on the same date a year earlier.
        fijo.avanzar(2); // the test moves the clock the program reads
        QCOMPARE(FechaHora::aFecha(relojActual().hoy()), QDate(2026, 3, 6));
        {
            RelojFijo otro(miercoles - 365);
            RelojInstalado anidado(otro);
            QCOMPARE(FechaHora::aFecha(relojActual().hoy()), QDate(2025, 3, 4));
        }
        // After the nested scope ends, the outer fixed clock is active again; after the outer one,
        // the system clock.
        QCOMPARE(&relojActual(), static_cast<const Reloj*>(&fijo));
    }
    QCOMPARE(&relojActual(), static_cast<const Reloj*>(&relojDelSistema()));
}

void TstCompartido::dosDigitos_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("texto");
    // Numbers below 10 get a leading zero; longer numbers are left as they are.
    QTest::newRow("0") << 0 << "00";
    QTest::newRow("7") << 7 << "07";
    QTest::newRow("9") << 9 << "09";
    QTest::newRow("10") << 10 << "10";
    QTest::newRow("123") << 123 << "123";
}

void TstCompartido::dosDigitos()
{
    QFETCH(int, n);
    QFETCH(QString, texto);
    QCOMPARE(DosDigitos(n), texto);
}

void TstCompartido::textoAColor_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("color");
    // "R,G,B" packs into R + G*256 + B*65536; each part keeps only its low 8 bits (300 gives 44,
    // 256 gives 0), a fourth part is ignored, blanks are allowed, and empty text, a letter or an
    // overflowing part give 0.
    QTest::newRow("blanco") << "255,255,255" << 0xFFFFFF;
    QTest::newRow("azul oscuro") << "0,0,100" << 100 * 65536;
    QTest::newRow("verde") << "0,255,0" << 255 * 256;
    QTest::newRow("solo rojo") << "12" << 12;
    QTest::newRow("vacio") << "" << 0;
    QTest::newRow("letra") << "x" << 0;
    QTest::newRow("blancos") << "0 , 128 , 0" << 128 * 256;
    QTest::newRow("8 bits") << "300,0,0" << 44;
    QTest::newRow("256 es negro") << "256,0,0" << 0;
    QTest::newRow("desborde") << "99999999999,5,5" << 0;
    QTest::newRow("cuarto numero") << "1,2,3,4" << 1 + 2 * 256 + 3 * 65536;
}

void TstCompartido::textoAColor()
{
    QFETCH(QString, texto);
    QFETCH(int, color);
    QCOMPARE(TextoAColor(texto), color);
}

void TstCompartido::listarFechas_data()
{
    QTest::addColumn<QDateTime>("desde");
    QTest::addColumn<QDateTime>("hasta");
    QTest::addColumn<QList<QDate>>("dias");
    const QTime ocho(8, 0);
    // One entry per calendar day from desde's day to hasta's day inclusive, each carrying desde's
    // time: the last day is included even when hasta is at midnight, and a reversed range yields
    // only desde's day.
    QTest::newRow("fin de mes") << QDateTime(QDate(2026, 4, 30), ocho) << QDateTime(QDate(2026, 5, 2), QTime(0, 0))
                                << QList<QDate>{{2026, 4, 30}, {2026, 5, 1}, {2026, 5, 2}};
    QTest::newRow("un dia") << QDateTime(QDate(2026, 4, 30), ocho) << QDateTime(QDate(2026, 4, 30), QTime(23, 0))
                            << QList<QDate>{{2026, 4, 30}};
    QTest::newRow("al reves") << QDateTime(QDate(2026, 5, 3), ocho) << QDateTime(QDate(2026, 5, 1), ocho)
                              << QList<QDate>{{2026, 5, 3}};
}

void TstCompartido::listarFechas()
{
    QFETCH(QDateTime, desde);
    QFETCH(QDateTime, hasta);
    QFETCH(QList<QDate>, dias);
    const QList<TDateTime> lista = ListarFechas(FechaHora::desdeQDateTime(desde), FechaHora::desdeQDateTime(hasta));
    QCOMPARE(lista.size(), dias.size());
    for (int i = 0; i < dias.size(); ++i) {
        QCOMPARE(FechaHora::aFecha(lista[i]), dias[i]);
        QCOMPARE(FechaHora::aHora(lista[i]), desde.time());
    }
}

void TstCompartido::formatear_data()
{
    QTest::addColumn<QString>("patron");
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<QString>("texto");
    // In these patterns, "mm"/"mmm"/"mmmm" and "MMM" give the month and "MM" gives minutes, "h" is
    // 12-hour when an AM/PM marker is present and 24-hour otherwise, quoted text is literal, and
    // day and month names are Spanish in lower case.
    const QDateTime tarde(QDate(2007, 3, 5), QTime(20, 5, 9));
    const QDateTime manana(QDate(2026, 12, 12), QTime(0, 7));
    QTest::newRow("lista") << "ddd, dd-MMM-yyyy" << tarde << "lun, 05-mar-2007";
    QTest::newRow("ultimo evento") << "d-mmm-yyyy - h:MM AM/PM" << tarde << "5-mar-2007 - 8:05 PM";
    // Seven minutes past midnight shows as 12:07, and the marker follows the pattern's case.
    QTest::newRow("medianoche") << "h:MM am/pm" << manana << "12:07 am";
    // "HH" is the 24-hour hour, so an evening time gives "20" in the stamp.
    QTest::newRow("sello") << "yyyymmddHHMMss" << tarde << "20070305200509";
    QTest::newRow("bloqueo") << "dddd, dd \"de\" mmmm \"del\" yyyy" << tarde << "lunes, 05 de marzo del 2007";
    QTest::newRow("hora 24") << "hh:MM" << tarde << "20:05";
    QTest::newRow("correo") << "dddd, dd-mmmm-yyyy - hh:MM" << manana << "sábado, 12-diciembre-2026 - 00:07";
    QTest::newRow("barra") << "ddd, dd/mmm/yyyy" << manana << "sáb, 12/dic/2026";
}

void TstCompartido::formatear()
{
    QFETCH(QString, patron);
    QFETCH(QDateTime, momento);
    QFETCH(QString, texto);
    QCOMPARE(FechaHora::formatear(patron, momento), texto);
}

QTEST_GUILESS_MAIN(TstCompartido)
#include "tst_compartido.moc"
