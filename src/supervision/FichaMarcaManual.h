#pragma once
// The form shared by the manual entry and exit of the time mark editor: who
// marks, a date, an hour (0 to 23) and a minute (0 to 59). The chosen moment
// is the date plus hour and minute, seconds 0.
//
//     class TfrmMarcarEntrada : public FichaMarcaManual { ... };   // the texts
//     TfrmMarcarEntrada f(this, "ANA PEREZ", hoy);
//     ejecutarModal(f);
//     if (f.Aceptado) registrar(f.instante());
#include "shared/FechaHora.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

class QDateEdit;
class QLabel;
class QSpinBox;
class QVBoxLayout;

class FichaMarcaManual : public QDialog {
    Q_OBJECT
public:
    bool Aceptado = false;
    QDateEdit* dtpFecha;
    QSpinBox* seHora;
    QSpinBox* seMin;

    TDateTime instante() const;

public slots:
    void btnAceptarClick();

protected:
    // `textos` go above the date, one label each, in order; the first is a
    // heading, the name of the employee (`nombre`) comes right after it.
    FichaMarcaManual(QWidget* padre, const QString& titulo, const QString& encabezado, const QString& nombre,
                     const QStringList& textos, const QDate& hoy);
    // Checks the chosen moment; false keeps the dialog open.
    virtual bool comprobar() { return true; }
};
