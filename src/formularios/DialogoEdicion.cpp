/*
 * Drives one record through its dialog. enlazar sets the table and key column. cargarRegistro
 * reads the row into the widgets and into a lower-case map of its columns. aceptar trims, checks,
 * asks, calls guardar and only then closes. guardar opens the row again by key with a query of its
 * own, or appends one, writes the widgets and the hooks into it, and keeps the key the row ends
 * with. PuedeCerrar is the flag that aceptar, cancelar and closeEvent share.
 */
#include "formularios/DialogoEdicion.h"

#include "controls/Mensajes.h"
#include "data/Esquema.h"
#include "data/Tdm.h"
#include "formularios/Selectores.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The record by its key. A text key (a user name) matches letter for letter,
// case included; a number takes no collation, which the server refuses on
// anything but text.
QString consultaPorClave(const QString& tabla, const QString& columna)
{
    // A text key gives "... WHERE <column> = :clave COLLATE BINARY"; a numeric key stops at
    // ":clave".
    const QString binaria = Esquema::esColumnaTexto(tabla, columna) ? QStringLiteral(" COLLATE BINARY") : QString();
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = :clave%3").arg(tabla, columna, binaria);
}

} // namespace

DialogoEdicion::DialogoEdicion(QWidget* padre, const QString& titulo, Modo modo, const QString& pregunta)
    : DialogoEdicion(padre, titulo, modo == Modo::Agregar ? QStringLiteral("Agregar") : QStringLiteral("Modificar"),
                     pregunta)
{
    // The delegated constructor cannot set modo_, so it is set here afterwards. The accion
    // constructor leaves it at Agregar.
    modo_ = modo;
}

DialogoEdicion::DialogoEdicion(QWidget* padre, const QString& titulo, const QString& accion, const QString& pregunta)
    : DialogoTavix(padre, titulo), accion_(accion), pregunta_(pregunta)
{
    contenido_ = new QVBoxLayout;
    contenido_->setSpacing(6);
    raiz()->addLayout(contenido_);

    const BotonesAceptarCancelar botones = botonesAceptarCancelar(
        this, [this] { aceptar(); }, [this] { cancelar(); });
    btnAceptar_ = botones.aceptar;
    btnCancelar_ = botones.cancelar;
    // Keeps Cancelar from becoming the default button when it takes the focus.
    btnCancelar_->setAutoDefault(false);
    raiz()->addSpacing(4);
    raiz()->addLayout(botones.fila);
}

void DialogoEdicion::enlazar(Enlaces enlaces, const QString& columnaClave)
{
    enlaces_ = std::move(enlaces);
    columnaClave_ = columnaClave;
}

void DialogoEdicion::cargarRegistro(const QVariant& clave)
{
    Query q(dm->db, consultaPorClave(enlaces_.tabla(), columnaClave_));
    q.parametro(QStringLiteral("clave"), clave);
    q.abrir();
    if (q.vacia()) throw DbError(QStringLiteral("El registro ya no existe."));
    leido_.clear();
    // Names are stored in lower case, and leido() lowers its argument too, so lookups ignore the
    // letter case of column names.
    for (const QString& c : q.columnas()) leido_.insert(c.toLower(), q.valor(c));
    enlaces_.leer(q);
    // clave_ is set last, so it changes only after a successful read.
    clave_ = clave;
}

Validacion DialogoEdicion::requerido(const QString& columna, const QString& mensaje) const
{
    return ::requerido(enlaces_.widget(columna), mensaje);
}

Validacion DialogoEdicion::unico(const QString& columna, const QString& mensaje) const
{
    return ::unico(enlaces_.tabla(), columna, enlaces_.widget(columna), mensaje, inicial(columna));
}

void DialogoEdicion::guardar()
{
    if (enlaces_.tabla().isEmpty()) return;
    Transaccion t(dm->db);
    Query r(dm->db, consultaPorClave(enlaces_.tabla(), columnaClave_));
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
    alGrabar(r);
    r.grabar();
    // Read from the posted row, so on add it is the key the database gave the new row. It goes
    // into clave_ only after confirmar, so a failure in trasGrabar or in the commit leaves the
    // previous key.
    const QVariant clave = r.valor(columnaClave_);
    trasGrabar();
    t.confirmar();
    clave_ = clave;
}

void DialogoEdicion::aceptar()
{
    // A dialog already saved or cancelled ignores further presses.
    if (PuedeCerrar) return;
    comando([this] {
        // The checks judge what will be stored: no blanks around a code or a name.
        enlaces_.recortar();
        for (const Validacion& v : validaciones()) {
            if (v.falla()) {
                mostrarMensajeBox(this, v.mensaje);
                enfocar(v.foco);
                return;
            }
        }
        if (!pregunta_.isEmpty() && !preguntarSiNo(this, pregunta_, accion_)) return;
        guardar();
        // Set only after guardar returns, so a throw from it leaves both flags false.
        Aceptado = true;
        PuedeCerrar = true;
        accept();
    });
}

void DialogoEdicion::cancelar()
{
    // A call after the dialog is already closed and hidden does nothing, so descartar is not run
    // again.
    if (PuedeCerrar && !isVisible()) return;
    descartar();
    PuedeCerrar = true;
    QDialog::reject();
}

// Escape and QDialog's own reject both go through cancelar, so descartar runs for them too.
void DialogoEdicion::reject() { cancelar(); }

void DialogoEdicion::closeEvent(QCloseEvent* e)
{
    if (PuedeCerrar) {
        e->accept();
        return;
    }
    if (CierreComoCancelar) {
        cancelar();
        e->accept();
        return;
    }
    e->ignore();
}

void DialogoEdicion::enfocar(QWidget* campo)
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
