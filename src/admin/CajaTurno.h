#pragma once
// One turn of a schedule as the schedule dialogs show it: a read-only box in
// a fixed-width bold font with the hand cursor. An empty turn is greyed
// (disabled, background and text in the button-face colour). A click on the
// box while it is enabled emits `pulsada`.
//
//     auto* c = new CajaTurno(this);
//     c->setObjectName("txtLunT1");
//     c->mostrarTurno("08:00-12:00");     // enabled, normal colours
//     c->mostrarTurno("");                // greyed
//     connect(c, &CajaTurno::pulsada, this, [] { ... });
#include <QLineEdit>

class CajaTurno : public QLineEdit {
    Q_OBJECT
public:
    explicit CajaTurno(QWidget* padre = nullptr);

    // Sets the text and greys the box when it is empty.
    void mostrarTurno(const QString& turno);
    // Greys (disables) or restores the box without touching its text.
    void grisar(bool gris);

signals:
    void pulsada();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
