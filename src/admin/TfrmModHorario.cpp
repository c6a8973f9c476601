/*
 * Opens the schedule form in modify mode on one stored schedule, fills the week display from its
 * turn columns and, in view use, locks it.
 */
#include "admin/TfrmModHorario.h"

#include "admin/SemanaHorario.h"
#include "controls/Accesibilidad.h"
#include "data/Jornada.h"

#include <QLineEdit>
#include <QPushButton>

TfrmModHorario::TfrmModHorario(const QVariant& idHorario, QWidget* padre, Uso uso)
    : FichaHorario(padre, QStringLiteral(" Modificar horario"), Modo::Modificar,
                   QStringLiteral("¿Desea modificar el horario?"))
{
    cargarRegistro(idHorario);
    NombreInicial = inicial(QStringLiteral("nombre"));
    // For each day, the stored turns are gathered from the record's columns in turn order and
    // shown as that day's row.
    for (int d = 0; d < kDiasSemana; ++d) {
        QStringList t;
        for (int k = 1; k <= kTurnosDia; ++k) t << leido(columnaTurno(d, k)).toString();
        semana->mostrarDia(d, t);
    }
    if (uso == Ver) {
        setWindowTitle(QStringLiteral("Ver horario"));
        semana->habilitarEdicion(false);
        botonAceptar()->hide();
        botonCancelar()->setText(QStringLiteral("Cerrar"));
        botonCancelar()->setDefault(true);
        cajaSoloLectura(txtNombre);
        CierreComoCancelar = true;
    }
}
