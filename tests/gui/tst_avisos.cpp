// What start-up ignores is said, not swallowed: a binary or damaged
// Config.ini, a value that is no number, a skin name with a path in it, a
// skin without its folder, pictures or Skin.ini, and Skin.ini values that
// are no colour or number. The fallbacks stay; each one is said once, on
// stderr and in tavix.log.
#include "app/Arranque.h"
#include "data/Tdm.h"
#include "kit/MensajesGuion.h"
#include "kit/TestSupport.h"
#include "shared/Bitacora.h"
#include "shared/Compartido.h"
#include "terminal/Piel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

namespace prueba {

// Creates the parent folders first, so a file inside a skin folder that does not exist yet can
// still be written. Because the function returns void, a failed QVERIFY only marks the test failed
// and returns. The file is flushed and closed when `f` goes out of scope.
void escribir(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// Returns an empty array when the file cannot be opened, so a log that was never created reads as
// empty text.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the process writes on its standard error while this lives.
class CapturaError {
public:
    // Flushes stderr before redirecting so that text buffered earlier is not caught. `dup` keeps
    // the real descriptor 2, and `dup2` then points descriptor 2 at the temporary file.
    CapturaError()
    {
        archivo_.open();
        std::fflush(stderr);
        guardado_ = ::dup(2);
        ::dup2(archivo_.handle(), 2);
    }
    ~CapturaError() { soltar(); }
    // Restores stderr before reading, which flushes anything still buffered into the file. It can
    // be called before the destructor; the later call to `soltar` then does nothing.
    QString texto()
    {
        soltar();
        archivo_.seek(0);
        return QString::fromUtf8(archivo_.readAll());
    }

private:
    // Guarded by `guardado_`, so calling it twice restores and closes the saved descriptor only
    // once.
    void soltar()
    {
        if (guardado_ < 0) return;
        std::fflush(stderr);
        ::dup2(guardado_, 2);
        ::close(guardado_);
        guardado_ = -1;
    }
    QTemporaryFile archivo_;
    // Holds -1 whenever stderr is not being redirected.
    int guardado_ = -1;
};

// A skin folder with every file, pictures of one pixel and a clean Skin.ini.
void pielCompleta(const QString& carpeta)
{
    // The "completa" row expects no warnings from this folder, so the CRLF lines and the spaces
    // inside `PinFontColor` must be accepted without comment.
    QDir().mkpath(carpeta);
    QImage img(1, 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (const char* n : {"Ent.bmp", "Sal.bmp", "BG.bmp", "SinFoto.bmp", "BtnDigit.bmp", "Btn.bmp"})
        QVERIFY(img.save(carpeta + QLatin1String(n), "BMP"));
    escribir(carpeta + "Skin.ini", "[Skin]\r\nLBEmpsColor=255,255,255\r\nPinFontColor= 0 , 128 , 0\r\n"
                                   "MessagesBoxFontSize=12\r\nMessagesBoxFontB=0\r\n");
}

} // namespace prueba

class TstAvisos : public QObject {
    Q_OBJECT

private slots:
    void configuracion_data();
    void configuracion();
    void piel_data();
    void piel();
    void nombreDePielConRuta_data();
    void nombreDePielConRuta();
    void dichoUnaVezAlArrancar();
};

void TstAvisos::configuracion_data()
{
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QStringList>("avisos"); // %1 stands for the file's path
    QTest::addColumn<bool>("pedirCI");       // what is used after all
    // Builds one data row per call: the file contents, the expected warnings and the `PedirCI`
    // value read afterwards.
    auto fila = [](const char* nombre, const QByteArray& c, const QStringList& a, bool p) {
        QTest::newRow(nombre) << c << a << p;
    };
    // Comment lines, blank lines and CRLF endings produce no warning.
    fila("limpio", "; notas\r\n[General]\r\nPedirCI=1\r\n\r\n", {}, true);
    // A single null byte makes the whole file ignored, so `PedirCI` falls back to false even
    // though the text says 1.
    fila("binario", QByteArray("[General]\r\nPedirCI=1\r\n") + QByteArray(1, '\0') + "\x7f\x01",
         {"%1 no es un archivo de texto (tiene bytes nulos): se ignora entero y se usan los valores por defecto."},
         false);
    // A byte that is not valid UTF-8 only produces a warning; the rest of the line is still read,
    // so `PedirCI` stays true.
    fila("no es UTF-8",
         "[General]\r\nsEmailAsunto=Panader\xed"
         "a\r\nPedirCI=1\r\n",
         {"%1: la línea 2 no está en UTF-8; sus letras con acento se leen mal."}, true);
    fila("líneas que no se entienden", "PedirCI=1\r\n[General]\r\nbasura sin igual\r\n[General\r\n",
         {"%1: se ignoran las líneas 1, 3, 4, que no son secciones ni claves=valor dentro de una sección."}, false);
    fila("una línea", "[General]\r\nPedirCI 1\r\n",
         {"%1: se ignora la línea 2, que no es una sección ni una clave=valor dentro de una sección."}, false);
    // Comparing lists with QCOMPARE also checks their order. The expected warnings therefore
    // follow the order in which `revisarConfiguracion` reports them, which is not the order of the
    // lines in the file.
    fila("números que no lo son",
         "[General]\r\nXMinutos1Falta=quince\r\nFullscreen=no\r\nPedirCI=\r\n[Interface]\r\nColorDesde=0x00FF00\r\n",
         {"%1: [Interface] ColorDesde=0x00FF00 no es un número entero; se usa 16022016.",
          "%1: [General] Fullscreen=no no es un número entero; se usa 1.",
          "%1: [General] XMinutos1Falta=quince no es un número entero; se usa 0.",
          "%1: [General] PedirCI= no es un número entero; se usa 0."},
         false);
}

void TstAvisos::configuracion()
{
    QFETCH(QByteArray, contenido);
    QFETCH(QStringList, avisos);
    QFETCH(bool, pedirCI);
    prueba::CarpetaPrograma carpeta(false);
    const QString ruta = carpeta.archivo("Config.ini");
    prueba::escribir(ruta, contenido);
    // Puts the real path into each expected message in place of `%1`.
    for (QString& a : avisos) a = a.arg(ruta);
    QCOMPARE(revisarConfiguracion(ruta), avisos);
    // The warnings are checked first; this call then loads the values, which the test reads back
    // through `PedirCI`.
    leerConfiguracionSinEfectos();
    QCOMPARE(PedirCI, pedirCI);
    QVERIFY(revisarConfiguracion(carpeta.archivo("Otro.ini")).isEmpty()); // missing: nothing to say
}

void TstAvisos::piel_data()
{
    // How the complete skin is spoilt, and what must be said (%1: the folder).
    QTest::addColumn<QString>("estropear");
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("completa") << "" << QStringList();
    QTest::newRow("sin carpeta")
        << "carpeta"
        << QStringList{
               "no existe la carpeta de la piel %1: se conserva el diseño anterior con los colores por defecto."};
    QTest::newRow("sin dibujos") << "BG.bmp Btn.bmp"
                                 << QStringList{
                                        "la piel %1 no tiene BG.bmp, Btn.bmp: se conservan los dibujos anteriores."};
    QTest::newRow("dibujo ilegible")
        << "=SinFoto.bmp"
        << QStringList{"en la piel %1 no se pudo leer SinFoto.bmp como imagen: se conservan los dibujos anteriores."};
    QTest::newRow("sin Skin.ini") << "Skin.ini"
                                  << QStringList{"la piel %1 no tiene Skin.ini: se usan los colores por defecto."};
    // Lines that follow `+` replace Skin.ini completely. Each bad value is reported together with
    // the value used in its place, and the order of the report is checked.
    QTest::newRow("valores") << "+PinFontColor=verde\r\nLBEmpsColor=300,0,0\r\nBtnFontColor=1,2\r\n"
                                "UEFontColor=99999999999,0,0\r\nMessagesBoxFontSize=0\r\nMessagesBoxFontI=si\r\n"
                             << QStringList{
                                    "%1Skin.ini: LBEmpsColor=300,0,0 no es un color r,g,b de 0 a 255; se usa 44,0,0.",
                                    "%1Skin.ini: BtnFontColor=1,2 no es un color r,g,b de 0 a 255; se usa 1,2,0.",
                                    "%1Skin.ini: PinFontColor=verde no es un color r,g,b de 0 a 255; se usa 0,0,0.",
                                    "%1Skin.ini: UEFontColor=99999999999,0,0 no es un color r,g,b de 0 a 255; se "
                                    "usa 0,0,0.",
                                    "%1Skin.ini: MessagesBoxFontSize=0 no es un número entero desde 1; se usa 1.",
                                    "%1Skin.ini: MessagesBoxFontI=si no es 1 ni 0; se usa 0."};
}

void TstAvisos::piel()
{
    QFETCH(QString, estropear);
    QFETCH(QStringList, avisos);
    prueba::CarpetaPrograma programa(false);
    abrirBitacora(programa.archivo("tavix.log"));
    const QString carpeta = carpetaPiel("Rota");
    QCOMPARE(carpeta, programa.archivo("Skins/Rota/"));
    // How `estropear` is coded: "" leaves the skin whole; "carpeta" means the folder is never
    // made; "+…" gives Skin.ini those lines; "=name" overwrites that picture with text; anything
    // else is a space-separated list of files to delete.
    if (estropear != "carpeta") prueba::pielCompleta(carpeta);
    if (estropear.startsWith('+')) { // a Skin.ini of these lines
        prueba::escribir(carpeta + "Skin.ini", "[Skin]\r\n" + estropear.mid(1).toUtf8());
    } else if (estropear.startsWith('=')) { // a picture that is no picture
        prueba::escribir(carpeta + estropear.mid(1), "no es un BMP");
    } else if (!estropear.isEmpty() && estropear != "carpeta") {
        for (const QString& n : estropear.split(' ')) QVERIFY(QFile::remove(carpeta + n));
    }
    for (QString& a : avisos) a = a.arg(carpeta);

    const Piel p = leerPiel(carpeta);
    QCOMPARE(p.avisos, avisos);
    // Said in the log too, each once.
    const QString log = QString::fromUtf8(prueba::leer(programa.archivo("tavix.log")));
    // Each warning must appear in the log exactly once. When no warning is expected, the log must
    // be empty.
    for (const QString& a : avisos) QCOMPARE(log.count(a), 1);
    if (avisos.isEmpty()) QVERIFY(log.isEmpty());
    abrirBitacora(QString());
}

void TstAvisos::nombreDePielConRuta_data()
{
    QTest::addColumn<QString>("nombre");
    // Each name is a path, a dot entry or contains a backslash, and none of them is a plain folder
    // name inside Skins/.
    for (const char* n : {"../Fuera", "/etc", "Skins/Tavix2", "..", ".", "a\\b"}) QTest::newRow(n) << n;
    QTest::newRow("vacío") << "";
}

void TstAvisos::nombreDePielConRuta()
{
    QFETCH(QString, nombre);
    prueba::CarpetaPrograma programa(false);
    abrirBitacora(programa.archivo("tavix.log"));
    // Puts a complete skin at `Fuera/`, so `../Fuera` would find real files if the name were
    // allowed to leave Skins/.
    prueba::pielCompleta(programa.archivo("Fuera/"));
    QCOMPARE(carpetaPiel(nombre), QString());
    // The built-in design's colours, nothing read from outside Skins/.
    const Piel p = leerPiel(carpetaPiel(nombre));
    QVERIFY(p.fondo.isNull() && p.tiraMarcar.isEmpty());
    QCOMPARE(p.colorPin, QColor(0, 255, 0));
    const QString log = QString::fromUtf8(prueba::leer(programa.archivo("tavix.log")));
    QCOMPARE(log.count(QStringLiteral("Tavix: se ignora la piel \"%1\": debe ser el nombre de una carpeta dentro de "
                                      "%2Skins/; se usa el diseño incorporado.")
                           .arg(nombre, programa.ruta())),
             2);
    abrirBitacora(QString());
}

// Start-up says what Config.ini could not give once, on stderr and in the
// program's log, and goes on with the defaults.
void TstAvisos::dichoUnaVezAlArrancar()
{
    // A private runtime folder, configuration folder and display keep this start-up's instance
    // name and autostart entry apart from those of other tests.
    QTemporaryDir runtime, xdg;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("XDG_CONFIG_DIRS", xdg.path().toUtf8());
    qputenv("DISPLAY", QByteArray(":tst-avisos-") + QByteArray::number(QCoreApplication::applicationPid()));
    prueba::CarpetaPrograma carpeta;
    carpeta.escribirConfig("[General]\nXMinutos1Falta=quince\n");
    const QString aviso = QStringLiteral("Tavix: %1: [General] XMinutos1Falta=quince no es un número entero; se usa 0.")
                              .arg(carpeta.archivo("Config.ini"));
    prueba::MensajesGuion msg;
    int codigo = -1;
    QString dicho;
    {
        // Captures stderr only while `prepararArranque` runs. The braces restore stderr before the
        // checks below.
        prueba::CapturaError error;
        QVERIFY(prepararArranque(carpeta.ruta(), &codigo));
        dicho = error.texto();
    }
    QCOMPARE(XMinutos1Falta, 0);
    // The same sentence must appear once on stderr and once in `tavix.log`, and no dialog may be
    // shown.
    QCOMPARE(dicho.count(aviso), 1);
    QCOMPARE(QString::fromUtf8(prueba::leer(carpeta.archivo("tavix.log"))).count(aviso), 1);
    QCOMPARE(msg.registro().size(), 0);
    // `dm` is set after a successful start, so it is freed and set to null before the log is
    // closed.
    delete dm;
    dm = nullptr;
    abrirBitacora(QString());
}

QTEST_MAIN(TstAvisos)
#include "tst_avisos.moc"
