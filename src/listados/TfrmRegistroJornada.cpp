/*
 * Builds the dialog that writes the working-time record for a date range into a new folder. The
 * range defaults to the first of the month through today. Employees are either all, or a list
 * picked from the finder with Agregar and Quitar, and the picking controls are enabled only while
 * the checkbox is off. Generar checks the range and the choice, asks for a parent folder, makes a
 * name not yet used in it and hands the request to RegistroJornada::escribir inside comando(),
 * then reports the files, the workers and the record's verification.
 */
#include "listados/TfrmRegistroJornada.h"

#include "controls/Mensajes.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "formularios/Modal.h"
#include "formularios/Selectores.h"
#include "listados/BuscadorEmpleados.h"
#include "reports/RegistroJornada.h"
#include "shared/Reloj.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TfrmRegistroJornada::TfrmRegistroJornada(QWidget* padre)
    : DialogoTavix(padre, QStringLiteral(" Registro de jornada")), qryEmps(dm->db)
{
    auto* barra = new QHBoxLayout;
    btnGenerar = botonComando(this, QStringLiteral("btnGenerar"), QStringLiteral("Generar..."));
    btnClose = botonComando(this, QStringLiteral("btnClose"), QStringLiteral("Cerrar"));
    barra->addWidget(btnGenerar);
    barra->addWidget(btnClose);
    barra->addStretch(1);
    raiz()->addLayout(barra);

    // The month so far: a month's record is what an inspector asks for.
    const QDate hoy = FechaHora::aFecha(relojActual().hoy());
    const FilaFechas fechas = filaRangoDias(this, QDate(hoy.year(), hoy.month(), 1), hoy);
    dtpDesde = fechas.desde;
    dtpHasta = fechas.hasta;
    raiz()->addLayout(fechas.fila);

    ckTodos = new QCheckBox(QStringLiteral("Todos los empleados"), this);
    ckTodos->setObjectName(QStringLiteral("ckTodos"));
    ckTodos->setChecked(true);
    raiz()->addWidget(ckTodos);

    auto* fila = new QHBoxLayout;
    buscador = new BuscadorEmpleados(*this, qryEmps, QStringLiteral("grd"), 160);
    grd = buscador->grd;
    grd->setMinimumSize(grd->anchoNatural(), 260);
    fila->addWidget(buscador, 1);

    auto* medio = new QVBoxLayout;
    btnAgregar = botonComando(this, QStringLiteral("btnAgregar"), QStringLiteral("Agregar >"));
    btnQuitar = botonComando(this, QStringLiteral("btnQuitar"), QStringLiteral("< Quitar"));
    medio->addStretch(1);
    medio->addWidget(btnAgregar);
    medio->addWidget(btnQuitar);
    medio->addStretch(1);
    fila->addLayout(medio);

    auto* derecha = new QVBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("Empleados elegidos:"), this);
    lbElegidos = new QListWidget(this);
    lbElegidos->setObjectName(QStringLiteral("lbElegidos"));
    lbElegidos->setAccessibleName(QStringLiteral("Empleados elegidos"));
    lbElegidos->setMinimumWidth(200);
    etiqueta->setBuddy(lbElegidos);
    derecha->addWidget(etiqueta);
    derecha->addWidget(lbElegidos, 1);
    fila->addLayout(derecha);
    raiz()->addLayout(fila, 1);

    connect(btnGenerar, &QPushButton::clicked, this, &TfrmRegistroJornada::btnGenerarClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAgregar, &QPushButton::clicked, this, &TfrmRegistroJornada::btnAgregarClick);
    connect(btnQuitar, &QPushButton::clicked, this, &TfrmRegistroJornada::btnQuitarClick);
    connect(grd, &GrillaQuery::filaDobleClic, this, &TfrmRegistroJornada::btnAgregarClick);
    connect(ckTodos, &QCheckBox::toggled, this, &TfrmRegistroJornada::alCambiarTodos);
    // The first load runs inside comando() so a failure is reported. alCambiarTodos is called by
    // hand because setChecked(true) ran before the toggled connection existed.
    comando([this] { buscador->verTodos(); });
    alCambiarTodos();
}

void TfrmRegistroJornada::abrir(QWidget* padre) { ::abrir<TfrmRegistroJornada>(padre); }

void TfrmRegistroJornada::alCambiarTodos()
{
    const bool elegir = !ckTodos->isChecked();
    // The checkbox itself stays enabled, so it can always switch back.
    for (QWidget* w : std::initializer_list<QWidget*>{buscador, btnAgregar, btnQuitar, lbElegidos})
        w->setEnabled(elegir);
}

void TfrmRegistroJornada::btnAgregarClick()
{
    // Ignored while all employees are chosen; a double-click in the grid also comes here, so this
    // check is needed in this method too.
    if (ckTodos->isChecked() || !buscador->hayEmpleado()) return;
    const int id = buscador->idEmpleado();
    // The employee id lives in each item's UserRole; an id already listed is not added twice.
    for (int i = 0; i < lbElegidos->count(); ++i)
        if (lbElegidos->item(i)->data(Qt::UserRole).toInt() == id) return;
    auto* item = new QListWidgetItem(buscador->nombre(), lbElegidos);
    item->setData(Qt::UserRole, id);
}

// Deleting a QListWidgetItem removes it from its list; with no current item this deletes null and
// does nothing.
void TfrmRegistroJornada::btnQuitarClick() { delete lbElegidos->currentItem(); }

QString TfrmRegistroJornada::carpetaNueva(const QString& carpeta, const QDate& desde, const QDate& hasta)
{
    const QString base = QDir(carpeta).filePath(
        QStringLiteral("registro-jornada_%1_%2").arg(desde.toString(Qt::ISODate), hasta.toString(Qt::ISODate)));
    QString r = base;
    // First free name: base, then base_2, base_3 and so on; if base and base_2 already exist as
    // files or folders, the result is base_3.
    for (int n = 2; QFileInfo::exists(r); ++n) r = base + QStringLiteral("_%1").arg(n);
    return r;
}

void TfrmRegistroJornada::btnGenerarClick()
{
    RegistroJornada::Pedido p;
    p.desde = dtpDesde->date();
    p.hasta = dtpHasta->date();
    if (p.desde > p.hasta) {
        mostrarMensajeBox(this, QStringLiteral("La fecha de Inicio no puede ser mayor a la fecha de FIN"));
        return;
    }
    if (!ckTodos->isChecked()) {
        for (int i = 0; i < lbElegidos->count(); ++i) p.idsEmpleados << lbElegidos->item(i)->data(Qt::UserRole).toInt();
        if (p.idsEmpleados.isEmpty()) {
            mostrarMensajeBox(this, QStringLiteral("Elija uno o más empleados, o marque \"Todos los empleados\"."));
            return;
        }
    }
    const QString carpeta =
        msg().elegirCarpeta(this, QStringLiteral("Carpeta donde guardar el registro de jornada"), QDir::homePath());
    // An empty folder text stops here without writing anything.
    if (carpeta.isEmpty()) return;
    // The chosen folder is a parent: the record goes into a fresh subfolder named after the range.
    p.carpeta = carpetaNueva(carpeta, p.desde, p.hasta);

    RegistroJornada::Resultado r;
    bool escrito = false;
    // Both known errors are shown here with their own text and leave escrito false; any other
    // exception propagates to comando().
    comando([&] {
        try {
            r = RegistroJornada::escribir(*dm, p, relojActual());
            escrito = true;
        } catch (const RegistroJornada::Error& e) {
            mostrarMensajeBox(this, e.mensaje, QString(), Mensajes::Icono::Error);
        } catch (const TurnoNoValido& e) {
            mostrarMensajeBox(this, e.mensaje(), QString(), Mensajes::Icono::Error);
        }
    });
    if (!escrito) return;
    // The icon is information when the verification reports the record intact and a warning
    // otherwise; the message also carries the verification's own text.
    mostrarMensajeBox(this,
                      QStringLiteral("Registro de jornada escrito en %1: %2 archivos de %3 trabajadores.\n\n%4")
                          .arg(QDir::toNativeSeparators(p.carpeta))
                          .arg(r.archivos.size())
                          .arg(r.trabajadores)
                          .arg(r.verificacion.mensaje),
                      QString(), r.verificacion.integro ? Mensajes::Icono::Informacion : Mensajes::Icono::Advertencia);
}
