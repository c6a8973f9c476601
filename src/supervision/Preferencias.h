#pragma once
// The rules under the preferences dialog: the skins and cameras it offers,
// the table of the settings it edits (what it stores, where, and what it must
// put back when it is cancelled), and the exception list.
//
//     lbSkins->addItems(listarSkins(RutaPrograma + "Skins/"));
//     lbCamaras->addItems(listaCamaras(terminal.nombresCamaras()));
//
//     const QList<QVariant> antes = tomarFoto(tabla);   // the dialog opens
//     dm->Tolerancia = 12;                              // a control takes a value at once
//     restaurarFoto(tabla, antes);                      // "Cancelar": every value back
//
//     guardarOtros(dm->db, tabla);   // "Aceptar": the row of `otros`, in one transaction
//
//     int fila = agregarExcepcion(lista, "  A12 ");   // trimmed; a code already there is not added again
//     guardarExcepciones(RutaPrograma + "tavix.sys", lista);
#include "shared/Compartido.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <variant>

class Database;

// Names of the sub-folders of `carpeta` that hold a "Skin.ini", sorted
// without regard to letter case.
QStringList listarSkins(const QString& carpeta);
// Index of `nombre` in the list, letter case ignored; -1 when absent.
int indiceSinMayusculas(const QStringList& lista, const QString& nombre);

// "< Ninguna >" first, then the device names sorted.
QStringList listaCamaras(QStringList nombres);

// What a message box of the rotating messages stores: "*" for an empty one.
QString textoMensaje(const QString& texto);

// ---- the settings the dialog edits ------------------------------------------
// One table names every setting of the preferences once: the control that
// edits it, the running value, where it is stored and when it is taken. The
// dialog fills its controls, takes values at once, snapshots and puts back on
// "Cancelar", and stores on "Aceptar" by walking it; no key is spelt twice.
//
//     const QList<Preferencia> tabla = {
//         Preferencia::Config(ckPedirCI, &PedirCI, Toma::AlMomento),   // Config.ini: key from TablaAjustes
//         Preferencia::otros(txtEmpresa, &Tdm::Empresa, "empresa", Toma::AlMomento),
//     };
//     comprobarPreferencias(tabla);   // a wrong key or column throws at once
//
// A Config.ini setting is named by its variable, so a misspelt one does not
// build; a column of `otros` is checked against the schema when the table is
// built.
class Tdm;
class QObject;
class QWidget;

enum class Almacen {
    Config, // its key of Config.ini (section, name and default from TablaAjustes)
    Otros,  // its column of the one row of `otros`
};

enum class Toma {
    AlMomento, // the running value follows the control while the dialog is open
    AlAceptar, // the running value changes only when the dialog is accepted
};

// The running value: a variable of the program or a member of the data module `dm`.
using VariablePreferencia = std::variant<int*, bool*, QString*, int Tdm::*, bool Tdm::*, QString Tdm::*>;

struct Preferencia {
    // The control that edits it. A check box gives a bool, a spin box an int,
    // an editable line a text, a list its current entry. Any other control (a
    // colour button, a read-only path, none) leaves the value in the running
    // variable, which its own command sets.
    QWidget* control = nullptr;
    VariablePreferencia variable;
    Almacen almacen = Almacen::Config;
    Toma toma = Toma::AlAceptar;
    QString columna;               // Otros: its column
    bool asteriscoSiVacio = false; // Otros: an empty text is stored as "*"

    static Preferencia Config(QWidget* control, VariablePreferencia variable, Toma toma);
    static Preferencia otros(QWidget* control, VariablePreferencia variable, const char* columna, Toma toma);
    // A default rotating message: taken at once, stored as "*" when empty.
    static Preferencia mensaje(QWidget* control, QString Tdm::*variable, const char* columna);

    // The running value (an int, bool or QString).
    QVariant valor() const;
    void asignar(const QVariant& v) const;
    // True when `variable` is this setting's running value.
    bool es(const VariablePreferencia& v) const { return variable == v; }
    // Config: its entry of tablaAjustes (null when the variable is no key).
    const Ajuste* ajuste() const;
    // What the control holds now, in the kind of the value.
    QVariant valorDelControl() const;
    // Shows the value in the control (for the kinds that hold one).
    void mostrar(const QVariant& v) const;
    // What is stored for a value.
    QVariant almacenado(const QVariant& v) const;
};

// Throws std::logic_error naming the first entry whose variable is no key of
// Config.ini, whose column is not in `otros`, or whose control cannot hold
// its kind of value (a check box bound to a text).
void comprobarPreferencias(const QList<Preferencia>& tabla);

// From now on, each entry taken at once follows its control's changes (for
// as long as `dueno` lives).
void conectarAlMomento(QObject* dueno, const QList<Preferencia>& tabla);

// The running values of the entries taken at once, in table order.
QList<QVariant> tomarFoto(const QList<Preferencia>& tabla);
// Puts them back.
void restaurarFoto(const QList<Preferencia>& tabla, const QList<QVariant>& foto);

// What the entries stored in Config.ini hold in their controls, by key.
ValoresAjustes valoresConfig(const QList<Preferencia>& tabla);
// Writes the `otros` entries' control values into its row in one
// transaction. Throws DbError (nothing written then).
void guardarOtros(Database& db, const QList<Preferencia>& tabla);

// Adds the code, trimmed, at the end of the list unless it is there already
// (letter case ignored).
// Returns the row of the code (new or existing), or -1 for an empty answer.
int agregarExcepcion(QStringList& lista, const QString& codigo);
// Writes the list, one code per line, replacing the file whole; when it
// cannot be written the old file stays and the result says why.
ArchivoAtomico::Resultado guardarExcepciones(const QString& ruta, const QStringList& lista);
