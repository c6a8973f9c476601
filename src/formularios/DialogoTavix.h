#pragma once
// Base of every record dialog: modal, fixed size, centred on the screen,
// captioned "Tavix...", in Arial 12 pixels, with the gradient banner across
// the top.
//
//     class TfrmAlgo : public DialogoTavix {
//     public:
//         explicit TfrmAlgo(QWidget* padre) : DialogoTavix(padre, " Algo")
//         {
//             raiz()->addWidget(...);  // content goes below the banner
//         }
//     };
//
// The size is fixed to what the layout asks for once the dialog is built; the
// dialog centres itself on the screen each time it is shown.
//
// Commands that touch the database run inside comando(): a DbError ends the
// command, its text is shown in a message box and the dialog stays open.
//
// Nested dialogs are shown with ejecutarModal() (formularios/Modal.h), which
// tests replace to drive the nested dialog instead of running its loop.
#include "controls/TitPanel.h"

#include <QDialog>
#include <functional>

class QToolBar;
class QVBoxLayout;

class DialogoTavix : public QDialog {
    Q_OBJECT
public:
    explicit DialogoTavix(QWidget* padre, const QString& titulo);

    TitPanel* banner() const { return banner_; }

    // Runs `accion`; a DbError is shown in a message box and ends it.
    // True when it ran to the end.
    bool comando(const std::function<void()>& accion);

    // The font of every record dialog.
    static QFont letra();

protected:
    // The dialog's main layout; the banner sits in its top margin.
    QVBoxLayout* raiz() const { return raiz_; }
    // A toolbar's buttons take no focus of their own, so without the mouse
    // its commands could not be reached: this makes them tab stops in their
    // order on the bar, followed by `siguiente`. Call it again after adding
    // commands.
    void tabularBarra(QToolBar* barra, QWidget* siguiente);
    void showEvent(QShowEvent* e) override;

private:
    void centrar();

    QVBoxLayout* raiz_;
    TitPanel* banner_;
};
