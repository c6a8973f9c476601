/*
 * Builds the employee form as two tabs and binds each field to its column of `empleados`, keyed by
 * `id_emp`. The labelled fields go in a grid with the photo box beside them. The country box is
 * filled from the stored countries. `validaciones` lists the required, unique and email checks.
 * `alGrabar` sets the schedule and last event only on a new row. `trasGrabar` runs after the save
 * and adds a typed country that `paises` does not hold yet.
 */
#include "admin/FichaEmpleado.h"

#include "data/Tdm.h"
#include "shared/DireccionCorreo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

FichaEmpleado::FichaEmpleado(QWidget* padre, const QString& titulo, Modo modo, const QString& pregunta)
    : DialogoEdicion(padre, titulo, modo, pregunta)
{
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pcFicha"));
    auto* info = new QWidget;
    info->setObjectName(QStringLiteral("tsInfo"));
    // Every line edit of the "Info 1." page is made here: a child of that page, with its object
    // name and a fixed width in pixels.
    auto caja = [info](const char* nombre, int ancho) {
        auto* e = new QLineEdit(info);
        e->setObjectName(QLatin1String(nombre));
        e->setFixedWidth(ancho);
        return e;
    };
    txtApellidos = caja("txtApellidos", 300);
    txtNombres = caja("txtNombres", 300);
    txtCI = caja("txtCI", 170);
    txtCodigo = caja("txtCodigo", 170);
    txtPin = caja("txtPin", 170);
    cbPais = new QComboBox(info);
    cbPais->setObjectName(QStringLiteral("cbPais"));
    cbPais->setEditable(true);
    cbPais->setInsertPolicy(QComboBox::NoInsert);
    cbPais->setMaxVisibleItems(12);
    cbPais->setFixedWidth(170);
    txtDireccion = caja("txtDireccion", 300);
    txtEmail = caja("txtEmail", 300);
    txtFonos = caja("txtFonos", 300);
    txtContacto = caja("txtContacto", 300);
    ckActivo = new QCheckBox(QStringLiteral("Activo para marcar."), info);
    ckActivo->setObjectName(QStringLiteral("ckActivo"));
    cajaFoto = new CajaFoto(info);
    // These three members point to the photo box's own widgets. No new widgets are created for
    // them.
    imgFoto = cajaFoto->imgFoto;
    btnFotoMas = cajaFoto->btnFotoMas;
    btnFotoMenos = cajaFoto->btnFotoMenos;
    auto* otros = new QWidget;
    otros->setObjectName(QStringLiteral("tsOtros"));
    txtNotas = new QPlainTextEdit(otros);
    txtNotas->setObjectName(QStringLiteral("txtNotas"));
    // The notes never wrap, and both scroll bars always show. Tab moves the focus instead of
    // typing a tab character.
    txtNotas->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtNotas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNotas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNotas->setTabChangesFocus(true);

    using T = TipoCampo;
    // The column names given here are the ones `validaciones` uses in `requerido` and `unico`. A
    // column renamed here must be renamed there too.
    enlazar(Enlaces(QStringLiteral("empleados"), {{txtApellidos, QStringLiteral("apellidos"), T::Mayusculas},
                                                  {txtNombres, QStringLiteral("nombres"), T::Mayusculas},
                                                  {txtCI, QStringLiteral("ci"), T::Mayusculas},
                                                  {txtCodigo, QStringLiteral("codigo"), T::Mayusculas},
                                                  {txtPin, QStringLiteral("pin"), T::Texto},
                                                  {cbPais, QStringLiteral("pais"), T::Mayusculas},
                                                  {txtDireccion, QStringLiteral("direccion"), T::Mayusculas},
                                                  {txtEmail, QStringLiteral("email"), T::Texto},
                                                  {txtFonos, QStringLiteral("fonos"), T::Texto},
                                                  {txtContacto, QStringLiteral("contacto"), T::Mayusculas},
                                                  {ckActivo, QStringLiteral("activo"), T::SiNo},
                                                  {txtNotas, QStringLiteral("notas"), T::Memo},
                                                  {cajaFoto, QStringLiteral("foto"), T::Foto}}),
            QStringLiteral("id_emp"));

    // "Info 1.": the labelled fields in tab order, the photo beside them.
    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(8);
    campos->setVerticalSpacing(5);
    // The asterisk marks the four fields that `validaciones` requires: apellidos, nombres, código
    // and PIN. The last row has no label text and holds only the check box.
    const QList<QPair<const char*, QWidget*>> filas = {{"*Apellidos", txtApellidos},
                                                       {"*Nombres", txtNombres},
                                                       {"CI/DNI", txtCI},
                                                       {"*Código", txtCodigo},
                                                       {"*PIN", txtPin},
                                                       {"País", cbPais},
                                                       {"Dirección", txtDireccion},
                                                       {"Email", txtEmail},
                                                       {"Telefonos", txtFonos},
                                                       {"Contacto", txtContacto},
                                                       {"", ckActivo}};
    QWidget* anterior = nullptr;
    for (int i = 0; i < filas.size(); ++i) {
        auto* l = new QLabel(QString::fromUtf8(filas[i].first), info);
        // The buddy ties each label to its field.
        l->setBuddy(filas[i].second);
        campos->addWidget(l, i, 0);
        campos->addWidget(filas[i].second, i, 1, Qt::AlignLeft);
        // The tab order follows the rows from top to bottom. For example, PIN is followed by País
        // and then Dirección.
        if (anterior) setTabOrder(anterior, filas[i].second);
        anterior = filas[i].second;
    }
    // Only the field column stretches, so the labels keep their width and the fields stay aligned
    // to the left.
    campos->setColumnStretch(1, 1);
    auto* layInfo = new QHBoxLayout(info);
    layInfo->setContentsMargins(10, 10, 10, 10);
    layInfo->setSpacing(14);
    layInfo->addLayout(campos, 1);
    layInfo->addWidget(cajaFoto, 0, Qt::AlignTop);

    auto* layOtros = new QVBoxLayout(otros);
    layOtros->setContentsMargins(10, 10, 10, 10);
    auto* lblNotas = new QLabel(QStringLiteral("Notas"), otros);
    lblNotas->setBuddy(txtNotas);
    layOtros->addWidget(lblNotas);
    layOtros->addWidget(txtNotas, 1);

    tabs->addTab(info, QStringLiteral("Info 1."));
    tabs->addTab(otros, QStringLiteral("Otros"));
    contenido()->addWidget(tabs);

    QStringList paises;
    dm->CargarPaises(paises);
    cbPais->addItems(paises);
    // Clearing both the index and the edit text starts the box blank, instead of on the first
    // country of the list.
    cbPais->setCurrentIndex(-1);
    cbPais->setEditText(QString());
    txtApellidos->setFocus();
}

QList<Validacion> FichaEmpleado::validaciones()
{
    // The lambda in the last entry returns true when the check fails. An email that is blank, or
    // only spaces, passes because it is trimmed first. Any other text must pass
    // `DireccionCorreo::valida`.
    return {
        requerido(QStringLiteral("nombres"), QStringLiteral("Ingrese el nombre del empleado")),
        requerido(QStringLiteral("apellidos"), QStringLiteral("Ingrese el apellido del empleado")),
        requerido(QStringLiteral("pin"), QStringLiteral("Ingrese el PIN del empleado")),
        requerido(QStringLiteral("codigo"), QStringLiteral("Ingrese el código del empleado")),
        unico(QStringLiteral("pin"), QStringLiteral("El PIN ya existe ingrese otro")),
        unico(QStringLiteral("codigo"), QStringLiteral("El código ya existe ingrese otro")),
        // Optional; receipts of marks go to it.
        {[this] {
             const QString t = txtEmail->text().trimmed();
             return !t.isEmpty() && !DireccionCorreo::valida(t);
         },
         QStringLiteral("El email no es válido: escriba una sola dirección, como nombre@empresa.com"), txtEmail},
    };
}

void FichaEmpleado::alGrabar(Query& registro)
{
    // A new employee has no schedule and no last event yet.
    if (modo() != Modo::Agregar) return;
    // -1 stands for "no schedule" and "no last event". The modify dialog returns early above and
    // leaves both columns as stored.
    registro.asignar(QStringLiteral("id_horario"), -1);
    registro.asignar(QStringLiteral("uevento"), -1);
}

void FichaEmpleado::trasGrabar()
{
    // On an editable combo box, `currentText` is whatever was typed, so a country not in the list
    // can be saved. An empty box adds nothing.
    const QString pais = cbPais->currentText();
    if (!pais.isEmpty() && !dm->Existe(QStringLiteral("paises"), QStringLiteral("pais"), pais)) dm->AgregarPais(pais);
}
