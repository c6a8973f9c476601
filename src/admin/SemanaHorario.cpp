/*
 * Builds the week as a grid. A header row is followed by one row per day, holding the day's name,
 * its turn boxes, a sunken total and, in `ConEditar` mode, an "Editar" button. `mostrarDia` fills
 * a day's boxes and total, and `turnosDia` reads the boxes back. `mostrarQuery` and `asignarQuery`
 * move the whole week from and to the columns named by `columnaTurno(d, k)`. Between loading and
 * saving, the boxes are the only place the week is held.
 */
#include "admin/SemanaHorario.h"

#include "admin/CajaTurno.h"
#include "data/Jornada.h"
#include "data/Query.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

SemanaHorario::SemanaHorario(QWidget* padre, Modo modo) : QWidget(padre)
{
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    // Column 0 holds the day names and columns 1 to `kTurnosDia` the turns. The total comes next,
    // and the "Editar" button sits at `kTurnosDia + 2`.
    for (int k = 1; k <= kTurnosDia; ++k)
        g->addWidget(new QLabel(QStringLiteral("Turno %1").arg(k), this), 0, k, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("Total hrs. turno"), this), 0, kTurnosDia + 1, Qt::AlignCenter);

    for (int d = 0; d < kDiasSemana; ++d) {
        const int fila = d + 1;
        const QString pre = prefijoDia(d);
        g->addWidget(new QLabel(nombreDia(d), this), fila, 0);
        for (int k = 1; k <= kTurnosDia; ++k) {
            auto* c = new CajaTurno(this);
            c->setObjectName(QStringLiteral("txt") + columnaTurno(d, k));
            // Here the boxes only show: the day is edited with its button.
            c->setCursor(Qt::ArrowCursor);
            c->setFocusPolicy(Qt::NoFocus);
            c->mostrarTurno(QString());
            // Read out of the grid, a box is told by its place: "Turno 2 de Lunes".
            c->setAccessibleName(QStringLiteral("Turno %1 de %2").arg(k).arg(nombreDia(d)));
            cajas_[d][k - 1] = c;
            g->addWidget(c, fila, k);
        }
        auto* t = new QLabel(QStringLiteral("00:00"), this);
        t->setObjectName(QStringLiteral("pnlTot") + pre);
        t->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        t->setAlignment(Qt::AlignCenter);
        t->setMinimumWidth(90);
        totales_[d] = t;
        g->addWidget(t, fila, kTurnosDia + 1);
        if (modo == ConEditar) {
            auto* b = new QPushButton(QStringLiteral("Editar"), this);
            b->setObjectName(QStringLiteral("btnMod") + pre);
            b->setAccessibleName(QStringLiteral("Editar ") + nombreDia(d));
            // `d` is captured by value, so each button emits its own day, from 0 for Monday to 6
            // for Sunday.
            connect(b, &QPushButton::clicked, this, [this, d] { emit editarDia(d); });
            botones_[d] = b;
            g->addWidget(b, fila, kTurnosDia + 2);
        }
    }
}

void SemanaHorario::mostrarDia(int dia, const QStringList& turnos)
{
    // `value(k)` yields an empty string past the end of the list. A list of two turns therefore
    // greys the third and fourth boxes.
    for (int k = 0; k < kTurnosDia; ++k) cajas_[dia][k]->mostrarTurno(turnos.value(k));
    // The total is computed from the list passed in, not from the boxes.
    totales_[dia]->setText(totalJornada(turnos));
}

QStringList SemanaHorario::turnosDia(int dia) const
{
    QStringList t;
    for (int k = 0; k < kTurnosDia; ++k) t << cajas_[dia][k]->text();
    return t;
}

void SemanaHorario::mostrarQuery(const Query& q)
{
    // With no open row, every turn is an empty string, and all 28 boxes are greyed.
    const bool hay = q.abierta() && !q.vacia();
    for (int d = 0; d < kDiasSemana; ++d) {
        QStringList t;
        for (int k = 1; k <= kTurnosDia; ++k) t << (hay ? q.texto(columnaTurno(d, k)) : QString());
        mostrarDia(d, t);
    }
}

void SemanaHorario::asignarQuery(Query& q) const
{
    for (int d = 0; d < kDiasSemana; ++d) {
        const QStringList t = turnosDia(d);
        for (int k = 1; k <= kTurnosDia; ++k) {
            // A turn not in use is stored as nothing, as a new row has it.
            const QString& v = t[k - 1];
            // An empty box becomes a null value rather than an empty string. For example, Monday
            // holding only "08:00-12:00" stores T2 to T4 as null.
            q.asignar(columnaTurno(d, k), v.isEmpty() ? QVariant() : QVariant(v));
        }
    }
}

void SemanaHorario::habilitarEdicion(bool si)
{
    // `botones_` starts zeroed, so in `SoloVer` every entry is null and is skipped.
    for (QPushButton* b : botones_)
        if (b) b->setEnabled(si);
}
