/*
 * Decodes and encodes JPEG bytes through libjpeg-turbo, reusing one lazily created compressor and
 * one decompressor per thread. esJpeg reads only the header and reports the size. decodificar
 * checks the bytes that way, then decompresses into an RGB888 QImage of that size. codificar
 * converts the image to RGB888 and compresses it, and guardar writes codificar's bytes to a file.
 * Every failure ends as false, an empty array or a null image.
 */
#include "controls/JpegCodec.h"

#include <QFile>
#include <turbojpeg.h>

namespace {

// One handle of each kind per thread, kept for the life of the process: the
// cache load checks thousands of photos and should not pay for a handle each.
struct Manejadores {
    tjhandle compresor = nullptr;
    tjhandle descompresor = nullptr;
    // The handles live until their thread ends; this destructor then frees whichever ones were
    // created.
    ~Manejadores()
    {
        if (compresor) tjDestroy(compresor);
        if (descompresor) tjDestroy(descompresor);
    }
};

Manejadores& manejadores()
{
    // thread_local gives each thread its own handles, so threads decoding at the same time need no
    // locking.
    thread_local Manejadores m;
    return m;
}

tjhandle descompresor()
{
    auto& m = manejadores();
    if (!m.descompresor) m.descompresor = tjInitDecompress();
    return m.descompresor;
}

tjhandle compresor()
{
    auto& m = manejadores();
    if (!m.compresor) m.compresor = tjInitCompress();
    return m.compresor;
}

} // namespace

bool JpegCodec::esJpeg(const QByteArray& jpeg, QSize* tam)
{
    // Fewer than four bytes are rejected before turbojpeg sees them.
    if (jpeg.size() < 4) return false;
    tjhandle h = descompresor();
    if (!h) return false;
    int w = 0, alto = 0, sub = 0, espacio = 0;
    if (tjDecompressHeader3(h, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                            static_cast<unsigned long>(jpeg.size()), &w, &alto, &sub, &espacio) != 0)
        return false;
    if (w <= 0 || alto <= 0) return false;
    if (tam) *tam = QSize(w, alto);
    return true;
}

QImage JpegCodec::decodificar(const QByteArray& jpeg)
{
    QSize tam;
    if (!esJpeg(jpeg, &tam)) return {};
    QImage img(tam, QImage::Format_RGB888);
    if (img.isNull()) return {};
    // The row pitch is QImage's bytesPerLine, padded to 32 bits: a 115-pixel row holds 345 bytes
    // of colour but takes 348 in the image.
    const int r = tjDecompress2(descompresor(), reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                static_cast<unsigned long>(jpeg.size()), img.bits(), tam.width(),
                                static_cast<int>(img.bytesPerLine()), tam.height(), TJPF_RGB, TJFLAG_ACCURATEDCT);
    // A warning (a truncated but readable file) still leaves a usable picture.
    if (r != 0 && tjGetErrorCode(descompresor()) != TJERR_WARNING) return {};
    return img;
}

QByteArray JpegCodec::codificar(const QImage& imagen, int calidad)
{
    if (imagen.isNull()) return {};
    tjhandle h = compresor();
    if (!h) return {};
    const QImage rgb =
        imagen.format() == QImage::Format_RGB888 ? imagen : imagen.convertToFormat(QImage::Format_RGB888);
    unsigned char* salida = nullptr;
    unsigned long largo = 0;
    // Quality is clamped to 1..100, so 0 encodes at 1 and 150 encodes at 100.
    const int r = tjCompress2(h, rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()), rgb.height(),
                              TJPF_RGB, &salida, &largo, TJSAMP_420, qBound(1, calidad, 100), TJFLAG_ACCURATEDCT);
    QByteArray bytes;
    if (r == 0 && salida) bytes = QByteArray(reinterpret_cast<const char*>(salida), static_cast<qsizetype>(largo));
    // turbojpeg allocates the output buffer, so it is freed with tjFree after its bytes are
    // copied, even when compression reported an error.
    if (salida) tjFree(salida);
    return bytes;
}

bool JpegCodec::guardar(const QImage& imagen, const QString& ruta, int calidad)
{
    const QByteArray bytes = codificar(imagen, calidad);
    if (bytes.isEmpty()) return false;
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Success requires every byte to be written and the flush to succeed.
    return f.write(bytes) == bytes.size() && f.flush();
}
