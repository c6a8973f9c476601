/*
 * Lists the schedules over dm->qryHorarios, by name. Add and modify open the schedule forms, and
 * after the save the list is placed again by name. Ver opens the modify form in its Ver mode for
 * the current row. Eliminar checks Horarios::enUso before asking and checks the result of eliminar
 * afterwards.
 */
#include "admin/TfrmHorarios.h"

#include "admin/TfrmAddHorario.h"
#include "admin/TfrmModHorario.h"
#include "controls/Mensajes.h"
#include "data/Horarios.h"
#include "data/Tdm.h"
#include "formularios/Modal.h"

TfrmHorarios::TfrmHorarios(QWidget* padre)
    : DialogoLista(padre, QStringLiteral(" Horarios"), dm->qryHorarios,
                   {
                       {QStringLiteral("id_horario"), QStringLiteral("ID"), 41, Qt::AlignHCenter},
                       {QStringLiteral("nombre"), QStringLiteral("Nombre"), 300},
                   },
                   QStringLiteral(" horario(s)"))
{
    const QString nombre = QStringLiteral("nombre");
    agregarComando(QStringLiteral("btnAgregar"), QStringLiteral("Agregar"),
                   [=, this] { agregarRegistro<TfrmAddHorario>(nombre); });
    agregarComando(QStringLiteral("btnEliminar"), QStringLiteral("Eliminar"), [this] { btnEliminarClick(); });
    agregarComando(QStringLiteral("btnModificar"), QStringLiteral("Modificar"),
                   [=, this] { modificarRegistro<TfrmModHorario>(QStringLiteral("id_horario"), nombre); });
    agregarComando(QStringLiteral("btnVer"), QStringLiteral("Ver"), [this] { btnVerClick(); });
    // A double-click views the schedule rather than modifying it, unlike the employee list.
    connect(grilla(), &GrillaQuery::filaDobleClic, this, [this] { comando([this] { btnVerClick(); }); });

    query().setSql(QStringLiteral("SELECT * FROM horarios\nORDER BY nombre ASC"));
    abrirLista();
}

void TfrmHorarios::btnVerClick()
{
    if (!hayFila()) return;
    // The key is the raw id_horario value of the current row.
    TfrmModHorario f(query().valor(QStringLiteral("id_horario")), this, TfrmModHorario::Ver);
    ejecutarModal(f);
}

void TfrmHorarios::btnEliminarClick()
{
    if (!hayFila()) return;
    const int id = query().entero(QStringLiteral("id_horario"));
    Horarios horarios(dm->db);
    // One message covers both refusals. For Uso::HorarioEspecial a second line naming "Horario
    // especial" is added.
    auto refusal = [this](Horarios::Uso uso) {
        const QString enUso = QStringLiteral("No puede borrar este horario porque esta asignado a algún empleado");
        mostrarMensajeBox(this, uso == Horarios::Uso::HorarioEspecial
                                    ? enUso + QStringLiteral("\r\ncomo \"Horario especial\"")
                                    : enUso);
    };
    // Checked before the question, so a schedule in use is refused without asking.
    if (const Horarios::Uso uso = horarios.enUso(id); uso != Horarios::Uso::Libre) {
        refusal(uso);
        return;
    }
    if (!preguntarSiNo(this, QStringLiteral("¿Desea eliminar el horario?"), QStringLiteral("Eliminar"))) return;
    const Horarios::Borrado r = horarios.eliminar(id);
    recargarEnPosicion();
    // Assigned while the question was open.
    if (r == Horarios::Borrado::EnUso) refusal(horarios.enUso(id));
}
