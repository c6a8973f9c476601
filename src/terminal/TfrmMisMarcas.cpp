/*
 * Builds the worker's read-only record window at the terminal, either as a table of days or as a
 * single error message. The private constructor makes the frameless dark window, its title, the
 * "Cerrar" button, a once-a-second timer and an application-wide event filter. Each public
 * constructor delegates to it and then lays out its own content, adding the button last and giving
 * it the focus. eventFilter stamps ultimaActividad_ on every key, click, touch or wheel event in
 * this window, and tmrCerrarTimer rejects once kEsperaS seconds pass with no new stamp.
 */
#include "terminal/TfrmMisMarcas.h"

#include "controls/Fuentes.h"
#include "data/Database.h"
#include "shared/Reloj.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace FechaHora;

namespace {

// Read standing, an arm's length away.
constexpr int kPixelesTexto = 24;
constexpr int kPixelesTitulo = 30;

QString hora(TDateTime t) { return formatear(QStringLiteral("hh:MM"), t); }

// An exit on a later day than its entry carries that day.
QString salida(const MisMarcas::Tramo& t)
{
    // A stretch still open (no exit yet) shows a placeholder instead of a time.
    if (!t.salida) return QStringLiteral("--:--");
    if (dia(*t.salida) == dia(t.entrada)) return hora(*t.salida);
    // Only an exit on a different day than its entry gets its date appended in parentheses, so a
    // night shift that ends after midnight does not look like a same-day exit.
    return hora(*t.salida) + formatear(QStringLiteral(" (dd-mm)"), *t.salida);
}

QString nombreMes(int diaDelMes)
{
    // The argument is a day serial, not a month number: it is cast to TDateTime and only its month
    // name is formatted.
    const QString m = formatear(QStringLiteral("mmmm"), static_cast<TDateTime>(diaDelMes));
    // The first letter is upper-cased whatever case the formatter returns.
    return m.left(1).toUpper() + m.mid(1);
}

} // namespace

// Shared by both public constructors: the button is created here but only added to the layout by
// them, so it always ends up below their content.
TfrmMisMarcas::TfrmMisMarcas(const Reloj& reloj, QWidget* parent) : QDialog(parent), reloj_(reloj)
{
    setObjectName(QStringLiteral("frmMisMarcas"));
    setWindowTitle(QStringLiteral("Mis marcas"));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    // Nothing here opens a menu, not even the context key.
    setContextMenuPolicy(Qt::NoContextMenu);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(20, 30, 48));
        pal.setColor(QPalette::WindowText, Qt::white);
        setPalette(pal);
        // Without auto-fill the palette's Window colour would not be painted behind the children.
        setAutoFillBackground(true);
    }

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 18, 24, 18);
    lay->setSpacing(12);
    lblTitulo_ = new QLabel(QStringLiteral("MIS MARCAS"), this);
    lblTitulo_->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo_->setFont(fuente(QStringLiteral("Tahoma"), kPixelesTitulo, true));
    lblTitulo_->setTextFormat(Qt::PlainText);
    lblTitulo_->setWordWrap(true);
    lay->addWidget(lblTitulo_);

    btnCerrar_ = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar_->setObjectName(QStringLiteral("btnCerrar"));
    btnCerrar_->setFont(fuente(QStringLiteral("Tahoma"), kPixelesTitulo, true));
    btnCerrar_->setMinimumSize(260, 70);
    // Default and auto-default make Enter press "Cerrar".
    btnCerrar_->setDefault(true);
    btnCerrar_->setAutoDefault(true);
    connect(btnCerrar_, &QPushButton::clicked, this, &QDialog::reject);

    tmrCerrar_ = new QTimer(this);
    tmrCerrar_->setObjectName(QStringLiteral("tmrCerrar"));
    tmrCerrar_->setInterval(1000);
    connect(tmrCerrar_, &QTimer::timeout, this, &TfrmMisMarcas::tmrCerrarTimer);
    tmrCerrar_->start();
    // The idle countdown starts from construction, before anything is touched.
    ultimaActividad_ = reloj_.ahora();
    // The filter is on the application, not on the dialog, because input goes to child widgets
    // such as the table's viewport; eventFilter keeps only events for this window.
    qApp->installEventFilter(this);

    // The window covers the terminal it was opened from.
    if (parent) setGeometry(parent->window()->geometry());
    else resize(900, 640);
}

TfrmMisMarcas::TfrmMisMarcas(const MisMarcas::Registro& registro, const Reloj& reloj, QWidget* parent)
    : TfrmMisMarcas(reloj, parent)
{
    mostrarRegistro(registro);
}

TfrmMisMarcas::TfrmMisMarcas(const QString& error, const Reloj& reloj, QWidget* parent) : TfrmMisMarcas(reloj, parent)
{
    lblMensaje_ = new QLabel(error, this);
    lblMensaje_->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje_->setFont(fuente(QStringLiteral("Tahoma"), kPixelesTexto, true));
    lblMensaje_->setTextFormat(Qt::PlainText);
    lblMensaje_->setWordWrap(true);
    lblMensaje_->setAlignment(Qt::AlignCenter);
    // layout() is the QVBoxLayout the delegated constructor installed on the dialog.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    // Stretch 1 gives the message all spare height between the title and the button.
    lay->addWidget(lblMensaje_, 1);
    lay->addWidget(btnCerrar_, 0, Qt::AlignHCenter);
    btnCerrar_->setFocus();
}

// The application keeps calling the filter until it is removed, so it must go before the object
// does.
TfrmMisMarcas::~TfrmMisMarcas() { qApp->removeEventFilter(this); }

QString TfrmMisMarcas::textoError(const DbError& e)
{
    QString t = QStringLiteral("No se pudo leer su registro ahora.");
    // Only a lost connection or an unreachable server adds the line about the central database;
    // every other failure gets just the first and last sentences.
    if (e.tipo() == FalloBase::ConexionPerdida || e.tipo() == FalloBase::ServidorInalcanzable)
        t += QStringLiteral("\nNo hay conexión con la base de datos central.");
    return t + QStringLiteral("\nSus marcas se siguen registrando. Inténtelo más tarde.");
}

void TfrmMisMarcas::mostrarRegistro(const MisMarcas::Registro& r)
{
    lblTitulo_->setText(QStringLiteral("MIS MARCAS - ") + r.nombre);
    auto* lay = static_cast<QVBoxLayout*>(layout());

    auto* periodo = new QLabel(QStringLiteral("Del %1 al %2")
                                   .arg(formatear(QStringLiteral("dd-mm-yyyy"), static_cast<TDateTime>(r.desde)),
                                        formatear(QStringLiteral("dd-mm-yyyy"), static_cast<TDateTime>(r.hasta))),
                               this);
    periodo->setObjectName(QStringLiteral("lblPeriodo"));
    periodo->setFont(fuente(QStringLiteral("Tahoma"), kPixelesTexto, false));
    lay->addWidget(periodo);

    tabla_ = new QTableWidget(this);
    tabla_->setObjectName(QStringLiteral("tblMarcas"));
    tabla_->setFont(fuente(QStringLiteral("Tahoma"), kPixelesTexto, true));
    tabla_->horizontalHeader()->setFont(fuente(QStringLiteral("Tahoma"), kPixelesTexto - 4, true));
    tabla_->setColumnCount(5);
    tabla_->setHorizontalHeaderLabels({QStringLiteral("Día"), QStringLiteral("Entrada"), QStringLiteral("Salida"),
                                       QStringLiteral("Horas"), QStringLiteral("Corregido")});
    tabla_->verticalHeader()->hide();
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setSelectionMode(QAbstractItemView::NoSelection);
    tabla_->setTabKeyNavigation(false);
    tabla_->setContextMenuPolicy(Qt::NoContextMenu);
    tabla_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A wide scroll bar for a finger (a flick gesture would register a
    // recognizer Qt never frees).
    tabla_->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 36px; }"));
    tabla_->setRowCount(static_cast<int>(r.dias.size()));
    const QColor corregido(255, 236, 170);
    // One row per day; each stretch adds one line to the entry and exit cells, so the nth entry
    // lines up with the nth exit.
    for (int i = 0; i < r.dias.size(); ++i) {
        const MisMarcas::Dia& d = r.dias[i];
        QStringList entradas, salidas;
        for (const MisMarcas::Tramo& t : d.tramos) {
            entradas << hora(t.entrada);
            salidas << salida(t);
        }
        const QStringList celdas = {formatear(QStringLiteral("ddd dd-mm"), static_cast<TDateTime>(d.dia)),
                                    entradas.join(QLatin1Char('\n')), salidas.join(QLatin1Char('\n')),
                                    MisMarcas::textoMinutos(d.minutos), d.corregido ? QStringLiteral("SÍ") : QString()};
        for (int c = 0; c < celdas.size(); ++c) {
            auto* item = new QTableWidgetItem(celdas[c]);
            // Enabled only: cells can be neither selected nor edited.
            item->setFlags(Qt::ItemIsEnabled);
            // Column 0 (the day) stays at its default alignment; the others are centred.
            if (c > 0) item->setTextAlignment(Qt::AlignCenter);
            // Every cell of a corrected day is tinted, not just the "SÍ" cell.
            if (d.corregido) item->setBackground(corregido);
            tabla_->setItem(i, c, item);
        }
    }
    // Run after all items are set so rows with several stretches grow to show every line.
    tabla_->resizeRowsToContents();
    tabla_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lay->addWidget(tabla_, 1);

    // With no days the empty table is still shown, with the message below it.
    if (r.dias.isEmpty()) {
        lblMensaje_ = new QLabel(QStringLiteral("No hay marcas en estos dos meses."), this);
        lblMensaje_->setObjectName(QStringLiteral("lblMensaje"));
        lblMensaje_->setFont(fuente(QStringLiteral("Tahoma"), kPixelesTexto, true));
        lay->addWidget(lblMensaje_);
    }

    // The two ends of the period stand for the two months: minutosDelMes and nombreMes both take
    // the day serial as it is.
    const int mesActual = r.hasta;
    const int mesAnterior = r.desde;
    lblTotales_ = new QLabel(QStringLiteral("Horas de %1: %2      Horas de %3: %4")
                                 .arg(nombreMes(mesAnterior), MisMarcas::textoMinutos(r.minutosDelMes(mesAnterior)),
                                      nombreMes(mesActual), MisMarcas::textoMinutos(r.minutosDelMes(mesActual))),
                             this);
    lblTotales_->setObjectName(QStringLiteral("lblTotales"));
    lblTotales_->setFont(fuente(QStringLiteral("Tahoma"), kPixelesTexto, true));
    lay->addWidget(lblTotales_);
    auto* leyenda =
        new QLabel(QStringLiteral("Corregido SÍ: un supervisor agregó, cambió o borró marcas de ese día."), this);
    leyenda->setObjectName(QStringLiteral("lblLeyenda"));
    leyenda->setFont(fuente(QStringLiteral("Tahoma"), kPixelesTexto - 6, false));
    leyenda->setWordWrap(true);
    lay->addWidget(leyenda);
    lay->addWidget(btnCerrar_, 0, Qt::AlignHCenter);
    btnCerrar_->setFocus();
}

void TfrmMisMarcas::showEvent(QShowEvent* e)
{
    // Focus and activation come after the base show, once the window exists on screen.
    QDialog::showEvent(e);
    // Over a full-screen terminal, with the keys its own from the start
    // (once the window is on the screen: before, activation goes nowhere).
    btnCerrar_->setFocus();
    // Queued so raise and activate run on the next event-loop pass, after the window has been
    // mapped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            raise();
            activateWindow();
        },
        Qt::QueuedConnection);
}

void TfrmMisMarcas::tmrCerrarTimer()
{
    // TDateTime counts days, so the difference is multiplied by 86400 to give seconds; 30 seconds
    // is about 0.000347 days, which gives 29.98, so the close waits for the next tick.
    if ((reloj_.ahora() - ultimaActividad_) * 86400.0 >= kEsperaS) reject();
}

bool TfrmMisMarcas::eventFilter(QObject* objeto, QEvent* e)
{
    // isWidgetType is checked before the cast; events for other windows pass through untouched.
    if (!objeto->isWidgetType() || static_cast<QWidget*>(objeto)->window() != this)
        return QDialog::eventFilter(objeto, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        ultimaActividad_ = reloj_.ahora();
        // No key opens a menu here.
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Returning true swallows these keys, and the press still counts as activity because the
        // stamp was taken first.
        if (k == Qt::Key_Menu || k == Qt::Key_F10 || k == Qt::Key_Alt) return true;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::Wheel:
        // Touches, clicks and wheel scrolls only reset the countdown; they are never swallowed.
        ultimaActividad_ = reloj_.ahora();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(objeto, e);
}
