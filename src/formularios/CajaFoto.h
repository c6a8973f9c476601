#pragma once
// A photo field: a framed 115 x 115 picture box with "+" (choose a JPEG file)
// and "-" (no photo) under it. It holds the photo's bytes as they will be
// stored: a 115 x 115 JPEG at quality 90, or nothing.
//
//     auto* foto = new CajaFoto(this);        // imgFoto, btnFotoMas, btnFotoMenos
//     foto->setFoto(q.blob("foto"));          // shows it (an undecodable one: empty box)
//     q.asignar("foto", foto->foto());        // what the user left there
//
// A chosen file that is not a readable JPEG is refused with a message and the
// photo that was there stays. The empty box reads "115x115".
#include <QByteArray>
#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

class CajaFoto : public QWidget {
    Q_OBJECT
public:
    explicit CajaFoto(QWidget* padre = nullptr);

    static constexpr int kLado = 115;

    QLabel* imgFoto;
    QPushButton* btnFotoMas;
    QPushButton* btnFotoMenos;

    QByteArray foto() const { return foto_; }
    // Takes stored bytes and shows them; bytes that cannot be decoded show
    // an empty box but are kept as they are.
    void setFoto(const QByteArray& bytes);

    // "+": choose a picture file and make it the photo.
    void btnFotoMasClick();
    // "-": no photo.
    void btnFotoMenosClick();

private:
    void mostrar(const QImage& imagen);

    QByteArray foto_;
};
