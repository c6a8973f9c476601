#include "supervision/FichaUsuario.h"

#include "supervision/Permisos.h"
#include "data/Tdm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Password boxes show one "*" per character whatever the style's own bullet.
const QString kEstiloClave = QStringLiteral("QLineEdit { lineedit-password-character: 42; }");
constexpr int kAnchoCaja = 160;
} // namespace

FichaUsuario::FichaUsuario(QWidget* padre, const QString& titulo, const QString& accion, const QString& pregunta)
    : DialogoEdicion(padre, titulo, accion, pregunta)
{
    auto caja = [this](const char* nombre) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QLatin1String(nombre));
        t->setMaxLength(15);
        t->setFixedWidth(kAnchoCaja);
        return t;
    };
    txtUsuario = caja("txtUsuario");
    txtClave = caja("txtClave");
    txtClave2 = caja("txtClave2");
    for (QLineEdit* t : {txtClave, txtClave2}) {
        t->setEchoMode(QLineEdit::Password);
        t->setStyleSheet(kEstiloClave);
    }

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
    const QStringList& tareas = Permisos::Tareas();
    const int filas = (tareas.size() + 1) / 2;
    for (int i = 0; i < tareas.size(); ++i) {
        auto* c = new QCheckBox(tareas[i], gbTareas);
        c->setObjectName(QStringLiteral("ck%1").arg(i + 1));
        c->setChecked(true);
        // Down the first column, then down the second.
        rejilla->addWidget(c, i % filas, i / filas);
        cks_.append(c);
    }
    contenido()->addWidget(gbTareas);

    txtUsuario->setFocus();
}

Query& FichaUsuario::q() const { return dm->qryUsuarios; }

QString FichaUsuario::ArmarPermisos() const
{
    QString r;
    for (QCheckBox* c : cks_) r += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return r;
}

void FichaUsuario::MostrarPermisos(const QString& flags)
{
    for (int n = 1; n <= cks_.size(); ++n) ck(n)->setChecked(Permisos::Permitido(flags, n));
}

DialogoEdicion::Validacion FichaUsuario::ValidacionClaves()
{
    return {[this] { return txtClave->text() != txtClave2->text(); }, QStringLiteral("Las contraseñas no coinciden"),
            txtClave};
}
