#pragma once
// The exception list: employee codes kept by the terminal and in the file
// tavix.sys of the program folder. "+" asks for a code (trimmed; a code
// already listed is selected instead of added again), "-" removes the
// selected one. However the dialog closes, the list replaces the terminal's
// and is saved, one code per line, replacing the file whole.
//
//     TfrmExcepciones f(terminal, this);
//     ejecutarModal(f);
#include <QDialog>

class ITerminal;
class QListWidget;
class QPushButton;

class TfrmExcepciones : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExcepciones(ITerminal& terminal, QWidget* padre = nullptr);

    QListWidget* lbExcepciones;
    QPushButton* btnAgregar;
    QPushButton* btnEliminar;
    QPushButton* btnCerrar;

public slots:
    void btnAgregarClick();
    void btnEliminarClick();

protected:
    void done(int r) override;

private:
    ITerminal& terminal_;
    bool cerrado_ = false;
};
