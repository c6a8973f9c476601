#pragma once
// Panel that paints a plain fill or a vertical gradient, a black outline, a
// 3-D frame and a one-line caption; it holds child controls like any panel.
// The title banner of every dialog is one of these (see BannerDialogo.h).
#include "controls/Colores.h"

#include <QWidget>

class TitPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TAlign Align READ Align WRITE setAlign)
    Q_PROPERTY(Qt::Alignment Alignement READ Alignement WRITE setAlignement)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(int BorderWidth3D READ BorderWidth3D WRITE setBorderWidth3D)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(QColor LightColor READ LightColor WRITE setLightColor)
    Q_PROPERTY(QColor ShadowColor READ ShadowColor WRITE setShadowColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(int ComponentCount READ ComponentCount)
    Q_PROPERTY(QColor ColorDesde READ ColorDesde WRITE setColorDesde)
    Q_PROPERTY(QColor ColorHasta READ ColorHasta WRITE setColorHasta)
    Q_PROPERTY(int TipoRelleno READ TipoRelleno WRITE setTipoRelleno)

public:
    // Place in the parent: alTop keeps the panel across the parent's top edge at
    // its own height, following the parent's width; the others likewise.
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)

    explicit TitPanel(QWidget* parent = nullptr);

    TAlign Align() const { return align_; }
    void setAlign(TAlign a);
    // Horizontal place of the caption: Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignement() const { return alignement_; }
    void setAlignement(Qt::Alignment a);
    QColor BorderColor() const { return borderColor_; }
    void setBorderColor(TColor c);
    // Lines of light and of shadow of the 3-D frame; also the caption's inset.
    int BorderWidth3D() const { return borderWidth3D_; }
    void setBorderWidth3D(int n);
    // Fill when TipoRelleno is 0.
    QColor Color() const { return color_; }
    void setColor(TColor c);
    QColor LightColor() const { return lightColor_; }
    void setLightColor(TColor c);
    QColor ShadowColor() const { return shadowColor_; }
    void setShadowColor(TColor c);
    QString Caption() const { return caption_; }
    void setCaption(const QString& texto);
    // Caption colour (the caption font is the widget's font()).
    QColor FontColor() const { return fontColor_; }
    void setFontColor(TColor c);
    // Number of child widgets the panel holds.
    int ComponentCount() const;
    QColor ColorDesde() const { return colorDesde_; }
    void setColorDesde(TColor c);
    QColor ColorHasta() const { return colorHasta_; }
    void setColorHasta(TColor c);
    // 0: plain fill with Color; any other value: vertical gradient.
    int TipoRelleno() const { return tipoRelleno_; }
    void setTipoRelleno(int tipo);

signals:
    void clicked();
    void doubleClicked();
    void mouseDown(Qt::MouseButton boton, Qt::KeyboardModifiers teclas, int x, int y);
    void mouseUp(Qt::MouseButton boton, Qt::KeyboardModifiers teclas, int x, int y);
    void mouseMove(Qt::KeyboardModifiers teclas, int x, int y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void alinear();
    void vigilarPadre();
    void cambio();
    void describirVentana();

    TAlign align_ = alNone;
    Qt::Alignment alignement_ = Qt::AlignLeft;
    QColor borderColor_;
    int borderWidth3D_ = 3;
    QColor color_;
    QColor lightColor_;
    QColor shadowColor_;
    QString caption_;
    QColor fontColor_;
    QColor colorDesde_;
    QColor colorHasta_;
    int tipoRelleno_ = 0;
    QWidget* padreVigilado_ = nullptr;
    bool pulsado_ = false;
};
