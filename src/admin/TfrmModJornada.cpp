/*
 * Edits the turns of one day. The spin box sets how many turn boxes are in use, and
 * HabilitarTurnos greys and empties the rest and recomputes the total. cargarDia fills the
 * caption, the boxes and the count. Pressing a box opens TfrmModTurno, and the accepted text
 * replaces that box. turnos() reports only the boxes below the count, and both the total and the
 * check in btnAceptarClick read it.
 */
#include "admin/TfrmModJornada.h"

#include "admin/CajaTurno.h"
#include "admin/SemanaHorario.h"
#include "admin/TfrmModTurno.h"
#include "controls/Mensajes.h"
#include "data/Jornada.h"
#include "data/THora.h"
#include "formularios/Modal.h"
#include "formularios/Selectores.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmModJornada::TfrmModJornada(QWidget* padre) : DialogoTavix(padre, QStringLiteral(" Modificar turnos del dia"))
{
    gbDia_ = new QGroupBox(this);
    gbDia_->setObjectName(QStringLiteral("gbDia"));
    auto* rejilla = new QGridLayout(gbDia_);
    rejilla->setHorizontalSpacing(10);
    rejilla->setVerticalSpacing(6);

    txtCantidad_ = new QSpinBox(gbDia_);
    txtCantidad_->setObjectName(QStringLiteral("txtCantidad"));
    // The count runs from 0, a day with no turns, up to the number of boxes, so every index into
    // cajas_ stays inside the array.
    txtCantidad_->setRange(0, kTurnosDia);
    txtCantidad_->setMinimumWidth(60);
    auto* lblCantidad = new QLabel(QStringLiteral("Cantidad turnos"), gbDia_);
    lblCantidad->setBuddy(txtCantidad_);
    rejilla->addWidget(lblCantidad, 0, 0);
    rejilla->addWidget(txtCantidad_, 0, 1, Qt::AlignLeft);

    for (int k = 1; k <= kTurnosDia; ++k) {
        auto* c = new CajaTurno(gbDia_);
        c->setObjectName(QStringLiteral("txtTurno%1").arg(k));
        c->setAccessibleName(QStringLiteral("Turno %1").arg(k)); // CargarDia adds the day
        connect(c, &CajaTurno::pulsada, this, [this, k] { editarTurno(k); });
        cajas_[k - 1] = c;
        rejilla->addWidget(new QLabel(QStringLiteral("Turno %1").arg(k), gbDia_), k, 0);
        rejilla->addWidget(c, k, 1);
    }

    pnlTotal_ = new QLabel(QStringLiteral("00:00"), gbDia_);
    pnlTotal_->setObjectName(QStringLiteral("pnlTotal"));
    pnlTotal_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlTotal_->setAlignment(Qt::AlignCenter);
    pnlTotal_->setFixedWidth(cajas_[0]->minimumWidth());
    rejilla->addWidget(new QLabel(QStringLiteral("Total hrs."), gbDia_), kTurnosDia + 1, 0);
    rejilla->addWidget(pnlTotal_, kTurnosDia + 1, 1);

    // Only a count the user finished typing changes the boxes.
    connect(txtCantidad_, &QSpinBox::valueChanged, this, [this] {
        if (!txtCantidad_->cleanText().isEmpty()) HabilitarTurnos();
    });

    raiz()->addWidget(gbDia_);
    raiz()->addLayout(filaAceptarCancelar(this, [this] { btnAceptarClick(); }));
    gbDia_->setMinimumWidth(260);
    HabilitarTurnos();
}

void TfrmModJornada::cargarDia(const QString& dia, const QStringList& turnos)
{
    gbDia_->setTitle(dia);
    // Without names of their own the boxes would all be read as the group's title.
    for (int k = 1; k <= kTurnosDia; ++k)
        cajas_[k - 1]->setAccessibleName(QStringLiteral("Turno %1 de %2").arg(k).arg(dia));
    // turns.value(k) yields an empty string for a missing entry, so a list shorter than four
    // clears the remaining boxes.
    for (int k = 0; k < kTurnosDia; ++k) cajas_[k]->setText(turnos.value(k));
    // Goes through setCantidad so HabilitarTurnos runs even when the count is unchanged, since
    // setValue then emits no valueChanged.
    setCantidad(ContarTurnos(turnos.value(0), turnos.value(1), turnos.value(2), turnos.value(3)));
}

void TfrmModJornada::setCantidad(int n)
{
    txtCantidad_->setValue(n);
    HabilitarTurnos();
}

int TfrmModJornada::cantidad() const { return txtCantidad_->value(); }

QStringList TfrmModJornada::turnos() const
{
    QStringList t;
    // Boxes at or above the count report an empty string whatever they show: with count 2 the list
    // is {box1, box2, "", ""}.
    for (int k = 0; k < kTurnosDia; ++k) t << (k < cantidad() ? cajas_[k]->text() : QString());
    return t;
}

void TfrmModJornada::HabilitarTurnos()
{
    const int n = cantidad();
    for (int k = 0; k < kTurnosDia; ++k) {
        if (k < n) {
            cajas_[k]->grisar(false);
        } else {
            // Emptying here discards a turn when the count is lowered, so raising the count again
            // shows blank boxes, not the old times.
            cajas_[k]->clear();
            cajas_[k]->grisar(true);
        }
    }
    mostrarTotal();
}

void TfrmModJornada::mostrarTotal() { pnlTotal_->setText(totalJornada(turnos())); }

void TfrmModJornada::editarTurno(int turno)
{
    CajaTurno* c = cajas_[turno - 1];
    if (!c->isEnabled()) return;
    TfrmModTurno f(this);
    f.CargarTurno(c->text());
    ejecutarModal(f);
    // A cancelled edit leaves both the box and the total as they were.
    if (!f.Aceptado) return;
    c->setText(f.turno());
    mostrarTotal();
}

void TfrmModJornada::btnAceptarClick()
{
    RevisionJornada r;
    try {
        // The result's caja is the 1-based box to blame, and 0 means the day passed.
        r = revisarJornada(turnos(), cantidad());
    } catch (const TurnoNoValido& e) {
        // A stored turn that cannot be read: it has to be entered again.
        mostrarMensajeBox(this, e.mensaje());
        return;
    }
    if (r.caja != 0) {
        mostrarMensajeBox(this, r.mensaje);
        cajas_[r.caja - 1]->setFocus();
        return;
    }
    Aceptado = true;
    accept();
}

void TfrmModJornada::showEvent(QShowEvent* e)
{
    DialogoTavix::showEvent(e);
    // Run again on each showing, so the greying and the total match the count even if boxes were
    // set after construction.
    HabilitarTurnos();
}

bool TfrmModJornada::editarDia(QWidget* padre, SemanaHorario& semana, int dia)
{
    // The week is written only after acceptance, so a cancel leaves that day untouched.
    TfrmModJornada f(padre);
    f.cargarDia(nombreDia(dia), semana.turnosDia(dia));
    ejecutarModal(f);
    if (!f.Aceptado) return false;
    semana.mostrarDia(dia, f.turnos());
    return true;
}
