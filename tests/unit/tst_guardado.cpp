// Saving Config.ini when the disk cannot take it: on a real small file system
// the test mounts (full, then read-only) the old file must stay byte for
// byte and the save must say it failed.
#include "shared/Compartido.h"
#include "shared/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace prueba {

// A tmpfs of a few pages mounted on a temporary folder for the test's life.
class DiscoPequeno {
public:
    DiscoPequeno()
    {
        ok_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                      "size=64k,mode=0700") == 0;
        if (!ok_) motivo_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~DiscoPequeno()
    {
        if (ok_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    bool montado() const { return ok_; }
    QString motivo() const { return motivo_; }
    QString ruta(const QString& nombre) const { return dir_.path() + QLatin1Char('/') + nombre; }
    QStringList archivos() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    // Fills every free byte with a file of its own.
    void llenar() const
    {
        const int fd = ::open(QFile::encodeName(ruta(QStringLiteral("relleno"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray bloque(4096, 'x');
        while (::write(fd, bloque.constData(), bloque.size()) > 0) {}
        while (::write(fd, "x", 1) > 0) {}
        ::close(fd);
    }
    void vaciar() const { QFile::remove(ruta(QStringLiteral("relleno"))); }
    bool soloLectura() const
    {
        return ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
    }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
    QString motivo_;
};

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

} // namespace prueba

class TstGuardado : public QObject {
    Q_OBJECT

private slots:
    void discoRealLlenoOSoloLectura_data();
    void discoRealLlenoOSoloLectura();
};

void TstGuardado::discoRealLlenoOSoloLectura_data()
{
    QTest::addColumn<bool>("soloLectura");
    QTest::newRow("disco lleno") << false;
    QTest::newRow("solo lectura") << true;
}

void TstGuardado::discoRealLlenoOSoloLectura()
{
    QFETCH(bool, soloLectura);
    prueba::DiscoPequeno disco;
    if (!disco.montado())
        QSKIP(qPrintable(QStringLiteral("no se puede montar un tmpfs aquí (%1); hace falta ser root").arg(disco.motivo())));

    const QString ruta = disco.ruta(QStringLiteral("Config.ini"));
    // A file as the preferences leave it: the mail and the database key.
    QByteArray antes = "[Interface]\r\nSkin=Grafito\r\n\r\n[General]\r\nsEmailHost=correo.sol.com\r\n"
                       "sEmailPassword=clave mail\r\nsUsuarioNombreDef=jefe\r\nClaveBaseDatos=otra-clave\r\n";
    antes += QByteArray(400, ';') + "\r\n";
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(antes), antes.size());
    }
    if (soloLectura) QVERIFY(disco.soloLectura());
    else disco.llenar();
    const QStringList archivos = disco.archivos();

    const ValoresAjustes nuevos = {{QStringLiteral("PedirCI"), true},
                                   {QStringLiteral("sEmailPassword"), QStringLiteral("una clave nueva")}};
    QVERIFY(!GuardarAjustes(ruta, nuevos));
    QCOMPARE(prueba::Leer(ruta), antes);
    // No half-written copy left behind either.
    QCOMPARE(disco.archivos(), archivos);

    if (soloLectura) return;
    // Space again: the same save goes through.
    disco.vaciar();
    QVERIFY(GuardarAjustes(ruta, nuevos));
    const IniFile ini(ruta);
    QCOMPARE(ini.leerTexto(QStringLiteral("General"), QStringLiteral("sEmailPassword"), QString()),
             QStringLiteral("una clave nueva"));
    QCOMPARE(ini.leerTexto(QStringLiteral("General"), QStringLiteral("ClaveBaseDatos"), QString()),
             QStringLiteral("otra-clave"));
    QCOMPARE(disco.archivos(), QStringList{QStringLiteral("Config.ini")});
}

QTEST_GUILESS_MAIN(TstGuardado)
#include "tst_guardado.moc"
