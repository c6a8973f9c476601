/*
 * Lists the holidays over dm->qryFeriados, sorted by date, with only add and delete commands.
 */
#include "admin/TfrmFeriados.h"

#include "admin/TfrmAddFeriado.h"
#include "data/Tdm.h"

TfrmFeriados::TfrmFeriados(QWidget* padre)
    : DialogoLista(padre, QStringLiteral(" Feriados"), dm->qryFeriados,
                   {
                       {QStringLiteral("fecha"), QStringLiteral("Fecha"), 150},
                       {QStringLiteral("nombre"), QStringLiteral("Nombre"), 300},
                   },
                   QStringLiteral(" feriado(s)"))
{
    agregarComando(QStringLiteral("btnAgregar"), QStringLiteral("Agregar"), [this] { btnAgregarClick(); });
    agregarComando(QStringLiteral("btnEliminar"), QStringLiteral("Eliminar"), [this] { btnEliminarClick(); });

    query().setSql(QStringLiteral("SELECT * FROM feriados \nORDER BY fecha ASC"));
    // setSql comes first because abrirLista opens the query with it.
    abrirLista();
}

// Names are unique, so the list lands on the holiday just added.
void TfrmFeriados::btnAgregarClick() { agregarRegistro<TfrmAddFeriado>(QStringLiteral("nombre")); }

// The delete needs only a confirmation text; no usage check is made before it.
void TfrmFeriados::btnEliminarClick() { eliminarActual(QStringLiteral("¿Desea eliminar este feriado?")); }
