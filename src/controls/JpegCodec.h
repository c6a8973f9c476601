#pragma once
// JPEG in and out through libjpeg-turbo: employee photos (decoded for the
// screen, encoded at 115 x 115 by the employees dialog) and the camera's
// snapshots. Encoding is always baseline, 24-bit colour, 4:2:0, accurate DCT.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class JpegCodec {
public:
    // The picture as an RGB888 image; a null image when the bytes are not a
    // JPEG that can be decoded (never throws).
    static QImage decodificar(const QByteArray& jpeg);

    // Reads only the header: true when the bytes start a JPEG turbojpeg
    // understands; `tam` receives its size. Cheap enough for every row of a
    // large table.
    static bool esJpeg(const QByteArray& jpeg, QSize* tam = nullptr);

    // Baseline JPEG of the image at the given quality (1..100); any format is
    // converted to 24-bit RGB first. Empty for a null image or on an error.
    static QByteArray codificar(const QImage& imagen, int calidad = 90);

    // Codificar and write the bytes to `ruta`, replacing the file. False when
    // the image is null or the file cannot be written.
    static bool guardar(const QImage& imagen, const QString& ruta, int calidad = 90);
};
