#pragma once
// Text label that can draw a drop shadow under its text (the terminal's clock,
// last-event and version labels). One line of text; it paints on its parent's
// background when transparent.
#include "controls/Colores.h"

#include <QPointer>
#include <QWidget>

class TitLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(QWidget* FocusControl READ FocusControl WRITE setFocusControl)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(TTextLayout Layout READ Layout WRITE setLayout)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)
    Q_PROPERTY(int ShadowDeep READ ShadowDeep WRITE setShadowDeep)
    Q_PROPERTY(QColor ShadowFontColor READ ShadowFontColor WRITE setShadowFontColor)

public:
    enum TTextLayout { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)

    // A new label is 65 x 17 pixels.
    explicit TitLabel(QWidget* parent = nullptr);
    TitLabel(const QString& caption, QWidget* parent = nullptr);

    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a);
    // Fit the label to its text: now and whenever the caption or the font changes.
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool si);
    // Takes the focus when the caption's accelerator (Alt + the letter after '&')
    // is pressed. Forgotten when that widget is destroyed.
    QWidget* FocusControl() const { return focusControl_; }
    void setFocusControl(QWidget* w);
    // '&' marks the accelerator letter (underlined); off, '&' is plain text.
    bool ShowAccelChar() const { return showAccelChar_; }
    void setShowAccelChar(bool si);
    // Leave the background alone instead of filling it with Color.
    bool Transparent() const { return transparent_; }
    void setTransparent(bool si);
    // Vertical place of the text: top, centre or bottom of the label.
    TTextLayout Layout() const { return layout_; }
    void setLayout(TTextLayout l);
    QString Caption() const { return caption_; }
    void setCaption(const QString& texto);
    // Text colour (the text font is the widget's font()).
    QColor FontColor() const { return fontColor_; }
    void setFontColor(TColor c);
    // Background when not transparent: the parent's colour while ParentColor is
    // on; setting a colour turns ParentColor off.
    QColor Color() const;
    void setColor(TColor c);
    bool ParentColor() const { return parentColor_; }
    void setParentColor(bool si);
    // Shadow offset in pixels to the right and down (negative: up and left); 0 draws none.
    int ShadowDeep() const { return shadowDeep_; }
    void setShadowDeep(int n);
    QColor ShadowFontColor() const { return shadowFontColor_; }
    void setShadowFontColor(TColor c);

    QSize sizeHint() const override;

signals:
    void clicked();
    void doubleClicked();
    void mouseEnter();
    void mouseLeave();

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    int banderasTexto() const;
    QSize medirTexto() const;
    void ajustar();
    void actualizarAtajo();

    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool autoSize_ = false;
    QPointer<QWidget> focusControl_;
    bool showAccelChar_ = true;
    bool transparent_ = false;
    TTextLayout layout_ = tlTop;
    QString caption_;
    QColor fontColor_;
    QColor color_;
    bool parentColor_ = true;
    int shadowDeep_ = 0;
    QColor shadowFontColor_;
    int idAtajo_ = 0;
    bool pulsado_ = false;
};
