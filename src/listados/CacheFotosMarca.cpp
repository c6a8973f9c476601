/*
 * Serves mark photos from a hash, reading and decoding the file only on a miss, or when a real
 * image was cached at another size.
 */
#include "listados/CacheFotosMarca.h"

#include "controls/JpegCodec.h"
#include "shared/FotosMarca.h"

#include <QFile>

QImage CacheFotosMarca::foto(int idMarca, bool entrada, QSize tam)
{
    // Two keys per mark: mark 7 gives 14 for its exit and 15 for its entry.
    const qint64 clave = qint64(idMarca) * 2 + (entrada ? 1 : 0);
    auto it = fotos_.find(clave);
    if (it != fotos_.end() && (it->imagen.isNull() || it->tam == tam)) return it->imagen;

    const FotosMarca nombres = nombresFotosMarca(idMarca);
    QFile f(carpeta_ + (entrada ? nombres.entrada : nombres.salida));
    QImage imagen;
    if (f.open(QIODevice::ReadOnly)) {
        ++lecturas_;
        imagen = JpegCodec::decodificar(f.readAll());
        if (!imagen.isNull() && !tam.isEmpty())
            imagen = imagen.scaled(tam, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    fotos_.insert(clave, {tam, imagen});
    return imagen;
}
