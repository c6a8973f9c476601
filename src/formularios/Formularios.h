#pragma once
// The record-dialog kit in one include, and how a list with its add and
// modify dialogs is written with it. The pieces:
//
//     DialogoTavix       caption "Tavix...", banner, Arial 12, fixed size, centred; comando()
//     DialogoLista       toolbar + grid over the list's query + count; hayFila, agregarRegistro,
//                        modificarRegistro, eliminarActual, recargarEn
//     DialogoEdicion     add or modify (Modo), one pending record, ordered checks, Yes/No question,
//                        save through its own query in a transaction
//     Enlaces            binding table {widget, column, kind}: limits, upper case, read, write
//     Comprobaciones     Requerido, unico (letter-case rule of the modify dialogs), RangoFechas, TextoTurno
//     DialogoCalendario  the per-employee day calendars (permissions, days outside)
//     Modal              ejecutarModal (nested dialogs, scripted by tests) and Abrir<T>
//     Selectores         selectorDia (day picker), FilaAceptarCancelar
//     CajaFoto, BarraEstado, GrillaQuery, CampoTexto   the widgets underneath
//
// Example: schedules by name. The form, shared by the two edit dialogs:
//
//     class FichaHorario : public DialogoEdicion {
//     public:
//         QLineEdit* txtNombre;
//     protected:
//         FichaHorario(QWidget* padre, const QString& titulo, Modo modo, const QString& pregunta)
//             : DialogoEdicion(padre, titulo, modo, pregunta)
//         {
//             txtNombre = new QLineEdit(this);
//             txtNombre->setObjectName("txtNombre");
//             contenido()->addWidget(txtNombre);
//             // Every field once: width limit, upper case, read and write come from here.
//             enlazar(Enlaces("horarios", {{txtNombre, "nombre", TipoCampo::Mayusculas}}), "id_horario");
//         }
//         QList<Validacion> validaciones() override
//         {
//             return {requerido("nombre", "Ingrese el nombre del horario"),
//                     // looked up only when it changed beyond letter case (modify)
//                     unico("nombre", modo() == Modo::Agregar ? "El nombre del horario ya existe ingrese otro"
//                                                             : "El horario ya existe ingrese otro")};
//         }
//         void alGrabar(Query& r) override { ... }   // columns without a widget
//         void trasGrabar() override { ... }         // more writes, same transaction
//     };
//
// The named add and modify dialogs are a caption, the key, and their extra checks:
//
//     class TfrmAddHorario : public FichaHorario {
//     public:
//         explicit TfrmAddHorario(QWidget* padre = nullptr)
//             : FichaHorario(padre, " Agregar nuevo horario", Modo::Agregar, "¿Desea agregar el horario?") {}
//     };
//     class TfrmModHorario : public FichaHorario {
//     public:
//         TfrmModHorario(const QVariant& idHorario, QWidget* padre = nullptr)
//             : FichaHorario(padre, " Modificar horario", Modo::Modificar, "¿Desea modificar el horario?")
//         {
//             cargarRegistro(idHorario);             // read once, by key
//             NombreInicial = inicial("nombre");     // the stored value in upper case
//         }
//         QString NombreInicial;
//     };
//
// The list opens them and finds the saved row again by a column:
//
//     class TfrmHorarios : public DialogoLista {
//     public:
//         explicit TfrmHorarios(QWidget* padre = nullptr)
//             : DialogoLista(padre, " Horarios", dm->qryHorarios,
//                            {{"id_horario", "ID", 41, Qt::AlignHCenter}, {"nombre", "Nombre", 250}}, " horario(s)")
//         {
//             auto modificar = [this] { modificarRegistro<TfrmModHorario>("id_horario", "nombre"); };
//             agregarComando("btnAgregar", "Agregar", [this] { agregarRegistro<TfrmAddHorario>("nombre"); });
//             agregarComando("btnEliminar", "Eliminar", [this] { btnEliminarClick(); });
//             agregarComando("btnModificar", "Modificar", modificar);
//             connect(grilla(), &GrillaQuery::filaDobleClic, this, [=, this] { comando(modificar); });
//             abrirLista();
//         }
//         void btnEliminarClick()
//         {
//             if (!hayFila()) return;
//             if (dm->ExisteNumero(...)) { mostrarMensajeBox(this, "..."); return; }   // refusals first
//             eliminarActual("¿Desea eliminar el horario?");    // asks, deletes in a transaction, recounts
//         }
//     };
//
// and the menu command (src/app) is one line: abrir<TfrmHorarios>(ventana);
//
// A test builds each dialog directly and scripts what the list opens:
//
//     prueba::BasePrueba base;                                // folder, database, dm
//     TfrmHorarios l;
//     prueba::MensajesGuion msg;  msg.responder(true);       // "¿Desea agregar el horario?"
//     prueba::DialogosGuion dialogos;
//     dialogos.responder<TfrmAddHorario>([](TfrmAddHorario& f) {
//         prueba::teclear(f, "txtNombre", "noche");
//         f.botonAceptar()->click();
//     });
//     prueba::pulsar(l, "btnAgregar");
//     QCOMPARE(l.query().texto("nombre"), "NOCHE");
#include "formularios/BarraEstado.h"
#include "formularios/CajaFoto.h"
#include "formularios/CampoTexto.h"
#include "formularios/Comprobaciones.h"
#include "formularios/DialogoCalendario.h"
#include "formularios/DialogoEdicion.h"
#include "formularios/DialogoLista.h"
#include "formularios/DialogoTavix.h"
#include "formularios/Enlaces.h"
#include "formularios/GrillaQuery.h"
#include "formularios/Modal.h"
#include "formularios/Selectores.h"
