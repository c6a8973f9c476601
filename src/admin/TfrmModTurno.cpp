/*
 * Builds the turn editor as a plain fixed-size dialog with two HH:mm pickers. It loads a
 * "hh:mm-hh:mm" text into the pickers by fixed character positions and gives back the accepted
 * times as text through textoTurno. Acceptance is refused unless the entry is earlier than the
 * exit, and each showing centres the window on its screen.
 */
#include "admin/TfrmModTurno.h"

#include "controls/Mensajes.h"
#include "data/Jornada.h"
#include "formularios/DialogoTavix.h"
#include "formularios/Selectores.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Shared setup for both pickers: a 24-hour HH:mm display that starts at 00:00.
QTimeEdit* nuevoSelector(QWidget* padre, const char* nombre)
{
    auto* t = new QTimeEdit(padre);
    t->setObjectName(QLatin1String(nombre));
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    t->setTime(QTime(0, 0));
    t->setMinimumWidth(90);
    return t;
}

} // namespace

TfrmModTurno::TfrmModTurno(QWidget* padre, const QString& titulo) : QDialog(padre)
{
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(DialogoTavix::letra());

    dtpEntrada = nuevoSelector(this, "dtpEntrada");
    dtpSalida = nuevoSelector(this, "dtpSalida");

    auto* campos = new QGridLayout;
    int fila = 0;
    for (auto [texto, selector] :
         {std::pair{QStringLiteral("Hr. entrada"), dtpEntrada}, {QStringLiteral("Hr. salida"), dtpSalida}}) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(selector); // the picker's name for screen readers
        campos->addWidget(l, fila, 0);
        campos->addWidget(selector, fila++, 1);
    }

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 12, 12, 12);
    raiz->setSpacing(10);
    // SetFixedSize holds the window at the layout's size hint, so the dialog cannot be resized.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    raiz->addLayout(campos);
    raiz->addLayout(filaAceptarCancelar(this, [this] { btnAceptarClick(); }));
}

void TfrmModTurno::CargarTurno(const QString& turno)
{
    const QString t = turno.isEmpty() ? QStringLiteral("00:00-00:00") : turno;
    // Positions 0-1 and 3-4 hold the entry hour and minute, and 6-7 and 9-10 the exit's:
    // "07:30-12:00" gives 07:30 and 12:00. Anything that is not digits at those positions reads as
    // 0.
    dtpEntrada->setTime(QTime(t.mid(0, 2).toInt(), t.mid(3, 2).toInt()));
    dtpSalida->setTime(QTime(t.mid(6, 2).toInt(), t.mid(9, 2).toInt()));
}

QTime TfrmModTurno::entrada() const { return dtpEntrada->time(); }

QTime TfrmModTurno::salida() const { return dtpSalida->time(); }

QString TfrmModTurno::turno() const
{
    return textoTurno(entrada().hour(), entrada().minute(), salida().hour(), salida().minute());
}

void TfrmModTurno::btnAceptarClick()
{
    // Both pickers hold a time of the same day, so they compare by time alone.
    if (entrada() >= salida()) {
        mostrarMensajeBox(this, QStringLiteral("La Entrada no puede ser mayor o igual a la Salida"));
        dtpEntrada->setFocus();
        return;
    }
    Aceptado = true;
    accept();
}

void TfrmModTurno::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Falls back to the primary screen while the window has none yet. The whole frame, title bar
    // included, is centred on the available area.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect marco = frameGeometry();
        marco.moveCenter(s->availableGeometry().center());
        move(marco.topLeft());
    }
}
