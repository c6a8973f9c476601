// Start-up on a damaged database: the terminal says so and ends, and the
// file is left as it was for whoever repairs it.
#include "app/Arranque.h"
#include "data/Database.h"
#include "data/Tdm.h"
#include "kit/MensajesGuion.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"

#include <QApplication>
#include <QtTest>

class TstArranqueBase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedDatabaseShowsErrorAndEnds_data();
    void damagedDatabaseShowsErrorAndEnds();

private:
    QTemporaryDir xdg;
};

void TstArranqueBase::initTestCase()
{
    // Our own "display", so the instance name never meets another test's.
    qputenv("DISPLAY", QByteArray(":tst-arranque-base-") + QByteArray::number(QCoreApplication::applicationPid()));
    qputenv("XDG_CONFIG_DIRS", xdg.path().toUtf8());
}

void TstArranqueBase::damagedDatabaseShowsErrorAndEnds_data()
{
    QTest::addColumn<QString>("danio"); // "" = a 0-byte file
    QTest::addColumn<QString>("texto");
    // clang-format off
    QTest::newRow("0 bytes")       << ""                     << "está vacío o dañado";
    QTest::newRow("tabla borrada") << "DROP TABLE empleados" << "falta la tabla 'empleados'";
    // clang-format on
}

void TstArranqueBase::damagedDatabaseShowsErrorAndEnds()
{
    QFETCH(QString, danio);
    QFETCH(QString, texto);
    prueba::CarpetaPrograma carpeta;
    const QString ruta = carpeta.archivo("data.data");
    QVERIFY(prueba::daniarBase(ruta, danio.isEmpty() ? QStringList() : QStringList{danio}));
    prueba::MensajesGuion msg;
    int codigo = -1;
    QVERIFY(!prepararArranque(carpeta.ruta(), &codigo));
    QCOMPARE(codigo, 1);
    QCOMPARE(msg.registro().size(), 1);
    QCOMPARE(msg.registro()[0].titulo, QStringLiteral("Error"));
    QCOMPARE(msg.registro()[0].icono, Mensajes::Icono::Error);
    QVERIFY2(msg.ultimoTexto().contains(texto), qPrintable(msg.ultimoTexto()));
    QVERIFY(dm == nullptr);
    // still damaged, not silently replaced by an empty database
    if (danio.isEmpty()) QCOMPARE(QFileInfo(ruta).size(), 0);
    else QVERIFY_THROWS_EXCEPTION(DbError, Tdm(ruta, ClaveBaseDatos, Apertura::SoloLectura));
}

QTEST_MAIN(TstArranqueBase)
#include "tst_arranque_base.moc"
