/*
 * Provides the program's prompts through the Mensajes interface, answered by a Qt-based
 * implementation unless another answerer has been installed. msg() returns the installed answerer
 * or the static MensajesQt, and the shortcut functions go through it. File choosers come from
 * crearSelectorArchivo, which builds Qt's widget dialog with Spanish type names from
 * IconosEnEspanol, numeric dates from FechasEnCifras and fixed column widths. guardarArchivo and
 * elegirCarpeta take that same dialog and switch it to saving or folder mode.
 */
#include "controls/Mensajes.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTreeView>

namespace {

// Qt's Spanish translation leaves the type column in English ("Folder",
// "Drive"), and a file's type follows the default locale: name them here.
class IconosEnEspanol : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        // Roots are checked first because a root also counts as a directory.
        if (info.isRoot()) return QStringLiteral("Unidad");
        if (info.isDir()) return QStringLiteral("Carpeta");
        if (info.isFile()) {
            const QMimeType tipo = QMimeDatabase().mimeTypeForFile(info);
            // A known MIME type gives its description; otherwise a file named foto.xyz reads
            // "Archivo XYZ", and a file with no suffix reads just "Archivo".
            if (!tipo.comment().isEmpty()) return tipo.comment();
            return info.suffix().isEmpty() ? QStringLiteral("Archivo")
                                           : QStringLiteral("Archivo %1").arg(info.suffix().toUpper());
        }
        // Anything that is not a root, a directory or a file keeps Qt's own type text.
        return QFileIconProvider::type(info);
    }
};

class MensajesQt : public Mensajes {
public:
    void mostrar(QWidget* padre, const QString& texto, const QString& titulo, Icono icono) override
    {
        QMessageBox box(padre);
        box.setWindowTitle(titulo);
        box.setText(texto);
        // Ninguno leaves the box without an icon.
        switch (icono) {
        case Icono::Informacion:
            box.setIcon(QMessageBox::Information);
            break;
        case Icono::Advertencia:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icono::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icono::Pregunta:
            box.setIcon(QMessageBox::Question);
            break;
        case Icono::Ninguno:
            break;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }

    bool preguntar(QWidget* padre, const QString& texto, const QString& titulo) override
    {
        QMessageBox box(padre);
        box.setWindowTitle(titulo);
        box.setText(texto);
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Yes is the default button, so Enter answers Yes.
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }

    bool pedirTexto(QWidget* padre, const QString& titulo, const QString& etiqueta, QString& valor) override
    {
        bool ok = false;
        const QString r = QInputDialog::getText(padre, titulo, etiqueta, QLineEdit::Normal, valor, &ok);
        // On cancel, valor keeps its initial text.
        if (ok) valor = r;
        return ok;
    }

    QString elegirArchivo(QWidget* padre, const QString& titulo, const QString& filtro) override
    {
        const std::unique_ptr<QFileDialog> dialogo = crearSelectorArchivo(padre, titulo, filtro);
        // Cancel gives an empty string; otherwise this returns the first selected file, which
        // ExistingFile mode makes the only one.
        if (dialogo->exec() != QDialog::Accepted) return QString();
        return dialogo->selectedFiles().value(0);
    }

    bool elegirColor(QWidget* padre, int& color) override
    {
        // The int holds red in the low byte, green in the next byte and blue in the third, so
        // 0x0000FF is pure red.
        const QColor inicial((color)&0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        const QColor c = QColorDialog::getColor(inicial, padre);
        // A cancelled dialog returns an invalid colour, which leaves color unchanged.
        if (!c.isValid()) return false;
        // Packs the chosen colour back the same way: red 10, green 20 and blue 30 give 10 + 5120 +
        // 1966080 = 1971210.
        color = c.red() + 256 * c.green() + 65536 * c.blue();
        return true;
    }
};

MensajesQt& qt()
{
    static MensajesQt m;
    return m;
}

// Null means the Qt answerer; only instalarMensajes changes this value.
Mensajes* actual = nullptr;

// The file model writes its dates in the system's locale, which may be C
// ("13 Dec 2026"): give them as figures.
class FechasEnCifras : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& indice, int rol) const override
    {
        // Column 3 is the file model's modification date. Other columns and roles pass through
        // unchanged, and an invalid date falls back to the source text.
        if (indice.column() == 3 && rol == Qt::DisplayRole) {
            if (auto* archivos = qobject_cast<QFileSystemModel*>(sourceModel())) {
                const QDateTime cambio = archivos->lastModified(mapToSource(indice));
                if (cambio.isValid()) return cambio.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
            }
        }
        return QIdentityProxyModel::data(indice, rol);
    }
};

} // namespace

Mensajes& msg() { return actual ? *actual : qt(); }

Mensajes* instalarMensajes(Mensajes* m)
{
    // Returning the previous answerer lets a caller restore it by installing it again; installing
    // null returns to the Qt dialogs.
    Mensajes* anterior = actual;
    actual = m;
    return anterior;
}

void mostrarMensajeBox(QWidget* padre, const QString& texto, const QString& titulo, Mensajes::Icono icono)
{
    // An empty title becomes the application name.
    msg().mostrar(padre, texto, titulo.isEmpty() ? QStringLiteral("Tavix") : titulo, icono);
}

bool preguntarSiNo(QWidget* padre, const QString& texto, const QString& titulo)
{
    return msg().preguntar(padre, texto, titulo);
}

std::unique_ptr<QFileDialog> crearSelectorArchivo(QWidget* padre, const QString& titulo, const QString& filtro)
{
    // Dialogs read the provider from other threads and may outlive any
    // owner we could give it: one for the whole process, never destroyed.
    static IconosEnEspanol* const iconos = new IconosEnEspanol;

    auto dialogo = std::make_unique<QFileDialog>(padre, titulo, QString(), filtro);
    // The native dialog would not use the icon provider and proxy model set below.
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setIconProvider(iconos);
    // The dialog is the proxy's parent, so the proxy is destroyed along with the dialog.
    dialogo->setProxyModel(new FechasEnCifras(dialogo.get()));
    dialogo->setAcceptMode(QFileDialog::AcceptOpen);
    dialogo->setFileMode(QFileDialog::ExistingFile);
    dialogo->setViewMode(QFileDialog::Detail);
    // Name, size, type and date of change side by side, beside the places
    // list, with room for long names and Spanish type texts.
    dialogo->resize(900, 540);
    // "treeView" is the detail view inside Qt's widget dialog; if it is not found, the columns
    // keep their default widths. Widths are applied to at most four sections, and to no more
    // sections than the header has.
    if (auto* vista = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* cabecera = vista->header();
        const int anchos[] = {320, 90, 150, 170};
        for (int i = 0; i < 4 && i < cabecera->count(); ++i) cabecera->resizeSection(i, anchos[i]);
    }
    return dialogo;
}

QString Mensajes::guardarArchivo(QWidget* padre, const QString& titulo, const QString& filtro, QString& filtroElegido,
                                 const QString& propuesta)
{
    // The same Spanish chooser as for opening, in its saving mode.
    const std::unique_ptr<QFileDialog> dialogo = crearSelectorArchivo(padre, titulo, filtro);
    // Save mode with AnyFile lets the user type a name that does not exist yet.
    dialogo->setAcceptMode(QFileDialog::AcceptSave);
    dialogo->setFileMode(QFileDialog::AnyFile);
    // The caller may still change the suffix, so it asks about an existing
    // file once it knows the final name.
    dialogo->setOption(QFileDialog::DontConfirmOverwrite);
    // A non-empty filtroElegido preselects that filter. After acceptance it receives the filter
    // the user ended on; on cancel it is left as it was.
    if (!filtroElegido.isEmpty()) dialogo->selectNameFilter(filtroElegido);
    if (!propuesta.isEmpty()) {
        const QFileInfo f(propuesta);
        // The proposal is split into its folder, where the dialog opens, and its file name, which
        // fills the name field.
        dialogo->setDirectory(f.absolutePath());
        dialogo->selectFile(f.fileName());
    }
    if (dialogo->exec() != QDialog::Accepted) return QString();
    filtroElegido = dialogo->selectedNameFilter();
    return dialogo->selectedFiles().value(0);
}

QString Mensajes::elegirCarpeta(QWidget* padre, const QString& titulo, const QString& propuesta)
{
    const std::unique_ptr<QFileDialog> dialogo = crearSelectorArchivo(padre, titulo, QString());
    // Directory mode with ShowDirsOnly hides files, so only a folder can be chosen.
    dialogo->setFileMode(QFileDialog::Directory);
    dialogo->setOption(QFileDialog::ShowDirsOnly);
    if (!propuesta.isEmpty()) dialogo->setDirectory(propuesta);
    if (dialogo->exec() != QDialog::Accepted) return QString();
    return dialogo->selectedFiles().value(0);
}
