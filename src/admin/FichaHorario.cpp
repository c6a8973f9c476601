/*
 * The schedule form: a name box above a week grid in edit mode. Each day's "Editar" opens the day
 * editor on this form's week. `validaciones` requires a name that is not taken, and `alGrabar`
 * copies the week's 28 turn columns into the row being saved.
 */
#include "admin/FichaHorario.h"

#include "admin/SemanaHorario.h"
#include "admin/TfrmModJornada.h"
#include "formularios/Enlaces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

FichaHorario::FichaHorario(QWidget* padre, const QString& titulo, Modo modo, const QString& pregunta)
    : DialogoEdicion(padre, titulo, modo, pregunta)
{
    txtNombre = new QLineEdit(this);
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    auto* fila = new QHBoxLayout;
    auto* lblNombre = new QLabel(QStringLiteral("Nombre"), this);
    // The buddy ties the label to the box.
    lblNombre->setBuddy(txtNombre); // its name for screen readers
    fila->addWidget(lblNombre);
    fila->addWidget(txtNombre, 1);
    contenido()->addLayout(fila);

    semana = new SemanaHorario(this, SemanaHorario::ConEditar);
    semana->setObjectName(QStringLiteral("semana"));
    contenido()->addSpacing(6);
    contenido()->addWidget(semana);
    // The week emits `editarDia` with the day's index (0 for Monday) from its "Editar" buttons.
    connect(semana, &SemanaHorario::editarDia, this, &FichaHorario::editarDia);

    enlazar(Enlaces(QStringLiteral("horarios"), {{txtNombre, QStringLiteral("nombre"), TipoCampo::Mayusculas}}),
            QStringLiteral("id_horario"));
}

QList<Validacion> FichaHorario::validaciones()
{
    // The two dialogs word the taken name differently.
    return {requerido(QStringLiteral("nombre"), QStringLiteral("Ingrese el nombre del horario")),
            unico(QStringLiteral("nombre"), modo() == Modo::Agregar
                                                ? QStringLiteral("El nombre del horario ya existe ingrese otro")
                                                : QStringLiteral("El horario ya existe ingrese otro"))};
}

// The day editor is given the week by reference, so its changes land in this form's grid. Nothing
// is written until `alGrabar`.
void FichaHorario::editarDia(int dia) { TfrmModJornada::editarDia(this, *semana, dia); }

// The turns are taken from what the boxes show at save time.
void FichaHorario::alGrabar(Query& registro) { semana->asignarQuery(registro); }
