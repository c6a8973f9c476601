#pragma once
// The entry and exit photos of the marks a window lists, decoded and scaled
// once and kept until the list changes: repainting or scrolling a grid of
// photos then reads no file. A missing file, or one that is no JPEG, is
// remembered as no photo until vaciar(), so a photo that appears later is
// seen on the next listing.
//
//   CacheFotosMarca fotos(rutaCapturas());
//   const QImage e = fotos.foto(id_marca, true, rect.size()); // null: draw an empty frame
//   fotos.vaciar();                                           // "Ver": read the files again
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

class CacheFotosMarca {
public:
    explicit CacheFotosMarca(QString carpeta) : carpeta_(std::move(carpeta)) {}

    // The photo of the mark's entry (or exit) stretched to `tam`; a null
    // image when there is none.
    QImage foto(int idMarca, bool entrada, QSize tam);
    void vaciar() { fotos_.clear(); }

    // Files read from disk so far.
    int lecturas() const { return lecturas_; }

private:
    struct Guardada {
        QSize tam;
        QImage imagen;
    };
    QString carpeta_;
    QHash<qint64, Guardada> fotos_;
    int lecturas_ = 0;
};
