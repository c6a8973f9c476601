#include "supervision/TfrmLogin.h"

#include "controls/BannerDialogo.h"
#include "data/Claves.h"
#include "shared/Compartido.h"
#include "data/Esquema.h"
#include "data/Tdm.h"
#include "formularios/Selectores.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

bool LoginAutomaticoPendiente = true;

namespace {

// Password boxes show one "*" per character whatever the style's own bullet.
const QString kEstiloClave = QStringLiteral("QLineEdit { lineedit-password-character: 42; }");

QFont letraLogin()
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(12);
    return f;
}

} // namespace

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setFont(letraLogin());

    // No window frame: the dialog paints itself black (paintEvent) and its
    // content sits two pixels in, which leaves the black frame around it.
    auto* marco = new QVBoxLayout(this);
    marco->setContentsMargins(2, 2, 2, 2);
    marco->setSizeConstraint(QLayout::SetFixedSize);
    auto* cuerpo = new QWidget(this);
    cuerpo->setObjectName(QStringLiteral("pnlLogin"));
    cuerpo->setAutoFillBackground(true);
    marco->addWidget(cuerpo);

    auto* lay = new QVBoxLayout(cuerpo);
    lay->setContentsMargins(16, 14, 16, 12);
    lay->setSpacing(12);

    auto* campos = new QFormLayout;
    campos->setHorizontalSpacing(10);
    campos->setVerticalSpacing(8);
    txtUsuario_ = new QLineEdit(cuerpo);
    txtUsuario_->setObjectName(QStringLiteral("txtUsuario"));
    txtUsuario_->setMaxLength(15);
    txtUsuario_->setFixedWidth(170);
    txtClave_ = new QLineEdit(cuerpo);
    txtClave_->setObjectName(QStringLiteral("txtClave"));
    txtClave_->setMaxLength(64); // a hash is stored: the column does not limit it
    txtClave_->setFixedWidth(170);
    txtClave_->setEchoMode(QLineEdit::Password);
    txtClave_->setStyleSheet(kEstiloClave);
    auto* lblUsuario = new QLabel(QStringLiteral("Usuario:"), cuerpo);
    lblUsuario->setBuddy(txtUsuario_);
    auto* lblClave = new QLabel(QStringLiteral("Contraseña:"), cuerpo);
    lblClave->setBuddy(txtClave_);
    campos->addRow(lblUsuario, txtUsuario_);
    campos->addRow(lblClave, txtClave_);
    lay->addLayout(campos);

    const BotonesAceptarCancelar botones = botonesAceptarCancelar(
        this, [this] { btnAceptarClick(); }, [this] { btnCancelarClick(); });
    btnAceptar_ = botones.aceptar;
    btnCancelar_ = botones.cancelar;
    btnCancelar_->setAutoDefault(false);
    lay->addLayout(botones.fila);

    crearBanner(cuerpo, QStringLiteral(" Login"));

    // Every user, once: the dialog checks against this list, not the table.
    usuarios_ = Usuarios(dm->db).todos();

    txtUsuario_->setFocus();
}

TfrmLogin::~TfrmLogin()
{
    // A dialog destroyed while still open closes too.
    if (intentoAutomatico_) LoginAutomaticoPendiente = false;
}

QString TfrmLogin::usuario() const { return txtUsuario_->text(); }

bool TfrmLogin::ValidarUsuario()
{
    return Usuarios::validar(usuarios_, txtUsuario_->text(), txtClave_->text(), permisos_);
}

void TfrmLogin::btnAceptarClick()
{
    if (txtUsuario_->text().isEmpty()) {
        txtUsuario_->setFocus();
        return;
    }
    if (ValidarUsuario()) {
        accept();
        return;
    }
    // No message and no count of attempts: the name box waits for another try.
    txtUsuario_->setFocus();
    txtUsuario_->selectAll();
}

void TfrmLogin::btnCancelarClick() { reject(); }

void TfrmLogin::done(int r)
{
    if (intentoAutomatico_) LoginAutomaticoPendiente = false;
    QDialog::done(r);
}

void TfrmLogin::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    if (QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(pantalla->availableGeometry().center());
        move(r.topLeft());
    }
    // Once the dialog is on the screen, try the default user.
    QMetaObject::invokeMethod(this, &TfrmLogin::loginAutomatico, Qt::QueuedConnection);
}

void TfrmLogin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

void TfrmLogin::loginAutomatico()
{
    if (!LoginAutomaticoPendiente || !bIniciarConUsuario || !isVisible()) return;
    txtUsuario_->setText(sUsuarioNombreDef);
    txtClave_->setText(sUsuarioPassowordDef);
    intentoAutomatico_ = true;
    btnAceptarClick();
}
