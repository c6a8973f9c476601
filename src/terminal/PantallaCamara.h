#pragma once
// The camera's preview: a black area that shows the latest frame scaled to
// fit, keeping its aspect ratio with black bars (letter-box). The camera
// fills the terminal's pnlPantalla with one of these and hands it frames on
// the user-interface thread.
//
//   auto* pantalla = new PantallaCamara(pnlPantalla); // fills its parent
//   pantalla->mostrar(frame);                         // repaints
//   pantalla->limpiar();                              // black again
#include <QImage>
#include <QWidget>

class PantallaCamara : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAncho = 243;
    static constexpr int kAlto = 180;

    // With a parent it covers the parent's whole area and follows its size;
    // alone it is kAncho x kAlto.
    explicit PantallaCamara(QWidget* parent = nullptr);

    void mostrar(const QImage& frame);
    void limpiar();
    QImage frame() const { return frame_; }

    // Where a picture of size `imagen` lands inside `area`: the largest
    // rectangle of the picture's shape, centred.
    static QRect rectImagen(const QSize& imagen, const QRect& area);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    QImage frame_;
};
