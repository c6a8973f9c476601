#include "formularios/DialogoEdicion.h"

#include "controls/Mensajes.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

DialogoEdicion::DialogoEdicion(QWidget* padre, const QString& titulo, const QString& accion, const QString& pregunta)
    : DialogoTavix(padre, titulo), accion_(accion), pregunta_(pregunta)
{
    contenido_ = new QVBoxLayout;
    contenido_->setSpacing(6);
    raiz()->addLayout(contenido_);

    btnAceptar_ = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar_->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar_->setDefault(true);
    btnCancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar_->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar_->setAutoDefault(false);
    for (QPushButton* b : {btnAceptar_, btnCancelar_}) b->setMinimumSize(88, 26);

    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    fila->addWidget(btnAceptar_);
    fila->addWidget(btnCancelar_);
    raiz()->addSpacing(4);
    raiz()->addLayout(fila);

    connect(btnAceptar_, &QPushButton::clicked, this, &DialogoEdicion::Aceptar);
    connect(btnCancelar_, &QPushButton::clicked, this, &DialogoEdicion::Cancelar);
}

void DialogoEdicion::Aceptar()
{
    if (PuedeCerrar) return;
    Comando([this] {
        for (const Validacion& v : Validaciones()) {
            if (v.falla()) {
                MostrarMensajeBox(this, v.mensaje);
                Enfocar(v.foco);
                return;
            }
        }
        if (!PreguntarSiNo(this, pregunta_, accion_)) return;
        try {
            Guardar();
        } catch (...) {
            Restaurar();
            throw;
        }
        Aceptado = true;
        PuedeCerrar = true;
        accept();
    });
}

void DialogoEdicion::Cancelar()
{
    if (PuedeCerrar && !isVisible()) return;
    Descartar();
    PuedeCerrar = true;
    QDialog::reject();
}

void DialogoEdicion::reject() { Cancelar(); }

void DialogoEdicion::closeEvent(QCloseEvent* e)
{
    if (PuedeCerrar) {
        e->accept();
        return;
    }
    if (CierreComoCancelar) {
        Cancelar();
        e->accept();
        return;
    }
    e->ignore();
}

void DialogoEdicion::Enfocar(QWidget* campo)
{
    if (!campo) return;
    // Bring forward every tab page that holds the field.
    for (QWidget* w = campo->parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i) == campo || tabs->widget(i)->isAncestorOf(campo)) {
                    tabs->setCurrentIndex(i);
                    break;
                }
            }
        }
    }
    campo->setFocus(Qt::OtherFocusReason);
}
