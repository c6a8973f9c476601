#pragma once
// Every prompt of the program goes through here: message boxes, Yes/No
// questions, input boxes, file and colour choosers. The program uses Qt's
// dialogs; tests install a scripted answerer for the length of a test.
//
//     if (preguntarSiNo(this, QStringLiteral("¿Desea eliminar?"), QStringLiteral("Eliminar"))) ...
//     const QString foto = msg().elegirArchivo(this, QStringLiteral("Abrir"), QStringLiteral("JPEG (*.jpg)"));
//
//     prueba::MensajesGuion msg; // in a test: scripted answers until the end of the scope
#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

class Mensajes {
public:
    enum class Icono { Ninguno, Informacion, Advertencia, Error, Pregunta };

    virtual ~Mensajes() = default;

    // A message box with an OK button.
    virtual void mostrar(QWidget* padre, const QString& texto, const QString& titulo, Icono icono) = 0;
    // A Yes/No question; true for "Sí".
    virtual bool preguntar(QWidget* padre, const QString& texto, const QString& titulo) = 0;
    // An input box; false when cancelled. `valor` holds the initial text and the answer.
    virtual bool pedirTexto(QWidget* padre, const QString& titulo, const QString& etiqueta, QString& valor) = 0;
    // A file to open ("" when cancelled). `filtro` in Qt's form "Desc (*.a *.b);;...".
    virtual QString elegirArchivo(QWidget* padre, const QString& titulo, const QString& filtro) = 0;
    // A colour red + 256 green + 65536 blue; false when cancelled.
    virtual bool elegirColor(QWidget* padre, int& color) = 0;
    // A file to save to ("" when cancelled), starting at `propuesta` (a
    // folder and a file name); `filtroElegido` gets the filter the user
    // picked ("" when unknown). The caller asks before overwriting: the
    // chooser does not.
    virtual QString guardarArchivo(QWidget* padre, const QString& titulo, const QString& filtro, QString& filtroElegido,
                                   const QString& propuesta);
    // A folder ("" when cancelled), starting at `propuesta`.
    virtual QString elegirCarpeta(QWidget* padre, const QString& titulo, const QString& propuesta);
};

// The prompts in use.
Mensajes& msg();
// Installs another answerer (tests) and returns the one it replaces.
Mensajes* instalarMensajes(Mensajes* m);

// Shortcuts for the common boxes; the caption defaults to the application title "Tavix".
void mostrarMensajeBox(QWidget* padre, const QString& texto, const QString& titulo = QString(),
                       Mensajes::Icono icono = Mensajes::Icono::Ninguno);
bool preguntarSiNo(QWidget* padre, const QString& texto, const QString& titulo);

// The file chooser the program shows: Qt's own dialog rather than the
// desktop's, so it speaks Spanish with the loaded translation, in the detail
// view, big enough for its columns to read. Not yet shown.
std::unique_ptr<QFileDialog> crearSelectorArchivo(QWidget* padre, const QString& titulo, const QString& filtro);
