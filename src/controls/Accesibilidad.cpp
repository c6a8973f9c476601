/*
 * Gives assistive tools an accessible interface for TitLabel, TitPanel, TBitmapButton and for line
 * edits made read-only by cajaSoloLectura. instalarAccesibilidad registers fabrica with Qt once;
 * fabrica picks an interface by class name, and for QLineEdit only when the kSoloLectura property
 * is set. The interfaces read captions through textoAccesible, which trims them and can strip '&'
 * accelerator marks; nombreDe lets a widget's accessibleName override that. anunciarCambioTexto
 * sends the events a control must raise when its shown text changes.
 */
#include "controls/Accesibilidad.h"

#include "controls/BannerDialogo.h"
#include "controls/TBitmapButton.h"
#include "controls/TitLabel.h"
#include "controls/TitPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

// Name for every painted control: the widget's own accessibleName wins.
QString nombreDe(const QWidget* w, const QString& caption, bool conAtajos)
{
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    return textoAccesible(caption, conAtajos);
}

// A label exposed as static text that also offers the text interface, so a reader can fetch the
// caption by character ranges; it has no selection or caret.
class AccesibleTitLabel : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccesibleTitLabel(TitLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}

    TitLabel* etiqueta() const { return static_cast<TitLabel*>(widget()); }
    // The text a reader spells out: the name, unless the widget was given a name of its own.
    QString mostrado() const { return textoAccesible(etiqueta()->Caption(), etiqueta()->ShowAccelChar()); }

    QString text(QAccessible::Text t) const override
    {
        // ShowAccelChar decides whether '&' marks are stripped from the caption.
        if (t == QAccessible::Name) return nombreDe(etiqueta(), etiqueta()->Caption(), etiqueta()->ShowAccelChar());
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto r = QAccessibleWidget::relations(match);
        // Only a Labelled query on a label with a FocusControl that has an interface adds that
        // control; any other query returns the base relations unchanged.
        if ((match & QAccessible::Labelled) && etiqueta()->FocusControl())
            if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(etiqueta()->FocusControl()))
                r.append({i, QAccessible::Labelled});
        return r;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Read-only text: no selection, no caret.
    void selection(int, int* inicio, int* fin) const override { *inicio = *fin = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The text interface always works on the stripped caption, even when an accessibleName
    // overrides the Name. Example: caption "&Nombre" with accelerators gives "Nombre"; text(2, -1)
    // returns "mbre", since a negative or too large end means the end of the text and the start is
    // clamped into range.
    QString text(int inicio, int fin) const override
    {
        const QString t = mostrado();
        inicio = qBound(0, inicio, int(t.size()));
        fin = (fin < 0 || fin > t.size()) ? int(t.size()) : fin;
        return fin > inicio ? t.mid(inicio, fin - inicio) : QString();
    }
    int characterCount() const override { return int(mostrado().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One attribute run covering the whole text, with no attributes.
    QString attributes(int, int* inicio, int* fin) const override
    {
        *inicio = 0;
        *fin = characterCount();
        return QString();
    }
};

class AccesibleTitPanel : public QAccessibleWidget {
public:
    explicit AccesibleTitPanel(TitPanel* p) : QAccessibleWidget(p, QAccessible::Pane) {}

    // A dialog's title banner is its heading; any other panel is a pane
    // holding its controls. Asked each time: the banner gets its object name
    // after it was built.
    QAccessible::Role role() const override
    {
        return widget()->objectName() == QLatin1String(kNombreBanner) ? QAccessible::Heading : QAccessible::Pane;
    }

    QString text(QAccessible::Text t) const override
    {
        auto* p = static_cast<TitPanel*>(widget());
        // Panel captions never have '&' marks stripped.
        if (t == QAccessible::Name) return nombreDe(p, p->Caption(), false);
        return QAccessibleWidget::text(t);
    }
};

class AccesibleBitmapButton : public QAccessibleWidget {
public:
    explicit AccesibleBitmapButton(TBitmapButton* b) : QAccessibleWidget(b, QAccessible::Button) {}

    TBitmapButton* boton() const { return static_cast<TBitmapButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return nombreDe(boton(), boton()->Caption(), false);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Pressed and hover state come from the button's own flags rather than from Qt's.
        s.pressed = boton()->presionado();
        s.hotTracked = boton()->ratonEncima();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList nombres;
        // Press is offered only while the button is enabled; a disabled button lists only the base
        // actions.
        if (boton()->isEnabled()) nombres << pressAction();
        return nombres + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& accion) override
    {
        if (accion == pressAction()) boton()->pulsar();
        else QAccessibleWidget::doAction(accion);
    }

    QStringList keyBindingsForAction(const QString& accion) const override
    {
        // Press has no key binding to report.
        if (accion == pressAction()) return {};
        return QAccessibleWidget::keyBindingsForAction(accion);
    }
};

// Marks the boxes CajaSoloLectura made read-only.
const char* const kSoloLectura = "tavixSoloLectura";

// A read-only line edit: a text to read and select, never to edit.
class AccesibleCajaSoloLectura : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // Keeps Qt's text-box role; state() turns it read-only while keeping the text selectable.
    explicit AccesibleCajaSoloLectura(QLineEdit* e) : QAccessibleWidget(e, QAccessible::EditableText) {}

    QLineEdit* caja() const { return static_cast<QLineEdit*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // The box's text is its Value; Name and the rest come from the base, so the label still
        // names it.
        if (t == QAccessible::Value) return caja()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = false;
        s.readOnly = true;
        s.selectableText = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int indice, int* inicio, int* fin) const override
    {
        *inicio = *fin = 0;
        // A line edit has at most one selection, so only index 0 reports one. Example: "Juan
        // Pérez" with "Pérez" selected gives inicio 5, fin 10.
        if (indice != 0 || !caja()->hasSelectedText()) return;
        *inicio = caja()->selectionStart();
        *fin = *inicio + int(caja()->selectedText().size());
    }
    int selectionCount() const override { return caja()->hasSelectedText() ? 1 : 0; }
    void addSelection(int inicio, int fin) override { setSelection(0, inicio, fin); }
    void removeSelection(int) override { caja()->deselect(); }
    // QLineEdit takes a start and a length, hence fin - inicio.
    void setSelection(int, int inicio, int fin) override { caja()->setSelection(inicio, fin - inicio); }
    int cursorPosition() const override { return caja()->cursorPosition(); }
    void setCursorPosition(int posicion) override { caja()->setCursorPosition(posicion); }
    QString text(int inicio, int fin) const override
    {
        const QString t = caja()->text();
        inicio = qBound(0, inicio, int(t.size()));
        fin = (fin < 0 || fin > t.size()) ? int(t.size()) : fin;
        return fin > inicio ? t.mid(inicio, fin - inicio) : QString();
    }
    int characterCount() const override { return int(caja()->text().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* inicio, int* fin) const override
    {
        *inicio = 0;
        *fin = characterCount();
        return QString();
    }
};

QAccessibleInterface* fabrica(const QString& clase, QObject* objeto)
{
    // Returning null leaves the object to Qt's other factories and its own interfaces.
    if (!objeto || !objeto->isWidgetType()) return nullptr;
    // Only marked line edits are taken over; every other QLineEdit keeps Qt's interface.
    if (clase == QLatin1String("QLineEdit") && objeto->property(kSoloLectura).toBool())
        return new AccesibleCajaSoloLectura(static_cast<QLineEdit*>(objeto));
    if (clase == QLatin1String("TitLabel")) return new AccesibleTitLabel(static_cast<TitLabel*>(objeto));
    if (clase == QLatin1String("TitPanel")) return new AccesibleTitPanel(static_cast<TitPanel*>(objeto));
    if (clase == QLatin1String("TBitmapButton")) return new AccesibleBitmapButton(static_cast<TBitmapButton*>(objeto));
    return nullptr;
}

} // namespace

void instalarAccesibilidad()
{
    // The static's initializer runs once, so later calls do not register the factory again.
    static const bool instalada = [] {
        QAccessible::installFactory(fabrica);
        return true;
    }();
    Q_UNUSED(instalada);
}

void cajaSoloLectura(QLineEdit* caja)
{
    // The factory must be in place before the box's interface is asked for again.
    instalarAccesibilidad();
    caja->setReadOnly(true);
    // A second call on the same box only reapplies read-only; the property and the stale interface
    // were already handled.
    if (caja->property(kSoloLectura).toBool()) return;
    caja->setProperty(kSoloLectura, true);
    // An interface made before (for an event of the box) would still say
    // "editable": drop it, the next one asked for is ours.
    if (QAccessible::isActive())
        if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(caja))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

QString textoAccesible(const QString& caption, bool conAtajos)
{
    // Example with conAtajos: "  &Guardar && salir " is trimmed, then each '&' is skipped and the
    // next character kept, giving "Guardar & salir"; a lone '&' at the end is dropped by the
    // break.
    QString t = caption.trimmed();
    if (!conAtajos) return t;
    QString sin;
    sin.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        // "&x" shows x underlined, "&&" one '&'.
        if (t.at(i) == QLatin1Char('&') && ++i >= t.size()) break;
        sin += t.at(i);
    }
    return sin;
}

void anunciarCambioTexto(QObject* control, const QString& antes, const QString& ahora)
{
    // Nothing is sent while no assistive tool listens or when the text did not change.
    if (!QAccessible::isActive() || antes == ahora) return;
    // The whole old text, from position 0, is reported as replaced by the new one; the name
    // changes too, because these controls take their name from the caption.
    QAccessibleTextUpdateEvent texto(control, 0, antes, ahora);
    QAccessible::updateAccessibility(&texto);
    QAccessibleEvent nombre(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nombre);
}
