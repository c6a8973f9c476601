#pragma once
// The rules under the preferences dialog, kept apart from its widgets: the
// skins and cameras it offers, the company row of `otros` it writes, what it
// must put back when it is cancelled, and the exception list.
//
//     lbSkins->addItems(ListarSkins(RutaPrograma + "Skins/"));
//     lbCamaras->addItems(ListaCamaras(terminal.NombresCamaras()));
//
//     const EstadoPreferencias antes = EstadoPreferencias::Actual(); // the dialog opens
//     dm->Tolerancia = 12;                                           // a control takes a value at once
//     antes.Restaurar();                                             // "Cancelar": every value back
//
//     GuardarOtros(dm->db, valores);   // "Aceptar": the row of `otros`, in one transaction
//
//     int fila = AgregarExcepcion(lista, "  A12 ");   // trimmed; a code already there is not added again
//     GuardarExcepciones(RutaPrograma + "tavix.sys", lista);
#include "shared/Compartido.h"

#include <QString>
#include <QStringList>

class Database;

// Names of the sub-folders of `carpeta` that hold a "Skin.ini", sorted
// without regard to letter case.
QStringList ListarSkins(const QString& carpeta);
// Index of `nombre` in the list, letter case ignored; -1 when absent.
int IndiceSinMayusculas(const QStringList& lista, const QString& nombre);

// "< Ninguna >" first, then the device names sorted.
QStringList ListaCamaras(QStringList nombres);

// What a message box of the rotating messages stores: "*" for an empty one.
QString TextoMensaje(const QString& texto);

// The company row of `otros` as the dialog edits it.
struct ValoresOtros {
    QString empresa;
    QString hextras;
    bool sumarHorasFCP = false;
    int tolerancia = 0;
    QString msg1, msg2, msg3;
};

// Writes the row of `otros` in one transaction; empty messages become "*".
// Throws DbError (nothing written then).
void GuardarOtros(Database& db, const ValoresOtros& v);

// The running values the preferences may change while they are open: every
// setting of Config.ini and the company values held by the data module.
struct EstadoPreferencias {
    ValoresAjustes ajustes;
    QString empresa;
    QString horasExtrasDiurnas;
    bool sumarHorasFCP = false;
    int tolerancia = 0;
    QString msg1, msg2, msg3;

    static EstadoPreferencias Actual();
    // Puts every value back into the running settings and the data module.
    void Restaurar() const;
};

// Adds the code, trimmed, at the end of the list unless it is there already
// (letter case ignored).
// Returns the row of the code (new or existing), or -1 for an empty answer.
int AgregarExcepcion(QStringList& lista, const QString& codigo);
// Writes the list, one code per line, replacing the file whole; when it
// cannot be written the old file stays and the result says why.
ArchivoAtomico::Resultado GuardarExcepciones(const QString& ruta, const QStringList& lista);
