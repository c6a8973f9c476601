/*
 * Runs the editor over two shared queries of dm. qryEmpleados fills the employee grid, and
 * qryMarcas fills the marks grid, filtered by MostrarMarcasDia on the current employee's id and
 * the picked date. Each toolbar command goes through comando, and after a change it calls
 * MostrarMarcasDia so the grid and the count reflect the database. Complete marks are added and
 * deleted through EdicionMarcas, and manual entries and exits go through the terminal's
 * RegistrarMarca, each with an Auditor built from reloj_ and the terminal's user. FormCreate opens
 * the employee list at construction, and FormClose closes both queries when the dialog finishes.
 */
#include "supervision/TfrmEditarTiempos.h"

#include "controls/BannerDialogo.h"
#include "controls/Mensajes.h"
#include "data/Auditoria.h"
#include "data/EdicionMarcas.h"
#include "data/Empleados.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "formularios/BarraEstado.h"
#include "formularios/GrillaQuery.h"
#include "formularios/ITerminal.h"
#include "formularios/Modal.h"
#include "shared/Reloj.h"
#include "shared/UnaLinea.h"
#include "supervision/TfrmAddMarca.h"
#include "supervision/TfrmBorrarIntervalo.h"
#include "supervision/TfrmMarcarEntrada.h"
#include "supervision/TfrmMarcarSalida.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QShowEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Fixed client size of the editor; the toolbar's nine commands and the date picker must fit within
// kAncho.
constexpr int kAncho = 720;
constexpr int kAlto = 470;

// The one refusal message guardia shows for every command it blocks.
const QString kGuardia = QStringLiteral("Primero marque la Salida del empleado");

} // namespace

// reloj_ is a reference, so a clock passed in must outlive the dialog.
TfrmEditarTiempos::TfrmEditarTiempos(ITerminal& terminal, QWidget* padre, const Reloj* reloj)
    : DialogoTavix(padre, QStringLiteral(" Editor de marcajes")), terminal_(terminal),
      reloj_(reloj ? *reloj : relojActual())
{
    herramientas_ = new QToolBar(this);
    herramientas_->setObjectName(QStringLiteral("tbComandos"));
    herramientas_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    herramientas_->setMovable(false);
    herramientas_->setFloatable(false);
    herramientas_->setContentsMargins(0, 0, 0, 0);
    // One pixel between tool buttons keeps the packed toolbar within the fixed width.
    herramientas_->layout()->setSpacing(1);

    dtpFecha_ = new QDateEdit(this);
    dtpFecha_->setObjectName(QStringLiteral("dtpFecha"));
    dtpFecha_->setAccessibleName(QStringLiteral("Fecha")); // on the toolbar, without a label of its own
    dtpFecha_->setDisplayFormat(QStringLiteral("ddd, dd-MMM-yyyy"));
    dtpFecha_->setCalendarPopup(true);
    dtpFecha_->setFixedWidth(132);
    herramientas_->addWidget(dtpFecha_);
    accionBarra("btnVer", QStringLiteral("Ver"), &TfrmEditarTiempos::btnVerClick);
    accionBarra("btnAdd", QStringLiteral("Agregar"), &TfrmEditarTiempos::btnAddClick);
    accionBarra("btnDel", QStringLiteral("Borrar"), &TfrmEditarTiempos::btnDelClick);
    accionBarra("btnDelIntervalo", QStringLiteral("Borrar intervalo"), &TfrmEditarTiempos::btnDelIntervaloClick);
    accionBarra("btnClear", QStringLiteral("Borrar dia"), &TfrmEditarTiempos::btnClearClick);
    accionBarra("ToolButton3", QStringLiteral("Borrar todo"), &TfrmEditarTiempos::ToolButton3Click);
    accionBarra("btnMarcarEntrada", QStringLiteral("Marcar Entrada"), &TfrmEditarTiempos::btnMarcarEntradaClick);
    accionBarra("btnMarcarSalida", QStringLiteral("Marcar Salida"), &TfrmEditarTiempos::btnMarcarSalidaClick);
    accionBarra("btnClose", QStringLiteral("Cerrar"), &TfrmEditarTiempos::btnCloseClick);

    // idEmpleado and the label read the query's current row, not a copy held by the grid.
    grdEmpleados_ = new GrillaQuery(dm->qryEmpleados,
                                    {
                                        {QStringLiteral("id_emp"), QStringLiteral("ID"), 41, Qt::AlignHCenter},
                                        {QStringLiteral("apellidos"), QStringLiteral("Apellidos"), 250},
                                        {QStringLiteral("nombres"), QStringLiteral("Nombres"), 250},
                                        {QStringLiteral("codigo"), QStringLiteral("Código"), 120},
                                    },
                                    this);
    grdEmpleados_->setObjectName(QStringLiteral("grdEmpleados"));
    grdEmpleados_->setAccessibleName(QStringLiteral("Empleados"));
    grdEmpleados_->horizontalHeader()->setStretchLastSection(true);

    lblNombre_ = new QLabel(this);
    lblNombre_->setObjectName(QStringLiteral("lblNombre"));
    QFont negrita = font();
    negrita.setBold(true);
    negrita.setPixelSize(14);
    lblNombre_->setFont(negrita);
    lblNombre_->setFixedHeight(24);
    lblNombre_->setAutoFillBackground(true);
    lblNombre_->setStyleSheet(QStringLiteral("QLabel { background: #0a246a; color: white; }"));

    // The display formats are set on the shared query before the marks grid is built over it.
    Query& marcas = dm->qryMarcas;
    marcas.formatoMostrar(QStringLiteral("ent"), QStringLiteral("ddd, dd-mmm-yyyy"));
    marcas.formatoMostrar(QStringLiteral("hent"), QStringLiteral("hh:MM"));
    marcas.formatoMostrar(QStringLiteral("sal"), QStringLiteral("ddd, dd-mmm-yyyy"));
    marcas.formatoMostrar(QStringLiteral("hsal"), QStringLiteral("hh:MM"));
    // True shows "SI"; false shows an empty cell, so only edited marks stand out.
    marcas.textoMostrar(QStringLiteral("editado"),
                        [](const QVariant& v) { return v.toBool() ? QStringLiteral("SI") : QString(); });
    grdMarcas_ = new GrillaQuery(marcas,
                                 {
                                     {QStringLiteral("id_marca"), QStringLiteral("ID"), 50, Qt::AlignHCenter},
                                     {QStringLiteral("ent"), QStringLiteral("Fecha entrada"), 150},
                                     {QStringLiteral("hent"), QStringLiteral("Hora"), 70, Qt::AlignHCenter},
                                     {QStringLiteral("sal"), QStringLiteral("Fecha salida"), 150},
                                     {QStringLiteral("hsal"), QStringLiteral("Hora"), 70, Qt::AlignHCenter},
                                     {QStringLiteral("editado"), QStringLiteral("Editado"), 70, Qt::AlignHCenter},
                                 },
                                 this);
    grdMarcas_->setObjectName(QStringLiteral("grdMarcas"));
    grdMarcas_->setAccessibleName(QStringLiteral("Marcas"));

    // Panel 0 receives the mark count written by MostrarMarcasDia.
    barra_ = new BarraEstado(2, this);
    barra_->setObjectName(QStringLiteral("stbEstado"));

    // Edge to edge under the banner, like the list dialogs; the client area
    // has the editor's fixed size.
    raiz()->setSizeConstraint(QLayout::SetDefaultConstraint);
    // The top margin of kAltoBanner keeps the widgets below the banner.
    raiz()->setContentsMargins(0, kAltoBanner, 0, 0);
    raiz()->setSpacing(0);
    raiz()->addWidget(herramientas_);
    // Stretch factors 4 and 5 split the leftover height between the two grids in that ratio.
    raiz()->addWidget(grdEmpleados_, 4);
    raiz()->addWidget(lblNombre_);
    raiz()->addWidget(grdMarcas_, 5);
    raiz()->addWidget(barra_);
    setFixedSize(kAncho, kAlto);
    // The commands within reach of Tab, in toolbar order, before the grids.
    tabularBarra(herramientas_, grdEmpleados_);

    // Runs after every widget exists, because it sets the date and reloads grdEmpleados_.
    FormCreate();
    // finished fires on accept, reject and close alike, so FormClose always closes both queries.
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
}

QAction* TfrmEditarTiempos::accionBarra(const char* nombre, const QString& texto, void (TfrmEditarTiempos::*accion)())
{
    auto* a = new QAction(texto, this);
    a->setObjectName(QLatin1String(nombre));
    // Every command runs inside comando, the same wrapper used for date changes and the first
    // show.
    connect(a, &QAction::triggered, this, [this, accion] { comando([this, accion] { (this->*accion)(); }); });
    herramientas_->addAction(a);
    // Nine commands and the date share the editor's 720 pixels: each button
    // is as wide as its text and a small margin.
    if (QWidget* b = herramientas_->widgetForAction(a)) b->setFixedWidth(b->fontMetrics().horizontalAdvance(texto) + 9);
    return a;
}

void TfrmEditarTiempos::FormCreate()
{
    dtpFecha_->setDate(FechaHora::aFecha(reloj_.hoy()));
    // Connected after setDate, so the initial date does not reload anything; the first load comes
    // from showEvent.
    connect(dtpFecha_, &QDateEdit::dateChanged, this, [this] { comando([this] { dtpFechaChange(); }); });
    Query& e = dm->qryEmpleados;
    // Employees are listed by surname, then by names.
    e.setSql(QStringLiteral("SELECT * FROM empleados\nORDER BY apellidos, nombres ASC"));
    e.abrir();
    grdEmpleados_->recargar();
}

void TfrmEditarTiempos::FormClose()
{
    dm->qryMarcas.cerrar();
    dm->qryEmpleados.cerrar();
}

void TfrmEditarTiempos::showEvent(QShowEvent* e)
{
    DialogoTavix::showEvent(e);
    // Spontaneous show events come from the window system, for example restoring after minimising;
    // only the program's own show loads the marks.
    if (!e->spontaneous()) comando([this] { btnVerClick(); });
}

// False when the query is closed or has no rows, so there is no current employee to read.
bool TfrmEditarTiempos::hayEmpleados() const { return dm->qryEmpleados.abierta() && !dm->qryEmpleados.vacia(); }

int TfrmEditarTiempos::idEmpleado() const { return dm->qryEmpleados.entero(QStringLiteral("id_emp")); }

void TfrmEditarTiempos::btnVerClick() { dtpFechaChange(); }

void TfrmEditarTiempos::dtpFechaChange()
{
    // With no employee, the marks grid and the label keep their contents.
    if (!hayEmpleados()) return;
    MostrarMarcasDia();
    const Query& e = dm->qryEmpleados;
    // The label reads surname, then names, in quotes: "Pérez" and "Ana" give ` "Pérez Ana"`.
    lblNombre_->setText(
        QStringLiteral(" \"") +
        unaLinea(e.texto(QStringLiteral("apellidos")) + QLatin1Char(' ') + e.texto(QStringLiteral("nombres"))) +
        QLatin1Char('"'));
}

void TfrmEditarTiempos::MostrarMarcasDia()
{
    Query& m = dm->qryMarcas;
    // The filter matches on the entry date only. A mark entered on 4-Mar and left on 5-Mar is
    // listed under 4-Mar.
    m.setSql(QStringLiteral("SELECT *\nFROM marcas\nWHERE id_emp = ") + QString::number(idEmpleado()) +
             QStringLiteral("\nAND ent = ") + Tdm::FechaSQL(FechaHora::desdeFecha(dtpFecha_->date())) +
             QStringLiteral("\nORDER BY ent, hent, sal ASC"));
    m.abrir();
    grdMarcas_->recargar();
    // Three rows show " 3 marca(s)".
    barra_->setTexto(0, QLatin1Char(' ') + QString::number(m.cantidad()) + QStringLiteral(" marca(s)"));
}

bool TfrmEditarTiempos::TieneEntradaAbierta()
{
    // As stored now, not as the list read it: the terminal may have marked since.
    const std::optional<EmpleadoGuardado> e = Empleados(dm->db).leer(idEmpleado());
    // An employee who is not found counts as having no open entry.
    return e && e->uevento == 1;
}

bool TfrmEditarTiempos::guardia()
{
    // Returns true when refused, so callers write `if (guardia()) return`.
    if (!TieneEntradaAbierta()) return false;
    mostrarMensajeBox(this, kGuardia);
    return true;
}

void TfrmEditarTiempos::btnAddClick()
{
    // hayEmpleados is tested first, so guardia never reads the id of a missing row.
    if (!hayEmpleados() || guardia()) return;
    TDateTime ent = 0, sal = 0;
    {
        TfrmAddMarca f(this, dtpFecha_->date());
        ejecutarModal(f);
        if (!f.Aceptado) return;
        ent = f.entrada();
        sal = f.salida();
    }
    const Auditor auditor(dm->db, reloj_, terminal_.usuario());
    EdicionMarcas ed(dm->db, auditor);
    // On false nothing is stored and the grid is left as it was.
    if (!ed.agregar(idEmpleado(), ent, sal)) {
        mostrarMensajeBox(this, QStringLiteral("Hay un conflicto con otra Marca anterior"));
        return;
    }
    MostrarMarcasDia();
}

void TfrmEditarTiempos::btnDelClick()
{
    Query& m = dm->qryMarcas;
    // The deletion needs a listed mark: it removes the mark at qryMarcas' current row.
    if (!hayEmpleados() || !m.abierta() || m.vacia() || guardia()) return;
    if (!preguntarSiNo(this, QStringLiteral("¿Desea eliminar la Entrada y Salida del empleado?"),
                       QStringLiteral("Eliminar")))
        return;
    const Auditor auditor(dm->db, reloj_, terminal_.usuario());
    EdicionMarcas(dm->db, auditor).Borrar({m.entero(QStringLiteral("id_marca"))}, Auditor::kBorrarMarca);
    MostrarMarcasDia();
}

void TfrmEditarTiempos::btnClearClick()
{
    Query& m = dm->qryMarcas;
    // Only the ids listed at the last reload are deleted; a mark of the day stored since then
    // stays.
    if (!m.abierta() || m.vacia() || guardia()) return;
    if (!preguntarSiNo(this,
                       QStringLiteral("¿Desea eliminar todas las Entradas y Salidas del empleado\r\nde este día?"),
                       QStringLiteral("Eliminar")))
        return;
    QList<int> ids;
    // The rows are read by index, so the current row does not matter.
    for (int i = 0; i < m.cantidad(); ++i) ids << m.valor(i, QStringLiteral("id_marca")).toInt();
    const Auditor auditor(dm->db, reloj_, terminal_.usuario());
    EdicionMarcas(dm->db, auditor).Borrar(ids, Auditor::kBorrarDia);
    MostrarMarcasDia();
}

void TfrmEditarTiempos::btnDelIntervaloClick()
{
    if (!hayEmpleados() || guardia()) return;
    TDateTime desde = 0, hasta = 0;
    {
        // The range starts on today, not on the date picked in the toolbar.
        TfrmBorrarIntervalo f(this, FechaHora::aFecha(reloj_.hoy()));
        ejecutarModal(f);
        if (!f.Aceptado) return;
        desde = FechaHora::desdeFecha(f.dtpDesde->date());
        hasta = FechaHora::desdeFecha(f.dtpHasta->date());
    }
    const Auditor auditor(dm->db, reloj_, terminal_.usuario());
    EdicionMarcas(dm->db, auditor).borrarIntervalo(idEmpleado(), desde, hasta);
    MostrarMarcasDia();
}

void TfrmEditarTiempos::ToolButton3Click()
{
    if (!hayEmpleados() || guardia()) return;
    if (!preguntarSiNo(
            this, QStringLiteral("¿Desea eliminar todas las Entradas y Salidas del empleado\r\nde la base de datos?"),
            QStringLiteral("Eliminar")))
        return;
    // The code is read before the deletion so the same employee can be found again after the list
    // reopens.
    const QString codigo = dm->qryEmpleados.texto(QStringLiteral("codigo"));
    const int id = idEmpleado();
    const Auditor auditor(dm->db, reloj_, terminal_.usuario());
    EdicionMarcas(dm->db, auditor).borrarTodo(id);
    // The terminal's cache learns the employee's last event from the database.
    terminal_.CargarEmpleados();
    reabrirEmpleados(QStringLiteral("codigo"), codigo);
    MostrarMarcasDia();
}

void TfrmEditarTiempos::reabrirEmpleados(const QString& columna, const QVariant& valor)
{
    Query& e = dm->qryEmpleados;
    // Reopening re-runs the query and loses the position; localizar moves back to the employee.
    e.abrir();
    e.localizar(columna, valor);
    grdEmpleados_->recargar();
}

void TfrmEditarTiempos::btnMarcarEntradaClick()
{
    if (!hayEmpleados()) return;
    const std::optional<EmpleadoGuardado> e = Empleados(dm->db).leer(idEmpleado());
    if (!e) return;
    // Only last events 0 and -1 allow an entry; 1 or any other value is refused.
    if (e->uevento != 0 && e->uevento != -1) {
        mostrarMensajeBox(this, QStringLiteral("Este empleado ya marco ENTRADA, marque su SALIDA primero."));
        return;
    }
    TDateTime t = 0;
    {
        // The marking dialog shows names before surname, unlike the label.
        TfrmMarcarEntrada f(this, e->nombres + QLatin1Char(' ') + e->apellidos, FechaHora::aFecha(reloj_.hoy()));
        ejecutarModal(f);
        if (!f.Aceptado) return;
        t = f.instante();
    }
    registrarManual(true, t);
}

void TfrmEditarTiempos::btnMarcarSalidaClick()
{
    if (!hayEmpleados()) return;
    const std::optional<EmpleadoGuardado> e = Empleados(dm->db).leer(idEmpleado());
    if (!e) return;
    // Only last event 1, an open entry, allows an exit.
    if (e->uevento != 1) {
        mostrarMensajeBox(this, QStringLiteral("Este empleado ya marco SALIDA, marque su ENTRADA primero."));
        return;
    }
    TDateTime t = 0;
    {
        // e->ent, the stored entry, is passed so the exit dialog can work from the open entry.
        TfrmMarcarSalida f(this, e->nombres + QLatin1Char(' ') + e->apellidos, e->ent, FechaHora::aFecha(reloj_.hoy()));
        ejecutarModal(f);
        if (!f.Aceptado) return;
        t = f.instante();
    }
    registrarManual(false, t);
}

void TfrmEditarTiempos::registrarManual(bool entrada, TDateTime instante)
{
    const int id = idEmpleado();
    const Auditor auditor(dm->db, reloj_, terminal_.usuario());
    // The record goes into the recorder's own transaction: the mark and its
    // row are stored together or not at all.
    terminal_.RegistrarMarca(entrada, id, instante, instante, [&auditor](const MarcaRegistrada& m) {
        // Previous event 0 with an entry gives "Último evento: 0 → 1".
        const QString detalle = QStringLiteral("Último evento: %1 → %2").arg(m.ueventoAntes).arg(m.entrada ? 1 : 0);
        // An entry is recorded with its instant as the new entry. An exit carries the mark id, the
        // entry as it was, and the instant as the new exit.
        if (m.entrada)
            auditor.anotar(
                {.accion = Auditor::kMarcarEntrada, .idEmp = m.idEmp, .entDespues = m.instante, .detalle = detalle});
        else
            auditor.anotar({.accion = Auditor::kMarcarSalida,
                            .idEmp = m.idEmp,
                            .idMarca = m.idMarca,
                            .entDespues = m.entAntes,
                            .salDespues = m.instante,
                            .detalle = detalle});
    });
    // Reopening on id_emp refreshes the stored last event and keeps the same employee selected.
    reabrirEmpleados(QStringLiteral("id_emp"), id);
    MostrarMarcasDia();
    // The terminal's employee cache is reloaded last, after the change is stored.
    terminal_.CargarEmpleados();
}
