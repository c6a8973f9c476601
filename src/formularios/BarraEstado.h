#pragma once
// A status bar of sunken panels, each a label. The list dialogs have three
// and write their count text in the first one.
//
//     auto* barra = new BarraEstado(2, this);
//     barra->setTexto(0, " 3 permiso(s)");
#include <QLabel>
#include <QList>
#include <QStatusBar>

class BarraEstado : public QStatusBar {
    Q_OBJECT
public:
    explicit BarraEstado(int paneles, QWidget* padre = nullptr);

    int paneles() const { return paneles_.size(); }
    QLabel* panel(int i) const { return paneles_.value(i); }
    QString texto(int i) const;
    void setTexto(int i, const QString& texto);

private:
    QList<QLabel*> paneles_;
};
