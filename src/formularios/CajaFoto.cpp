/*
 * Holds the photo's stored bytes in foto_ and shows a view of them in imgFoto. setFoto and "-"
 * replace foto_ outright. "+" replaces it only when the chosen file decodes and re-encodes to
 * non-empty JPEG bytes; otherwise foto_ stays as it was. mostrar only draws and never touches
 * foto_, so what is shown and what is stored can differ.
 */
#include "formularios/CajaFoto.h"

#include "controls/JpegCodec.h"
#include "controls/Mensajes.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CajaFoto::CajaFoto(QWidget* padre) : QWidget(padre)
{
    imgFoto = new QLabel(this);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setFrameStyle(QFrame::Box | QFrame::Plain);
    imgFoto->setLineWidth(1);
    // The two extra pixels leave room for the one-pixel frame on each side, so the picture area is
    // exactly kLado square.
    imgFoto->setFixedSize(kLado + 2, kLado + 2);
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setAutoFillBackground(true);
    QPalette p = imgFoto->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, QColor(128, 128, 128));
    imgFoto->setPalette(p);

    btnFotoMas = new QPushButton(QStringLiteral("+"), this);
    btnFotoMas->setObjectName(QStringLiteral("btnFotoMas"));
    btnFotoMenos = new QPushButton(QStringLiteral("-"), this);
    btnFotoMenos->setObjectName(QStringLiteral("btnFotoMenos"));
    auto* botones = new QHBoxLayout;
    botones->setSpacing(4);
    for (QPushButton* b : {btnFotoMas, btnFotoMenos}) {
        b->setAutoDefault(false);
        // Each button takes half of the framed width less the 4-pixel spacing: (115 + 2 - 4) / 2 =
        // 56 pixels. The pair then spans 56 + 4 + 56 = 116 pixels.
        b->setFixedSize((kLado + 2 - 4) / 2, 24);
        botones->addWidget(b);
    }
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    lay->addWidget(imgFoto);
    lay->addLayout(botones);
    lay->addStretch(1);

    connect(btnFotoMas, &QPushButton::clicked, this, &CajaFoto::btnFotoMasClick);
    connect(btnFotoMenos, &QPushButton::clicked, this, &CajaFoto::btnFotoMenosClick);
    // Starts on the empty-box text until setFoto or "+" gives it a picture.
    mostrar(QImage());
}

void CajaFoto::setFoto(const QByteArray& bytes)
{
    foto_ = bytes;
    mostrar(bytes.isEmpty() ? QImage() : JpegCodec::decodificar(bytes));
}

void CajaFoto::btnFotoMasClick()
{
    const QString archivo =
        msg().elegirArchivo(this, QStringLiteral("Abrir"),
                            QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (archivo.isEmpty()) return;

    QFile f(archivo);
    const QImage original = f.open(QIODevice::ReadOnly) ? JpegCodec::decodificar(f.readAll()) : QImage();
    if (original.isNull()) {
        // Saying nothing and emptying the box would let "Aceptar" delete the
        // stored photo without anyone noticing: keep it and say why.
        mostrarMensajeBox(this, QStringLiteral("El archivo no es una imagen JPEG válida."));
        return;
    }
    // The whole picture stretched onto the square, proportions not kept.
    const QImage lienzo = original.scaled(kLado, kLado, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QByteArray bytes = lienzo.isNull() ? QByteArray() : JpegCodec::codificar(lienzo, 90);
    if (bytes.isEmpty()) return; // could not be scaled: the photo stays as it was
    foto_ = bytes;
    // The preview shows the original rather than the stretched 115 x 115 re-encoding, so it keeps
    // the picture's proportions while the stored bytes do not.
    mostrar(original);
}

void CajaFoto::btnFotoMenosClick() { setFoto(QByteArray()); }

void CajaFoto::mostrar(const QImage& imagen)
{
    if (imagen.isNull()) {
        imgFoto->setPixmap(QPixmap());
        imgFoto->setText(QStringLiteral("115x115"));
        return;
    }
    // Scaled down to fit, keeping its proportions; never enlarged.
    QImage vista = imagen;
    // Example: a 230 x 100 picture is shown at 115 x 50. A 100 x 80 one fails both tests and is
    // shown as it is.
    if (vista.width() > kLado || vista.height() > kLado)
        vista = vista.scaled(kLado, kLado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imgFoto->setPixmap(QPixmap::fromImage(vista));
}
