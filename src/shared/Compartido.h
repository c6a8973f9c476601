#pragma once
// The program's shared state: the program folder, one variable per setting of
// Config.ini and a few small helpers.
#include "shared/FechaHora.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// ---- program folder ---------------------------------------------------------
// Folder of the running executable, always ending in '/'.
extern QString RutaPrograma;
// Captures folder: RutaPrograma + "caps/" (one lower-case name everywhere).
QString RutaCapturas();
// Name of the captures folder inside the program folder.
inline constexpr const char* kCarpetaCapturas = "caps";
// Fixed names of the program's files.
inline constexpr const char* kArchivoConfig = "Config.ini";
inline constexpr const char* kArchivoBase = "data.data";

// ---- settings (Config.ini) --------------------------------------------------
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
extern bool bEnviarXEmail;
extern bool bIniciarConUsuario;
extern QString sUsuarioNombreDef;
extern QString sUsuarioPassowordDef;
extern bool bBloquearEntrada;
// Key of the encrypted database ("" = plain SQLite file).
extern QString ClaveBaseDatos;

inline constexpr const char* kSinCamara = "< Ninguna >";

// Puts every setting back to its default.
void ValoresPorDefecto();
// Reads every key of RutaPrograma + Config.ini, in order; right after
// IniciarConWindows it brings the autostart entry in step with it.
void LeerConfiguracion();
// The same reading without touching the autostart entry (command-line tools).
void LeerConfiguracionSinEfectos();
// Writes every setting to Config.ini, keeping the keys it does not know.
bool GuardarConfiguracion();

// ---- start with the desktop session -----------------------------------------
// Shown when the autostart entry cannot be written or removed (two lines, CR LF).
extern const QString kMsgPrivilegiosInicio;
// Called with kMsgPrivilegiosInicio when the autostart entry fails; start-up
// points it at the message box. Unset, failures are silent.
extern std::function<void(const QString&)> AvisoInicioConWindows;
// The machine-wide XDG autostart file "TAVIX4X.desktop".
QString RutaAutoarranque();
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
