#pragma once
// The worker's own record at the terminal: their days of the previous and
// the current month in large print, read-only. It closes at "Cerrar", at
// Escape, or after kEsperaS seconds without a key or a touch, and leads
// nowhere else. When the record could not be read it says so instead.
//
//     auto* v = new TfrmMisMarcas(MisMarcas::leer(dm->db, id, reloj.ahora()), reloj, terminal);
//     v->open();                                   // deletes itself when closed
//     auto* e = new TfrmMisMarcas(TfrmMisMarcas::textoError(error), reloj, terminal);
#include "data/MisMarcas.h"

#include <QDialog>

class DbError;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class Reloj;

class TfrmMisMarcas : public QDialog {
    Q_OBJECT
public:
    static constexpr int kEsperaS = 30;

    TfrmMisMarcas(const MisMarcas::Registro& registro, const Reloj& reloj, QWidget* parent);
    // The record could not be read: `error` is shown in its place.
    TfrmMisMarcas(const QString& error, const Reloj& reloj, QWidget* parent);
    ~TfrmMisMarcas() override;

    // What the worker reads when their record could not be read now.
    static QString textoError(const DbError& e);

public slots:
    // Once a second: closes after kEsperaS seconds without a key or a touch.
    void tmrCerrarTimer();

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TfrmMisMarcas(const Reloj& reloj, QWidget* parent);
    void mostrarRegistro(const MisMarcas::Registro& registro);

    const Reloj& reloj_;
    TDateTime ultimaActividad_ = 0;
    QLabel* lblTitulo_ = nullptr;
    QLabel* lblMensaje_ = nullptr;
    QTableWidget* tabla_ = nullptr;
    QLabel* lblTotales_ = nullptr;
    QPushButton* btnCerrar_ = nullptr;
    QTimer* tmrCerrar_ = nullptr;
};
