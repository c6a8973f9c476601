#pragma once
// The camera as the terminal and the recorder see it: whether it runs, and
// the current frame as a 24-bit picture. CamaraNula stands in until a real
// capture device is plugged in.
#include <QImage>
#include <QStringList>

class QWidget;

class Camara {
public:
    virtual ~Camara() = default;

    // (Re)starts from the setting sCamara; `vista` is the preview area
    // (pnlPantalla) the camera may draw into.
    virtual void iniciar(QWidget* vista) { (void)vista; }
    // Stops and lets go of the device (end of the terminal).
    virtual void detener() {}
    // The names of the capture devices the setting sCamara may name.
    virtual QStringList nombresDispositivos() { return {}; }
    // True while a device runs and frames can be grabbed.
    virtual bool CamaraActiva() const = 0;
    // The current frame as Format_RGB888; null when there is none.
    virtual QImage capturarFrame() = 0;
};

// No camera: never active, no frames.
class CamaraNula : public Camara {
public:
    bool CamaraActiva() const override { return false; }
    QImage capturarFrame() override { return {}; }
};
