#include "admin/FichaEmpleado.h"

#include "formularios/CampoTexto.h"
#include "controls/JpegCodec.h"
#include "controls/Mensajes.h"
#include "data/Tdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTabla = QStringLiteral("empleados");

QLineEdit* Caja(QWidget* padre, const char* nombre, const char* columna, bool mayusculas)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    LimitarAColumna(e, kTabla, QLatin1String(columna));
    if (mayusculas) Mayusculas(e);
    return e;
}

QLabel* Etiqueta(const QString& texto, QWidget* padre, QWidget* campo)
{
    auto* l = new QLabel(texto, padre);
    l->setBuddy(campo);
    return l;
}

} // namespace

FichaEmpleado::FichaEmpleado(QWidget* padre, const QString& titulo, const QString& accion, const QString& pregunta)
    : DialogoEdicion(padre, titulo, accion, pregunta)
{
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pcFicha"));

    // ---- "Info 1." ----
    auto* info = new QWidget;
    info->setObjectName(QStringLiteral("tsInfo"));
    txtApellidos = Caja(info, "txtApellidos", "apellidos", true);
    txtNombres = Caja(info, "txtNombres", "nombres", true);
    txtCI = Caja(info, "txtCI", "ci", true);
    txtCodigo = Caja(info, "txtCodigo", "codigo", true);
    txtPin = Caja(info, "txtPin", "pin", false);
    cbPais = new QComboBox(info);
    cbPais->setObjectName(QStringLiteral("cbPais"));
    cbPais->setEditable(true);
    cbPais->setInsertPolicy(QComboBox::NoInsert);
    cbPais->setMaxVisibleItems(12);
    LimitarAColumna(cbPais, kTabla, QStringLiteral("pais"));
    Mayusculas(cbPais);
    txtDireccion = Caja(info, "txtDireccion", "direccion", true);
    txtEmail = Caja(info, "txtEmail", "email", false);
    txtFonos = Caja(info, "txtFonos", "fonos", false);
    txtContacto = Caja(info, "txtContacto", "contacto", true);
    ckActivo = new QCheckBox(QStringLiteral("Activo para marcar."), info);
    ckActivo->setObjectName(QStringLiteral("ckActivo"));

    for (QLineEdit* e : {txtApellidos, txtNombres, txtDireccion, txtEmail, txtFonos, txtContacto})
        e->setMinimumWidth(300);
    for (QWidget* e : {static_cast<QWidget*>(txtCI), static_cast<QWidget*>(txtCodigo), static_cast<QWidget*>(txtPin),
                       static_cast<QWidget*>(cbPais)})
        e->setFixedWidth(170);

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(8);
    campos->setVerticalSpacing(5);
    const QList<QPair<QString, QWidget*>> filas = {
        {QStringLiteral("*Apellidos"), txtApellidos},
        {QStringLiteral("*Nombres"), txtNombres},
        {QStringLiteral("CI/DNI"), txtCI},
        {QStringLiteral("*Código"), txtCodigo},
        {QStringLiteral("*PIN"), txtPin},
        {QStringLiteral("País"), cbPais},
        {QStringLiteral("Dirección"), txtDireccion},
        {QStringLiteral("Email"), txtEmail},
        {QStringLiteral("Telefonos"), txtFonos},
        {QStringLiteral("Contacto"), txtContacto},
    };
    for (int i = 0; i < filas.size(); ++i) {
        campos->addWidget(Etiqueta(filas[i].first, info, filas[i].second), i, 0);
        campos->addWidget(filas[i].second, i, 1, Qt::AlignLeft);
    }
    campos->addWidget(ckActivo, filas.size(), 1);
    campos->setColumnStretch(1, 1);

    // The photo: a framed 115 x 115 box with "+" and "-" under it.
    imgFoto = new QLabel(info);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setFrameStyle(QFrame::Box | QFrame::Plain);
    imgFoto->setLineWidth(1);
    imgFoto->setFixedSize(kLadoFoto + 2, kLadoFoto + 2);
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setAutoFillBackground(true);
    {
        QPalette p = imgFoto->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        imgFoto->setPalette(p);
    }
    btnFotoMas = new QPushButton(QStringLiteral("+"), info);
    btnFotoMas->setObjectName(QStringLiteral("btnFotoMas"));
    btnFotoMenos = new QPushButton(QStringLiteral("-"), info);
    btnFotoMenos->setObjectName(QStringLiteral("btnFotoMenos"));
    for (QPushButton* b : {btnFotoMas, btnFotoMenos}) {
        b->setAutoDefault(false);
        b->setFixedSize((kLadoFoto + 2 - 4) / 2, 24);
    }
    auto* botonesFoto = new QHBoxLayout;
    botonesFoto->setSpacing(4);
    botonesFoto->addWidget(btnFotoMas);
    botonesFoto->addWidget(btnFotoMenos);
    auto* columnaFoto = new QVBoxLayout;
    columnaFoto->setSpacing(4);
    columnaFoto->addWidget(imgFoto);
    columnaFoto->addLayout(botonesFoto);
    columnaFoto->addStretch(1);

    auto* layInfo = new QHBoxLayout(info);
    layInfo->setContentsMargins(10, 10, 10, 10);
    layInfo->setSpacing(14);
    layInfo->addLayout(campos, 1);
    layInfo->addLayout(columnaFoto);

    // ---- "Otros" ----
    auto* otros = new QWidget;
    otros->setObjectName(QStringLiteral("tsOtros"));
    txtNotas = new QPlainTextEdit(otros);
    txtNotas->setObjectName(QStringLiteral("txtNotas"));
    txtNotas->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtNotas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNotas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNotas->setTabChangesFocus(true);
    auto* layOtros = new QVBoxLayout(otros);
    layOtros->setContentsMargins(10, 10, 10, 10);
    layOtros->addWidget(Etiqueta(QStringLiteral("Notas"), otros, txtNotas));
    layOtros->addWidget(txtNotas, 1);

    tabs->addTab(info, QStringLiteral("Info 1."));
    tabs->addTab(otros, QStringLiteral("Otros"));
    contenido()->addWidget(tabs);

    setTabOrder(txtApellidos, txtNombres);
    setTabOrder(txtNombres, txtCI);
    setTabOrder(txtCI, txtCodigo);
    setTabOrder(txtCodigo, txtPin);
    setTabOrder(txtPin, cbPais);
    setTabOrder(cbPais, txtDireccion);
    setTabOrder(txtDireccion, txtEmail);
    setTabOrder(txtEmail, txtFonos);
    setTabOrder(txtFonos, txtContacto);
    setTabOrder(txtContacto, ckActivo);

    connect(btnFotoMas, &QPushButton::clicked, this, [this] { btnFotoMasClick(); });
    connect(btnFotoMenos, &QPushButton::clicked, this, [this] { btnFotoMenosClick(); });

    QStringList paises;
    dm->CargarPaises(paises);
    cbPais->addItems(paises);
    cbPais->setCurrentIndex(-1);
    cbPais->setEditText(QString());

    MostrarImagen(QImage());
    txtApellidos->setFocus();
}

Query& FichaEmpleado::q() const { return dm->qryEmpleados; }

QList<DialogoEdicion::Validacion> FichaEmpleado::ValidacionesObligatorias()
{
    return {
        {[this] { return txtNombres->text().isEmpty(); }, QStringLiteral("Ingrese el nombre del empleado"), txtNombres},
        {[this] { return txtApellidos->text().isEmpty(); }, QStringLiteral("Ingrese el apellido del empleado"),
         txtApellidos},
        {[this] { return txtPin->text().isEmpty(); }, QStringLiteral("Ingrese el PIN del empleado"), txtPin},
        {[this] { return txtCodigo->text().isEmpty(); }, QStringLiteral("Ingrese el código del empleado"), txtCodigo},
    };
}

void FichaEmpleado::LeerRegistro()
{
    txtApellidos->setText(q().texto(QStringLiteral("apellidos")));
    txtNombres->setText(q().texto(QStringLiteral("nombres")));
    txtCI->setText(q().texto(QStringLiteral("ci")));
    txtCodigo->setText(q().texto(QStringLiteral("codigo")));
    txtPin->setText(q().texto(QStringLiteral("pin")));
    cbPais->setEditText(q().texto(QStringLiteral("pais")));
    txtDireccion->setText(q().texto(QStringLiteral("direccion")));
    txtEmail->setText(q().texto(QStringLiteral("email")));
    txtFonos->setText(q().texto(QStringLiteral("fonos")));
    txtContacto->setText(q().texto(QStringLiteral("contacto")));
    ckActivo->setChecked(q().booleano(QStringLiteral("activo")));
    txtNotas->setPlainText(q().texto(QStringLiteral("notas")));
    foto_ = q().blob(QStringLiteral("foto"));
}

void FichaEmpleado::GuardarRegistro()
{
    // An empty box leaves its column without a value.
    auto texto = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    const QString pais = cbPais->currentText();

    Transaccion t(dm->db);
    Query& r = q();
    r.asignar(QStringLiteral("apellidos"), texto(txtApellidos->text()));
    r.asignar(QStringLiteral("nombres"), texto(txtNombres->text()));
    r.asignar(QStringLiteral("ci"), texto(txtCI->text()));
    r.asignar(QStringLiteral("codigo"), texto(txtCodigo->text()));
    r.asignar(QStringLiteral("pin"), texto(txtPin->text()));
    r.asignar(QStringLiteral("pais"), texto(pais));
    r.asignar(QStringLiteral("direccion"), texto(txtDireccion->text()));
    r.asignar(QStringLiteral("email"), texto(txtEmail->text()));
    r.asignar(QStringLiteral("fonos"), texto(txtFonos->text()));
    r.asignar(QStringLiteral("contacto"), texto(txtContacto->text()));
    r.asignar(QStringLiteral("activo"), ckActivo->isChecked());
    r.asignar(QStringLiteral("notas"), texto(txtNotas->toPlainText()));
    r.asignar(QStringLiteral("foto"), foto_.isEmpty() ? QVariant() : QVariant(foto_));
    r.grabar();
    if (!pais.isEmpty() && !dm->Existe(QStringLiteral("paises"), QStringLiteral("pais"), pais)) dm->AgregarPais(pais);
    t.confirmar();
}

void FichaEmpleado::btnFotoMasClick()
{
    const QString archivo =
        Msg().elegirArchivo(this, QStringLiteral("Abrir"),
                            QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (archivo.isEmpty()) return;

    QFile f(archivo);
    const QImage original = f.open(QIODevice::ReadOnly) ? JpegCodec::Decodificar(f.readAll()) : QImage();
    if (original.isNull()) {
        // Not a picture we can read: no photo, and no fuss about it.
        foto_.clear();
        MostrarImagen(QImage());
        return;
    }
    // The whole picture stretched onto the square, proportions not kept.
    const QImage lienzo = original.scaled(kLadoFoto, kLadoFoto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QByteArray bytes = lienzo.isNull() ? QByteArray() : JpegCodec::Codificar(lienzo, 90);
    if (bytes.isEmpty()) return; // could not be scaled: the photo stays as it was
    foto_ = bytes;
    MostrarImagen(original);
}

void FichaEmpleado::btnFotoMenosClick()
{
    foto_.clear();
    MostrarImagen(QImage());
}

void FichaEmpleado::MostrarFoto() { MostrarImagen(foto_.isEmpty() ? QImage() : JpegCodec::Decodificar(foto_)); }

void FichaEmpleado::MostrarImagen(const QImage& imagen)
{
    if (imagen.isNull()) {
        imgFoto->setPixmap(QPixmap());
        imgFoto->setText(QStringLiteral("115x115"));
        return;
    }
    // Scaled down to fit, keeping its proportions; never enlarged.
    QImage vista = imagen;
    if (vista.width() > kLadoFoto || vista.height() > kLadoFoto)
        vista = vista.scaled(kLadoFoto, kLadoFoto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imgFoto->setPixmap(QPixmap::fromImage(vista));
}
