/*
 * Sets up the common record dialog: a modal, fixed-size window with the shared font, a vertical
 * root layout and the banner. The dialog centres itself each time it is shown. Derived dialogs
 * fill raiz(), run database work through comando() and call tabularBarra() so toolbar buttons can
 * be reached from the keyboard.
 */
#include "formularios/DialogoTavix.h"

#include "controls/BannerDialogo.h"
#include "data/Database.h"
#include "controls/Mensajes.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

DialogoTavix::DialogoTavix(QWidget* padre, const QString& titulo) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Tavix..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(letra());

    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(8, 8, 8, 8);
    raiz_->setSpacing(6);
    // Fixed size: whatever the content asks for, and nothing else.
    raiz_->setSizeConstraint(QLayout::SetFixedSize);
    banner_ = crearBanner(this, titulo);
}

QFont DialogoTavix::letra()
{
    QFont f;
    // Families are tried in order: Liberation Sans is used where Arial is not installed.
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(12);
    return f;
}

bool DialogoTavix::comando(const std::function<void()>& accion)
{
    try {
        accion();
        return true;
    } catch (const DbError& e) {
        mostrarMensajeBox(this, e.mensaje(), QString(), Mensajes::Icono::Error);
        return false;
    }
}

void DialogoTavix::tabularBarra(QToolBar* barra, QWidget* siguiente)
{
    QWidget* anterior = nullptr;
    for (QAction* a : barra->actions()) {
        QWidget* w = barra->widgetForAction(a);
        // Actions the bar shows no widget for are skipped, so the tab chain links only real
        // buttons.
        if (!w) continue;
        w->setFocusPolicy(Qt::TabFocus);
        if (anterior) setTabOrder(anterior, w);
        anterior = w;
    }
    if (anterior && siguiente) setTabOrder(anterior, siguiente);
}

void DialogoTavix::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs on every show, not only the first, after the base class has handled the event.
    centrar();
}

void DialogoTavix::centrar()
{
    // Falls back to the primary screen when the dialog has none yet; with no screen at all it
    // stays where it is.
    QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return;
    QRect marco = frameGeometry();
    marco.moveCenter(pantalla->availableGeometry().center());
    move(marco.topLeft());
}
