/*
 * Two things work together here: CajaNumero, a spin box that takes any typing and settles it into
 * its range when left, and the preferences dialog. The dialog builds six tab pages that create its
 * controls, and enlazar() ties each control to a running setting in tabla_. FormCreate() then
 * fills the controls, and a snapshot is taken for Cancelar. Aceptar writes Config.ini and applies
 * it, then saves the `otros` row. done() undoes a session that was not accepted, closes the
 * messages query and restarts the camera.
 */
#include "supervision/TfrmPreferencias.h"

#include "admin/TfrmModTurno.h"
#include "controls/Accesibilidad.h"
#include "controls/Mensajes.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "formularios/ITerminal.h"
#include "formularios/Modal.h"
#include "formularios/Selectores.h"
#include "shared/Bitacora.h"
#include "shared/Compartido.h"
#include "supervision/TfrmAddMensaje.h"
#include "supervision/TfrmExcepciones.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

// ---- CajaNumero ---------------------------------------------------------------

CajaNumero::CajaNumero(int minimo, int maximo, QWidget* padre) : QSpinBox(padre)
{
    // fixup() clamps to exactly these bounds; for example, the tolerance box is CajaNumero(0, 30).
    setRange(minimo, maximo);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setMinimumWidth(70);
}

// Only text that is already Acceptable keeps that state; Invalid becomes Intermediate, so no key
// is ever refused. In a 0..30 box, "45" or "x" stays as typed until fixup() rewrites it.
QValidator::State CajaNumero::validate(QString& texto, int& pos) const
{
    const QValidator::State s = QSpinBox::validate(texto, pos);
    // Anything may be typed; fixup() settles it when the box is left.
    return s == QValidator::Acceptable ? s : QValidator::Intermediate;
}

// Rewrites the text left in the box as an in-range number. Only an optional leading "-" followed
// by ASCII digits counts as a number. With bounds 0..30: "abc", "-" or "+5" become "0" (the
// minimum), " 45 " becomes "30", "-7" becomes "0", and twenty nines, too large for toLongLong,
// become "30".
void CajaNumero::fixup(QString& texto) const
{
    const QString t = texto.trimmed();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    const QStringView cifras = QStringView(t).mid(negativo ? 1 : 0);
    const bool esNumero = !cifras.isEmpty() && std::all_of(cifras.begin(), cifras.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!esNumero) {
        texto = QString::number(minimum());
        return;
    }
    bool ok = false;
    // The text is already checked to be digits with an optional minus sign, so here ok is false
    // only on overflow.
    const qlonglong n = t.toLongLong(&ok);
    // Too many digits for any integer: beyond the bound on its side.
    const qlonglong v = ok ? n : (negativo ? qlonglong(minimum()) : qlonglong(maximum()));
    // The clamp is done in qlonglong, so a value beyond the int range is compared before it is
    // narrowed to the box's int bounds.
    texto = QString::number(std::clamp(v, qlonglong(minimum()), qlonglong(maximum())));
}

// ---- TfrmPreferencias ---------------------------------------------------------

namespace {

QLabel* nota(const QString& texto, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    return l;
}

QCheckBox* casilla(const char* nombre, const QString& texto, QWidget* padre)
{
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

// With largo 0 (the default), the line edit keeps its own maximum length.
QLineEdit* caja(const char* nombre, QWidget* padre, int largo = 0)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    if (largo > 0) e->setMaxLength(largo);
    return e;
}

// The wrapped caption of a check box: a click on it toggles the box, as a
// click on a check box's own text does.
class EtiquetaCasilla : public QLabel {
public:
    // Making the check box the buddy sends the label's shortcut focus to the box.
    EtiquetaCasilla(const QString& texto, QCheckBox* casilla, QWidget* padre) : QLabel(texto, padre), c_(casilla)
    {
        setWordWrap(true);
        setBuddy(casilla);
    }

protected:
    // Acts only on a left press and only while the box is enabled, so a disabled setting cannot be
    // switched through its caption. The focus moves to the box before the toggle, as a click on
    // the box itself would do.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && c_->isEnabled()) {
            c_->setFocus(Qt::MouseFocusReason);
            c_->toggle();
        }
    }

private:
    QCheckBox* c_;
};

// A check box with a long caption that wraps.
QWidget* casillaLarga(QCheckBox* c, const QString& texto, QWidget* padre)
{
    // Moves the caption off the box into a wrapping EtiquetaCasilla beside it. The box keeps the
    // text as its accessible name. It is aligned to the top so that it sits level with the first
    // line of a caption that wraps.
    auto* fila = new QWidget(padre);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    c->setText(QString());
    c->setAccessibleName(texto);
    h->addWidget(c, 0, Qt::AlignTop);
    h->addWidget(new EtiquetaCasilla(texto, c, fila), 1);
    return fila;
}

QVBoxLayout* columna(QWidget* w)
{
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(8);
    return v;
}

} // namespace

// The order matters. The page builders create every control that the connects, enlazar() and
// FormCreate() use, so they run first. alAbrir_ is taken after FormCreate() has shown the running
// values and before conectarAlMomento() is called, so it holds the values as they were on opening.
TfrmPreferencias::TfrmPreferencias(ITerminal& terminal, bool conExcepciones, QWidget* padre)
    : DialogoTavix(padre, QStringLiteral(" Preferencias")), terminal_(terminal), conExcepciones_(conExcepciones)
{
    pgPaginas = new QTabWidget(this);
    pgPaginas->setObjectName(QStringLiteral("pgPaginas"));
    pgPaginas->addTab(paginaParametros(), QStringLiteral("Parámetros"));
    pgPaginas->addTab(paginaInicio(), QStringLiteral("Inicio"));
    pgPaginas->addTab(paginaOtros(), QStringLiteral("Otros"));
    pgPaginas->addTab(paginaApariencia(), QStringLiteral("Apariencia"));
    pgPaginas->addTab(paginaMensajes(), QStringLiteral("Mensajes"));
    pgPaginas->addTab(paginaCamaras(), QStringLiteral("Camaras - Email"));
    // The tab widget stays 620 by 440 pixels whatever its pages ask for.
    pgPaginas->setFixedSize(620, 440);
    raiz()->addWidget(pgPaginas);

    btnExcepciones = botonComando(this, QStringLiteral("btnExcepciones"), QStringLiteral("Excepciones"));
    // Hidden at first; showEvent() sets its visibility from conExcepciones_ on every show.
    btnExcepciones->setVisible(false);
    btnOk = botonComando(this, QStringLiteral("btnOk"), QStringLiteral("Aceptar"));
    // As default and auto-default button, Aceptar is the one Enter presses.
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    btnCancel = botonComando(this, QStringLiteral("btnCancel"), QStringLiteral("Cancelar"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnExcepciones);
    botones->addStretch();
    botones->addWidget(btnOk);
    botones->addWidget(btnCancel);
    raiz()->addLayout(botones);

    connect(btnOk, &QPushButton::clicked, this, &TfrmPreferencias::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPreferencias::btnCancelClick);
    connect(btnExcepciones, &QPushButton::clicked, this, &TfrmPreferencias::btnExcepcionesClick);
    connect(btnCambiarHED, &QPushButton::clicked, this, &TfrmPreferencias::btnCambiarHEDClick);
    connect(btnColorDesde, &QPushButton::clicked, this, &TfrmPreferencias::btnColorDesdeClick);
    connect(btnColorHasta, &QPushButton::clicked, this, &TfrmPreferencias::btnColorHastaClick);
    connect(btnLoadLogo, &QPushButton::clicked, this, &TfrmPreferencias::btnLoadLogoClick);
    connect(btnClearLogo, &QPushButton::clicked, this, &TfrmPreferencias::btnClearLogoClick);
    connect(btnAplicarSkin, &QPushButton::clicked, this, &TfrmPreferencias::btnAplicarSkinClick);
    connect(btnAddMensaje, &QPushButton::clicked, this, &TfrmPreferencias::btnAddMensajeClick);
    connect(btnDelMensaje, &QPushButton::clicked, this, &TfrmPreferencias::btnDelMensajeClick);

    enlazar();
    FormCreate();
    // Only the values a control takes at once go back on "Cancelar": a value
    // another part changed meanwhile (the camera's sCamara) is not undone.
    alAbrir_ = tomarFoto(tabla_);
    conectarAlMomento(this, tabla_);
}

// alAbrir_ and restaurarFoto() match entries by position (btnOkClick indexes both with the same
// i). The list is therefore built once here and never reordered afterwards. Toma says when the
// running value follows the control: AlMomento at once, AlAceptar when Aceptar succeeds.
void TfrmPreferencias::enlazar()
{
    const Toma momento = Toma::AlMomento;
    const Toma aceptar = Toma::AlAceptar;
    // Every setting once: its control, its running value, where it is stored
    // (Config.ini, by the variable's key, or a column of `otros`) and when it
    // is taken. The colours, the logo, the day-overtime window and the skin
    // are set by their own commands.
    tabla_ = {
        Preferencia::otros(txtHExtrasDiurnas, &HorasExtrasDiurnas, "hextras", momento),
        Preferencia::otros(txtMinTolerancia, &Tdm::Tolerancia, "tolerancia", momento),
        Preferencia::otros(ckSumarHorasFCP, &Tdm::SumarHorasFCP, "SumarHorasFCP", momento),
        Preferencia::Config(ckPedirCI, &PedirCI, momento),
        Preferencia::Config(ckIniciarConWindows, &IniciarConWindows, momento),
        Preferencia::Config(ckIniciarConUsuario, &bIniciarConUsuario, aceptar),
        Preferencia::Config(txtUsuarioNombreDef, &sUsuarioNombreDef, aceptar),
        Preferencia::Config(txtUsuarioPasswordDef, &sUsuarioPassowordDef, aceptar),
        Preferencia::otros(txtEmpresa, &Tdm::Empresa, "empresa", momento),
        Preferencia::Config(txtXMinutos1Falta, &XMinutos1Falta, momento),
        Preferencia::Config(txtDiasConservarFotos, &DiasConservarFotos, aceptar),
        Preferencia::Config(ckMostrarNumeros, &MostrarNumeros, aceptar),
        Preferencia::Config(ckBloquearEntrada, &bBloquearEntrada, aceptar),
        Preferencia::Config(btnColorDesde, &ColorDesde, momento),
        Preferencia::Config(btnColorHasta, &ColorHasta, momento),
        Preferencia::Config(txtLogoFIle, &LogoFile, momento),
        Preferencia::Config(ckFullscreen, &Fullscreen, momento),
        Preferencia::Config(btnAplicarSkin, &Skin, momento),
        Preferencia::mensaje(txtMsg1, &Tdm::Msg1, "msg1"),
        Preferencia::mensaje(txtMsg2, &Tdm::Msg2, "msg2"),
        Preferencia::mensaje(txtMsg3, &Tdm::Msg3, "msg3"),
        Preferencia::Config(lbCamaras, &sCamara, aceptar),
        Preferencia::Config(ckEnviarXEmail, &bEnviarXEmail, aceptar),
        Preferencia::Config(txtEmailHost, &sEmailHost, aceptar),
        Preferencia::Config(txtEmailUsuario, &sEmailUsuario, aceptar),
        Preferencia::Config(txtEmailPassword, &sEmailPassword, aceptar),
        Preferencia::Config(txtEmailPuerto, &sEmailPuerto, aceptar),
        Preferencia::Config(txtEmailDestino, &sEmailDestino, aceptar),
        Preferencia::Config(txtEmailAsunto, &sEmailAsunto, aceptar),
        Preferencia::Config(txtEmailCertificado, &sEmailCertificado, aceptar),
    };
    comprobarPreferencias(tabla_);
}

// done() closes the query itself and sets cerrado_, so only one of the two closes it. dm is tested
// for null before use.
TfrmPreferencias::~TfrmPreferencias()
{
    // Destroyed without closing (an error while opening): the grid's query
    // must not stay open behind it.
    if (!cerrado_ && dm) dm->qryMensajes.cerrar();
}

QWidget* TfrmPreferencias::paginaParametros()
{
    auto* p = new QWidget;
    auto* v = columna(p);

    auto* gHed = new QGroupBox(QStringLiteral("Rango de las horas extras diurnas..."), p);
    auto* vh = new QVBoxLayout(gHed);
    auto* fila = new QHBoxLayout;
    txtHExtrasDiurnas = caja("txtHExtrasDiurnas", gHed);
    // Shown only: "Cambiar rango" edits it.
    txtHExtrasDiurnas->setAccessibleName(QStringLiteral("Rango de las horas extras diurnas"));
    cajaSoloLectura(txtHExtrasDiurnas);
    txtHExtrasDiurnas->setFixedWidth(110);
    btnCambiarHED = botonComando(gHed, QStringLiteral("btnCambiarHED"), QStringLiteral("Cambiar rango"));
    fila->addWidget(txtHExtrasDiurnas);
    fila->addWidget(btnCambiarHED);
    fila->addStretch();
    vh->addLayout(fila);
    vh->addWidget(nota(QStringLiteral("Las horas extras que se trabajen fuera del rango de las horas extras diurnas "
                                      "se calculan como horas extras nocturnas."),
                       gHed));
    v->addWidget(gHed);

    auto* gTol = new QGroupBox(QStringLiteral("Tolerancia en los turnos..."), p);
    auto* vt = new QVBoxLayout(gTol);
    vt->addWidget(nota(QStringLiteral("Especifique los minutos de tolerancia que se darán para calcular las "
                                      "entradas o salidas de los empleados"),
                       gTol));
    auto* filaT = new QHBoxLayout;
    // The tolerance is limited to 0..30 minutes; anything else typed is pulled to a bound by
    // fixup().
    txtMinTolerancia = new CajaNumero(0, 30, gTol);
    txtMinTolerancia->setAccessibleName(QStringLiteral("Minutos de tolerancia"));
    txtMinTolerancia->setObjectName(QStringLiteral("txtMinTolerancia"));
    filaT->addWidget(txtMinTolerancia);
    filaT->addWidget(new QLabel(QStringLiteral("minutos"), gTol));
    filaT->addStretch();
    vt->addLayout(filaT);
    v->addWidget(gTol);

    // Created without text: casillaLarga() moves the long caption into a wrapping label.
    ckSumarHorasFCP = casilla("ckSumarHorasFCP", QString(), p);
    v->addWidget(casillaLarga(ckSumarHorasFCP,
                              QStringLiteral("Considerar como Horas trabajadas todas las horas de la jornada cuando "
                                             "el empleado pida algún permiso."),
                              p));
    ckPedirCI = casilla("ckPedirCI", QStringLiteral("Pedir también el CI-DNI al realizar marcajes."), p);
    v->addWidget(ckPedirCI);
    v->addStretch();
    return p;
}

QWidget* TfrmPreferencias::paginaInicio()
{
    auto* p = new QWidget;
    auto* v = columna(p);
    // The setting keeps its historical key; the text speaks of this system.
    ckIniciarConWindows =
        casilla("ckIniciarConWindows", QStringLiteral("Ejecutar el programa al iniciarse la sesión."), p);
    v->addWidget(ckIniciarConWindows);
    ckIniciarConUsuario =
        casilla("ckIniciarConUsuario", QStringLiteral("Iniciar el programa automáticamente con este usuario."), p);
    v->addWidget(ckIniciarConUsuario);
    auto* f = new QFormLayout;
    // The 24-pixel left margin places the default user's name and password under the check box
    // they belong to.
    f->setContentsMargins(24, 0, 0, 0);
    // These two values are what TfrmLogin fills in for its single automatic attempt. They are
    // taken AlAceptar, so they change only when Aceptar succeeds.
    txtUsuarioNombreDef = caja("txtUsuarioNombreDef", p, 100);
    txtUsuarioPasswordDef = caja("txtUsuarioPasswordDef", p, 100);
    txtUsuarioPasswordDef->setEchoMode(QLineEdit::Password);
    txtUsuarioNombreDef->setFixedWidth(220);
    txtUsuarioPasswordDef->setFixedWidth(220);
    f->addRow(QStringLiteral("Usuario:"), txtUsuarioNombreDef);
    f->addRow(QStringLiteral("Contraseña:"), txtUsuarioPasswordDef);
    v->addLayout(f);
    v->addStretch();
    return p;
}

QWidget* TfrmPreferencias::paginaOtros()
{
    auto* p = new QWidget;
    auto* v = columna(p);
    v->addWidget(nota(QStringLiteral("Nombre de la empresa que aparecerá en los reportes."), p));
    // The company name is limited to 50 characters and is stored in the `otros` row under
    // "empresa".
    txtEmpresa = caja("txtEmpresa", p, 50);
    v->addWidget(txtEmpresa);
    v->addSpacing(6);
    v->addWidget(nota(QStringLiteral("Indique la cantidad de minutos de retrasos que hacen a una falta.  Establezca "
                                     "0 minutos para deshabilitar esta opción."),
                      p));
    auto* filaX = new QHBoxLayout;
    // 0 turns the rule off; the top of the range is 500 minutes.
    txtXMinutos1Falta = new CajaNumero(0, 500, p);
    txtXMinutos1Falta->setObjectName(QStringLiteral("txtXMinutos1Falta"));
    txtXMinutos1Falta->setAccessibleName(QStringLiteral("Minutos de atraso que cuentan como una falta"));
    filaX->addWidget(txtXMinutos1Falta);
    filaX->addWidget(new QLabel(QStringLiteral("minutos"), p));
    filaX->addStretch();
    v->addLayout(filaX);
    v->addSpacing(6);
    v->addWidget(nota(QStringLiteral("Días que se conservan las fotos de las marcas (en la carpeta de capturas, en "
                                     "las enviadas por correo y en la base).  Establezca 0 días para conservarlas "
                                     "siempre.  Las marcas y su registro nunca se borran."),
                      p));
    auto* filaF = new QHBoxLayout;
    // From 0 (keep the photos always) up to 3650 days, about ten years.
    txtDiasConservarFotos = new CajaNumero(0, 3650, p);
    txtDiasConservarFotos->setObjectName(QStringLiteral("txtDiasConservarFotos"));
    txtDiasConservarFotos->setAccessibleName(QStringLiteral("Días que se conservan las fotos de las marcas"));
    filaF->addWidget(txtDiasConservarFotos);
    filaF->addWidget(new QLabel(QStringLiteral("días"), p));
    filaF->addStretch();
    v->addLayout(filaF);
    v->addSpacing(6);
    ckMostrarNumeros = casilla("ckMostrarNumeros", QStringLiteral("Mostrar números en vez de asteriscos."), p);
    v->addWidget(ckMostrarNumeros);
    ckBloquearEntrada = casilla("ckBloquearEntrada", QString(), p);
    v->addWidget(casillaLarga(ckBloquearEntrada,
                              QStringLiteral("Si un empleado olvido marcar su Salida, y desea marcar Entrada otro "
                                             "diá, no permitirle marcar."),
                              p));
    auto* n = nota(QStringLiteral("De esta manera se evita que el empleado gane horas Extra injustificadas, el "
                                  "encargado del sistema puede marcar Salida manualmente mediante el editor de "
                                  "tiempos."),
                   p);
    // Indented 24 pixels, like the default-user boxes, so the note reads as part of the check box
    // above it.
    n->setContentsMargins(24, 0, 0, 0);
    v->addWidget(n);
    v->addStretch();
    return p;
}

QWidget* TfrmPreferencias::paginaApariencia()
{
    auto* p = new QWidget;
    auto* v = columna(p);
    auto* colores = new QGridLayout;
    // No text: mostrarColor() shows the colour as the button's icon.
    btnColorDesde = botonComando(p, QStringLiteral("btnColorDesde"), QString());
    btnColorHasta = botonComando(p, QStringLiteral("btnColorHasta"), QString());
    colores->addWidget(new QLabel(QStringLiteral("Color fondo programa Desde"), p), 0, 0);
    colores->addWidget(btnColorDesde, 0, 1);
    colores->addWidget(new QLabel(QStringLiteral("Color fondo programa Hasta"), p), 1, 0);
    colores->addWidget(btnColorHasta, 1, 1);
    btnColorDesde->setAccessibleName(QStringLiteral("Color fondo programa Desde"));
    btnColorHasta->setAccessibleName(QStringLiteral("Color fondo programa Hasta"));
    colores->setColumnStretch(2, 1);
    v->addLayout(colores);

    v->addWidget(new QLabel(QStringLiteral("Imagen de fondo"), p));
    auto* filaLogo = new QHBoxLayout;
    txtLogoFIle = caja("txtLogoFIle", p);
    // Read-only: only the two buttons change the path, and each reloads the logo in the terminal
    // at once.
    txtLogoFIle->setReadOnly(true);
    btnLoadLogo = botonComando(p, QStringLiteral("btnLoadLogo"), QStringLiteral("..."));
    btnClearLogo = botonComando(p, QStringLiteral("btnClearLogo"), QStringLiteral("-"));
    btnLoadLogo->setFixedWidth(32);
    btnClearLogo->setFixedWidth(32);
    btnLoadLogo->setToolTip(QStringLiteral("Elegir la imagen"));
    btnClearLogo->setToolTip(QStringLiteral("Quitar la imagen"));
    filaLogo->addWidget(txtLogoFIle, 1);
    filaLogo->addWidget(btnLoadLogo);
    filaLogo->addWidget(btnClearLogo);
    v->addLayout(filaLogo);

    ckFullscreen = casilla("ckFullscreen", QStringLiteral("Ejecutar el programa a pantalla completa"), p);
    v->addWidget(ckFullscreen);

    auto* gSkins = new QGroupBox(QStringLiteral("Skins"), p);
    auto* hs = new QHBoxLayout(gSkins);
    lbSkins = new QListWidget(gSkins);
    lbSkins->setObjectName(QStringLiteral("lbSkins"));
    btnAplicarSkin = botonComando(gSkins, QStringLiteral("btnAplicarSkin"), QStringLiteral("Aplicar"));
    hs->addWidget(lbSkins, 1);
    hs->addWidget(btnAplicarSkin, 0, Qt::AlignTop);
    // With stretch 1, the skins group takes the page's spare height.
    v->addWidget(gSkins, 1);
    return p;
}

QWidget* TfrmPreferencias::paginaMensajes()
{
    auto* p = new QWidget;
    auto* v = columna(p);
    auto* g = new QGroupBox(QStringLiteral("Mensajes rotativos por defecto..."), p);
    auto* f = new QFormLayout(g);
    txtMsg1 = caja("txtMsg1", g, 100);
    txtMsg2 = caja("txtMsg2", g, 100);
    txtMsg3 = caja("txtMsg3", g, 100);
    f->addRow(QStringLiteral("Mensaje 1"), txtMsg1);
    f->addRow(QStringLiteral("Mensaje 2"), txtMsg2);
    f->addRow(QStringLiteral("Mensaje 3"), txtMsg3);
    v->addWidget(g);

    auto* fila = new QHBoxLayout;
    // The grid runs on dm->qryMensajes, the data module's query, so dm must already exist.
    // recargarMensajes() opens the query from FormCreate(), and done() or the destructor closes
    // it.
    grdMensajes = new GrillaQuery(dm->qryMensajes,
                                  {{QStringLiteral("fecha"), QStringLiteral("Fecha"), 120},
                                   {QStringLiteral("msg1"), QStringLiteral("Mensaje 1"), 135},
                                   {QStringLiteral("msg2"), QStringLiteral("Mensaje 2"), 135},
                                   {QStringLiteral("msg3"), QStringLiteral("Mensaje 3"), 135}},
                                  p);
    grdMensajes->setObjectName(QStringLiteral("grdMensajes"));
    fila->addWidget(grdMensajes, 1);
    auto* bs = new QVBoxLayout;
    btnAddMensaje = botonComando(p, QStringLiteral("btnAddMensaje"), QStringLiteral("+"));
    btnDelMensaje = botonComando(p, QStringLiteral("btnDelMensaje"), QStringLiteral("-"));
    btnAddMensaje->setFixedWidth(32);
    btnDelMensaje->setFixedWidth(32);
    btnAddMensaje->setToolTip(QStringLiteral("Agregar mensajes de una fecha"));
    btnDelMensaje->setToolTip(QStringLiteral("Eliminar los mensajes de la fecha elegida"));
    bs->addWidget(btnAddMensaje);
    bs->addWidget(btnDelMensaje);
    bs->addStretch();
    fila->addLayout(bs);
    v->addLayout(fila, 1);
    return p;
}

QWidget* TfrmPreferencias::paginaCamaras()
{
    auto* p = new QWidget;
    auto* v = columna(p);
    v->addWidget(nota(QStringLiteral("Selecciona la cámara con la cual se realizarán capturas de los marcajes de los "
                                     "empleados. Si no desea realizar capturas, escoja la opción NINGUNA."),
                      p));
    lbCamaras = new QListWidget(p);
    lbCamaras->setObjectName(QStringLiteral("lbCamaras"));
    lbCamaras->setFixedHeight(90);
    v->addWidget(lbCamaras);
    ckEnviarXEmail = casilla("ckEnviarXEmail", QStringLiteral("Enviar por email los marcajes realizados."), p);
    v->addWidget(ckEnviarXEmail);
    auto* f = new QFormLayout;
    txtEmailHost = caja("txtEmailHost", p);
    txtEmailUsuario = caja("txtEmailUsuario", p);
    txtEmailPassword = caja("txtEmailPassword", p);
    // A secret: shown as the other password boxes are.
    txtEmailPassword->setEchoMode(QLineEdit::Password);
    txtEmailPuerto = caja("txtEmailPuerto", p);
    txtEmailPuerto->setFixedWidth(80);
    txtEmailDestino = caja("txtEmailDestino", p);
    txtEmailAsunto = caja("txtEmailAsunto", p);
    // The company's own mail server may sign with its own authority.
    txtEmailCertificado = caja("txtEmailCertificado", p);
    txtEmailCertificado->setPlaceholderText(QStringLiteral("(las autoridades del sistema)"));
    f->addRow(QStringLiteral("Host:"), txtEmailHost);
    f->addRow(QStringLiteral("Usuario o email despachante:"), txtEmailUsuario);
    f->addRow(QStringLiteral("Password:"), txtEmailPassword);
    f->addRow(QStringLiteral("Puerto:"), txtEmailPuerto);
    f->addRow(QStringLiteral("Email destino:"), txtEmailDestino);
    f->addRow(QStringLiteral("Asunto del mensaje:"), txtEmailAsunto);
    f->addRow(QStringLiteral("Certificado del servidor:"), txtEmailCertificado);
    v->addLayout(f);
    v->addStretch();
    return p;
}

// Runs once, after enlazar(). Each table entry first shows its running value; then come the colour
// swatches, the skins list, the dated messages and the cameras.
void TfrmPreferencias::FormCreate()
{
    // 1. Every control from the running settings.
    for (const Preferencia& p : tabla_) p.mostrar(p.valor());
    mostrarColor(btnColorDesde, ColorDesde);
    mostrarColor(btnColorHasta, ColorHasta);
    // The dialog always opens on the first tab.
    pgPaginas->setCurrentIndex(0);

    // 2. The skins.
    const QStringList skins = listarSkins(RutaPrograma + QStringLiteral("Skins/"));
    lbSkins->addItems(skins);
    // The stored skin is matched without regard to letter case, so "Azul" selects an entry "azul".
    // The result is -1 when no entry matches.
    const int skin = indiceSinMayusculas(skins, Skin);
    // Row -1 leaves nothing current, and btnAplicarSkinClick() then does nothing.
    if (skin >= 0) lbSkins->setCurrentRow(skin);
    else lbSkins->setCurrentRow(-1);

    // 3. The dated messages.
    recargarMensajes();

    // 4. The cameras.
    const QStringList camaras = listaCamaras(terminal_.nombresCamaras());
    lbCamaras->addItems(camaras);
    // A stored camera that is not in the list gives indexOf -1, and qMax turns that into row 0,
    // the first name from listaCamaras().
    lbCamaras->setCurrentRow(qMax(0, camaras.indexOf(sCamara)));
}

void TfrmPreferencias::showEvent(QShowEvent* e)
{
    // The visibility is set before the base class handles the event, from the flag given to the
    // constructor.
    btnExcepciones->setVisible(conExcepciones_);
    DialogoTavix::showEvent(e);
}

// The colour int holds red in the low byte, then green, then blue: 0x0000FF is pure red and
// 0xFF0000 pure blue. The 48 by 16 swatch gets a one-pixel outline drawn with QPainter's default
// pen.
void TfrmPreferencias::mostrarColor(QPushButton* b, int color)
{
    QPixmap px(48, 16);
    px.fill(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    QPainter(&px).drawRect(0, 0, px.width() - 1, px.height() - 1);
    b->setIcon(QIcon(px));
    b->setIconSize(px.size());
    b->setFixedWidth(72);
}

// Works on a copy, so a cancelled picker (elegirColor returns false) leaves the setting and the
// swatch untouched. A chosen colour goes into the running setting at once and the terminal
// repaints its background, which previews it while the dialog is open. restaurar() undoes it if
// the dialog is not accepted.
void TfrmPreferencias::elegirColor(int& color, QPushButton* b)
{
    int c = color;
    if (!msg().elegirColor(this, c)) return;
    color = c;
    mostrarColor(b, color);
    terminal_.repintarFondo();
}

void TfrmPreferencias::btnColorDesdeClick() { elegirColor(ColorDesde, btnColorDesde); }

void TfrmPreferencias::btnColorHastaClick() { elegirColor(ColorHasta, btnColorHasta); }

void TfrmPreferencias::btnLoadLogoClick()
{
    const QString ruta = msg().elegirArchivo(this, QStringLiteral("Imagen de fondo"), kFiltroLogo);
    // An empty path means the file chooser was cancelled; nothing changes.
    if (ruta.isEmpty()) return;
    // Set before CargarLogo(), which loads the picture from LogoFile.
    LogoFile = ruta;
    txtLogoFIle->setText(LogoFile);
    terminal_.CargarLogo();
    // A picture the terminal could not read leaves LogoFile empty.
    txtLogoFIle->setText(LogoFile);
}

void TfrmPreferencias::btnClearLogoClick()
{
    // Removes the background image at once. If the dialog is not accepted, restaurar() brings the
    // old path back and reloads it.
    LogoFile.clear();
    txtLogoFIle->clear();
    terminal_.CargarLogo();
}

void TfrmPreferencias::btnAplicarSkinClick()
{
    QListWidgetItem* item = lbSkins->currentItem();
    // A current item that is not selected is ignored, so the skin never changes while nothing is
    // chosen.
    if (!item || !item->isSelected()) return;
    Skin = item->text();
    // Makes restaurar() reload the skin if the dialog is not accepted.
    pielAplicada_ = true;
    terminal_.CargarSkin(Skin);
}

// Opens the shift editor on the current range text. If it is accepted, the range is rewritten as
// HH:MM-HH:MM with two-digit fields: an entry at 6:00 and an exit at 22:30 give "06:00-22:30".
void TfrmPreferencias::btnCambiarHEDClick()
{
    TfrmModTurno f(this, QStringLiteral("Modificar horas extras diurnas"));
    f.CargarTurno(txtHExtrasDiurnas->text());
    ejecutarModal(f);
    if (!f.Aceptado) return;
    const QTime e = f.entrada();
    const QTime s = f.salida();
    const QString texto = DosDigitos(e.hour()) + QLatin1Char(':') + DosDigitos(e.minute()) + QLatin1Char('-') +
                          DosDigitos(s.hour()) + QLatin1Char(':') + DosDigitos(s.minute());
    txtHExtrasDiurnas->setText(texto);
    // The running value changes at once, like the other AlMomento entries, and the snapshot brings
    // the old range back if the dialog is not accepted.
    HorasExtrasDiurnas = texto;
}

// Opens dm->qryMensajes and refreshes the grid inside comando(). btnOkClick() treats a false
// result from comando() as a failure.
void TfrmPreferencias::recargarMensajes()
{
    comando([this] {
        dm->qryMensajes.abrir();
        grdMensajes->recargar();
    });
}

void TfrmPreferencias::btnAddMensajeClick()
{
    comando([this] {
        TfrmAddMensaje f(this);
        ejecutarModal(f);
        // The grid is reloaded only when the add dialog was accepted.
        if (f.Aceptado) recargarMensajes();
    });
}

void TfrmPreferencias::btnDelMensajeClick()
{
    Query& q = dm->qryMensajes;
    // Does nothing when the grid's query is closed or has no rows. After a yes, q.eliminar() runs
    // inside a transaction that is confirmed only once it returns.
    if (!q.abierta() || q.vacia()) return;
    if (!preguntarSiNo(this, QStringLiteral("¿Desea eliminar estos mensajes?"), QStringLiteral("Eliminar"))) return;
    comando([&q] {
        Transaccion t(dm->db);
        q.eliminar();
        t.confirmar();
    });
    // The grid is reloaded whether or not comando() succeeded.
    recargarMensajes();
}

void TfrmPreferencias::btnExcepcionesClick()
{
    TfrmExcepciones f(terminal_, this);
    ejecutarModal(f);
}

// The steps run in order and stop at the first failure: Config.ini is written and applied, then
// the `otros` row is saved, and only then is the dialog accepted. If the Config write fails,
// nothing has changed. If the `otros` save fails, the Config values are already applied and stay,
// and the dialog remains open.
void TfrmPreferencias::btnOkClick()
{
    // A number still being typed is settled first, as leaving the box would.
    for (const Preferencia& p : tabla_)
        if (auto* caja = qobject_cast<QSpinBox*>(p.control)) caja->interpretText();

    // 1 to 4: Config.ini, written once and whole, so a failure leaves the
    // file and the running values as they were.
    const ValoresAjustes v = valoresConfig(tabla_);
    const QString ruta = RutaPrograma + QLatin1String(kArchivoConfig);
    const ArchivoAtomico::Resultado guardado = guardarAjustes(ruta, v);
    if (!guardado) {
        Bitacora::programa().anotar(QStringLiteral("preferencias: ") + guardado.detalle);
        // The dialog stays open with every value: the user may free space and accept again.
        mostrarMensajeBox(this,
                          QStringLiteral("No se pudo guardar la configuración en %1: %2.\r\nLas preferencias no se "
                                         "guardaron; el archivo anterior quedó como estaba.")
                              .arg(ruta, guardado.motivo),
                          QString(), Mensajes::Icono::Error);
        return;
    }
    // The running values are replaced only after the file was written, and from the same
    // ValoresAjustes that was saved.
    aplicarAjustes(v);
    // Stored now: a later "Cancelar" (the database refused its row) keeps them.
    for (int i = 0; i < tabla_.size(); ++i)
        if (tabla_[i].almacen == Almacen::Config && tabla_[i].toma == Toma::AlMomento) alAbrir_[i] = tabla_[i].valor();
    // Called after aplicarAjustes(), so IniciarConWindows already holds the accepted value.
    ActualizarInicioConWindows(IniciarConWindows);
    // The PIN being typed is drawn again under the new display rule.
    terminal_.LimpiarPin();

    // 5. The row of `otros`; the running values become what was stored ("*"
    // for an empty message).
    if (!comando([this] { guardarOtros(dm->db, tabla_); })) return;
    for (const Preferencia& p : tabla_)
        if (p.almacen == Almacen::Otros) p.asignar(p.almacenado(p.valorDelControl()));

    // 6.
    terminal_.AplicarModoVentana();
    // Set before accept(), because done() restores the opening values whenever Aceptado is false.
    Aceptado = true;
    accept();
    // Runs after accept(), when done() has already closed the messages query and restarted the
    // camera.
    terminal_.CargarMensajes();
}

void TfrmPreferencias::btnCancelClick() { reject(); }

// Notes the colours and the logo before the snapshot is restored, then tells the terminal only
// what changed: a repaint for a colour, a reload for the logo. The skin is reloaded whenever one
// was applied in this session, once Skin holds its restored value.
void TfrmPreferencias::restaurar()
{
    const int desde = ColorDesde;
    const int hasta = ColorHasta;
    const QString logo = LogoFile;
    restaurarFoto(tabla_, alAbrir_);
    if (ColorDesde != desde || ColorHasta != hasta) terminal_.repintarFondo();
    if (LogoFile != logo) terminal_.CargarLogo();
    if (pielAplicada_) terminal_.CargarSkin(Skin);
}

// Runs for Aceptar, Cancelar and the close box alike. The cerrado_ guard makes any second call do
// nothing and tells the destructor that the query is already closed. A session that was not
// accepted is undone first, and the camera restarts only after the base class has closed the
// dialog.
void TfrmPreferencias::done(int r)
{
    if (cerrado_) return;
    if (!Aceptado) restaurar();
    cerrado_ = true;
    // FormClose: after either button, or the close box.
    dm->qryMensajes.cerrar();
    DialogoTavix::done(r);
    terminal_.IniciarCamara();
}
