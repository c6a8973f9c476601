#pragma once
// The marking terminal: the program's main window. Employees type their PIN
// (and, when asked, their card number) and mark; supervisors reach every
// other dialog from its menu. The rules live in TerminalLogica and the
// recorder; this class shows them, applies the skin and runs the timers.
#include "data/MisMarcas.h"
#include "formularios/ITerminal.h"
#include "terminal/Piel.h"
#include "terminal/TerminalLogica.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class Camara;
class Reloj;
class Sonidos;
class RegistradorMarcas;
class TBitmapButton;
class TitLabel;
class QAction;
class QLabel;
class QListWidget;
class QTimer;

namespace tavix_terminal {
class FondoTerminal;
class BandaMensajes;
class DelegadoEmpleados;
} // namespace tavix_terminal

class TfrmMain : public QMainWindow, public ITerminal, private VistaTerminal {
    Q_OBJECT

public:
    // What the terminal works with. Null members get the real thing: the
    // system clock, Qt's sounds and no camera. The caller keeps ownership.
    struct Dependencias {
        const Reloj* reloj = nullptr;
        Sonidos* sonidos = nullptr;
        Camara* camara = nullptr;
        // Starts the mail sender (`programa` with `argumentos`, in `carpeta`)
        // without waiting for it; null: a detached process when the program
        // is there.
        std::function<void(const QString& programa, const QStringList& argumentos, const QString& carpeta)>
            iniciarCorreo = nullptr;
        // Reads a worker's own record; null: from the program's database.
        std::function<MisMarcas::Registro(int idEmp, TDateTime hoy)> leerMisMarcas = nullptr;
    };

    static inline const QString kTitulo = QStringLiteral("Tavix - Control de personal");
    static inline const QString kVersion = QStringLiteral("4.0.0");

    // Needs the data module `dm`. Creation runs in its fixed order (FormCreate).
    explicit TfrmMain(QWidget* parent = nullptr);
    explicit TfrmMain(const Dependencias& dependencias, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- ITerminal ----
    // Reloads the cache and the list; throws DbError (cache and list then keep
    // what they held).
    void CargarEmpleados() override;
    // Throws DbError; nothing of the mark is stored then.
    void RegistrarMarca(bool entrada, int idEmp, TDateTime fecha, TDateTime hora,
                        const AlRegistrarMarca& enTransaccion = {}) override;
    QString usuario() const override { return UsuarioActual; }
    const QList<TEmpDetRec>& EmpleadosActivos() const override;
    QStringList& ListaExcepciones() override { return excepciones_; }
    void CargarSkin(const QString& nombre) override;
    void CargarLogo() override;
    void AplicarModoVentana() override;
    void repintarFondo() override;
    void CargarMensajes() override;
    void IniciarCamara() override;
    void LimpiarPin() override;
    QStringList nombresCamaras() override;

    // ---- the terminal's own routines ----
    void LiberarEmpleados();
    int BuscarPorPin(const QString& pin) const;
    int BuscarPorId(int idEmp) const;
    void SeleccionarEmpleado(const QString& pin);
    // Shows the text at once in the message label and blinks it with tmrError;
    // kind 1 plays "bien.wav", 0 and 2 "mal.wav".
    void MostrarMensaje(const QString& texto, int tipo) override;

    TerminalLogica& logica() { return *logica_; }
    RegistradorMarcas& registrador() { return *registrador_; }
    const DesplazamientoMensajes& desplazamiento() const { return desplazamiento_; }
    // The menu command with this object name ("smnuEmpleados", ...), or null.
    // The commands that open dialogs do nothing by themselves: the program's
    // start-up connects each one to its dialog (the terminal knows none).
    QAction* accion(const QString& nombre) const;

    // ---- session: login, rights and the close rule ----
    QString UsuarioActual;
    QString PermisosUsuario;
    bool LoginPendiente = true;
    bool ConfirmarSalida = true;
    // Fills UsuarioActual and PermisosUsuario; true when the login succeeded.
    // Unset: there is no login and the terminal starts at once.
    std::function<bool(TfrmMain&)> PedirLogin;
    // Enables the menu by PermisosUsuario. Unset: every command stays enabled.
    std::function<void(TfrmMain&)> AplicarPermisos;
    // Asked when the window closes while ConfirmarSalida is on; false refuses.
    // Unset, or throwing: the window closes.
    std::function<bool(TfrmMain&)> ReglaCierre;
    // Whether "Minimizar" may minimize. Unset: it may.
    std::function<bool(TfrmMain&)> PermiteMinimizar;

    // ---- the skin as applied (dialogs that preview it, tests) ----
    QPixmap iconoEntrada() const { return iconoEntrada_; }
    QPixmap iconoSalida() const { return iconoSalida_; }
    QImage sinFoto() const { return piel_.sinFoto; }
    QImage fondo() const { return piel_.fondo; }
    QImage tiraMensajes() const { return tiraMensajes_; }
    QFont fuenteMensajes() const { return piel_.fuenteMensajes; }
    QColor colorMensajes() const { return piel_.colorMensajes; }
    // lbEmps: control background, item, item text, selected item, selected text.
    QColor colorLista() const { return piel_.colorLista; }
    QColor colorItem() const { return piel_.colorItem; }
    QColor colorItemTexto() const { return piel_.colorItemTexto; }
    QColor colorItemSel() const { return piel_.colorItemSel; }
    QColor colorItemSelTexto() const { return piel_.colorItemSelTexto; }
    // Everything applied so far: pictures a later skin lacked are the earlier ones.
    const Piel& pielAplicada() const { return piel_; }
    // Applies a skin read elsewhere (CargarSkin reads the folder and calls it).
    void aplicarPiel(const Piel& piel);

    // Draws one item of lbEmps (the list's delegate calls it).
    void lbEmpsDrawItem(QPainter* p, int indice, const QRect& rect, bool seleccionado) const;

public slots:
    void btn0Click();
    void btnSuprClick();
    void btnMarcarClick();
    // "MIS MARCAS" (F2): the next PIN opens the worker's own record.
    void btnMisMarcasClick();
    void lbEmpsClick();
    void tmrErrorTimer();
    void tmrTimeTimer();
    void tmrMensajesRotativosTimer();
    // The first showing's deferred start-up.
    void IniciarTerminal();

    void smnuCambiarUsuarioClick();
    void smnuMinimizarClick();
    void smnuSalirClick();
    void smnuAcercaDeClick();

protected:
    void showEvent(QShowEvent* e) override;   // FormShow
    void closeEvent(QCloseEvent* e) override; // FormCloseQuery
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    friend class tavix_terminal::FondoTerminal;

    // VistaTerminal
    void textoPin(const QString& texto, bool mostrar) override;
    void tituloMarcar(const QString& titulo) override;
    void pitido() override;
    void avisoBloqueo(const QString& texto) override;
    void seleccionarIndice(int indice) override;
    void mostrarMisMarcas(int idEmp) override;

    void FormCreate();
    void FormDestroy();
    void FormResize();
    void FormKeyUp(TerminalLogica::Accion accion, const QString& digito);
    void crearControles();
    void crearMenu();
    void crearImagenesIniciales();
    // Sets every colour of the applied skin on its controls.
    void aplicarColoresPiel();
    void MostrarFoto(const QImage& foto);
    // Shows the pending "Imagen no válida" of CargarLogo, if any.
    void avisarLogoNoValido();
    // Fits a clock label's caption into its width (design size `pixeles`).
    static void ajustarAlAncho(TitLabel* l, int pixeles);
    static constexpr int kPixelesReloj = 19;
    // Runs a command and shows a database error as the command's end.
    void ejecutar(const std::function<void()>& orden);

    // dependencies
    std::unique_ptr<Sonidos> sonidosPropios_;
    std::unique_ptr<Camara> camaraPropia_;
    const Reloj* reloj_;
    Sonidos* sonidos_;
    Camara* camara_;

    std::unique_ptr<TerminalLogica> logica_;
    std::unique_ptr<RegistradorMarcas> registrador_;
    std::function<void(const QString&, const QStringList&, const QString&)> iniciarCorreo_;
    std::function<MisMarcas::Registro(int, TDateTime)> leerMisMarcas_;
    Parpadeo parpadeo_;
    DesplazamientoMensajes desplazamiento_;
    QStringList excepciones_;
    bool primeraVez_ = true;
    QString logoNoValido_;
    bool iniciado_ = false;
    QSet<int> teclasPulsadas_;

    // pictures
    QPixmap iconoEntrada_;
    QPixmap iconoSalida_;
    Piel piel_;
    QImage tiraMensajes_;
    QImage fotoCaja_;

    // controls
    tavix_terminal::FondoTerminal* fondoVentana_ = nullptr;
    QLabel* imgLogo_ = nullptr;
    QWidget* shMenu_ = nullptr;
    TitLabel* lblVersion_ = nullptr;
    QWidget* pnlMain_ = nullptr;
    QLabel* imgBG_ = nullptr;
    QListWidget* lbEmps_ = nullptr;
    tavix_terminal::DelegadoEmpleados* delegado_ = nullptr;
    QLabel* lblPin_ = nullptr;
    QLabel* lblPin1_ = nullptr;
    TBitmapButton* btnDigito_[10] = {};
    TBitmapButton* btnSupr_ = nullptr;
    TBitmapButton* btnAyuda_ = nullptr;
    TBitmapButton* btnMarcar_ = nullptr;
    TBitmapButton* btnMisMarcas_ = nullptr;
    TitLabel* lblHora_ = nullptr;
    TitLabel* lblDia_ = nullptr;
    TitLabel* lblDiaMes_ = nullptr;
    TitLabel* lblAnyo_ = nullptr;
    QWidget* pnlFotoEmp_ = nullptr;
    QLabel* imgFotoEmp_ = nullptr;
    TitLabel* lblUECaption_ = nullptr;
    TitLabel* lblUE_ = nullptr;
    TitLabel* lblUEFechaHora_ = nullptr;
    QWidget* pnlMensajesRotativos_ = nullptr;
    tavix_terminal::BandaMensajes* imgMensajesRotativos_ = nullptr;
    QWidget* pnlLogotipo1_ = nullptr;
    QLabel* imgLogotipoBG1_ = nullptr;
    QLabel* imgLogotipo_ = nullptr;
    QWidget* pnlPantalla_ = nullptr;
    QTimer* tmrError_ = nullptr;
    QTimer* tmrTime_ = nullptr;
    QTimer* tmrMensajesRotativos_ = nullptr;
};
