// The artwork and sounds the build generates into the program folder: the
// pictures must have the sizes the terminal's layout draws them at, and every
// Skin.ini key must be spelled as the terminal reads it (a misspelled key is
// silently replaced by its default, which no one would notice until a skin
// shows the wrong colours).
#include "shared/IniFile.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

// Reads the files straight from the program folder that TAVIX_PROGRAMA_DIR fixes at build time. A
// missing file reads as empty, which the size checks then turn into a failure.
class TstRecursos : public QObject {
    Q_OBJECT

private:
    // TAVIX_PROGRAMA_DIR is a string literal, joined to the slash at compile time.
    static QString ruta(const QString& relativa) { return QStringLiteral(TAVIX_PROGRAMA_DIR "/") + relativa; }

    static QByteArray leer(const QString& relativa)
    {
        QFile f(ruta(relativa));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Little-endian read, as RIFF and BMP headers store their numbers. The top byte is widened to
    // quint32 before its shift of 24, because a byte of 0x80 or more, promoted to int and shifted
    // that far, would not fit in int.
    static quint32 u32(const QByteArray& b, int pos)
    {
        return quint8(b[pos]) | quint8(b[pos + 1]) << 8 | quint8(b[pos + 2]) << 16 | quint32(quint8(b[pos + 3])) << 24;
    }
    static quint16 u16(const QByteArray& b, int pos) { return quint16(quint8(b[pos]) | quint8(b[pos + 1]) << 8); }

private slots:
    // Each row is named by the file's path and holds the width and height the layout draws it at.
    // Both skins must carry the same six files.
    void bitmaps_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QSize>("tam");
        QTest::newRow("logo") << QStringLiteral("Logo.bmp") << QSize(243, 180);
        for (const char* piel : {"Tavix2", "Grafito"}) {
            const QString carpeta = QStringLiteral("Skins/%1/").arg(QLatin1String(piel));
            const struct {
                const char* nombre;
                QSize tam;
            } archivos[] = {{"BG.bmp", {694, 507}},      {"BtnDigit.bmp", {47, 196}}, {"Btn.bmp", {96, 408}},
                            {"SinFoto.bmp", {115, 115}}, {"Ent.bmp", {16, 16}},       {"Sal.bmp", {16, 16}}};
            for (const auto& a : archivos) {
                const QString archivo = carpeta + QLatin1String(a.nombre);
                QTest::newRow(qPrintable(archivo)) << archivo << a.tam;
            }
        }
    }

    void bitmaps()
    {
        QFETCH(QString, archivo);
        QFETCH(QSize, tam);
        const QByteArray b = leer(archivo);
        // 54 bytes is the 14-byte file header plus the 40-byte info header. Offset 28 is the
        // bits-per-pixel field, which must be 24.
        QVERIFY2(b.size() > 54, qPrintable(archivo + QStringLiteral(" falta")));
        QCOMPARE(b.left(2), QByteArray("BM"));
        QCOMPARE(u16(b, 28), quint16(24));
        QImage img;
        // The pixels must also decode, so a file whose header looks right but whose data does not
        // load still fails.
        QVERIFY(img.loadFromData(b, "BMP"));
        QCOMPARE(img.size(), tam);
    }

    void iconosTransparentes()
    {
        // The list draws the icons with their bottom-left colour taken as
        // transparent: that colour must surround the shape, not fill it.
        for (const char* archivo :
             {"Skins/Tavix2/Ent.bmp", "Skins/Tavix2/Sal.bmp", "Skins/Grafito/Ent.bmp", "Skins/Grafito/Sal.bmp"}) {
            QImage img;
            QVERIFY(img.load(ruta(QLatin1String(archivo))));
            // Bottom-left is the transparency key. The two top corners must match it and the
            // centre must not, so an icon whose shape took the key colour would vanish.
            const QRgb clave = img.pixel(0, img.height() - 1);
            QCOMPARE(img.pixel(0, 0), clave);
            QCOMPARE(img.pixel(img.width() - 1, 0), clave);
            QVERIFY2(img.pixel(img.width() / 2, img.height() / 2) != clave, archivo);
        }
    }

    void skinIni_data()
    {
        QTest::addColumn<QString>("piel");
        QTest::newRow("Tavix2") << QStringLiteral("Tavix2");
        QTest::newRow("Grafito") << QStringLiteral("Grafito");
    }

    // A misspelled or missing key reads as the empty default, which fails the r,g,b pattern. This
    // is how a wrong key in the file shows up.
    void skinIni()
    {
        QFETCH(QString, piel);
        const IniFile ini(ruta(QStringLiteral("Skins/%1/Skin.ini").arg(piel)));
        QVERIFY(ini.existe());
        const QString s = QStringLiteral("Skin");
        const QRegularExpression rgb(QStringLiteral("^(\\d{1,3}),(\\d{1,3}),(\\d{1,3})$"));
        const char* colores[] = {"LBEmpsColor",
                                 "BtnDigitFontColor",
                                 "BtnDigitShadowFontColor",
                                 "BtnDigitDisabledFontColor",
                                 "BtnFontColor",
                                 "PinFontColor",
                                 "UEFontColor",
                                 "LBEmpsFontColor",
                                 "LBEmpsSelColor",
                                 "LBEmpsSelFontColor",
                                 "MessagesBoxFontColor",
                                 "UEventoFontColor",
                                 "UEventoShadowColor",
                                 "UECaptionShadowColor"};
        for (const char* clave : colores) {
            const QString v = ini.leerTexto(s, QLatin1String(clave), QString());
            const QRegularExpressionMatch m = rgb.match(v);
            QVERIFY2(m.hasMatch(), clave);
            // The pattern lets a part reach 999, so each of the three is also held to 255.
            for (int i = 1; i <= 3; ++i) QVERIFY2(m.captured(i).toInt() <= 255, clave);
        }
        QVERIFY(!ini.leerTexto(s, QStringLiteral("MessagesBoxFont"), QString()).isEmpty());
        // The default of -1 makes a missing size fail, as a zero one does.
        QVERIFY(ini.leerEntero(s, QStringLiteral("MessagesBoxFontSize"), -1) > 0);
        for (const char* clave : {"MessagesBoxFontB", "MessagesBoxFontI", "MessagesBoxFontU", "MessagesBoxFontS"}) {
            const QString v = ini.leerTexto(s, QLatin1String(clave), QString());
            QVERIFY2(v == QLatin1String("0") || v == QLatin1String("1"), clave);
        }
    }

    void sonidos_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::newRow("bien") << QStringLiteral("bien.wav");
        QTest::newRow("mal") << QStringLiteral("mal.wav");
    }

    // Offsets into the 44-byte canonical header: 20 is the format (1 is PCM), 22 the channels, 28
    // the byte rate, 34 the bits per sample and 40 the data length.
    void sonidos()
    {
        // Plain 16-bit PCM mono, the one form every player takes, and short.
        QFETCH(QString, archivo);
        const QByteArray b = leer(archivo);
        QVERIFY(b.size() > 44);
        QCOMPARE(b.mid(0, 4), QByteArray("RIFF"));
        QCOMPARE(b.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(u16(b, 20), quint16(1));
        QCOMPARE(u16(b, 22), quint16(1));
        QCOMPARE(u16(b, 34), quint16(16));
        QCOMPARE(b.mid(36, 4), QByteArray("data"));
        // The data length must equal everything after the header, so the data chunk comes right
        // after fmt and nothing follows it.
        QCOMPARE(u32(b, 40), quint32(b.size() - 44));
        // Length over byte rate gives seconds. For example, 16-bit mono at 22050 Hz is 44100 bytes
        // per second, so 17640 data bytes last 0.4 s.
        const double segundos = double(u32(b, 40)) / u32(b, 28);
        QVERIFY2(segundos > 0.2 && segundos < 0.6, qPrintable(QString::number(segundos)));
    }
};

QTEST_GUILESS_MAIN(TstRecursos)
#include "tst_recursos.moc"
