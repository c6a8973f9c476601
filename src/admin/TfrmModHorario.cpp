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
    CargarRegistro(idHorario);
    NombreInicial = Inicial(QStringLiteral("nombre"));
    for (int d = 0; d < kDiasSemana; ++d) {
        QStringList t;
        for (int k = 1; k <= kTurnosDia; ++k) t << Leido(ColumnaTurno(d, k)).toString();
        semana->MostrarDia(d, t);
    }
    if (uso == Ver) {
        setWindowTitle(QStringLiteral("Ver horario"));
        semana->HabilitarEdicion(false);
        botonAceptar()->hide();
        botonCancelar()->setText(QStringLiteral("Cerrar"));
        botonCancelar()->setDefault(true);
        CajaSoloLectura(txtNombre);
        CierreComoCancelar = true;
    }
}
