// Settings file, shared helpers and the date-time pattern formatter.
#include "shared/Compartido.h"
#include "shared/IniFile.h"
#include "kit/TestSupport.h"

#include <QFile>
#include <QtTest>

class TstCompartido : public QObject {
    Q_OBJECT

private slots:
    void defaultsWithoutConfigIni();
    void brokenValuesGiveDefaults();
    void rewriteKeepsUnknownKeysAndIsOwnerOnly();
    void dosDigitos_data();
    void dosDigitos();
    void textoAColor_data();
    void textoAColor();
    void listarFechas_data();
    void listarFechas();
    void formatear_data();
    void formatear();
};

void TstCompartido::defaultsWithoutConfigIni()
{
    prueba::CarpetaPrograma carpeta(false);
    LeerConfiguracionSinEfectos();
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
    carpeta.escribirConfig(QStringLiteral("[interface]\r\nColorDesde=abc\r\nSkin=Grafito\r\n"
                                          "[General]\r\nFullscreen=no\r\nXMinutos1Falta=15\r\nPedirCI=2\r\n"
                                          "MostrarNumeros=\r\nsCamara=< Ninguna >\r\n"));
    LeerConfiguracionSinEfectos();
    QCOMPARE(ColorDesde, 16022016);            // not a number: default
    QCOMPARE(Skin, QStringLiteral("Grafito")); // section names ignore case
    QVERIFY(Fullscreen);                       // not a number: default
    QCOMPARE(XMinutos1Falta, 15);
    QVERIFY(PedirCI);         // any non-zero integer is true
    QVERIFY(!MostrarNumeros); // empty: default
    QCOMPARE(sCamara, QStringLiteral("< Ninguna >"));
}

void TstCompartido::rewriteKeepsUnknownKeysAndIsOwnerOnly()
{
    prueba::CarpetaPrograma carpeta(false);
    carpeta.escribirConfig(QStringLiteral("; comentario\r\n[General]\r\nOtraCosa=xyz\r\nPreview=1\r\n"
                                          "[Propia]\r\nClave=valor con = signo\r\n"));
    QFile::setPermissions(carpeta.archivo(QStringLiteral("Config.ini")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    LeerConfiguracionSinEfectos();
    QVERIFY(Preview);
    sEmailPassword = QStringLiteral("nueva");
    Skin = QStringLiteral("Otra");
    QVERIFY(GuardarConfiguracion());

    const QString ruta = carpeta.archivo(QStringLiteral("Config.ini"));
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
    QVERIFY(texto.startsWith("; comentario\r\n[General]\r\nOtraCosa=xyz\r\nPreview=1\r\n"));
    QCOMPARE(texto.count("[General]"), 1);
}

void TstCompartido::dosDigitos_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("texto");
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
    const QList<TDateTime> lista = ListarFechas(FechaHora::DesdeQDateTime(desde), FechaHora::DesdeQDateTime(hasta));
    QCOMPARE(lista.size(), dias.size());
    for (int i = 0; i < dias.size(); ++i) {
        QCOMPARE(FechaHora::AFecha(lista[i]), dias[i]);
        QCOMPARE(FechaHora::AHora(lista[i]), desde.time());
    }
}

void TstCompartido::formatear_data()
{
    QTest::addColumn<QString>("patron");
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<QString>("texto");
    const QDateTime tarde(QDate(2007, 3, 5), QTime(20, 5, 9));
    const QDateTime manana(QDate(2026, 12, 12), QTime(0, 7));
    QTest::newRow("lista") << "ddd, dd-MMM-yyyy" << tarde << "lun, 05-mar-2007";
    QTest::newRow("ultimo evento") << "d-mmm-yyyy - h:MM AM/PM" << tarde << "5-mar-2007 - 8:05 PM";
    QTest::newRow("medianoche") << "h:MM am/pm" << manana << "12:07 am";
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
    QCOMPARE(FechaHora::Formatear(patron, momento), texto);
}

QTEST_GUILESS_MAIN(TstCompartido)
#include "tst_compartido.moc"
