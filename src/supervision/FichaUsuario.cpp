/*
 * Builds the user form and moves a user's rights between the check boxes and the rights string.
 * The constructor ties txtUsuario to the `usuario` column, masks both password boxes and lays out
 * one check box per task of Permisos::tareas() in two columns. ArmarPermisos and MostrarPermisos
 * convert between the boxes and the string. validaciones() lists the three checks in the order
 * they are reported, and alGrabar writes the password hash and the rights string into the record
 * being saved.
 */
#include "supervision/FichaUsuario.h"

#include "data/Claves.h"
#include "data/Query.h"
#include "supervision/Permisos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

FichaUsuario::FichaUsuario(QWidget* padre, const QString& titulo, Modo modo, const QString& pregunta,
                           const QString& faltaNombre)
    : DialogoEdicion(padre, titulo, modo, pregunta), faltaNombre_(faltaNombre)
{
    // Each line edit gets its object name and the same 160-pixel width.
    auto caja = [this](const char* nombre) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QLatin1String(nombre));
        t->setFixedWidth(160);
        return t;
    };
    txtUsuario = caja("txtUsuario");
    txtClave = caja("txtClave");
    txtClave2 = caja("txtClave2");
    for (QLineEdit* t : {txtClave, txtClave2}) {
        t->setMaxLength(kLargoClave);
        t->setEchoMode(QLineEdit::Password);
        // One "*" per character whatever the style's own bullet.
        t->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    // Binds txtUsuario to the `usuario` column of `usuarios`; requerido and unico below name that
    // same column.
    enlazar(Enlaces(QStringLiteral("usuarios"), {{txtUsuario, QStringLiteral("usuario")}}), QStringLiteral("usuario"));

    auto* campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    campos->setHorizontalSpacing(8);
    campos->setVerticalSpacing(6);
    campos->setContentsMargins(4, 4, 4, 4);
    campos->addRow(QStringLiteral("Usuario"), txtUsuario);
    campos->addRow(QStringLiteral("Contraseña"), txtClave);
    campos->addRow(QStringLiteral("Repetir contraseña"), txtClave2);
    contenido()->addLayout(campos);

    gbTareas = new QGroupBox(QStringLiteral("Tareas a permitir"), this);
    gbTareas->setObjectName(QStringLiteral("gbTareas"));
    auto* rejilla = new QGridLayout(gbTareas);
    rejilla->setHorizontalSpacing(16);
    rejilla->setVerticalSpacing(4);
    const QStringList& tareas = Permisos::tareas();
    // Rows in each column, rounded up: 12 tasks give 6 rows, 11 would also give 6.
    const int filas = (tareas.size() + 1) / 2;
    for (int i = 0; i < tareas.size(); ++i) {
        auto* c = new QCheckBox(tareas[i], gbTareas);
        // Names start at ck1 so that box N matches position N of the rights string and ck(N).
        c->setObjectName(QStringLiteral("ck%1").arg(i + 1));
        // A new user starts with every right ticked, until MostrarPermisos replaces the ticks.
        c->setChecked(true);
        // Down the first column, then down the second.
        rejilla->addWidget(c, i % filas, i / filas);
        cks_.append(c);
    }
    contenido()->addWidget(gbTareas);
    txtUsuario->setFocus();
}

QString FichaUsuario::ArmarPermisos() const
{
    QString r;
    // One character per box, so the length is the number of tasks: only ck2 cleared gives
    // "101111111111".
    for (QCheckBox* c : cks_) r += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return r;
}

void FichaUsuario::MostrarPermisos(const QString& flags)
{
    // Permisos::permitido reads past the end as not allowed, so flags "11" tick ck1 and ck2 and
    // clear ck3 to ck12.
    for (int n = 1; n <= cks_.size(); ++n) ck(n)->setChecked(Permisos::permitido(flags, n));
}

QList<Validacion> FichaUsuario::validaciones()
{
    // Each lambda returns true on failure: the mismatch entry fires when the two boxes differ and
    // names txtClave.
    return {
        requerido(QStringLiteral("usuario"), faltaNombre_),
        {[this] { return txtClave->text() != txtClave2->text(); }, QStringLiteral("Las contraseñas no coinciden"),
         txtClave},
        unico(QStringLiteral("usuario"), QStringLiteral("El Usuario ya existe ingrese otro")),
    };
}

void FichaUsuario::alGrabar(Query& registro)
{
    // Both boxes agree (checked above). Modifying, empty keeps the password.
    if (modo() == Modo::Agregar || !txtClave->text().isEmpty())
        registro.asignar(QStringLiteral("clave"), Claves::hash(txtClave->text()));
    // The rights string is rewritten on every save, adding or modifying.
    registro.asignar(QStringLiteral("flags"), ArmarPermisos());
}
