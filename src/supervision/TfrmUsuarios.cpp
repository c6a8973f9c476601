#include "supervision/TfrmUsuarios.h"

#include "controls/Mensajes.h"
#include "data/Tdm.h"
#include "supervision/TfrmAddUsuario.h"
#include "supervision/TfrmModUsuario.h"

#include <QHeaderView>
#include <QLineEdit>

TfrmUsuarios::TfrmUsuarios(QWidget* padre)
    : DialogoLista(padre, QStringLiteral(" Usuarios del sistema"), dm->qryUsuarios,
                   {{QStringLiteral("usuario"), QStringLiteral("Usuario"), 220}}, QStringLiteral(" usuario(s)"))
{
    agregarComando(QStringLiteral("btnAgregar"), QStringLiteral("Agregar"), [this] { btnAgregarClick(); });
    agregarComando(QStringLiteral("btnEliminar"), QStringLiteral("Eliminar"), [this] { btnEliminarClick(); });
    agregarComando(QStringLiteral("btnModificar"), QStringLiteral("Modificar"), [this] { btnModificarClick(); });
    // One column: let it take the grid's whole width.
    grilla()->horizontalHeader()->setStretchLastSection(true);
    connect(grilla(), &GrillaQuery::filaDobleClic, this, [this] { Comando([this] { btnModificarClick(); }); });
    AbrirLista();
}

void TfrmUsuarios::Abrir(QWidget* padre)
{
    try {
        TfrmUsuarios f(padre);
        f.exec();
    } catch (const DbError& e) {
        MostrarMensajeBox(padre, e.mensaje(), QString(), Mensajes::Icono::Error);
    }
}

bool TfrmUsuarios::EsProtegido(const QString& usuario) { return usuario == QLatin1String("admin"); }

void TfrmUsuarios::btnAgregarClick()
{
    QString nombre;
    if (!EjecutarEdicion<TfrmAddUsuario>([&nombre](TfrmAddUsuario& f) { nombre = f.txtUsuario->text(); })) return;
    RecargarEn(QStringLiteral("usuario"), nombre);
    MostrarCantidad();
}

void TfrmUsuarios::btnEliminarClick()
{
    if (!query().abierta() || query().vacia()) return;
    if (EsProtegido(query().texto(QStringLiteral("usuario")))) {
        MostrarMensajeBox(this, QStringLiteral("Este usuario no se puede eliminar"));
        return;
    }
    if (!PreguntarSiNo(this, QStringLiteral("¿Desea eliminar al usuario?"), QStringLiteral("Eliminar"))) return;
    query().eliminar();
    grilla()->recargar();
    MostrarCantidad();
}

void TfrmUsuarios::btnModificarClick()
{
    if (!query().abierta() || query().vacia()) return;
    QString nombre;
    if (!EjecutarEdicion<TfrmModUsuario>([&nombre](TfrmModUsuario& f) { nombre = f.txtUsuario->text(); })) return;
    RecargarEn(QStringLiteral("usuario"), nombre);
}
