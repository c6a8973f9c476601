#pragma once
// Every setting of the program on six pages: the calculation options, the
// start-up, the reports' company name, the terminal's look, the rotating
// messages and the camera with the mail hand-off.
//
// Some controls take their value into the running settings at once (the
// terminal shows a new colour, logo or skin while the dialog is open);
// "Aceptar" writes every value to Config.ini and to the row of `otros`.
// "Cancelar" writes nothing and puts back every running value the dialog
// changed, so nothing cancelled outlives the dialog. Whichever way it closes,
// the terminal restarts its camera from sCamara.
//
//     TfrmPreferencias f(terminal, conExcepciones);   // Shift+Ctrl held when chosen
//     ejecutarModal(f);                               // f.Aceptado
//
// The terminal is reached only through ITerminal. The dated messages are
// added by TfrmAddMensaje; the hidden "Excepciones" opens TfrmExcepciones.
#include "formularios/DialogoTavix.h"
#include "supervision/Preferencias.h"

#include <QSpinBox>

class GrillaQuery;
class ITerminal;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// A spin box for whole numbers that accepts any text while typing and, when
// it loses the focus, brings a value out of range to the nearest bound;
// text that is no number counts as the lower bound.
class CajaNumero : public QSpinBox {
    Q_OBJECT
public:
    CajaNumero(int minimo, int maximo, QWidget* padre = nullptr);

protected:
    QValidator::State validate(QString& texto, int& pos) const override;
    void fixup(QString& texto) const override;
};

class TfrmPreferencias : public DialogoTavix {
    Q_OBJECT
public:
    // The filter of the logo chooser.
    static inline const QString kFiltroLogo =
        QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                       "Bitmaps (*.bmp)");

    // Needs the data module `dm`. `conExcepciones`: Shift and Ctrl were both
    // held when the menu command was chosen.
    TfrmPreferencias(ITerminal& terminal, bool conExcepciones = false, QWidget* padre = nullptr);
    ~TfrmPreferencias() override;

    bool Aceptado = false;

    QTabWidget* pgPaginas;
    // "Parámetros"
    QLineEdit* txtHExtrasDiurnas;
    QPushButton* btnCambiarHED;
    CajaNumero* txtMinTolerancia;
    QCheckBox* ckSumarHorasFCP;
    QCheckBox* ckPedirCI;
    // "Inicio"
    QCheckBox* ckIniciarConWindows;
    QCheckBox* ckIniciarConUsuario;
    QLineEdit* txtUsuarioNombreDef;
    QLineEdit* txtUsuarioPasswordDef;
    // "Otros"
    QLineEdit* txtEmpresa;
    CajaNumero* txtXMinutos1Falta;
    CajaNumero* txtDiasConservarFotos;
    QCheckBox* ckMostrarNumeros;
    QCheckBox* ckBloquearEntrada;
    // "Apariencia"
    QPushButton* btnColorDesde;
    QPushButton* btnColorHasta;
    QLineEdit* txtLogoFIle;
    QPushButton* btnLoadLogo;
    QPushButton* btnClearLogo;
    QCheckBox* ckFullscreen;
    QListWidget* lbSkins;
    QPushButton* btnAplicarSkin;
    // "Mensajes"
    QLineEdit* txtMsg1;
    QLineEdit* txtMsg2;
    QLineEdit* txtMsg3;
    GrillaQuery* grdMensajes;
    QPushButton* btnAddMensaje;
    QPushButton* btnDelMensaje;
    // "Camaras - Email"
    QListWidget* lbCamaras;
    QCheckBox* ckEnviarXEmail;
    QLineEdit* txtEmailHost;
    QLineEdit* txtEmailUsuario;
    QLineEdit* txtEmailPassword;
    QLineEdit* txtEmailPuerto;
    QLineEdit* txtEmailDestino;
    QLineEdit* txtEmailAsunto;
    QLineEdit* txtEmailCertificado; // CA file of the mail server, optional

    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnExcepciones;

public slots:
    void btnOkClick();
    void btnCancelClick();
    void btnCambiarHEDClick();
    void btnColorDesdeClick();
    void btnColorHastaClick();
    void btnLoadLogoClick();
    void btnClearLogoClick();
    void btnAplicarSkinClick();
    void btnAddMensajeClick();
    void btnDelMensajeClick();
    void btnExcepcionesClick();

protected:
    void showEvent(QShowEvent* e) override; // FormShow
    void done(int r) override;              // FormClose

private:
    void FormCreate();
    QWidget* paginaParametros();
    QWidget* paginaInicio();
    QWidget* paginaOtros();
    QWidget* paginaApariencia();
    QWidget* paginaMensajes();
    QWidget* paginaCamaras();
    // The table of every setting the dialog edits, and the values taken at once.
    void enlazar();
    void elegirColor(int& color, QPushButton* boton);
    void mostrarColor(QPushButton* boton, int color);
    void recargarMensajes();
    // Puts back what the dialog changed while it was open.
    void restaurar();

    ITerminal& terminal_;
    bool conExcepciones_;
    QList<Preferencia> tabla_;
    QList<QVariant> alAbrir_; // the values taken at once, as they were when it opened
    bool pielAplicada_ = false;
    bool cerrado_ = false;
};
