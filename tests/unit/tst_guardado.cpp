// Saving Config.ini when the disk cannot take it: whichever step fails
// (made to fail, or on a real small file system the test mounts, full or
// read-only) the old file stays byte for byte and the save says why.
#include "shared/ArchivoAtomico.h"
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
#include <sys/stat.h>
#include <unistd.h>

// Lets ArchivoAtomico::Paso be a data column in falloEnCadaPaso_data.
Q_DECLARE_METATYPE(ArchivoAtomico::Paso)

namespace prueba {

// A tmpfs of a few pages mounted on a temporary folder for the test's life.
class DiscoPequeno {
public:
    DiscoPequeno()
    {
        // Mounting needs privileges. When the mount fails, strerror(errno) is kept so the skip
        // message can say why.
        ok_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                      "size=64k,mode=0700") == 0;
        if (!ok_) motivo_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~DiscoPequeno()
    {
        // Runs only if the mount worked. MNT_DETACH unmounts even while something still holds the
        // mount, and dir_ is destroyed after this body, so the folder is removed once the tmpfs is
        // gone.
        if (ok_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    bool montado() const { return ok_; }
    QString motivo() const { return motivo_; }
    QString ruta(const QString& nombre) const { return dir_.path() + QLatin1Char('/') + nombre; }
    // Hidden files are listed too, so a dot-named copy left behind by a failed save would show up.
    QStringList archivos() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    // Fills every free byte with a file of its own.
    void llenar() const
    {
        const int fd =
            ::open(QFile::encodeName(ruta(QStringLiteral("relleno"))).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray bloque(4096, 'x');
        // Writes 4096-byte blocks until a write no longer succeeds, then single bytes, so that the
        // last part-filled space is taken as well.
        while (::write(fd, bloque.constData(), bloque.size()) > 0) {}
        while (::write(fd, "x", 1) > 0) {}
        ::close(fd);
    }
    // Removing the filler gives the space back for the retry at the end of
    // discoRealLlenoOSoloLectura.
    void vaciar() const { QFile::remove(ruta(QStringLiteral("relleno"))); }
    bool soloLectura() const
    {
        // Remounts the same tmpfs in place as read-only, with the size and mode it was mounted
        // with.
        return ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
    }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
    QString motivo_;
};

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    // An unreadable file yields a fixed text that none of the expected contents equals, so the
    // comparison fails and shows it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

int modo(const QString& ruta)
{
    struct stat st;
    // Keeps only the permission, setuid, setgid and sticky bits, e.g. 0100640 becomes 0640; -1
    // when stat fails.
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace prueba

class TstGuardado : public QObject {
    Q_OBJECT

private slots:
    void falloEnCadaPaso_data();
    void falloEnCadaPaso();
    void duenoConservadoAlGuardarComoRoot();
    void discoRealLlenoOSoloLectura_data();
    void discoRealLlenoOSoloLectura();
};

void TstGuardado::falloEnCadaPaso_data()
{
    QTest::addColumn<ArchivoAtomico::Paso>("paso");
    QTest::addColumn<QString>("motivo");
    // Each failing step must be reported with its own Spanish reason: a failed write as a full
    // disk, a failed flush as a read or write error, a failed rename as a read-only disk.
    QTest::newRow("escribir") << ArchivoAtomico::Paso::Escribir << "el disco está lleno";
    QTest::newRow("vaciar") << ArchivoAtomico::Paso::Vaciar << "el disco dio un error de lectura o escritura";
    QTest::newRow("renombrar") << ArchivoAtomico::Paso::Renombrar << "el disco es de solo lectura";
}

void TstGuardado::falloEnCadaPaso()
{
    QFETCH(ArchivoAtomico::Paso, paso);
    QFETCH(QString, motivo);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("Config.ini"));
    const QByteArray antes = "[General]\r\nsEmailPassword=vieja\r\n";
    // The old file is made 0640 first, so the 0600 checked at the end shows that the save sets the
    // mode itself.
    QVERIFY(ArchivoAtomico::guardar(ruta, antes, 0640));
    QCOMPARE(prueba::modo(ruta), 0640);

    {
        ArchivoAtomico::FalloInyectado fallo(paso);
        const ArchivoAtomico::Resultado r = guardarAjustes(ruta, {{QStringLiteral("sEmailPassword"), "nueva"}});
        QVERIFY(!r);
        QCOMPARE(r.motivo, motivo);
        // The detail must name the path of the file that was being saved.
        QVERIFY2(r.detalle.contains(ruta), qPrintable(r.detalle));
        QCOMPARE(prueba::leer(ruta), antes);
        // Only Config.ini is left in the folder, so the failed step left no temporary copy.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Config.ini")});
    }
    // The seam is gone with its guard; the settings file is made owner-only.
    QVERIFY(guardarAjustes(ruta, {{QStringLiteral("sEmailPassword"), "nueva"}}));
    QCOMPARE(prueba::leer(ruta), QByteArray("[General]\r\nsEmailPassword=nueva\r\n"));
    QCOMPARE(prueba::modo(ruta), 0600);
}

// An administrator who accepts the preferences must not take the file away
// from the user whose terminal reads it.
void TstGuardado::duenoConservadoAlGuardarComoRoot()
{
    if (::geteuid() != 0) QSKIP("hace falta ser root para dar el archivo a otro usuario");
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("Config.ini"));
    QVERIFY(ArchivoAtomico::guardar(ruta, "[General]\r\n", 0600));
    // Gives the file to a uid and gid other than root's before root saves it.
    QCOMPARE(::chown(QFile::encodeName(ruta).constData(), 4321, 4322), 0);
    QVERIFY(guardarAjustes(ruta, {{QStringLiteral("PedirCI"), true}}));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(ruta).constData(), &st), 0);
    QCOMPARE(int(st.st_uid), 4321);
    QCOMPARE(int(st.st_gid), 4322);
    // The owner-only mode holds together with the kept owner and group.
    QCOMPARE(int(st.st_mode & 07777), 0600);
}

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
        QSKIP(qPrintable(
            QStringLiteral("no se puede montar un tmpfs aquí (%1); hace falta ser root").arg(disco.motivo())));

    const QString ruta = disco.ruta(QStringLiteral("Config.ini"));
    // A file as the preferences leave it: the mail and the database key.
    QByteArray antes = "[Interface]\r\nSkin=Grafito\r\n\r\n[General]\r\nsEmailHost=correo.sol.com\r\n"
                       "sEmailPassword=clave mail\r\nsUsuarioNombreDef=jefe\r\nClaveBaseDatos=otra-clave\r\n";
    antes += QByteArray(400, ';') + "\r\n";
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The old file is written while there is still space, so its bytes are the reference for
        // the checks after the save fails.
        QCOMPARE(f.write(antes), antes.size());
    }
    if (soloLectura) QVERIFY(disco.soloLectura());
    else disco.llenar();
    // Listed after filling, so the filler file is part of the list; the later comparison shows
    // that the failed save neither added nor removed anything.
    const QStringList archivos = disco.archivos();

    const ValoresAjustes nuevos = {{QStringLiteral("PedirCI"), true},
                                   {QStringLiteral("sEmailPassword"), QStringLiteral("una clave nueva")}};
    QVERIFY(!guardarAjustes(ruta, nuevos));
    QCOMPARE(prueba::leer(ruta), antes);
    // No half-written copy left behind either.
    QCOMPARE(disco.archivos(), archivos);

    // The disk is never remounted writable, so the read-only row stops here.
    if (soloLectura) return;
    // Space again: the same save goes through.
    disco.vaciar();
    QVERIFY(guardarAjustes(ruta, nuevos));
    const IniFile ini(ruta);
    QCOMPARE(ini.leerTexto(QStringLiteral("General"), QStringLiteral("sEmailPassword"), QString()),
             QStringLiteral("una clave nueva"));
    // A key the save was not given keeps its old value, so the save merges into the existing file
    // instead of replacing its contents.
    QCOMPARE(ini.leerTexto(QStringLiteral("General"), QStringLiteral("ClaveBaseDatos"), QString()),
             QStringLiteral("otra-clave"));
    // vaciar removed the filler, so only Config.ini should remain, with no leftover from either
    // save.
    QCOMPARE(disco.archivos(), QStringList{QStringLiteral("Config.ini")});
}

QTEST_GUILESS_MAIN(TstGuardado)
#include "tst_guardado.moc"
