#pragma once
// Push button painted from four pictures (normal, mouse over, pressed,
// disabled) or from a gradient face, with a caption that can carry a shadow:
// the terminal's keypad and mark button.
//
//   enabled  mouse over  pressed   face                       caption colour
//   yes      no          no        BmpOut                     FontColor
//   yes      yes         no        BmpIn                      FontColor
//   yes      no          yes       BmpIn                      FontColor
//   yes      yes         yes       BmpDown, caption +2,+2     FontColor
//   no       any         any       BmpDisabled                FontDisabledColor
//
// A click (left button released over the button after pressing it there) drops
// both "mouse over" and "pressed" before `clicked` is emitted; a quick second
// click is another click, never a double click.
#include "controls/Colores.h"

#include <QPixmap>
#include <QWidget>

class TBitmapButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor ColorLuz READ ColorLuz WRITE setColorLuz)
    Q_PROPERTY(QColor ColorSombra READ ColorSombra WRITE setColorSombra)
    Q_PROPERTY(QColor ColorDesde READ ColorDesde WRITE setColorDesde)
    Q_PROPERTY(QColor ColorHasta READ ColorHasta WRITE setColorHasta)
    Q_PROPERTY(bool Gradiente READ Gradiente WRITE setGradiente)
    Q_PROPERTY(QColor FontDisabledColor READ FontDisabledColor WRITE setFontDisabledColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QPixmap BmpIn READ BmpIn WRITE setBmpIn)
    Q_PROPERTY(QPixmap BmpOut READ BmpOut WRITE setBmpOut)
    Q_PROPERTY(QPixmap BmpDown READ BmpDown WRITE setBmpDown)
    Q_PROPERTY(QPixmap BmpDisabled READ BmpDisabled WRITE setBmpDisabled)
    Q_PROPERTY(bool Shadow READ Shadow WRITE setShadow)
    Q_PROPERTY(QColor ShadowFontColor READ ShadowFontColor WRITE setShadowFontColor)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
    Q_PROPERTY(int Top2 READ Top2 WRITE setTop2)
    Q_PROPERTY(int BorderWidth3d READ BorderWidth3d WRITE setBorderWidth3d)

public:
    explicit TBitmapButton(QWidget* parent = nullptr);

    // Light and shadow lines of the gradient face.
    QColor ColorLuz() const { return colorLuz_; }
    void setColorLuz(TColor c);
    QColor ColorSombra() const { return colorSombra_; }
    void setColorSombra(TColor c);
    // Top and bottom colours of the gradient face.
    QColor ColorDesde() const { return colorDesde_; }
    void setColorDesde(TColor c);
    QColor ColorHasta() const { return colorHasta_; }
    void setColorHasta(TColor c);
    // Paint the gradient face in place of every picture.
    bool Gradiente() const { return gradiente_; }
    void setGradiente(bool si);
    QColor FontDisabledColor() const { return fontDisabledColor_; }
    void setFontDisabledColor(TColor c);
    // Caption colour (the caption font is the widget's font()).
    QColor FontColor() const { return fontColor_; }
    void setFontColor(TColor c);
    QString Caption() const { return caption_; }
    void setCaption(const QString& texto);
    // The four faces; the setters keep their own copy.
    QPixmap BmpIn() const { return bmpIn_; }
    void setBmpIn(const QPixmap& bmp);
    QPixmap BmpOut() const { return bmpOut_; }
    void setBmpOut(const QPixmap& bmp);
    QPixmap BmpDown() const { return bmpDown_; }
    void setBmpDown(const QPixmap& bmp);
    QPixmap BmpDisabled() const { return bmpDisabled_; }
    void setBmpDisabled(const QPixmap& bmp);
    // Caption shadow one pixel right and down, drawn only while enabled.
    bool Shadow() const { return shadow_; }
    void setShadow(bool si);
    QColor ShadowFontColor() const { return shadowFontColor_; }
    void setShadowFontColor(TColor c);
    // Caption broken at word ends, centred, from the top; off: one centred line.
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool si);
    // Pixels the caption moves down; applies only while the shadow is drawn.
    int Top2() const { return top2_; }
    void setTop2(int n);
    int BorderWidth3d() const { return borderWidth3d_; }
    void setBorderWidth3d(int n);

    // Loads a strip of four faces of the button's size stacked top to bottom:
    // normal, mouse over, pressed, disabled. False, faces untouched, when the
    // file is missing or is no picture.
    bool CargarBitmaps(const QString& archivo);
    // Repaints at once (the skin loader calls it after changing colours).
    void repintar();
    // What a click does, for a press that comes from elsewhere (the
    // accessibility bus): drops both states, repaints, emits clicked.
    // Nothing while disabled.
    void pulsar();
    bool presionado() const { return pressed_; }
    bool ratonEncima() const { return mouseOver_; }

    QSize sizeHint() const override { return QSize(75, 25); }

signals:
    void clicked();
    void mouseEnter();
    void mouseLeave();

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void construirCaraGradiente();
    void entrar();
    void salir();
    void cambiarEstado(bool mouseOver, bool pressed);

    QColor colorLuz_;
    QColor colorSombra_;
    QColor colorDesde_;
    QColor colorHasta_;
    bool gradiente_ = false;
    QColor fontDisabledColor_;
    QColor fontColor_;
    QString caption_;
    QPixmap bmpIn_;
    QPixmap bmpOut_;
    QPixmap bmpDown_;
    QPixmap bmpDisabled_;
    bool shadow_ = false;
    QColor shadowFontColor_;
    bool wordWrap_ = false;
    int top2_ = 0;
    int borderWidth3d_ = 2;

    bool mouseOver_ = false; // face state, dropped by a click
    bool pressed_ = false;
    bool dentro_ = false; // the pointer really is over the button
    QPixmap trabajo_;     // every paint is composed here first
    QPixmap caraGradiente_;
};
