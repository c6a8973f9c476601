/*
 * Builds and drives the marking terminal's window: it creates the panel, the employee list, the
 * keys, the labels, the menu and the timers in code, sends keys and button clicks to
 * TerminalLogica, and implements VistaTerminal to show PINs, blinking messages, selections and a
 * worker's record. The clock, sounds, camera, mail starter and record reader come through
 * Dependencias, and the window makes its own defaults when one is missing. Start-up runs in two
 * stages: the constructor and FormCreate build everything, then the first showing queues
 * IniciarTerminal for the window mode, the login, the message band, the employee load and the
 * camera. A mark travels from btnMarcarClick through logica_->marcar to the registrar callback,
 * which calls RegistradorMarcas and repaints the list. List row i is drawn from cache entry i, so
 * the list must be rebuilt in cache order whenever the cache changes.
 */
#include "terminal/TfrmMain.h"

#include "controls/Accesibilidad.h"
#include "controls/BannerDialogo.h"
#include "terminal/Camara.h"
#include "controls/Colores.h"
#include "controls/Fuentes.h"
#include "shared/Compartido.h"
#include "controls/Gradiente.h"
#include "shared/Carpetas.h"
#include "controls/JpegCodec.h"
#include "controls/Mensajes.h"
#include "terminal/Disposicion.h"
#include "terminal/Piel.h"
#include "terminal/RegistradorMarcas.h"
#include "shared/Reloj.h"
#include "terminal/Sonidos.h"
#include "terminal/TfrmMisMarcas.h"
#include "controls/TBitmapButton.h"
#include "data/Tdm.h"
#include "controls/TitLabel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

using namespace FechaHora;

namespace tavix_terminal {

// ---- pictures ---------------------------------------------------------------

// A skin picture drawn "transparent": the colour of its bottom-left pixel is
// left out.
QPixmap transparente(const QImage& img)
{
    QPixmap px = QPixmap::fromImage(img);
    // A null image has no pixel to read, so its empty pixmap is returned without a mask.
    if (img.isNull()) return px;
    // The key colour comes from the bottom-left corner, x 0 and y height-1; for a 20x20 picture
    // that is pixel (0, 19).
    const QColor clave = img.pixelColor(0, img.height() - 1);
    // With MaskInColor every pixel of the key colour becomes transparent, and all other pixels
    // stay opaque.
    px.setMask(px.createMaskFromColor(clave, Qt::MaskInColor));
    return px;
}

// Paints the window icon at run time on a 64x64 transparent pixmap: a blue rounded square, a white
// circle of radius 21 at the centre, and two dark lines leaving the centre point (32, 32), one
// upward and one down to the right.
QIcon iconoPrograma()
{
    QPixmap px(64, 64);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 100, 200));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 32), 21, 21);
    p.setPen(QPen(QColor(0, 60, 130), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 32), QPointF(32, 18));
    p.drawLine(QPointF(32, 32), QPointF(42, 37));
    return QIcon(px);
}

// ---- widgets of the window --------------------------------------------------

// The client area: the background gradient, and the panel kept in its place.
class FondoTerminal : public QWidget {
public:
    // The gradient covers the whole rect on every paint, so Qt is told not to clear the widget
    // before painting.
    explicit FondoTerminal(TfrmMain* v) : QWidget(v), v_(v) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        pintarGradiente(p, rect(), colorDesdeEntero(ColorDesde), colorDesdeEntero(ColorHasta));
    }
    // Each resize of the client area goes to FormResize, which in full screen centres the panel
    // again and moves the version label with it.
    void resizeEvent(QResizeEvent*) override { v_->FormResize(); }

private:
    TfrmMain* v_;
};

// The blinking message keeps its text as its accessible name while it
// blinks, so a screen reader says it once and not at every blink; the same
// message twice in a row is news again.
void nombrarMensaje(QLabel* l, const QString& texto)
{
    // The name is set only when it changes. When the same text arrives again, a NameChanged event
    // is sent by hand, and only while an accessibility client is active, so the repeated message
    // is still announced.
    if (l->accessibleName() != texto) {
        l->setAccessibleName(texto);
    } else if (QAccessible::isActive()) {
        QAccessibleEvent e(l, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
    }
}

// The rotating messages: the strip of background under the band, and the
// text of the moment at its scroll position.
class BandaMensajes : public QWidget {
public:
    // The fields are set from outside: tira is the background piece under the band, fuente and
    // color come from the skin, and texto and x come from DesplazamientoMensajes on each tick.
    explicit BandaMensajes(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QImage tira;
    QFont fuente;
    QColor color;
    QString texto;
    int x = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Black first, so any part of the band that the copied strip does not reach shows black
        // and not stale pixels.
        p.fillRect(rect(), Qt::black);
        p.drawImage(QPoint(0, 0), tira);
        // An empty text draws only the background; the band is empty when there are no texts of
        // the day.
        if (texto.isEmpty()) return;
        p.setFont(fuente);
        p.setPen(color);
        const QFontMetrics fm(fuente);
        // Centres the font's height in the band and draws on the baseline, which is this top plus
        // the ascent; for a band 30 px high and a font 16 px high, the top is at 7.
        const int y = (height() - fm.height()) / 2;
        p.drawText(QPoint(x, y + fm.ascent()), texto);
    }
};

// Lets the window draw each row through lbEmpsDrawItem with the row number, and gives every row
// the fixed height Disposicion::altoItem at the width the view offers.
class DelegadoEmpleados : public QStyledItemDelegate {
public:
    DelegadoEmpleados(TfrmMain* v, QObject* parent) : QStyledItemDelegate(parent), v_(v) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        v_->lbEmpsDrawItem(p, i.row(), o.rect, o.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override
    {
        return QSize(o.rect.width(), Disposicion::altoItem);
    }

private:
    TfrmMain* v_;
};

// "Acerca de...": name and version of the program.
class DlgAcercaDe : public QDialog {
public:
    // Builds the About dialog in code with three centred labels and a default Close button that
    // accepts it.
    explicit DlgAcercaDe(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("frmAcercaDe"));
        setWindowTitle(QStringLiteral("Tavix..."));
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(20, 16, 20, 16);
        lay->setSpacing(6);
        auto texto = [&](const QString& t, int px, bool negrita) {
            auto* l = new QLabel(t, this);
            l->setFont(fuente(QStringLiteral("Arial"), px, negrita));
            l->setAlignment(Qt::AlignCenter);
            lay->addWidget(l);
            return l;
        };
        texto(QStringLiteral("Tavix 4"), 26, true);
        texto(QStringLiteral("Control de personal"), 15, false);
        texto(QStringLiteral("Versión ") + TfrmMain::kVersion, 13, false);
        lay->addSpacing(8);
        auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
        cerrar->setObjectName(QStringLiteral("btnCerrar"));
        cerrar->setDefault(true);
        connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
        lay->addWidget(cerrar, 0, Qt::AlignHCenter);
        crearBanner(this, QStringLiteral("Acerca de"));
        // The size is fixed after the banner is created, using the layout's hint at that moment,
        // and the width is 320.
        setFixedSize(320, sizeHint().height());
    }
};

} // namespace tavix_terminal

using namespace tavix_terminal;

namespace {
// Thirty dashes, shown in both last-event labels while no employee is selected or the employee has
// no known last event.
const QString kGuiones = QString(30, QLatin1Char('-'));
// aplicarPiel copies the skin background from these two rectangles, so each of these panels
// matches the background under it.
constexpr QRect kRectLogotipo1 = Disposicion::pnlLogotipo1;
constexpr QRect kRectMensajes = Disposicion::pnlMensajesRotativos;
} // namespace

// ============================================================================
// Creation and destruction

TfrmMain::TfrmMain(QWidget* parent) : TfrmMain(Dependencias{}, parent) {}

// Dependencies are settled first because the logic and the recorder hold references to them. The
// recorder also holds the logic's cache by reference, so it can bring an entry up to date after a
// mark.
TfrmMain::TfrmMain(const Dependencias& dep, QWidget* parent) : QMainWindow(parent)
{
    // Without a clock of its own the window follows the installed one, so
    // a test that installs a clock controls the terminal's "now" too.
    reloj_ = dep.reloj ? dep.reloj : &relojActual();
    // An injected sound player is used as given; otherwise the window owns a SonidosQt, and
    // sonidos_ points to whichever is in use.
    if (dep.sonidos) {
        sonidos_ = dep.sonidos;
    } else {
        sonidosPropios_ = std::make_unique<SonidosQt>();
        sonidos_ = sonidosPropios_.get();
    }
    if (dep.camara) {
        camara_ = dep.camara;
    } else {
        // Without an injected camera the window owns a CamaraNula, so camara_ is never null after
        // construction.
        camaraPropia_ = std::make_unique<CamaraNula>();
        camara_ = camaraPropia_.get();
    }
    iniciarCorreo_ = dep.iniciarCorreo;
    if (!iniciarCorreo_)
        iniciarCorreo_ = [](const QString& programa, const QStringList& argumentos, const QString& carpeta) {
            const QFileInfo fi(programa);
            if (fi.isFile() && fi.isExecutable()) QProcess::startDetached(programa, argumentos, carpeta);
        };
    leerMisMarcas_ = dep.leerMisMarcas;
    // The default reader takes the worker's record from the database dm->db.
    if (!leerMisMarcas_) leerMisMarcas_ = [](int idEmp, TDateTime hoy) { return MisMarcas::leer(dm->db, idEmp, hoy); };
    logica_ = std::make_unique<TerminalLogica>(static_cast<VistaTerminal&>(*this), *reloj_);
    registrador_ = std::make_unique<RegistradorMarcas>(dm->db, *camara_, *reloj_, logica_->empleados());
    // After each mark the callback repaints the list's viewport, so the entry and exit icon of the
    // marked row is redrawn from the updated cache. lbEmps_ is created later by crearControles,
    // and marks only arrive after construction.
    logica_->setRegistrar([this](int id, TDateTime ahora) {
        const ResultadoMarca r = registrador_->marcarDesdeTerminal(id, ahora).marca;
        lbEmps_->viewport()->update();
        return r;
    });
    // The recorder reports a file it could not write through a warning box over this window.
    registrador_->setAlFallarArchivo(
        [this](const QString& texto) { mostrarMensajeBox(this, texto, QString(), Mensajes::Icono::Advertencia); });

    setObjectName(QStringLiteral("frmMain"));
    cargarFuentes();
    crearControles();
    crearMenu();
    // The filter is application-wide, so this window sees keys before its child widgets;
    // eventFilter ignores keys meant for other windows.
    qApp->installEventFilter(this);
    // FormCreate comes last because it uses the controls, the menu and the logic built above.
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The filter is removed before anything is torn down, so no key reaches a window that is half
    // destroyed.
    qApp->removeEventFilter(this);
    FormDestroy();
}

void TfrmMain::FormCreate()
{
    // 1. The mail sender: started once, never waited for, never looked at.
    // It lies beside the terminal's executable, which is in the program
    // folder unless the program was installed.
    iniciarCorreo_(Carpetas::ejecutables(RutaPrograma) + QStringLiteral("mailer"), {QStringLiteral("-run")},
                   RutaPrograma);

    // 2. The built-in pictures, shown until a skin replaces them.
    crearImagenesIniciales();
    // 3. The skin.
    CargarSkin(Skin);
    // 4.
    LimpiarPin();
    // 5.
    setWindowTitle(kTitulo);
    // 6.
    LoginPendiente = true;
    // 7.
    try {
        // Any exception while loading the logos is swallowed, and the window starts without them.
        CargarLogo();
    } catch (...) {
    }
    // 8.
    setWindowIcon(iconoPrograma());
    // 9.
    ConfirmarSalida = true;
    // 10. Today's texts, the band starting at its right edge.
    ejecutar([this] { CargarMensajes(); });
    // The scroll position is set to the band's right edge, so the first text enters from the
    // right.
    desplazamiento_.alBorde();
    // 11. The exception list is only kept here, for the preferences.
    excepciones_.clear();
    // The file is read from the program folder; if it is missing or cannot be opened, the list
    // stays empty.
    QFile f(RutaPrograma + QStringLiteral("tavix.sys"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString linea = in.readLine();
            // An empty line read at the very end of the file is dropped; empty lines anywhere else
            // are kept.
            if (in.atEnd() && linea.isEmpty()) break;
            excepciones_ << linea;
        }
    }
    // 12. The camera object exists from here (it starts at the first showing).

    // The clock runs from creation.
    tmrTime_->start();
}

void TfrmMain::FormDestroy()
{
    // The timers stop before the cache is released and the camera stopped, so no tick touches them
    // during teardown.
    tmrError_->stop();
    tmrTime_->stop();
    tmrMensajesRotativos_->stop();
    LiberarEmpleados();
    excepciones_.clear();
    if (camara_) camara_->detener();
}

void TfrmMain::crearImagenesIniciales()
{
    // The photo box has the size of pnlFotoEmp and starts black; MostrarFoto paints each photo
    // into it.
    fotoCaja_ = QImage(Disposicion::pnlFotoEmp.size(), QImage::Format_RGB32);
    fotoCaja_.fill(Qt::black);
    const Piel incorporada = pielIncorporada();
    // All fourteen buttons get the built-in gradient colours. A skin that brings bitmap strips
    // later turns the gradient off on the buttons that load them.
    for (TBitmapButton* b :
         {btnDigito_[0], btnDigito_[1], btnDigito_[2], btnDigito_[3], btnDigito_[4], btnDigito_[5], btnDigito_[6],
          btnDigito_[7], btnDigito_[8], btnDigito_[9], btnSupr_, btnAyuda_, btnMarcar_, btnMisMarcas_}) {
        b->setColorDesde(incorporada.caraDesde);
        b->setColorHasta(incorporada.caraHasta);
        b->setGradiente(true);
    }
    // aplicarPiel merges the new skin over the current one, so the built-in skin is the base that
    // the configured skin loaded next in FormCreate falls back on.
    aplicarPiel(incorporada);
}

// ============================================================================
// Controls

void TfrmMain::crearControles()
{
    // Every child is placed by absolute geometry from Disposicion; no layouts are used, and in
    // full screen FormResize moves the panel.
    fondoVentana_ = new FondoTerminal(this);
    fondoVentana_->setObjectName(QStringLiteral("frmMainFondo"));
    setCentralWidget(fondoVentana_);

    // The company logo, over the whole client area, centred and transparent.
    imgLogo_ = new QLabel(fondoVentana_);
    // The logo label is created before the panel, so the panel is stacked over it; it ignores the
    // mouse, so clicks pass to what lies below.
    imgLogo_->setObjectName(QStringLiteral("imgLogo"));
    imgLogo_->setAlignment(Qt::AlignCenter);
    imgLogo_->setAttribute(Qt::WA_TransparentForMouseEvents);

    pnlMain_ = new QWidget(fondoVentana_);
    pnlMain_->setObjectName(QStringLiteral("pnlMain"));
    pnlMain_->setGeometry(QRect(QPoint(0, 0), Disposicion::pnlMain));

    shMenu_ = new QWidget(fondoVentana_);
    shMenu_->setObjectName(QStringLiteral("shMenu"));
    shMenu_->setAutoFillBackground(true);
    {
        QPalette pal = shMenu_->palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        shMenu_->setPalette(pal);
    }
    // A one-pixel grey line along the top edge, shown in windowed mode and hidden in full screen.
    shMenu_->setGeometry(0, 0, Disposicion::pnlMain.width(), 1);

    lblVersion_ = new TitLabel(fondoVentana_);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVersion_->resize(Disposicion::lblVersion);
    lblVersion_->setAlignment(Qt::AlignRight);
    lblVersion_->setTransparent(true);
    lblVersion_->setShowAccelChar(false);
    lblVersion_->setFont(fuente(QStringLiteral("Tahoma"), 11, true));
    lblVersion_->setFontColor(QColor(147, 147, 147));
    lblVersion_->setShadowDeep(1);
    lblVersion_->setShadowFontColor(QColor(0, 0, 0));
    // The caption is fixed here; IniciarTerminal and FormResize place the label under the panel.
    lblVersion_->setCaption(QStringLiteral("Tavix 4 - versión ") + kVersion);

    // ---- the panel ----
    imgBG_ = new QLabel(pnlMain_);
    imgBG_->setObjectName(QStringLiteral("imgBG"));
    imgBG_->setGeometry(Disposicion::imgBG);
    imgBG_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lbEmps_ = new QListWidget(pnlMain_);
    lbEmps_->setObjectName(QStringLiteral("lbEmps"));
    lbEmps_->setGeometry(Disposicion::lbEmps);
    lbEmps_->setFrameShape(QFrame::NoFrame);
    lbEmps_->setFont(fuente(QStringLiteral("Tahoma"), 17, true));
    // Uniform sizes match the delegate's fixed row height, so the view does not need to measure
    // each row.
    lbEmps_->setUniformItemSizes(true);
    lbEmps_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbEmps_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbEmps_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    lbEmps_->setAutoFillBackground(true);
    lbEmps_->viewport()->setAutoFillBackground(true);
    delegado_ = new DelegadoEmpleados(this, lbEmps_);
    lbEmps_->setItemDelegate(delegado_);
    // A click and a change of current row both refresh the photo and the last event.
    // seleccionarIndice and CargarEmpleados block these signals and call lbEmpsClick once
    // themselves.
    connect(lbEmps_, &QListWidget::itemClicked, this, [this] { lbEmpsClick(); });
    connect(lbEmps_, &QListWidget::currentRowChanged, this, [this] { lbEmpsClick(); });

    auto etiquetaPin = [&](const char* nombre, const QRect& lugar) {
        auto* l = new QLabel(pnlMain_);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setGeometry(lugar);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(fuente(QStringLiteral("Tahoma"), 25, true));
        // Plain text, so a PIN or a message is never read as rich text.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    lblPin_ = etiquetaPin("lblPin", Disposicion::lblPin);
    lblPin1_ = etiquetaPin("lblPin1", Disposicion::lblPin1);
    // lblPin1_ is the message label and stays hidden until MostrarMensaje swaps it with the PIN
    // label.
    lblPin1_->hide();

    auto tecla = [&](const QString& nombre, const QString& caption, QPoint lugar, int px) {
        auto* b = new TBitmapButton(pnlMain_);
        b->setObjectName(nombre);
        b->setGeometry(QRect(lugar, Disposicion::tecla));
        b->setCursor(Qt::PointingHandCursor);
        b->setColorLuz(kColorBlanco);
        b->setColorSombra(kColorGris);
        b->setGradiente(true);
        b->setFontDisabledColor(kColorNegro);
        b->setShadow(true);
        b->setShadowFontColor(kColorRojo);
        b->setBorderWidth3d(2);
        b->setWordWrap(false);
        b->setTop2(0);
        b->setFont(fuente(QStringLiteral("Tahoma"), px, true));
        b->setCaption(caption);
        return b;
    };
    // The table lists the keys by rows: 7 8 9 / 4 5 6 / 1 2 3 / 0 X ?
    const char* const rotulos[12] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", "X", "?"};
    TBitmapButton* teclas[12];
    // Digit keys get a 29 px font and the two keys X and ? get 24 px, matching the row order of
    // rotulos.
    for (int i = 0; i < 12; ++i)
        teclas[i] = tecla(QString::fromLatin1(Disposicion::nombresTeclas[i]), QString::fromLatin1(rotulos[i]),
                          Disposicion::teclas[i], i < 10 ? 29 : 24);
    // Each digit key is stored at the index of its own digit: teclas[9], labelled "0", becomes
    // btnDigito_[0], and teclas[0], labelled "7", becomes btnDigito_[7].
    for (int i = 0; i < 10; ++i) btnDigito_[QString::fromLatin1(rotulos[i]).toInt()] = teclas[i];
    btnSupr_ = teclas[10];
    btnAyuda_ = teclas[11];
    // All ten digit keys share btn0Click, which takes the digit from the sender's caption.
    for (auto* b : btnDigito_) connect(b, &TBitmapButton::clicked, this, &TfrmMain::btn0Click);
    connect(btnSupr_, &TBitmapButton::clicked, this, &TfrmMain::btnSuprClick);
    // The "?" key is wired to the same clearing handler as X.
    connect(btnAyuda_, &TBitmapButton::clicked, this, &TfrmMain::btnSuprClick);

    // The mark button starts with the PIN caption; the logic changes it later through tituloMarcar
    // for the card step or a consultation.
    btnMarcar_ = tecla(QStringLiteral("btnMarcar"), TerminalLogica::kMarcarPin, Disposicion::btnMarcar.topLeft(), 23);
    btnMarcar_->resize(Disposicion::btnMarcar.size());
    btnMarcar_->setFont(fuente(QStringLiteral("Impact"), 23, false));
    btnMarcar_->setWordWrap(true);
    btnMarcar_->setTop2(24);
    connect(btnMarcar_, &TBitmapButton::clicked, this, &TfrmMain::btnMarcarClick);

    btnMisMarcas_ =
        tecla(QStringLiteral("btnMisMarcas"), QStringLiteral("MIS MARCAS"), Disposicion::btnMisMarcas.topLeft(), 22);
    btnMisMarcas_->resize(Disposicion::btnMisMarcas.size());
    btnMisMarcas_->setFont(fuente(QStringLiteral("Impact"), 22, false));
    connect(btnMisMarcas_, &TBitmapButton::clicked, this, &TfrmMain::btnMisMarcasClick);

    auto reloj = [&](const char* nombre, const QRect& lugar) {
        auto* l = new TitLabel(pnlMain_);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setGeometry(lugar);
        l->setAlignment(Qt::AlignHCenter);
        l->setTransparent(true);
        l->setShowAccelChar(false);
        l->setFont(fuente(QStringLiteral("Arial"), kPixelesReloj, true));
        l->setShadowDeep(1);
        // Clock labels show "*" until the first tick of tmrTime_, one second after FormCreate
        // starts it.
        l->setCaption(QStringLiteral("*"));
        return l;
    };
    lblHora_ = reloj("lblHora", Disposicion::relojes[0]);
    lblDia_ = reloj("lblDia", Disposicion::relojes[1]);
    lblDiaMes_ = reloj("lblDiaMes", Disposicion::relojes[2]);
    lblAnyo_ = reloj("lblAnyo", Disposicion::relojes[3]);

    pnlFotoEmp_ = new QWidget(pnlMain_);
    pnlFotoEmp_->setObjectName(QStringLiteral("pnlFotoEmp"));
    pnlFotoEmp_->setGeometry(Disposicion::pnlFotoEmp);
    pnlFotoEmp_->setAutoFillBackground(true);
    {
        QPalette pal = pnlFotoEmp_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        pnlFotoEmp_->setPalette(pal);
    }
    imgFotoEmp_ = new QLabel(pnlFotoEmp_);
    imgFotoEmp_->setObjectName(QStringLiteral("imgFotoEmp"));
    imgFotoEmp_->setGeometry(QRect(QPoint(0, 0), Disposicion::pnlFotoEmp.size()));
    imgFotoEmp_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto evento = [&](const char* nombre, const QRect& lugar, const QString& texto) {
        auto* l = new TitLabel(pnlMain_);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setGeometry(lugar);
        l->setTransparent(true);
        l->setShowAccelChar(false);
        l->setFont(fuente(QStringLiteral("Arial Narrow"), 24, true));
        l->setShadowDeep(0);
        l->setCaption(texto);
        return l;
    };
    lblUECaption_ = evento("lblUECaption", Disposicion::eventos[0], QStringLiteral("ULTIMO EVENTO:"));
    lblUE_ = evento("lblUE", Disposicion::eventos[1], kGuiones);
    lblUEFechaHora_ = evento("lblUEFechaHora", Disposicion::eventos[2], kGuiones);

    pnlMensajesRotativos_ = new QWidget(pnlMain_);
    pnlMensajesRotativos_->setObjectName(QStringLiteral("pnlMensajesRotativos"));
    pnlMensajesRotativos_->setGeometry(kRectMensajes);
    imgMensajesRotativos_ = new BandaMensajes(pnlMensajesRotativos_);
    imgMensajesRotativos_->setObjectName(QStringLiteral("imgMensajesRotativos"));
    imgMensajesRotativos_->setGeometry(0, 0, kRectMensajes.width(), kRectMensajes.height());

    pnlLogotipo1_ = new QWidget(pnlMain_);
    pnlLogotipo1_->setObjectName(QStringLiteral("pnlLogotipo1"));
    pnlLogotipo1_->setGeometry(kRectLogotipo1);
    imgLogotipoBG1_ = new QLabel(pnlLogotipo1_);
    imgLogotipoBG1_->setObjectName(QStringLiteral("imgLogotipoBG1"));
    imgLogotipoBG1_->setGeometry(0, 0, kRectLogotipo1.width(), kRectLogotipo1.height());
    imgLogotipoBG1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogotipo_ = new QLabel(pnlLogotipo1_);
    imgLogotipo_->setObjectName(QStringLiteral("imgLogotipo"));
    imgLogotipo_->setGeometry(Disposicion::imgLogotipo);
    imgLogotipo_->setAlignment(Qt::AlignCenter);
    pnlPantalla_ = new QWidget(pnlLogotipo1_);
    pnlPantalla_->setObjectName(QStringLiteral("pnlPantalla"));
    pnlPantalla_->setGeometry(Disposicion::imgLogotipo);
    pnlPantalla_->setAutoFillBackground(true);
    {
        QPalette pal = pnlPantalla_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        pnlPantalla_->setPalette(pal);
    }
    // The camera view takes the same rectangle as the small logo and stays hidden until
    // IniciarCamara finds an active camera; the two are then swapped.
    pnlPantalla_->hide();
    // The button is raised over the widgets created after it, which would otherwise cover it where
    // they overlap.
    btnMisMarcas_->raise();

    // Names for screen readers where the picture or the object says nothing.
    lblPin_->setAccessibleDescription(QStringLiteral("PIN"));
    lblPin1_->setAccessibleDescription(QStringLiteral("Mensaje"));
    btnSupr_->setAccessibleDescription(QStringLiteral("Borrar"));
    // Both the X key and the "?" key clear the PIN, so both are described as clearing.
    btnAyuda_->setAccessibleDescription(QStringLiteral("Borrar"));
    imgFotoEmp_->setAccessibleName(QStringLiteral("Foto del empleado"));
    imgLogo_->setAccessibleName(QStringLiteral("Logotipo"));
    imgLogotipo_->setAccessibleName(QStringLiteral("Logotipo"));
    imgMensajesRotativos_->setAccessibleDescription(QStringLiteral("Mensajes del día"));

    tmrError_ = new QTimer(this);
    tmrError_->setObjectName(QStringLiteral("tmrError"));
    // The message blink ticks every 100 ms, and the header's 9 ticks make it last about 0.9 s.
    tmrError_->setInterval(100);
    connect(tmrError_, &QTimer::timeout, this, &TfrmMain::tmrErrorTimer);
    tmrTime_ = new QTimer(this);
    tmrTime_->setObjectName(QStringLiteral("tmrTime"));
    // One-second clock: it updates the four labels and lets the logic end a consultation left
    // waiting.
    tmrTime_->setInterval(1000);
    connect(tmrTime_, &QTimer::timeout, this, &TfrmMain::tmrTimeTimer);
    tmrMensajesRotativos_ = new QTimer(this);
    tmrMensajesRotativos_->setObjectName(QStringLiteral("tmrMensajesRotativos"));
    // The band moves DesplazamientoMensajes::kPaso pixels every 100 ms, which at 7 px is 70 px a
    // second.
    tmrMensajesRotativos_->setInterval(100);
    connect(tmrMensajesRotativos_, &QTimer::timeout, this, &TfrmMain::tmrMensajesRotativosTimer);

    // Until the deferred start-up sets the window mode: the panel's own size.
    resize(Disposicion::pnlMain.width(), Disposicion::pnlMain.height() + menuBar()->sizeHint().height());
}

void TfrmMain::crearMenu()
{
    QMenuBar* barra = menuBar();
    barra->setObjectName(QStringLiteral("mnuMain"));
    auto menu = [&](const char* nombre, const QString& titulo) {
        QMenu* m = barra->addMenu(titulo);
        m->setObjectName(QString::fromLatin1(nombre));
        return m;
    };
    // An action created with a null slot stays unconnected here; accion() finds it by object name
    // so it can be wired elsewhere. Its shortcut is set either way.
    auto item = [&](QMenu* m, const char* nombre, const QString& titulo, void (TfrmMain::*slot)(),
                    const QKeySequence& atajo = {}) {
        QAction* a = m->addAction(titulo);
        a->setObjectName(QString::fromLatin1(nombre));
        if (!atajo.isEmpty()) a->setShortcut(atajo);
        if (slot) connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* archivo = menu("mnuArchivo", QStringLiteral("Archivo"));
    item(archivo, "smnuCambiarUsuario", QStringLiteral("Cambiar usuario"), &TfrmMain::smnuCambiarUsuarioClick);
    archivo->addSeparator();
    item(archivo, "smnuPreferencias", QStringLiteral("Preferencias"), nullptr);
    archivo->addSeparator();
    item(archivo, "smnuMinimizar", QStringLiteral("Minimizar"), &TfrmMain::smnuMinimizarClick);
    archivo->addSeparator();
    item(archivo, "smnuSalir", QStringLiteral("Salir"), &TfrmMain::smnuSalirClick);

    QMenu* registros = menu("mnuRegistros", QStringLiteral("Registros"));
    item(registros, "smnuEmpleados", QStringLiteral("Empleados..."), nullptr, QKeySequence(Qt::CTRL | Qt::Key_E));
    item(registros, "smnuHorarios", QStringLiteral("Horarios..."), nullptr, QKeySequence(Qt::CTRL | Qt::Key_H));
    item(registros, "smnuFeriados", QStringLiteral("Feriados..."), nullptr, QKeySequence(Qt::CTRL | Qt::Key_F));
    registros->addSeparator();
    item(registros, "smnuUsuarios", QStringLiteral("Usuarios"), nullptr);

    QMenu* operaciones = menu("mnuOperaciones", QStringLiteral("Operaciones"));
    item(operaciones, "smnuAsignarHorarios", QStringLiteral("Asignar horarios...."), nullptr,
         QKeySequence(Qt::CTRL | Qt::Key_R));
    item(operaciones, "smnuEditarTiempos", QStringLiteral("Editar tiempos..."), nullptr,
         QKeySequence(Qt::CTRL | Qt::Key_T));

    QMenu* listados = menu("mnuListados", QStringLiteral("Listados"));
    item(listados, "smnuListarVariosEmpleados", QStringLiteral("Totales de varios empleados de varios días..."),
         nullptr);
    item(listados, "smnuListarUnEmpleado", QStringLiteral("Totales diarios de un empleado de varios días..."), nullptr);
    item(listados, "smnuRegistroJornada", QStringLiteral("Registro de jornada..."), nullptr);
    listados->addSeparator();
    item(listados, "smnuDetalladoEmpleado", QStringLiteral("Marcas de un empleado de 1 día..."), nullptr);
    item(listados, "smnuMarcasEmpXDiaFoto", QStringLiteral("Marcas de un empleado de 1 día con fotos..."), nullptr);
    listados->addSeparator();
    item(listados, "Estadodeempleados1", QStringLiteral("Estado de empleados de 1 día..."), nullptr);
    item(listados, "Ultimoeventode1empleadodevariosdas1",
         QStringLiteral("Ultimo evento de 1 empleado de varios días..."), nullptr);

    QMenu* ayuda = menu("mnuAyuda", QStringLiteral("Ayuda"));
    item(ayuda, "smnuAcercaDe", QStringLiteral("Acerca de..."), &TfrmMain::smnuAcercaDeClick);
}

// Looks up a menu action by object name among the menu bar's children and returns nullptr when no
// action has that name.
QAction* TfrmMain::accion(const QString& nombre) const { return menuBar()->findChild<QAction*>(nombre); }

// ============================================================================
// First showing, window mode, closing

void TfrmMain::showEvent(QShowEvent* e)
{
    // The first showing queues IniciarTerminal, so it runs once the window is on the screen. Later
    // showings, such as a restore after minimizing, queue only the delayed invalid-logo box.
    QMainWindow::showEvent(e);
    if (primeraVez_) {
        primeraVez_ = false;
        // The rest of the start-up runs once the window is on the screen.
        QMetaObject::invokeMethod(this, &TfrmMain::IniciarTerminal, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(this, &TfrmMain::avisarLogoNoValido, Qt::QueuedConnection);
    }
}

void TfrmMain::IniciarTerminal()
{
    // Guards against a second run, so the login and the employee load happen only once per window.
    if (iniciado_) return;
    iniciado_ = true;
    if (lbEmps_->isVisible()) lbEmps_->setFocus();
    // The window mode is applied before the logo warning, so the box is centred over the window at
    // its final size.
    AplicarModoVentana();
    if (isVisible()) avisarLogoNoValido();
    if (LoginPendiente) {
        LoginPendiente = false;
        // With no login hook set, the user counts as logged in. A refused login turns off the
        // close confirmation first, so ReglaCierre cannot hold the window open.
        const bool ok = PedirLogin ? PedirLogin(*this) : true;
        if (!ok) {
            ConfirmarSalida = false;
            close();
            return;
        }
        if (AplicarPermisos) AplicarPermisos(*this);
    }
    // The message band starts scrolling only after a successful login.
    tmrMensajesRotativos_->start();
    // The version label under the panel, right-aligned with it.
    lblVersion_->move(pnlMain_->x() + Disposicion::pnlMain.width() - lblVersion_->width(),
                      pnlMain_->y() + Disposicion::pnlMain.height());
    // The employee load runs inside ejecutar, so a database error shows a box while the camera
    // still starts.
    ejecutar([this] { CargarEmpleados(); });
    IniciarCamara();
}

void TfrmMain::AplicarModoVentana()
{
    const bool visible = isVisible();
    // A window that is not yet on a screen falls back to the primary screen, and pantalla may
    // still be null.
    QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (Fullscreen) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Full screen has no frame and clears the size limits, because windowed mode sets a fixed
        // size.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        shMenu_->hide();
        // Set the size as well: without a window manager nobody maximizes.
        if (pantalla) setGeometry(pantalla->availableGeometry());
        if (visible) showMaximized();
        else setWindowState(Qt::WindowMaximized);
        FormResize();
    } else {
        // In windowed mode the window has a title, a close button and a minimize button, and its
        // size is fixed to the panel plus the menu bar.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        shMenu_->show();
        shMenu_->raise();
        setWindowState(Qt::WindowNoState);
        pnlMain_->move(0, 0);
        const int altoMenu = menuBar()->sizeHint().height();
        setFixedSize(Disposicion::pnlMain.width(), Disposicion::pnlMain.height() + altoMenu);
        if (visible) showNormal();
        if (pantalla) {
            const QRect g = pantalla->geometry();
            // The frame is at least the client size, in case the window manager has not added its
            // frame yet. A 1000x640 frame on a 1920x1080 screen lands at (460, 220).
            const QSize marco = frameGeometry().size().expandedTo(size());
            move(g.x() + (g.width() - marco.width()) / 2, g.y() + (g.height() - marco.height()) / 2);
        }
    }
    fondoVentana_->update();
}

void TfrmMain::FormResize()
{
    // The logo and the top line follow the client area. In full screen, a 1000x700 panel in a
    // 1920x1080 area goes to (460, 195): (1920-1000)/2, and (1080-700)/2 plus 5.
    const QSize c = fondoVentana_->size();
    imgLogo_->setGeometry(0, 0, c.width(), c.height());
    shMenu_->setGeometry(0, 0, c.width(), 1);
    if (Fullscreen) {
        // Centred, five pixels below the middle.
        pnlMain_->move((c.width() - Disposicion::pnlMain.width()) / 2,
                       (c.height() - Disposicion::pnlMain.height()) / 2 + 5);
        // The version label stays under the panel wherever the panel goes.
        if (iniciado_)
            lblVersion_->move(pnlMain_->x() + Disposicion::pnlMain.width() - lblVersion_->width(),
                              pnlMain_->y() + Disposicion::pnlMain.height());
    }
    shMenu_->update();
}

void TfrmMain::repintarFondo() { fondoVentana_->update(); }

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // With no rule, or with confirmation turned off, the window closes without asking.
    bool permitir = true;
    if (ConfirmarSalida && ReglaCierre) {
        try {
            permitir = ReglaCierre(*this);
        } catch (...) {
            permitir = true; // an error inside the rule lets the window close
        }
    }
    if (permitir) e->accept();
    else e->ignore();
}

// ============================================================================
// Input

bool TfrmMain::eventFilter(QObject* objeto, QEvent* e)
{
    // Like a form that sees keys before its controls: every key meant for this
    // window passes here first. Keys of dialogs and menus are left alone.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && objeto->isWidgetType() &&
        static_cast<QWidget*>(objeto)->window() == this) {
        // Keys with Ctrl, Alt or Meta pass through untouched, so the menu shortcuts such as Ctrl+E
        // still work.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return QMainWindow::eventFilter(objeto, e);
        QString digito;
        const auto accion = TerminalLogica::accionDeTecla(k->key(), k->modifiers(), &digito);
        // Keys that mean nothing to the terminal go on to their widget as usual.
        if (accion == TerminalLogica::Accion::Nada) return QMainWindow::eventFilter(objeto, e);
        // Auto-repeat is swallowed, so holding a digit types it once.
        if (k->isAutoRepeat()) return true;
        if (e->type() == QEvent::KeyPress) {
            // The press is only recorded; the action happens on release, and only for a key whose
            // press was recorded here.
            teclasPulsadas_.insert(k->key());
        } else if (teclasPulsadas_.remove(k->key())) {
            // Only a key pressed here counts: the Enter that closed a message
            // box lifts over the terminal and must not mark.
            FormKeyUp(accion, digito);
        }
        return true; // the list never sees the terminal's keys
    }
    return QMainWindow::eventFilter(objeto, e);
}

// Dispatches a released key: a digit goes straight to the logic, and the other actions go through
// the same handlers as the buttons, so Enter marks inside ejecutar just like the button.
void TfrmMain::FormKeyUp(TerminalLogica::Accion accion, const QString& digito)
{
    switch (accion) {
    case TerminalLogica::Accion::Digito:
        logica_->agregarDigito(digito);
        break;
    case TerminalLogica::Accion::Limpiar:
        btnSuprClick();
        break;
    case TerminalLogica::Accion::Marcar:
        btnMarcarClick();
        break;
    case TerminalLogica::Accion::MisMarcas:
        btnMisMarcasClick();
        break;
    case TerminalLogica::Accion::Nada:
        break;
    }
}

void TfrmMain::btn0Click()
{
    // The digit is the caption of the button that sent the click; a call with no button as sender
    // does nothing.
    auto* b = qobject_cast<TBitmapButton*>(sender());
    if (b) logica_->agregarDigito(b->Caption());
}

void TfrmMain::btnSuprClick() { logica_->limpiar(); }

void TfrmMain::btnMarcarClick()
{
    // Marking runs inside ejecutar, so a DbError from the recorder becomes an error box and does
    // not escape into the event loop.
    ejecutar([this] { logica_->marcar(); });
}

void TfrmMain::btnMisMarcasClick() { logica_->iniciarConsulta(); }

void TfrmMain::LimpiarPin() { logica_->LimpiarPin(); }

QStringList TfrmMain::nombresCamaras() { return camara_->nombresDispositivos(); }

// Runs a command and turns a DbError or any std::exception into a modal error box; exceptions of
// other types still propagate.
void TfrmMain::ejecutar(const std::function<void()>& orden)
{
    try {
        orden();
    } catch (const DbError& e) {
        mostrarMensajeBox(this, e.mensaje(), QStringLiteral("Error"), Mensajes::Icono::Error);
    } catch (const std::exception& e) {
        mostrarMensajeBox(this, QString::fromLocal8Bit(e.what()), QStringLiteral("Error"), Mensajes::Icono::Error);
    }
}

// ---- VistaTerminal ----------------------------------------------------------

void TfrmMain::textoPin(const QString& texto, bool mostrar)
{
    // Without mostrar, only the PIN label's text changes, and a message that is blinking keeps the
    // screen.
    if (mostrar) {
        lblPin_->show();
        lblPin1_->hide();
    }
    lblPin_->setText(texto);
}

void TfrmMain::tituloMarcar(const QString& titulo) { btnMarcar_->setCaption(titulo); }

void TfrmMain::pitido() { sonidos_->pitido(); }

void TfrmMain::avisoBloqueo(const QString& texto) { mostrarMensajeBox(this, texto); }

void TfrmMain::mostrarMisMarcas(int idEmp)
{
    // A record that cannot be read now is said in the window; the terminal
    // goes on marking.
    TfrmMisMarcas* v = nullptr;
    try {
        // The window is created with this as its parent and gets either the record read for today
        // or, when reading fails, the error text.
        v = new TfrmMisMarcas(leerMisMarcas_(idEmp, reloj_->ahora()), *reloj_, this);
    } catch (const DbError& e) {
        // The message and its detail go to the log, while the window shows
        // TfrmMisMarcas::textoError.
        qWarning("%s", qPrintable(e.mensaje() + QLatin1Char(' ') + e.detalle()));
        v = new TfrmMisMarcas(TfrmMisMarcas::textoError(e), *reloj_, this);
    }
    // The keys held for the PIN belong to the terminal, not to the window.
    teclasPulsadas_.clear();
    // open() shows the window without blocking, so the clock and the band go on running behind it.
    v->open();
}

void TfrmMain::seleccionarIndice(int indice)
{
    if (indice >= 0 && indice < lbEmps_->count()) {
        // Signals are blocked, so setCurrentRow does not call lbEmpsClick; it is called once
        // below, even for an index out of range, which only resets the labels and the photo.
        QSignalBlocker bloqueo(lbEmps_);
        lbEmps_->setCurrentRow(indice);
        lbEmps_->scrollToItem(lbEmps_->item(indice));
    }
    lbEmps_->viewport()->update();
    lbEmpsClick();
}

// ---- feedback ---------------------------------------------------------------

void TfrmMain::MostrarMensaje(const QString& texto, int tipo)
{
    // Kind 1 plays bien.wav from the program folder; every other kind plays mal.wav.
    sonidos_->reproducir(RutaPrograma + (tipo == 1 ? QStringLiteral("bien.wav") : QStringLiteral("mal.wav")));
    lblPin_->hide();
    lblPin1_->show();
    nombrarMensaje(lblPin1_, texto); // first: a named label says nothing of its blinking text
    lblPin1_->setText(texto);
    // The blink restarts with the new text. The timer is only started when idle, so a message that
    // arrives during a blink shares the ticks left.
    parpadeo_.iniciar(texto);
    if (!tmrError_->isActive()) tmrError_->start();
}

void TfrmMain::tmrErrorTimer()
{
    QString visible;
    // When the blink ends, the timer stops and the PIN label replaces the message; the label text
    // for this tick is set in both cases.
    if (parpadeo_.tick(&visible)) {
        tmrError_->stop();
        lblPin_->show();
        lblPin1_->hide();
    }
    lblPin1_->setText(visible);
}

// ============================================================================
// The cache and the list

void TfrmMain::CargarEmpleados()
{
    Query q(dm->db);
    // The logic fills the cache first, and the list is then rebuilt from it in the same order, so
    // list row i is always cache index i.
    logica_->CargarEmpleados(q);
    QStringList nombres;
    nombres.reserve(logica_->empleados().size());
    for (const TEmpDetRec& e : logica_->empleados()) nombres << e.apellidos + QLatin1Char(' ') + e.nombres;
    {
        // Signals are blocked while the list is cleared and refilled, so lbEmpsClick is not called
        // against a half-built list; it is called once afterwards.
        QSignalBlocker bloqueo(lbEmps_);
        lbEmps_->clear();
        lbEmps_->addItems(nombres);
    }
    lbEmpsClick();
}

void TfrmMain::LiberarEmpleados()
{
    // The list is emptied before the cache is released, with signals blocked, so lbEmpsClick never
    // runs against entries being freed.
    if (lbEmps_) {
        QSignalBlocker bloqueo(lbEmps_);
        lbEmps_->clear();
    }
    logica_->LiberarEmpleados();
}

const QList<TEmpDetRec>& TfrmMain::EmpleadosActivos() const { return logica_->empleados(); }

int TfrmMain::BuscarPorPin(const QString& pin) const { return logica_->BuscarPorPin(pin); }

int TfrmMain::BuscarPorId(int idEmp) const { return logica_->BuscarPorId(idEmp); }

void TfrmMain::SeleccionarEmpleado(const QString& pin) { logica_->SeleccionarEmpleado(pin); }

// Stores a mark through the recorder, inside its transaction with the enTransaccion callback, then
// repaints the list so the row's icon follows the new state.
void TfrmMain::RegistrarMarca(bool entrada, int idEmp, TDateTime fecha, TDateTime hora,
                              const AlRegistrarMarca& enTransaccion)
{
    registrador_->RegistrarMarca(entrada, idEmp, fecha, hora, enTransaccion);
    lbEmps_->viewport()->update();
}

void TfrmMain::MostrarFoto(const QImage& foto)
{
    // The box is cleared first, so a smaller picture never shows the rest of
    // the previous employee's photo.
    fotoCaja_.fill(Qt::black);
    QPainter p(&fotoCaja_);
    p.drawImage(QPoint(0, 0), foto);
    p.end();
    // The widget shows a copy of the whole box, so the black margins come along with the photo.
    imgFotoEmp_->setPixmap(QPixmap::fromImage(fotoCaja_));
}

void TfrmMain::lbEmpsClick()
{
    // Both labels go back to dashes first, so an employee whose last event is neither 0 nor 1
    // shows dashes.
    lblUE_->setCaption(kGuiones);
    lblUEFechaHora_->setCaption(kGuiones);
    const int i = lbEmps_->currentRow();
    const auto& emps = logica_->empleados();
    // Only a current row that is also selected shows its details; no row, a row past the cache, or
    // a deselected row shows the skin's no-photo picture.
    if (i < 0 || i >= emps.size() || !lbEmps_->item(i)->isSelected()) {
        MostrarFoto(piel_.sinFoto);
        return;
    }
    const TEmpDetRec& e = emps[i];
    const QString patron = QStringLiteral("d-mmm-yyyy - h:MM AM/PM");
    // uevento 0 shows the exit time and its day name, uevento 1 shows the entry time, both
    // formatted with this pattern in capitals.
    if (e.uevento == 0) {
        lblUE_->setCaption(QStringLiteral("SALIDA - ") + NombresDias[diaSemana(e.sal)]);
        lblUEFechaHora_->setCaption(formatear(patron, e.sal).toUpper());
    } else if (e.uevento == 1) {
        lblUE_->setCaption(QStringLiteral("ENTRADA - ") + NombresDias[diaSemana(e.ent)]);
        lblUEFechaHora_->setCaption(formatear(patron, e.ent).toUpper());
    }
    // The photo is decoded on every call; an empty or undecodable photo falls back to
    // piel_.sinFoto.
    const QImage foto = e.foto.isEmpty() ? QImage() : JpegCodec::decodificar(e.foto);
    MostrarFoto(foto.isNull() ? piel_.sinFoto : foto);
}

void TfrmMain::lbEmpsDrawItem(QPainter* p, int indice, const QRect& rect, bool seleccionado) const
{
    const auto& emps = logica_->empleados();
    p->save();
    p->fillRect(rect, seleccionado ? piel_.colorItemSel : piel_.colorItem);
    p->setPen(seleccionado ? piel_.colorItemSelTexto : piel_.colorItemTexto);
    p->setFont(lbEmps_->font());
    const QString texto = lbEmps_->item(indice) ? lbEmps_->item(indice)->text() : QString();
    // The text starts 22 px in, leaving room for the entry or exit icon drawn at 3 px from the
    // left.
    const QRect zona = rect.adjusted(22, 0, 0, 0);
    const QFontMetrics fm(lbEmps_->font());
    // Names are in capitals, and the accents over them rise well above the
    // font's ascent (Tahoma 17 px: 18 px against 13): centring the font's
    // height cut them at the top. The baseline goes where the accented
    // capitals fit, centred with the descent when both fit.
    const int sobre = -fm.tightBoundingRect(QStringLiteral("ÁÉÍÓÚÜÑ")).top();
    const int bajo = fm.descent();
    const int libre = rect.height() - sobre - bajo;
    // With sobre 18, bajo 4 and a 30 px row, libre is 8 and the baseline is at top+22. A row too
    // short for both sets the baseline at top+sobre.
    const int base = rect.top() + sobre + qMax(0, libre / 2);
    // Each row draws inside itself only, whatever order rows are repainted in.
    p->setClipRect(rect, Qt::IntersectClip);
    p->drawText(QPoint(zona.left(), base), fm.elidedText(texto, Qt::ElideRight, zona.width()));
    // Only uevento 1 shows the entry icon; any other value, or an index outside the cache, shows
    // the exit icon.
    const bool dentro = indice >= 0 && indice < emps.size() && emps[indice].uevento == 1;
    p->drawPixmap(rect.left() + 3, rect.top() + 1, dentro ? iconoEntrada_ : iconoSalida_);
    p->restore();
}

// ============================================================================
// Skin

void TfrmMain::CargarSkin(const QString& nombre) { aplicarPiel(leerPiel(carpetaPiel(nombre))); }

void TfrmMain::aplicarPiel(const Piel& nueva)
{
    const Piel anterior = piel_;
    // sobrePiel merges the new skin over the previous one. The icons are remade only when their
    // picture changed (cacheKey), which saves building the masks again.
    piel_ = sobrePiel(nueva, anterior);
    if (piel_.entrada.cacheKey() != anterior.entrada.cacheKey()) iconoEntrada_ = transparente(piel_.entrada);
    if (piel_.salida.cacheKey() != anterior.salida.cacheKey()) iconoSalida_ = transparente(piel_.salida);
    imgBG_->setPixmap(QPixmap::fromImage(piel_.fondo));
    // The pieces of the background under the logo frame and the band.
    imgLogotipoBG1_->setPixmap(QPixmap::fromImage(piel_.fondo.copy(kRectLogotipo1)));
    tiraMensajes_ = piel_.fondo.copy(kRectMensajes);
    imgMensajesRotativos_->tira = tiraMensajes_;

    // Bitmap strips replace the gradient only on buttons where CargarBitmaps succeeds;
    // btnMisMarcas_ never loads a strip.
    if (!nueva.tiraDigitos.isEmpty()) {
        for (TBitmapButton* b :
             {btnDigito_[0], btnDigito_[1], btnDigito_[2], btnDigito_[3], btnDigito_[4], btnDigito_[5], btnDigito_[6],
              btnDigito_[7], btnDigito_[8], btnDigito_[9], btnSupr_, btnAyuda_})
            if (b->CargarBitmaps(nueva.tiraDigitos)) b->setGradiente(false);
    }
    if (!nueva.tiraMarcar.isEmpty() && btnMarcar_->CargarBitmaps(nueva.tiraMarcar)) btnMarcar_->setGradiente(false);

    aplicarColoresPiel();

    for (TBitmapButton* b : btnDigito_) b->repintar();
    btnSupr_->repintar();
    btnAyuda_->repintar();
    btnMarcar_->repintar();
    btnMisMarcas_->repintar();
    lbEmps_->hide();
    lbEmps_->show();
    imgMensajesRotativos_->update();
    // Refreshes the selected employee's photo and event, since the skin may change the no-photo
    // picture.
    lbEmpsClick();
}

void TfrmMain::aplicarColoresPiel()
{
    // The list control's own background (what shows below the last item).
    {
        QPalette pal = lbEmps_->palette();
        pal.setColor(QPalette::Base, piel_.colorLista);
        pal.setColor(QPalette::Window, piel_.colorLista);
        lbEmps_->setPalette(pal);
    }

    // The keys take their colours from btn0, the clock from the keys.
    btnDigito_[0]->setFontColor(piel_.colorTecla);
    btnDigito_[0]->setShadowFontColor(piel_.colorTeclaSombra);
    btnDigito_[0]->setFontDisabledColor(piel_.colorTeclaInactiva);
    // The colours are read back from btn0 after being set, so every key and the clock share what
    // btn0 actually holds.
    const QColor teclaTexto = btnDigito_[0]->FontColor();
    const QColor teclaSombra = btnDigito_[0]->ShadowFontColor();
    const QColor teclaInactiva = btnDigito_[0]->FontDisabledColor();
    for (TBitmapButton* b : {btnDigito_[1], btnDigito_[2], btnDigito_[3], btnDigito_[4], btnDigito_[5], btnDigito_[6],
                             btnDigito_[7], btnDigito_[8], btnDigito_[9], btnSupr_, btnAyuda_}) {
        b->setFontColor(teclaTexto);
        b->setShadowFontColor(teclaSombra);
        b->setFontDisabledColor(teclaInactiva);
    }
    for (TitLabel* l : {lblHora_, lblDia_, lblDiaMes_, lblAnyo_}) {
        l->setFontColor(teclaTexto);
        l->setShadowFontColor(teclaSombra);
    }
    btnMarcar_->setShadowFontColor(teclaSombra);
    btnMarcar_->setFontDisabledColor(teclaInactiva);
    // The mark button keeps its own text colour from the skin, while its shadow and disabled
    // colours come from the keys.
    btnMarcar_->setFontColor(piel_.colorMarcar);
    // "MIS MARCAS" keeps its gradient in every skin, in the mark button's colours.
    btnMisMarcas_->setShadowFontColor(teclaSombra);
    btnMisMarcas_->setFontColor(piel_.colorMarcar);

    {
        QPalette pal = lblPin_->palette();
        pal.setColor(QPalette::WindowText, piel_.colorPin);
        lblPin_->setPalette(pal);
        lblPin1_->setPalette(pal);
        // The message label takes the PIN label's colour and font, so the two look the same when
        // they are swapped.
        lblPin1_->setFont(lblPin_->font());
    }

    lblUECaption_->setFontColor(piel_.colorUE);
    imgMensajesRotativos_->fuente = piel_.fuenteMensajes;
    imgMensajesRotativos_->color = piel_.colorMensajes;
    lblUE_->setFontColor(piel_.colorEvento);
    lblUEFechaHora_->setFontColor(piel_.colorEvento);
    lblUE_->setShadowFontColor(piel_.colorEventoSombra);
    lblUEFechaHora_->setShadowFontColor(piel_.colorEventoSombra);
    lblUECaption_->setShadowFontColor(piel_.colorUECaptionSombra);
}

// ============================================================================
// Clock, logos, rotating messages, camera

void TfrmMain::tmrTimeTimer()
{
    // The four labels are formatted from the clock's "now" each second and shrunk where a caption
    // does not fit; the logic then checks whether a consultation has waited too long.
    const TDateTime t = reloj_->ahora();
    lblHora_->setCaption(formatear(QStringLiteral("h:MM am/pm"), t));
    lblDia_->setCaption(formatear(QStringLiteral("dddd"), t));
    lblDiaMes_->setCaption(formatear(QStringLiteral("d-mmm"), t));
    lblAnyo_->setCaption(formatear(QStringLiteral("yyyy"), t));
    for (TitLabel* l : {lblHora_, lblDia_, lblDiaMes_, lblAnyo_}) ajustarAlAncho(l, kPixelesReloj);
    logica_->revisarConsulta();
}

void TfrmMain::ajustarAlAncho(TitLabel* l, int pixeles)
{
    // The design's size is a shade too wide for a few captions in the fonts
    // that stand in for Arial ("miércoles" is as wide as the label): such a
    // caption is drawn smaller until it fits with its shadow and a pixel on
    // each side.
    QFont f = l->font();
    // The fit starts again from the design size each time, so a shorter caption later gets its
    // full size back.
    f.setPixelSize(pixeles);
    // Usable width is the label width minus one pixel on each side and the shadow's depth; a 100
    // px label with a shadow of 1 leaves 97.
    const int ancho = l->width() - 2 - qAbs(l->ShadowDeep());
    auto necesario = [&] {
        const QFontMetrics fm(f);
        const QRect tinta = fm.boundingRect(l->Caption());
        // The width needed is the larger of the advance and the ink's right edge, plus any ink
        // that hangs left of zero.
        return qMax(fm.horizontalAdvance(l->Caption()), tinta.right() + 1) - qMin(0, tinta.left());
    };
    while (f.pixelSize() > 8 && necesario() > ancho) f.setPixelSize(f.pixelSize() - 1);
    // The font is set only when it changed, so the labels are not relaid every second.
    if (f != l->font()) l->setFont(f);
}

void TfrmMain::CargarLogo()
{
    auto fallo = [this](const QString ruta) { // a copy: it may be LogoFile itself
        LogoFile.clear();                     // for this run; Config.ini keeps its value
        // Named, so the user knows which picture to replace. Before the
        // window is on the screen the box would stand alone on an empty
        // desktop: it waits for the first showing, to be centred over it.
        logoNoValido_ = QStringLiteral("Imagen no válida\r\n") + QDir::toNativeSeparators(ruta);
        if (isVisible()) avisarLogoNoValido();
    };
    // A LogoFile that is empty or not a file clears the big logo without a message. A file that
    // exists but cannot be read calls fallo and returns, which also skips Logo.bmp.
    if (!LogoFile.isEmpty() && QFileInfo(LogoFile).isFile()) {
        QPixmap px(LogoFile);
        if (px.isNull()) {
            fallo(LogoFile);
            return;
        }
        imgLogo_->setPixmap(px);
    } else {
        imgLogo_->clear();
    }
    // The small logo is Logo.bmp in the program folder; if it is missing, the current picture
    // stays.
    const QString logo = RutaPrograma + QStringLiteral("Logo.bmp");
    if (QFileInfo(logo).isFile()) {
        QPixmap px(logo);
        if (px.isNull()) {
            fallo(logo);
            return;
        }
        imgLogotipo_->setPixmap(px);
    }
}

void TfrmMain::avisarLogoNoValido()
{
    if (logoNoValido_.isEmpty()) return;
    // The message is cleared before the box opens, so it is shown once, even if a queued showing
    // calls again.
    const QString texto = logoNoValido_;
    logoNoValido_.clear();
    mostrarMensajeBox(this, texto);
}

void TfrmMain::CargarMensajes()
{
    Query q(dm->db);
    // Today's texts come from the database, with dm->Msg1, Msg2 and Msg3 as the defaults.
    desplazamiento_.setTextos(TerminalLogica::textosDelDia(q, reloj_->ahora(), {dm->Msg1, dm->Msg2, dm->Msg3}));
}

void TfrmMain::tmrMensajesRotativosTimer()
{
    // The widths are measured with the skin's font, the same one BandaMensajes draws with, so a
    // text leaves the band exactly when its last pixel does.
    const QFontMetrics fm(piel_.fuenteMensajes);
    const QString texto = desplazamiento_.tick([&fm](const QString& t) { return fm.horizontalAdvance(t); });
    // The accessible name changes only when the text changes, which is once per rotation and not
    // on every tick.
    if (imgMensajesRotativos_->texto != texto) imgMensajesRotativos_->setAccessibleName(texto);
    imgMensajesRotativos_->texto = texto;
    imgMensajesRotativos_->x = desplazamiento_.X();
    imgMensajesRotativos_->update();
}

void TfrmMain::IniciarCamara()
{
    // The camera draws into pnlPantalla_. When it is active it takes the small logo's place;
    // otherwise the logo stays.
    camara_->iniciar(pnlPantalla_);
    const bool activa = camara_->CamaraActiva();
    pnlPantalla_->setVisible(activa);
    imgLogotipo_->setVisible(!activa);
}

// ============================================================================
// Menu

// The terminal's own commands. Those that open dialogs are connected by the
// program's start-up.

void TfrmMain::smnuCambiarUsuarioClick()
{
    // With no login hook this does nothing; a refused login keeps the current permissions.
    if (!PedirLogin) return;
    if (PedirLogin(*this) && AplicarPermisos) AplicarPermisos(*this);
}

void TfrmMain::smnuMinimizarClick()
{
    // With no minimizing rule the window always minimizes.
    if (!PermiteMinimizar || PermiteMinimizar(*this)) showMinimized();
}

void TfrmMain::smnuSalirClick() { close(); }

void TfrmMain::smnuAcercaDeClick()
{
    // The dialog is modal and lives on the stack only until it closes.
    DlgAcercaDe dlg(this);
    dlg.exec();
}
