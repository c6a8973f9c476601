/*
 * Replaces the modal runner with a script for as long as a DialogosGuion lives; each dialog opened
 * meanwhile is handed to ejecutar, which applies the next script entry or the fallback, counts
 * what was not expected and closes what stays open.
 */
#include "kit/DialogosGui.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

namespace prueba {

DialogosGuion::DialogosGuion() : anterior_(instalarEjecutorModal([this](QDialog& d) { return ejecutar(d); })) {}

DialogosGuion::~DialogosGuion() { instalarEjecutorModal(anterior_); }

int DialogosGuion::ejecutar(QDialog& d)
{
    ++abiertos_;
    bool hecho = false;
    if (!guion_.isEmpty()) {
        // The entry is taken out before it runs, so a dialog of the wrong class still uses it up.
        hecho = guion_.takeFirst()(d);
    } else if (siempre_) {
        siempre_(d);
        hecho = true;
    }
    if (!hecho) {
        ++inesperados_;
        qWarning("diálogo no previsto: %s", d.metaObject()->className());
    }
    // The runner's result is the dialog's own result once it is closed.
    if (d.isVisible()) d.reject();
    return d.result();
}

void teclear(const QObject& dialogo, const char* caja, const QString& texto)
{
    auto* e = hijo<QLineEdit>(dialogo, caja);
    e->clear();
    QTest::keyClicks(e, texto);
}

void pulsar(const QObject& dialogo, const char* accion) { hijo<QAction>(dialogo, accion)->trigger(); }

} // namespace prueba
