// The custom controls drawn into images: band colours, frame lines, faces,
// caption placement and shadows are checked pixel by pixel.
#include "controls/BannerDialogo.h"
#include "controls/Colores.h"
#include "controls/Gradiente.h"
#include "controls/TBitmapButton.h"
#include "controls/TitLabel.h"
#include "controls/TitPanel.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// RGB32 keeps alpha at 255, so pixels compare equal to QColor::rgb() values in tintaDe and mapaDe.
QImage captura(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

QColor pixel(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

// Bounding box of the pixels of exactly colour `c` (empty when there are none).
QRect tintaDe(const QImage& img, const QColor& c)
{
    // rgb() includes full alpha, which matches the RGB32 pixels that captura() returns.
    const QRgb buscado = c.rgb();
    // Starts as a null QRect. The first match's 1 x 1 box starts the union, so a colour that is
    // never found leaves the box empty.
    QRect caja;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == buscado) caja |= QRect(x, y, 1, 1);
    return caja;
}

// Bold text without antialiasing, so glyphs come out in their pure colour.
QFont letraPrueba(int px)
{
    QFont f;
    // The second family is used if the first is not installed.
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(px);
    f.setBold(true);
    // Without antialiasing, glyph edges are not blended, so every ink pixel has exactly the colour
    // that tintaDe searches for.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QPixmap liso(QSize s, const QColor& c)
{
    // Plain faces whose colour tells at a glance which face a button drew.
    QPixmap p(s);
    p.fill(c);
    return p;
}

void raton(QWidget* w, QEvent::Type tipo, QPoint pos, Qt::MouseButton boton, Qt::MouseButtons botones)
{
    // Sent straight to the widget with no real cursor. boton is the button that changed and
    // botones the state after the change, so a release passes NoButton.
    QMouseEvent e(tipo, QPointF(pos), w->mapToGlobal(QPointF(pos)), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void entrar(QWidget* w)
{
    // An enter event at (1, 1) makes the button treat the mouse as over it.
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}

void salir(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// One letter per pixel: the colours of a rendered image as a map.
QStringList mapaDe(const QImage& img, const QHash<QRgb, QChar>& letras)
{
    QStringList filas;
    for (int y = 0; y < img.height(); ++y) {
        QString fila;
        // Any colour without a letter becomes '?', so a stray colour makes the map comparison
        // fail.
        for (int x = 0; x < img.width(); ++x) fila += letras.value(img.pixel(x, y), QLatin1Char('?'));
        filas << fila;
    }
    return filas;
}

const QColor kRojo(255, 0, 0);
const QColor kVerde(0, 255, 0);
const QColor kAzul(0, 0, 255);
const QColor kBlanco(255, 255, 255);
const QColor kNegro(0, 0, 0);

} // namespace

class TstControles : public QObject {
    Q_OBJECT

private slots:
    void coloresEnteros();
    void valoresIniciales();

    void gradiente_data();
    void gradiente();
    void gradientePlano();
    void gradienteDelPanel();
    void marco3D_data();
    void marco3D();
    void captionPanel_data();
    void captionPanel();

    void carasBoton_data();
    void carasBoton();
    void captionBoton_data();
    void captionBoton();
    void captionBotonConSaltos();
    void cargarBitmaps();

    void sombraEtiqueta_data();
    void sombraEtiqueta();
    void layoutEtiqueta_data();
    void layoutEtiqueta();
    void fondoEtiqueta();
    void autoSizeEtiqueta_data();
    void autoSizeEtiqueta();
    void aceleradorEtiqueta();

    void bannerConLayout();
    void bannerSinLayout();
};

void TstControles::coloresEnteros()
{
    // The integer holds red in the low byte, then green, then blue. So 13145600 = 200 x 65536 +
    // 150 x 256, and 255 alone is full red.
    QCOMPARE(colorDesdeEntero(13145600), QColor(0, 150, 200));
    QCOMPARE(colorDesdeEntero(255), QColor(255, 0, 0));
    // 50 x 256 + 150 x 65536 = 9843200.
    QCOMPARE(enteroDesdeColor(QColor(0, 50, 150)), 9843200);
    // Qt::white must not be taken for the small integer behind the enum.
    QCOMPARE(TColor(Qt::white).color(), QColor(255, 255, 255));
    // kColorGris maps to mid grey, (128, 128, 128).
    QCOMPARE(TColor(kColorGris).color(), QColor(128, 128, 128));
}

void TstControles::valoresIniciales()
{
    TitLabel l;
    // autoSizeEtiqueta relies on this 65 x 17 default as its starting size.
    QCOMPARE(l.size(), QSize(65, 17));
    QCOMPARE(l.Alignment(), Qt::AlignLeft);
    QVERIFY(!l.AutoSize());
    QVERIFY(l.ShowAccelChar());
    QVERIFY(!l.Transparent());
    QCOMPARE(l.Layout(), TitLabel::tlTop);
    QVERIFY(l.ParentColor());
    QCOMPARE(l.ShadowDeep(), 0);
    QCOMPARE(l.ShadowFontColor(), kNegro);
    QVERIFY(!l.FocusControl());

    TitPanel p;
    // Every TitPanel colour starts black, and TipoRelleno starts at 0, the plain fill.
    QCOMPARE(p.Align(), TitPanel::alNone);
    QCOMPARE(p.Alignement(), Qt::AlignLeft);
    QCOMPARE(p.BorderColor(), kNegro);
    QCOMPARE(p.BorderWidth3D(), 3);
    QCOMPARE(p.LightColor(), kNegro);
    QCOMPARE(p.ShadowColor(), kNegro);
    QCOMPARE(p.ColorDesde(), kNegro);
    QCOMPARE(p.ColorHasta(), kNegro);
    QCOMPARE(p.TipoRelleno(), 0);
    QVERIFY(p.Caption().isEmpty());

    TBitmapButton b;
    QCOMPARE(b.ColorLuz(), kBlanco);
    QCOMPARE(b.ColorSombra(), QColor(128, 128, 128));
    QCOMPARE(b.ColorDesde(), QColor(255, 255, 0));
    QCOMPARE(b.ColorHasta(), QColor(0, 0, 128));
    QVERIFY(!b.Gradiente());
    QCOMPARE(b.FontDisabledColor(), kNegro);
    QVERIFY(!b.Shadow());
    QCOMPARE(b.ShadowFontColor(), kNegro);
    QVERIFY(!b.WordWrap());
    QCOMPARE(b.Top2(), 0);
    // BorderWidth3d defaults to 2 on the button, against 3 for the panel's BorderWidth3D.
    QCOMPARE(b.BorderWidth3d(), 2);
    QVERIFY(b.BmpOut().isNull());
}

// ---- gradient -----------------------------------------------------------------

void TstControles::gradiente_data()
{
    QTest::addColumn<int>("alto");
    QTest::addColumn<int>("fila");
    QTest::addColumn<QColor>("esperado");
    // Red falls from 200 to 50, green climbs from 10 to 240, blue stays at 77.
    // Band i covers rows round(i*H/256) .. round((i+1)*H/256) - 1 and gives
    // red 200 - round(i*150/255), green 10 + round(i*230/255).
    QTest::newRow("256 filas, primera") << 256 << 0 << QColor(200, 10, 77);
    QTest::newRow("256 filas, segunda redondea") << 256 << 1 << QColor(199, 11, 77); // 0.59 -> 1, 0.90 -> 1
    QTest::newRow("256 filas, mitad") << 256 << 128 << QColor(125, 125, 77);         // 75.29, 115.45
    QTest::newRow("256 filas, ultima") << 256 << 255 << QColor(50, 240, 77);
    // 100 rows: row 0 is band 1 (band 0 is empty), row 4 band 11, row 50 band 129,
    // the last row band 254 (band 255 is empty).
    QTest::newRow("100 filas, primera") << 100 << 0 << QColor(199, 11, 77);
    // Band 10 spans round(3.91) = 4 to round(4.30) - 1 = 3 and is empty; band 11 spans 4 to
    // round(4.69) - 1 = 4.
    QTest::newRow("100 filas, fila 4") << 100 << 4 << QColor(194, 20, 77);    // 6.47, 9.92
    QTest::newRow("100 filas, fila 50") << 100 << 50 << QColor(124, 126, 77); // 75.88, 116.35
    QTest::newRow("100 filas, ultima") << 100 << 99 << QColor(51, 239, 77);   // 149.41, 229.10
    // 37 rows: row 0 is band 3.
    QTest::newRow("37 filas, primera") << 37 << 0 << QColor(198, 13, 77); // 1.76, 2.71
}

void TstControles::gradiente()
{
    QFETCH(int, alto);
    QFETCH(int, fila);
    QFETCH(QColor, esperado);
    QImage img(5, alto, QImage::Format_RGB32);
    // Magenta marks any row the gradient misses, since it can match no expected colour.
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        // The painter ends with its block, before the image is read.
        pintarGradiente(p, img.rect(), QColor(200, 10, 77), QColor(50, 240, 77));
    }
    QCOMPARE(pixel(img, 0, fila), esperado);
    // Column 4 checks that the band covers the whole width, not only its left edge.
    QCOMPARE(pixel(img, 4, fila), esperado); // across the full width
}

void TstControles::gradientePlano()
{
    QImage img(3, 57, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        // Equal end colours over an odd 57 rows: every row must come out the same, with no
        // rounding step.
        pintarGradiente(p, img.rect(), QColor(40, 90, 160), QColor(40, 90, 160));
    }
    for (int y = 0; y < img.height(); ++y) QCOMPARE(pixel(img, 1, y), QColor(40, 90, 160));
}

void TstControles::gradienteDelPanel()
{
    TitPanel p;
    p.resize(30, 256);
    // With no 3-D lines, all 256 rows are gradient, so rows 1 and 128 match the 256-row cases
    // above.
    p.setBorderWidth3D(0);
    p.setColorDesde(QColor(200, 10, 77));
    p.setColorHasta(QColor(50, 240, 77));
    p.setTipoRelleno(1);
    const QImage img = captura(&p);
    QCOMPARE(pixel(img, 15, 1), QColor(199, 11, 77));
    QCOMPARE(pixel(img, 15, 128), QColor(125, 125, 77));
    // Any value but 0 means the gradient.
    p.setTipoRelleno(7);
    QCOMPARE(pixel(captura(&p), 15, 128), QColor(125, 125, 77));
}

// ---- 3-D frame ------------------------------------------------------------------

void TstControles::marco3D_data()
{
    QTest::addColumn<bool>("boton");
    QTest::addColumn<int>("relleno");
    QTest::addColumn<int>("grosor");
    QTest::addColumn<QStringList>("mapa");
    // B border, L light, S shadow, . fill; an 8 x 7 control.
    const QStringList sinLineas = {"BBBBBBBB", "B......B", "B......B", "B......B", "B......B", "B......B", "BBBBBBBB"};
    // Light takes the ring's top row and left column, shadow its bottom row and right column. The
    // top-right corner goes to light and the bottom-left to shadow.
    const QStringList una = {"BBBBBBBB", "BLLLLLLB", "BL....SB", "BL....SB", "BL....SB", "BSSSSSSB", "BBBBBBBB"};
    // Grosor 2 stacks a second ring inside the first, leaving a fill of just two pixels on row 3.
    const QStringList dos = {"BBBBBBBB", "BLLLLLLB", "BLLLLLSB", "BLL..SSB", "BLSSSSSB", "BSSSSSSB", "BBBBBBBB"};
    QTest::newRow("panel, gradiente, grosor 0") << false << 1 << 0 << sinLineas;
    QTest::newRow("panel, gradiente, grosor 1") << false << 1 << 1 << una;
    QTest::newRow("panel, gradiente, grosor 2") << false << 1 << 2 << dos;
    // TipoRelleno 0 fills with Color, which the test also sets to fondo, so the map is the same as
    // with the gradient.
    QTest::newRow("panel, color liso, grosor 2") << false << 0 << 2 << dos;
    // The button draws the same outline, with rings set by BorderWidth3d; its face is a gradient
    // from fondo to fondo.
    QTest::newRow("boton con cara de gradiente, grosor 2") << true << 1 << 2 << dos;
    QTest::newRow("boton con cara de gradiente, grosor 0") << true << 1 << 0 << sinLineas;
}

void TstControles::marco3D()
{
    QFETCH(bool, boton);
    QFETCH(int, relleno);
    QFETCH(int, grosor);
    QFETCH(QStringList, mapa);
    // Four distinct colours, so each pixel maps to exactly one letter.
    const QColor fondo(0, 128, 0);
    const QColor luz(250, 250, 250);
    const QColor sombra(200, 0, 0);
    QImage img;
    if (boton) {
        TBitmapButton b;
        b.resize(8, 7);
        b.setColorDesde(fondo);
        b.setColorHasta(fondo);
        b.setColorLuz(luz);
        b.setColorSombra(sombra);
        b.setBorderWidth3d(grosor);
        b.setGradiente(true);
        img = captura(&b);
    } else {
        TitPanel p;
        p.resize(8, 7);
        p.setBorderColor(kNegro);
        p.setColor(fondo);
        p.setColorDesde(fondo);
        p.setColorHasta(fondo);
        p.setLightColor(luz);
        p.setShadowColor(sombra);
        p.setBorderWidth3D(grosor);
        p.setTipoRelleno(relleno);
        img = captura(&p);
    }
    const QHash<QRgb, QChar> letras = {{kNegro.rgb(), 'B'}, {luz.rgb(), 'L'}, {sombra.rgb(), 'S'}, {fondo.rgb(), '.'}};
    QCOMPARE(mapaDe(img, letras), mapa);
}

// ---- panel caption --------------------------------------------------------------

void TstControles::captionPanel_data()
{
    QTest::addColumn<int>("alineacion");
    QTest::addColumn<int>("grosor");
    QTest::addColumn<int>("alto");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    // Shift of the caption's ink against the same alignment with BorderWidth3D 0 in a 40-pixel panel.
    QTest::newRow("izquierda, grosor 3") << int(Qt::AlignLeft) << 3 << 40 << 3 << 0;
    // Right alignment moves the caption left by the frame width.
    QTest::newRow("derecha, grosor 3") << int(Qt::AlignRight) << 3 << 40 << -3 << 0;
    // Grosor 0 at 60 rows high moves the caption down (60 - 40) / 2 = 10: the caption is centred
    // vertically, not placed at the top.
    QTest::newRow("izquierda, 60 de alto: centrado") << int(Qt::AlignLeft) << 0 << 60 << 0 << 10;
    // Moved (80 - 40) / 2 = 20 down, and 2 left by the right-hand inset.
    QTest::newRow("derecha, grosor 2, 80 de alto") << int(Qt::AlignRight) << 2 << 80 << -2 << 20;
}

void TstControles::captionPanel()
{
    QFETCH(int, alineacion);
    QFETCH(int, grosor);
    QFETCH(int, alto);
    QFETCH(int, dx);
    QFETCH(int, dy);
    const QColor fondo(0, 128, 0);
    auto tinta = [&](int b, int h) {
        TitPanel p;
        p.resize(200, h);
        p.setFont(letraPrueba(24));
        p.setFontColor(kAzul);
        p.setColor(fondo);
        // Light and shadow lines are drawn in the fill colour, so only the caption is blue.
        p.setLightColor(fondo);
        p.setShadowColor(fondo);
        p.setAlignement(Qt::Alignment(alineacion));
        p.setBorderWidth3D(b);
        // Blanks keep the glyph clear of the frame lines that share the inset.
        p.setCaption(alineacion == Qt::AlignLeft ? QStringLiteral("  H&") : QStringLiteral("&H  "));
        return tintaDe(captura(&p), kAzul);
    };
    const QRect ref = tinta(0, 40);
    // Alignment and caption stay the same; only the frame width and height change. So the ink box
    // moves without changing size.
    const QRect r = tinta(grosor, alto);
    QVERIFY(!ref.isEmpty());
    QCOMPARE(r.size(), ref.size()); // one line, '&' drawn as a character
    QCOMPARE(r.left() - ref.left(), dx);
    QCOMPARE(r.top() - ref.top(), dy);
}

// ---- bitmap button --------------------------------------------------------------

void TstControles::carasBoton_data()
{
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QColor>("cara");
    QTest::addColumn<int>("clics");
    // Four plain faces, so the centre pixel tells which face the button drew.
    const QColor out = kRojo, in = kVerde, down = kAzul, dis(128, 128, 128);
    QTest::newRow("normal") << QStringList{} << out << 0;
    QTest::newRow("raton encima") << QStringList{"entrar"} << in << 0;
    QTest::newRow("raton se va") << QStringList{"entrar", "salir"} << out << 0;
    QTest::newRow("pulsado encima") << QStringList{"entrar", "pulsar"} << down << 0;
    // A held button dragged off shows the In face, not Out.
    QTest::newRow("pulsado y sale") << QStringList{"entrar", "pulsar", "moverFuera"} << in << 0;
    // Coming back while still held shows the Down face again, with no enter event needed.
    QTest::newRow("sale pulsado y vuelve") << QStringList{"pulsar", "moverFuera", "moverDentro"} << down << 0;
    // A release outside gives no clicked signal and returns to the Out face.
    QTest::newRow("suelta fuera: sin clic") << QStringList{"entrar", "pulsar", "moverFuera", "soltarFuera"} << out << 0;
    QTest::newRow("clic: cara normal") << QStringList{"entrar", "pulsar", "soltar"} << out << 1;
    // A double-click event counts as a second press, so the following release gives a second
    // click.
    QTest::newRow("segundo clic rapido") << QStringList{"pulsar", "soltar", "dobleClic", "soltar"} << out << 2;
    // A right-button press keeps the In face and gives no click.
    QTest::newRow("boton derecho no pulsa") << QStringList{"entrar", "pulsarDerecho"} << in << 0;
    QTest::newRow("boton derecho no hace clic") << QStringList{"entrar", "pulsarDerecho", "soltarDerecho"} << in << 0;
    // The disabled face wins whether or not the mouse is over the button.
    QTest::newRow("deshabilitado") << QStringList{"deshabilitar"} << dis << 0;
    QTest::newRow("deshabilitado con raton encima") << QStringList{"entrar", "deshabilitar"} << dis << 0;
    // With Gradiente on, every state shows the ColorDesde/ColorHasta gradient, here the flat (10,
    // 20, 30).
    QTest::newRow("gradiente sustituye las caras")
        << QStringList{"gradiente", "entrar", "pulsar"} << QColor(10, 20, 30) << 0;
}

void TstControles::carasBoton()
{
    QFETCH(QStringList, pasos);
    QFETCH(QColor, cara);
    QFETCH(int, clics);
    TBitmapButton b;
    b.resize(20, 20);
    b.setBmpOut(liso(b.size(), kRojo));
    b.setBmpIn(liso(b.size(), kVerde));
    b.setBmpDown(liso(b.size(), kAzul));
    b.setBmpDisabled(liso(b.size(), QColor(128, 128, 128)));
    b.setColorDesde(QColor(10, 20, 30));
    b.setColorHasta(QColor(10, 20, 30));
    QSignalSpy spy(&b, &TBitmapButton::clicked);
    // (30, 10) lies outside the 20 x 20 button.
    const QPoint dentro(10, 10), fuera(30, 10);
    for (const QString& paso : pasos) {
        if (paso == "entrar") entrar(&b);
        else if (paso == "salir") salir(&b);
        else if (paso == "pulsar") raton(&b, QEvent::MouseButtonPress, dentro, Qt::LeftButton, Qt::LeftButton);
        else if (paso == "dobleClic") raton(&b, QEvent::MouseButtonDblClick, dentro, Qt::LeftButton, Qt::LeftButton);
        else if (paso == "soltar") raton(&b, QEvent::MouseButtonRelease, dentro, Qt::LeftButton, Qt::NoButton);
        else if (paso == "soltarFuera") raton(&b, QEvent::MouseButtonRelease, fuera, Qt::LeftButton, Qt::NoButton);
        else if (paso == "moverFuera") raton(&b, QEvent::MouseMove, fuera, Qt::NoButton, Qt::LeftButton);
        else if (paso == "moverDentro") raton(&b, QEvent::MouseMove, dentro, Qt::NoButton, Qt::LeftButton);
        else if (paso == "pulsarDerecho") raton(&b, QEvent::MouseButtonPress, dentro, Qt::RightButton, Qt::RightButton);
        else if (paso == "soltarDerecho") raton(&b, QEvent::MouseButtonRelease, dentro, Qt::RightButton, Qt::NoButton);
        else if (paso == "deshabilitar") b.setEnabled(false);
        else if (paso == "gradiente") {
            // No frame lines, so the centre pixel is gradient.
            b.setBorderWidth3d(0);
            b.setGradiente(true);
        } else QFAIL(qPrintable("paso desconocido " + paso));
    }
    QCOMPARE(pixel(captura(&b), 10, 10), cara);
    QCOMPARE(spy.count(), clics);
}

void TstControles::captionBoton_data()
{
    QTest::addColumn<bool>("sombra");
    QTest::addColumn<bool>("habilitado");
    QTest::addColumn<int>("top2");
    QTest::addColumn<bool>("pulsado");
    QTest::addColumn<QPoint>("desplazamiento");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("conSombra");
    // Against the plain caption: no shadow, enabled, Top2 0, not pressed.
    QTest::newRow("sombra") << true << true << 0 << false << QPoint(0, 0) << kAzul << true;
    // Top2 moves the caption down 10 only when Shadow is on.
    QTest::newRow("sombra con Top2") << true << true << 10 << false << QPoint(0, 10) << kAzul << true;
    QTest::newRow("Top2 sin sombra no mueve") << false << true << 10 << false << QPoint(0, 0) << kAzul << false;
    // Pressing shifts the caption by (2, 2).
    QTest::newRow("pulsado") << false << true << 0 << true << QPoint(2, 2) << kAzul << false;
    // The offsets add up: (2, 2) from the press plus 10 down from Top2.
    QTest::newRow("pulsado, sombra y Top2") << true << true << 10 << true << QPoint(2, 12) << kAzul << true;
    // Disabled means green FontDisabledColor, no shadow and no Top2 shift, even though both are
    // set.
    QTest::newRow("deshabilitado: sin sombra ni Top2")
        << true << false << 10 << false << QPoint(0, 0) << kVerde << false;
}

void TstControles::captionBoton()
{
    QFETCH(bool, sombra);
    QFETCH(bool, habilitado);
    QFETCH(int, top2);
    QFETCH(bool, pulsado);
    QFETCH(QPoint, desplazamiento);
    QFETCH(QColor, color);
    QFETCH(bool, conSombra);
    auto preparar = [](TBitmapButton& b) {
        b.resize(100, 70);
        // All four faces are white, so the caption's blue and red are the only other colours.
        for (auto set : {&TBitmapButton::setBmpOut, &TBitmapButton::setBmpIn, &TBitmapButton::setBmpDown,
                         &TBitmapButton::setBmpDisabled})
            (b.*set)(liso(b.size(), kBlanco));
        b.setFont(letraPrueba(30));
        b.setCaption(QStringLiteral("H"));
        b.setFontColor(kAzul);
        b.setShadowFontColor(kRojo);
        b.setFontDisabledColor(kVerde);
    };
    TBitmapButton ref;
    preparar(ref);
    const QRect tintaRef = tintaDe(captura(&ref), kAzul);
    QVERIFY(!tintaRef.isEmpty());

    TBitmapButton b;
    preparar(b);
    b.setShadow(sombra);
    b.setTop2(top2);
    b.setEnabled(habilitado);
    // Pressed without a release, so the button stays down for the capture.
    if (pulsado) raton(&b, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    const QImage img = captura(&b);
    // The box of the expected caption colour must equal the reference box moved by the expected
    // offset.
    const QRect texto = tintaDe(img, color);
    QCOMPARE(texto, tintaRef.translated(desplazamiento));
    const QRect tintaSombra = tintaDe(img, kRojo);
    // The shadow box is the text box moved one pixel down and to the right, since both come from
    // the same glyph.
    if (conSombra) QCOMPARE(tintaSombra, texto.translated(1, 1));
    else QVERIFY(tintaSombra.isEmpty());
}

void TstControles::captionBotonConSaltos()
{
    // The mark button: a wrapped caption starting Top2 pixels below the top edge.
    auto tinta = [](int top2, bool saltos, bool pulsado) {
        TBitmapButton b;
        b.resize(96, 102);
        b.setBmpOut(liso(b.size(), kBlanco));
        b.setBmpDown(liso(b.size(), kBlanco));
        b.setFont(letraPrueba(16));
        b.setFontColor(kAzul);
        b.setShadow(true);
        // The shadow colour equals the font colour, so each ink box covers caption and shadow
        // together; the comparisons below are between such boxes.
        b.setShadowFontColor(kAzul);
        b.setWordWrap(saltos);
        b.setTop2(top2);
        b.setCaption(QStringLiteral("MARCAR PIN"));
        if (pulsado) raton(&b, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        return tintaDe(captura(&b), kAzul);
    };
    const QFontMetrics fm(letraPrueba(16));
    const QRect arriba = tinta(0, true, false);
    // Ink that starts above one ascent means the first line sits at the top edge.
    QVERIFY(arriba.top() < fm.ascent());    // from the top, not centred
    QVERIFY(arriba.height() > fm.height()); // two lines
    QVERIFY(arriba.width() < 96);           // broken, not clipped
    // Top2 24 moves the wrapped caption down 24.
    QCOMPARE(tinta(24, true, false), arriba.translated(0, 24));
    // Pressing adds (2, 2): 24 + 2 = 26 down and 2 to the right.
    QCOMPARE(tinta(24, true, true), arriba.translated(2, 26));
    // Without WordWrap: one line, centred vertically.
    const QRect linea = tinta(0, false, false);
    QVERIFY(linea.height() < fm.height());
    // 51 is half of 102; the ink centre of the one-line caption must lie within half a line height
    // of it.
    QVERIFY(qAbs((linea.top() + linea.bottom()) / 2 - 51) <= fm.height() / 2);
}

void TstControles::cargarBitmaps()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TBitmapButton b;
    b.resize(6, 8);
    b.setBmpOut(liso(b.size(), QColor(1, 2, 3)));
    // A missing file returns false and leaves the faces as they were: Out keeps its colour and In
    // stays null.
    QVERIFY(!b.CargarBitmaps(dir.filePath("no_existe.bmp")));
    QCOMPARE(b.BmpOut().toImage().pixelColor(0, 0), QColor(1, 2, 3));
    QVERIFY(b.BmpIn().isNull());
    // With only Out set, the button still draws it.
    QCOMPARE(pixel(captura(&b), 3, 3), QColor(1, 2, 3));

    // A strip of four 6 x 8 faces, plus 5 extra columns the button must ignore.
    const QColor colores[4] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(90, 90, 90)};
    // Four faces stacked top to bottom, 8 rows each, on white.
    QImage tira(11, 32, QImage::Format_RGB32);
    tira.fill(Qt::white);
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x) tira.setPixelColor(x, k * 8 + y, colores[k]);
    // Row 9 belongs to the second face (rows 8 to 15), so the mark must show at (0, 1) of BmpIn.
    // This proves that face k starts at row k x 8.
    tira.setPixelColor(0, 9, Qt::black); // a mark one row into the second face
    const QString archivo = dir.filePath("Btn.bmp");
    QVERIFY(tira.save(archivo, "BMP"));
    QVERIFY(b.CargarBitmaps(archivo));
    const QPixmap caras[4] = {b.BmpOut(), b.BmpIn(), b.BmpDown(), b.BmpDisabled()};
    for (int k = 0; k < 4; ++k) {
        // Each face comes out 6 x 8, even though the strip is 11 wide.
        QCOMPARE(caras[k].size(), QSize(6, 8));
        // (5, 7) is the last pixel of each face, so the cut does not spill into the next face or
        // the white columns.
        QCOMPARE(caras[k].toImage().pixelColor(5, 7), colores[k]);
    }
    QCOMPARE(b.BmpIn().toImage().pixelColor(0, 1), kNegro);
    // The button draws the newly loaded Out face.
    QCOMPARE(pixel(captura(&b), 3, 3), colores[0]);

    // Not a picture: refused like a missing file.
    const QString falso = dir.filePath("falso.bmp");
    QFile f(falso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("no es una imagen");
    f.close();
    // Unreadable data returns false, and the faces just loaded stay.
    QVERIFY(!b.CargarBitmaps(falso));
    QCOMPARE(b.BmpOut().toImage().pixelColor(0, 0), colores[0]);
}

// ---- label ------------------------------------------------------------------------

void TstControles::sombraEtiqueta_data()
{
    QTest::addColumn<int>("profundidad");
    QTest::addColumn<bool>("habilitada");
    QTest::addColumn<bool>("conSombra");
    QTest::newRow("sin sombra") << 0 << true << false;
    QTest::newRow("un pixel") << 1 << true << true;
    // A negative depth puts the shadow up and to the left.
    QTest::newRow("hacia arriba e izquierda") << -2 << true << true;
    // A disabled label draws neither the blue text nor the red shadow.
    QTest::newRow("deshabilitada: sin sombra") << 1 << false << false;
}

void TstControles::sombraEtiqueta()
{
    QFETCH(int, profundidad);
    QFETCH(bool, habilitada);
    QFETCH(bool, conSombra);
    TitLabel l;
    l.resize(80, 40);
    l.setColor(kBlanco);
    l.setFont(letraPrueba(24));
    l.setFontColor(kAzul);
    l.setShadowFontColor(kRojo);
    // Leading blanks keep the glyph away from the left edge, so a shadow moved 2 pixels left still
    // fits.
    l.setCaption(QStringLiteral("  H"));
    l.setShadowDeep(profundidad);
    l.setEnabled(habilitada);
    const QImage img = captura(&l);
    const QRect sombra = tintaDe(img, kRojo);
    if (!habilitada) {
        QVERIFY(sombra.isEmpty());
        QVERIFY(tintaDe(img, kAzul).isEmpty());
        return;
    }
    const QRect texto = tintaDe(img, kAzul);
    QVERIFY(!texto.isEmpty());
    // The shadow box equals the text box moved by the depth on both axes: depth 1 gives (1, 1),
    // and -2 gives (-2, -2).
    if (conSombra) QCOMPARE(sombra, texto.translated(profundidad, profundidad));
    else QVERIFY(sombra.isEmpty());
}

void TstControles::layoutEtiqueta_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("bajada"); // in lines: 0 top, 1 centre, 2 bottom
    QTest::newRow("arriba") << int(TitLabel::tlTop) << 0;
    QTest::newRow("centro") << int(TitLabel::tlCenter) << 1;
    QTest::newRow("abajo") << int(TitLabel::tlBottom) << 2;
}

void TstControles::layoutEtiqueta()
{
    QFETCH(int, layout);
    QFETCH(int, bajada);
    auto tinta = [](int lay) {
        TitLabel l;
        l.resize(120, 81);
        l.setColor(kBlanco);
        l.setFont(letraPrueba(20));
        l.setFontColor(kAzul);
        l.setCaption(QStringLiteral("Hora"));
        l.setLayout(TitLabel::TTextLayout(lay));
        return tintaDe(captura(&l), kAzul);
    };
    // The rows left over below one line in an 81-row label. The centre layout drops the text by
    // half of them (integer division), the bottom layout by all of them.
    const int libre = 81 - QFontMetrics(letraPrueba(20)).height();
    const QRect arriba = tinta(TitLabel::tlTop);
    // The top layout starts the ink within the first ascent.
    QVERIFY(arriba.top() < QFontMetrics(letraPrueba(20)).ascent());
    const int esperado = bajada == 0 ? 0 : bajada == 1 ? libre / 2 : libre;
    QCOMPARE(tinta(layout), arriba.translated(0, esperado));
}

void TstControles::fondoEtiqueta()
{
    QWidget padre;
    padre.resize(100, 50);
    QPalette pal = padre.palette();
    pal.setColor(QPalette::Window, kVerde);
    padre.setPalette(pal);
    padre.setAutoFillBackground(true);
    TitLabel l(&padre);
    l.move(10, 10);
    // ParentColor is on by default, so the label shows the parent's green.
    QCOMPARE(pixel(captura(&padre), 12, 12), kVerde); // takes the parent's colour
    l.setColor(kAzul);
    // Setting a colour turns ParentColor off.
    QVERIFY(!l.ParentColor());
    QCOMPARE(pixel(captura(&padre), 12, 12), kAzul);
    l.setTransparent(true);
    // Transparent lets the parent's green show through again.
    QCOMPARE(pixel(captura(&padre), 12, 12), kVerde);
}

void TstControles::autoSizeEtiqueta_data()
{
    QTest::addColumn<int>("alineacion");
    QTest::addColumn<bool>("derechaFija");
    QTest::newRow("izquierda") << int(Qt::AlignLeft) << false;
    QTest::newRow("centro") << int(Qt::AlignHCenter) << false;
    QTest::newRow("derecha") << int(Qt::AlignRight) << true;
}

void TstControles::autoSizeEtiqueta()
{
    QFETCH(int, alineacion);
    QFETCH(bool, derechaFija);
    QWidget padre;
    padre.resize(400, 100);
    TitLabel l(&padre);
    // Starts at the default 65 x 17, with its left edge at 150 and its right edge at 150 + 65 - 1
    // = 214.
    l.setGeometry(150, 10, 65, 17);
    l.setFont(letraPrueba(16));
    l.setAlignment(Qt::Alignment(alineacion));
    l.setCaption(QStringLiteral("Ultimo evento: &Entrada"));
    QCOMPARE(l.size(), QSize(65, 17)); // nothing moves until AutoSize is on
    const QFontMetrics fm(letraPrueba(16));
    // TextShowMnemonic treats '&' as the underline marker, not as a character, when measuring.
    const int ancho = fm.size(Qt::TextShowMnemonic, QStringLiteral("Ultimo evento: &Entrada")).width();

    l.setAutoSize(true);
    QCOMPARE(l.size(), QSize(ancho, fm.height()));
    // Right alignment keeps the right edge at 214 and grows to the left; the other alignments keep
    // the left edge at 150.
    QCOMPARE(derechaFija ? l.geometry().right() : l.x(), derechaFija ? 150 + 65 - 1 : 150);

    const int borde = derechaFija ? l.geometry().right() : l.x();
    l.setCaption(QString());
    // An empty caption is sized as one blank, so the label keeps the height of a line.
    QCOMPARE(l.size(), QSize(fm.horizontalAdvance(QLatin1Char(' ')), fm.height())); // keeps a height
    QCOMPARE(derechaFija ? l.geometry().right() : l.x(), borde);

    l.setCaption(QStringLiteral("Hora"));
    // Changing only the font resizes the label again.
    l.setFont(letraPrueba(30));
    const QFontMetrics grande(letraPrueba(30));
    QCOMPARE(l.size(), grande.size(Qt::TextShowMnemonic, QStringLiteral("Hora")));
    QCOMPARE(derechaFija ? l.geometry().right() : l.x(), borde);
}

void TstControles::aceleradorEtiqueta()
{
    QDialog dlg;
    auto* lay = new QVBoxLayout(&dlg);
    auto* otro = new QLineEdit(&dlg);
    auto* l = new TitLabel(QStringLiteral("&Nombre:"), &dlg);
    auto* nombre = new QLineEdit(&dlg);
    lay->addWidget(otro);
    lay->addWidget(l);
    lay->addWidget(nombre);
    // Alt plus the accelerator letter will move focus to this control.
    l->setFocusControl(nombre);
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    otro->setFocus();
    QTRY_VERIFY(otro->hasFocus());

    // Alt+N matches the letter after '&' in "&Nombre:".
    QTest::keyClick(&dlg, Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(nombre->hasFocus());

    // A disabled label passes nothing on.
    otro->setFocus();
    l->setEnabled(false);
    QTest::keyClick(&dlg, Qt::Key_N, Qt::AltModifier);
    QVERIFY(otro->hasFocus());
    l->setEnabled(true);

    // Without ShowAccelChar '&' is only a character.
    l->setShowAccelChar(false);
    QTest::keyClick(&dlg, Qt::Key_N, Qt::AltModifier);
    QVERIFY(otro->hasFocus());
    l->setShowAccelChar(true);

    delete nombre;
    // Deleting the target clears FocusControl.
    QVERIFY(!l->FocusControl());
    QTest::keyClick(&dlg, Qt::Key_N, Qt::AltModifier); // nothing to focus, nothing breaks
    QVERIFY(otro->hasFocus());
}

// ---- dialog banner ---------------------------------------------------------------

void TstControles::bannerConLayout()
{
    QDialog dlg;
    auto* lay = new QVBoxLayout(&dlg);
    auto* campo = new QLineEdit(&dlg);
    lay->addWidget(campo);
    lay->addStretch();
    // Read before the banner is added, so the test can check that the content sits below the
    // banner.
    const int margenArriba = lay->contentsMargins().top();
    TitPanel* banner = crearBanner(&dlg, QStringLiteral("Login"));
    QCOMPARE(dlg.findChild<TitPanel*>(kNombreBanner), banner);
    // The caption gets one leading blank.
    QCOMPARE(banner->Caption(), QStringLiteral(" Login"));
    // A caption that already starts with a blank is kept as it is, and a plain QWidget parent
    // works too.
    QCOMPARE(crearBanner(new QWidget(&dlg), QStringLiteral(" Empleados"))->Caption(), QStringLiteral(" Empleados"));

    QCOMPARE(banner->Align(), TitPanel::alTop);
    QCOMPARE(banner->Alignement(), Qt::AlignLeft);
    QCOMPARE(banner->BorderWidth3D(), 1);
    QCOMPARE(banner->FontColor(), kBlanco);
    QVERIFY(banner->font().bold());
    QCOMPARE(banner->font().pixelSize(), 21);
    QCOMPARE(banner->TipoRelleno(), 1);
    // The panel colours read back as 13145600 and 9843200, that is, from (0, 150, 200) to (0, 50,
    // 150) as decoded in coloresEnteros.
    QCOMPARE(enteroDesdeColor(banner->ColorDesde()), 13145600);
    QCOMPARE(enteroDesdeColor(banner->ColorHasta()), 9843200);

    dlg.resize(300, 200);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // A 40-pixel strip across the full width at the top.
    QCOMPARE(banner->geometry(), QRect(0, 0, 300, 40));
    // The layout's content is pushed down by the 40 banner rows, on top of the layout's own top
    // margin.
    QCOMPARE(campo->y(), 40 + margenArriba); // the content starts below the banner
    dlg.resize(420, 200);
    // Polled because the resize reaches the banner through events.
    QTRY_COMPARE(banner->geometry(), QRect(0, 0, 420, 40));

    const QImage img = captura(banner);
    // BorderWidth3D 1 gives a black outline at the edge, then one light line and one shadow line.
    QCOMPARE(pixel(img, 0, 0), kNegro);                   // outline
    QCOMPARE(pixel(img, 200, 1), kBlanco);                // light line
    QCOMPARE(pixel(img, 418, 20), QColor(128, 128, 128)); // shadow line
    QCOMPARE(pixel(img, 200, 38), QColor(128, 128, 128));
    // Row 2 is band 15: green 150 - round(15*100/255), blue 200 - round(15*50/255).
    QCOMPARE(pixel(img, 200, 2), QColor(0, 144, 197));
    // The left 150 columns hold white ink, so the caption is left-aligned.
    QVERIFY(!tintaDe(img.copy(0, 0, 150, 40), kBlanco).isEmpty()); // the white caption on the left
}

void TstControles::bannerSinLayout()
{
    QDialog dlg;
    dlg.resize(250, 150);
    TitPanel* banner = crearBanner(&dlg, QStringLiteral("Agregar feriado"));
    // With no layout, the banner already spans the dialog's width when it is created.
    QCOMPARE(banner->geometry(), QRect(0, 0, 250, 40));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.resize(310, 150);
    // It also follows a later resize of the dialog.
    QTRY_COMPARE(banner->geometry(), QRect(0, 0, 310, 40));
}

QTEST_MAIN(TstControles)
#include "tst_controles.moc"
