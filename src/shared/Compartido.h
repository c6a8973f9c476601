#pragma once
// The program's shared state: the program folder, one variable per setting of
// Config.ini and a few small helpers.
//
//     RutaPrograma = carpeta; // ends in '/'
//     LeerConfiguracion();    // every setting into its variable
//     if (PedirCI) ...
#include "shared/ArchivoAtomico.h"
#include "shared/FechaHora.h"

#include <QList>
#include <QString>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <variant>

// ---- program folder ---------------------------------------------------------
// Folder of the running executable, always ending in '/'.
extern QString RutaPrograma;
// Captures folder: RutaPrograma + "caps/" (one lower-case name everywhere).
QString rutaCapturas();
// Name of the captures folder inside the program folder.
inline constexpr const char* kCarpetaCapturas = "caps";
// Fixed names of the program's files.
inline constexpr const char* kArchivoConfig = "Config.ini";
inline constexpr const char* kArchivoBase = "data.data";

// ---- settings (Config.ini) --------------------------------------------------
// Every setting lives in a variable named after its key. One table names, for
// each key, its section, its variable, its default and its kind; reading,
// writing and the defaults all walk it, and so does a dialog that edits them:
//
//     const ValoresAjustes antes = ajustesActuales(); // dialog opens
//     PedirCI = true;                                 // a control takes a value at once
//     aplicarAjustes(antes);                          // cancelled: everything back
//     guardarConfiguracion();                         // or accepted: into Config.ini
extern int ColorDesde;
extern int ColorHasta;
extern QString Skin;
extern bool IniciarConWindows;
extern bool Fullscreen;
extern QString LogoFile;
extern bool Preview;
extern int XMinutos1Falta;
extern bool MostrarNumeros;
extern bool PedirCI;
extern QString sCamara;
extern QString sEmailHost;
extern QString sEmailUsuario;
extern QString sEmailPassword;
extern QString sEmailPuerto;
extern QString sEmailDestino;
extern QString sEmailAsunto;
// CA file of a company's own mail server, trusted besides the system's authorities.
extern QString sEmailCertificado;
extern bool bEnviarXEmail;
extern bool bIniciarConUsuario;
extern QString sUsuarioNombreDef;
extern QString sUsuarioPassowordDef;
extern bool bBloquearEntrada;
// Days the photos of marks are kept (RetencionFotos); 0 keeps them all.
extern int DiasConservarFotos;
// Key of the encrypted database ("" = plain SQLite file).
extern QString ClaveBaseDatos;
// [Base]: where the data is. Motor is "sqlcipher" (the file data.data, the
// default) or "postgresql": then Servidor is the libpq connection string
// (no password in it) and ArchivoClaveServidor, when set, the owner-only
// file that holds the server's password.
extern QString Motor;
extern QString Servidor;
extern QString ArchivoClaveServidor;
inline constexpr const char* kMotorSqlCipher = "sqlcipher";
inline constexpr const char* kMotorPostgreSql = "postgresql";

inline constexpr const char* kSinCamara = "< Ninguna >";

// How a value is stored: integers as decimal text, booleans as "1"/"0"
// (any non-zero integer reads as true), texts as they are.
enum class TipoAjuste { Entero, Booleano, Texto };

// One key of Config.ini and the variable that holds it.
struct Ajuste {
    QString seccion;
    QString clave;
    std::variant<int*, bool*, QString*> variable;
    QVariant defecto;

    TipoAjuste tipo() const { return static_cast<TipoAjuste>(variable.index()); }
    // The running value, as an int, bool or QString.
    QVariant valor() const;
    // Sets the running value, converted to the kind of the key.
    void asignar(const QVariant& valor) const;
    // True when `variable` is the variable of this key.
    bool usa(const void* variable) const;
};

// Every key, in the order start-up reads them.
const QList<Ajuste>& tablaAjustes();
// The entry of `clave` (exact name), or null.
const Ajuste* buscarAjuste(const QString& clave);

// Values by key name: a snapshot of the running settings, the defaults, what
// a file holds, or the pending values of a dialog.
using ValoresAjustes = QMap<QString, QVariant>;
ValoresAjustes ajustesActuales();
ValoresAjustes ajustesPorDefecto();
// Puts the values of the set into the running settings; keys it lacks, and
// names that are no key, are left alone.
void aplicarAjustes(const ValoresAjustes& valores);
// Every key as the file at `ruta` gives it (defaults where it says nothing usable).
ValoresAjustes leerAjustes(const QString& ruta);
// Writes the keys of the set into the file at `ruta`, keeping everything else
// in it; the file is owner-only. When it cannot be written the old file stays
// byte for byte and the result says why.
ArchivoAtomico::Resultado guardarAjustes(const QString& ruta, const ValoresAjustes& valores);

// What reading the settings file at `ruta` ignores and why, one text per
// fact, for start-up to say once: a file that is no text (ignored whole),
// lines that are not UTF-8 or not understood (by number: a broken line may
// hold a password), values that are not whole numbers (the key's default
// is used). Empty when everything was usable or the file is missing.
QStringList revisarConfiguracion(const QString& ruta);

// Puts every setting back to its default.
void valoresPorDefecto();
// Reads every key of RutaPrograma + Config.ini, in order; right after
// IniciarConWindows it brings the autostart entry in step with it.
void LeerConfiguracion();
// The same reading without touching the autostart entry (command-line tools).
void leerConfiguracionSinEfectos();
// Writes every setting to Config.ini, keeping the keys it does not know.
bool guardarConfiguracion();
// Config.ini holds passwords: when the group or others may read or write it,
// narrows it to its owner. Returns the notice to give once ("" when the file
// was private already or is missing).
QString protegerConfiguracion();

// ---- start with the desktop session -----------------------------------------
// Shown when the autostart entry cannot be written or removed (two lines, CR LF).
extern const QString kMsgPrivilegiosInicio;
// Called with kMsgPrivilegiosInicio when the autostart entry fails; start-up
// points it at the message box. Unset, failures are silent.
extern std::function<void(const QString&)> AvisoInicioConWindows;
// The machine-wide XDG autostart file "TAVIX4X.desktop".
QString rutaAutoarranque();
// Puts the autostart entry in place (true) or removes it (false). Returns
// false, after calling AvisoInicioConWindows, when that fails.
bool ActualizarInicioConWindows(bool habilitar);

// ---- helpers ----------------------------------------------------------------
// Decimal text of n with a "0" in front when n < 10.
QString DosDigitos(int n);
// Three comma-separated numbers "r,g,b" to a colour r + 256 g + 65536 b.
int TextoAColor(const QString& texto);

// ---- days -------------------------------------------------------------------
// Weekday names indexed 1 (Sunday) .. 7 (Saturday); entry 0 is empty.
extern const QString NombresDias[8];

// Every calendar day from desde to hasta at the time of day of desde (at
// least one: desde itself when hasta is earlier).
QList<TDateTime> ListarFechas(TDateTime desde, TDateTime hasta);

// A LIKE pattern for the texts that begin with `texto`, used with
// "LIKE :patron ESCAPE '!'": its own %, _ and ! match themselves.
QString patronPrefijo(const QString& texto);
