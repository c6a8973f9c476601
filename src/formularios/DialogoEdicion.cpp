#include "formularios/DialogoEdicion.h"

#include "controls/Mensajes.h"
#include "data/Tdm.h"
#include "formularios/Selectores.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

DialogoEdicion::DialogoEdicion(QWidget* padre, const QString& titulo, Modo modo, const QString& pregunta)
    : DialogoEdicion(padre, titulo, modo == Modo::Agregar ? QStringLiteral("Agregar") : QStringLiteral("Modificar"),
                     pregunta)
{
    modo_ = modo;
}

DialogoEdicion::DialogoEdicion(QWidget* padre, const QString& titulo, const QString& accion, const QString& pregunta)
    : DialogoTavix(padre, titulo), accion_(accion), pregunta_(pregunta)
{
    contenido_ = new QVBoxLayout;
    contenido_->setSpacing(6);
    raiz()->addLayout(contenido_);

    const BotonesAceptarCancelar botones = botonesAceptarCancelar(
        this, [this] { Aceptar(); }, [this] { Cancelar(); });
    btnAceptar_ = botones.aceptar;
    btnCancelar_ = botones.cancelar;
    btnCancelar_->setAutoDefault(false);
    raiz()->addSpacing(4);
    raiz()->addLayout(botones.fila);
}

void DialogoEdicion::Enlazar(Enlaces enlaces, const QString& columnaClave)
{
    enlaces_ = std::move(enlaces);
    columnaClave_ = columnaClave;
}

void DialogoEdicion::CargarRegistro(const QVariant& clave)
{
    // COLLATE BINARY: text keys (user names) differ by letter case too.
    Query q(dm->db,
            QStringLiteral("SELECT * FROM %1 WHERE %2 = :clave COLLATE BINARY").arg(enlaces_.tabla(), columnaClave_));
    q.parametro(QStringLiteral("clave"), clave);
    q.abrir();
    if (q.vacia()) throw DbError(QStringLiteral("El registro ya no existe."));
    leido_.clear();
    for (const QString& c : q.columnas()) leido_.insert(c.toLower(), q.valor(c));
    enlaces_.leer(q);
    clave_ = clave;
}

Validacion DialogoEdicion::Requerido(const QString& columna, const QString& mensaje) const
{
    return ::Requerido(enlaces_.widget(columna), mensaje);
}

Validacion DialogoEdicion::Unico(const QString& columna, const QString& mensaje) const
{
    return ::Unico(enlaces_.tabla(), columna, enlaces_.widget(columna), mensaje, Inicial(columna));
}

void DialogoEdicion::Guardar()
{
    if (enlaces_.tabla().isEmpty()) return;
    Transaccion t(dm->db);
    Query r(dm->db,
            QStringLiteral("SELECT * FROM %1 WHERE %2 = :clave COLLATE BINARY").arg(enlaces_.tabla(), columnaClave_));
    // A new record: no key, no row.
    r.parametro(QStringLiteral("clave"), modo_ == Modo::Agregar ? QVariant() : clave_);
    r.abrir();
    if (modo_ == Modo::Agregar) {
        r.agregar();
    } else {
        if (r.vacia()) throw DbError(QStringLiteral("El registro ya no existe."));
        r.editar();
    }
    enlaces_.escribir(r);
    AlGrabar(r);
    r.grabar();
    const QVariant clave = r.valor(columnaClave_);
    TrasGrabar();
    t.confirmar();
    clave_ = clave;
}

void DialogoEdicion::Aceptar()
{
    if (PuedeCerrar) return;
    Comando([this] {
        // The checks judge what will be stored: no blanks around a code or a name.
        enlaces_.recortar();
        for (const Validacion& v : Validaciones()) {
            if (v.falla()) {
                MostrarMensajeBox(this, v.mensaje);
                Enfocar(v.foco);
                return;
            }
        }
        if (!pregunta_.isEmpty() && !PreguntarSiNo(this, pregunta_, accion_)) return;
        Guardar();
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
