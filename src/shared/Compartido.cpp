#include "shared/Compartido.h"

#include "shared/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>

QString RutaPrograma;

int ColorDesde;
int ColorHasta;
QString Skin;
bool IniciarConWindows;
bool Fullscreen;
QString LogoFile;
bool Preview;
int XMinutos1Falta;
bool MostrarNumeros;
bool PedirCI;
QString sCamara;
QString sEmailHost;
QString sEmailUsuario;
QString sEmailPassword;
QString sEmailPuerto;
QString sEmailDestino;
QString sEmailAsunto;
bool bEnviarXEmail;
bool bIniciarConUsuario;
QString sUsuarioNombreDef;
QString sUsuarioPassowordDef;
bool bBloquearEntrada;
QString ClaveBaseDatos;

const QString NombresDias[8] = {QString(),
                                QStringLiteral("DOMINGO"),
                                QStringLiteral("LUNES"),
                                QStringLiteral("MARTES"),
                                QStringLiteral("MIÉRCOLES"),
                                QStringLiteral("JUEVES"),
                                QStringLiteral("VIERNES"),
                                QStringLiteral("SABADO")};

const QString kMsgPrivilegiosInicio =
    QStringLiteral("DEBE POSEER PRIVILEGIOS DE ADMINISTRADOR PARA HABILITAR\r\nLA FUNCION DE INICIO CON WINDOWS");

std::function<void(const QString&)> AvisoInicioConWindows;

namespace {
const QString kInterface = QStringLiteral("Interface");
const QString kGeneral = QStringLiteral("General");

// Defaults of the settings.
constexpr int kColorDesde = 16022016;
constexpr int kColorHasta = 3939840;
const char* const kSkin = "Tavix2";
const char* const kEmailHost = "smtp.ejemplo.com";
const char* const kEmailUsuario = "asistencia@ejemplo.com";
const char* const kEmailPassword = "tuclaveaquix";
const char* const kEmailPuerto = "465";
const char* const kEmailDestino = "personal@ejemplo.com";
const char* const kClaveBaseDatos = "k9t4w";
} // namespace

QString RutaCapturas() { return RutaPrograma + QLatin1String(kCarpetaCapturas) + QLatin1Char('/'); }

void ValoresPorDefecto()
{
    ColorDesde = kColorDesde;
    ColorHasta = kColorHasta;
    Skin = QString::fromLatin1(kSkin);
    IniciarConWindows = false;
    Fullscreen = true;
    LogoFile.clear();
    Preview = false;
    XMinutos1Falta = 0;
    MostrarNumeros = false;
    PedirCI = false;
    sCamara.clear();
    sEmailHost = QString::fromLatin1(kEmailHost);
    sEmailUsuario = QString::fromLatin1(kEmailUsuario);
    sEmailPassword = QString::fromLatin1(kEmailPassword);
    sEmailPuerto = QString::fromLatin1(kEmailPuerto);
    sEmailDestino = QString::fromLatin1(kEmailDestino);
    sEmailAsunto.clear();
    bEnviarXEmail = false;
    bIniciarConUsuario = false;
    sUsuarioNombreDef.clear();
    sUsuarioPassowordDef.clear();
    bBloquearEntrada = false;
    ClaveBaseDatos = QString::fromLatin1(kClaveBaseDatos);
}

namespace {
void leer(bool conEfectos)
{
    ValoresPorDefecto();
    IniFile ini(RutaPrograma + QLatin1String(kArchivoConfig));
    ColorDesde = ini.leerEntero(kInterface, QStringLiteral("ColorDesde"), kColorDesde);
    ColorHasta = ini.leerEntero(kInterface, QStringLiteral("ColorHasta"), kColorHasta);
    Skin = ini.leerTexto(kInterface, QStringLiteral("Skin"), QString::fromLatin1(kSkin));
    IniciarConWindows = ini.leerBooleano(kGeneral, QStringLiteral("IniciarConWindows"), false);
    if (conEfectos) ActualizarInicioConWindows(IniciarConWindows);
    Fullscreen = ini.leerBooleano(kGeneral, QStringLiteral("Fullscreen"), true);
    LogoFile = ini.leerTexto(kInterface, QStringLiteral("LogoFile"), QString());
    Preview = ini.leerBooleano(kGeneral, QStringLiteral("Preview"), false);
    XMinutos1Falta = ini.leerEntero(kGeneral, QStringLiteral("XMinutos1Falta"), 0);
    MostrarNumeros = ini.leerBooleano(kGeneral, QStringLiteral("MostrarNumeros"), false);
    PedirCI = ini.leerBooleano(kGeneral, QStringLiteral("PedirCI"), false);
    sCamara = ini.leerTexto(kGeneral, QStringLiteral("sCamara"), QString());
    sEmailHost = ini.leerTexto(kGeneral, QStringLiteral("sEmailHost"), QString::fromLatin1(kEmailHost));
    sEmailUsuario = ini.leerTexto(kGeneral, QStringLiteral("sEmailUsuario"), QString::fromLatin1(kEmailUsuario));
    sEmailPassword = ini.leerTexto(kGeneral, QStringLiteral("sEmailPassword"), QString::fromLatin1(kEmailPassword));
    sEmailPuerto = ini.leerTexto(kGeneral, QStringLiteral("sEmailPuerto"), QString::fromLatin1(kEmailPuerto));
    sEmailDestino = ini.leerTexto(kGeneral, QStringLiteral("sEmailDestino"), QString::fromLatin1(kEmailDestino));
    sEmailAsunto = ini.leerTexto(kGeneral, QStringLiteral("sEmailAsunto"), QString());
    bEnviarXEmail = ini.leerBooleano(kGeneral, QStringLiteral("bEnviarXEmail"), false);
    bIniciarConUsuario = ini.leerBooleano(kGeneral, QStringLiteral("bIniciarConUsuario"), false);
    sUsuarioNombreDef = ini.leerTexto(kGeneral, QStringLiteral("sUsuarioNombreDef"), QString());
    sUsuarioPassowordDef = ini.leerTexto(kGeneral, QStringLiteral("sUsuarioPassowordDef"), QString());
    bBloquearEntrada = ini.leerBooleano(kGeneral, QStringLiteral("bBloquearEntrada"), false);
    ClaveBaseDatos = ini.leerTexto(kGeneral, QStringLiteral("ClaveBaseDatos"), QString::fromLatin1(kClaveBaseDatos));
}
} // namespace

void LeerConfiguracion() { leer(true); }

void LeerConfiguracionSinEfectos() { leer(false); }

bool GuardarConfiguracion()
{
    IniFile ini(RutaPrograma + QLatin1String(kArchivoConfig));
    ini.escribirEntero(kInterface, QStringLiteral("ColorDesde"), ColorDesde);
    ini.escribirEntero(kInterface, QStringLiteral("ColorHasta"), ColorHasta);
    ini.escribirTexto(kInterface, QStringLiteral("Skin"), Skin);
    ini.escribirBooleano(kGeneral, QStringLiteral("IniciarConWindows"), IniciarConWindows);
    ini.escribirBooleano(kGeneral, QStringLiteral("Fullscreen"), Fullscreen);
    ini.escribirTexto(kInterface, QStringLiteral("LogoFile"), LogoFile);
    ini.escribirBooleano(kGeneral, QStringLiteral("Preview"), Preview);
    ini.escribirEntero(kGeneral, QStringLiteral("XMinutos1Falta"), XMinutos1Falta);
    ini.escribirBooleano(kGeneral, QStringLiteral("MostrarNumeros"), MostrarNumeros);
    ini.escribirBooleano(kGeneral, QStringLiteral("PedirCI"), PedirCI);
    ini.escribirTexto(kGeneral, QStringLiteral("sCamara"), sCamara);
    ini.escribirTexto(kGeneral, QStringLiteral("sEmailHost"), sEmailHost);
    ini.escribirTexto(kGeneral, QStringLiteral("sEmailUsuario"), sEmailUsuario);
    ini.escribirTexto(kGeneral, QStringLiteral("sEmailPassword"), sEmailPassword);
    ini.escribirTexto(kGeneral, QStringLiteral("sEmailPuerto"), sEmailPuerto);
    ini.escribirTexto(kGeneral, QStringLiteral("sEmailDestino"), sEmailDestino);
    ini.escribirTexto(kGeneral, QStringLiteral("sEmailAsunto"), sEmailAsunto);
    ini.escribirBooleano(kGeneral, QStringLiteral("bEnviarXEmail"), bEnviarXEmail);
    ini.escribirBooleano(kGeneral, QStringLiteral("bIniciarConUsuario"), bIniciarConUsuario);
    ini.escribirTexto(kGeneral, QStringLiteral("sUsuarioNombreDef"), sUsuarioNombreDef);
    ini.escribirTexto(kGeneral, QStringLiteral("sUsuarioPassowordDef"), sUsuarioPassowordDef);
    ini.escribirBooleano(kGeneral, QStringLiteral("bBloquearEntrada"), bBloquearEntrada);
    ini.escribirTexto(kGeneral, QStringLiteral("ClaveBaseDatos"), ClaveBaseDatos);
    return ini.guardar();
}

QString RutaAutoarranque()
{
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    QString primero = dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
    if (primero.isEmpty()) primero = QStringLiteral("/etc/xdg");
    return QDir::cleanPath(primero) + QStringLiteral("/autostart/TAVIX4X.desktop");
}

bool ActualizarInicioConWindows(bool habilitar)
{
    const QString ruta = RutaAutoarranque();
    bool ok = true;
    if (habilitar) {
        ok = QDir().mkpath(QFileInfo(ruta).absolutePath());
        if (ok) {
            // Exec is the fixed program name in the program folder, whatever
            // the running file is called.
            QString exec = RutaPrograma + QStringLiteral("Tavix4");
            exec.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            exec.replace(QLatin1Char('"'), QLatin1String("\\\""));
            const QByteArray contenido = QStringLiteral("[Desktop Entry]\n"
                                                        "Type=Application\n"
                                                        "Name=TAVIX4X\n"
                                                        "Comment=Terminal de asistencia Tavix\n"
                                                        "Exec=\"%1\"\n"
                                                        "Terminal=false\n"
                                                        "X-GNOME-Autostart-enabled=true\n")
                                             .arg(exec)
                                             .toUtf8();
            QSaveFile f(ruta);
            ok = f.open(QIODevice::WriteOnly) && f.write(contenido) == contenido.size();
            if (ok) {
                f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther);
                ok = f.commit();
            } else {
                f.cancelWriting();
            }
        }
    } else if (QFileInfo::exists(ruta) || QFileInfo(ruta).isSymLink()) {
        ok = QFile::remove(ruta);
    }
    if (!ok && AvisoInicioConWindows) AvisoInicioConWindows(kMsgPrivilegiosInicio);
    return ok;
}

QString DosDigitos(int n)
{
    QString s = QString::number(n);
    return n < 10 ? QLatin1Char('0') + s : s;
}

int TextoAColor(const QString& texto)
{
    QString partes[3];
    int indice = 0;
    for (QChar c : texto) {
        if (c == QLatin1Char(',')) {
            ++indice;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (indice >= 0 && indice <= 2) partes[indice] += c;
        }
    }
    int v[3];
    for (int i = 0; i < 3; ++i) {
        if (partes[i].isEmpty()) partes[i] = QStringLiteral("0");
        bool ok = false;
        v[i] = partes[i].toInt(&ok, 10);
        if (!ok) return 0;
    }
    return (v[0] & 0xFF) + 256 * (v[1] & 0xFF) + 65536 * (v[2] & 0xFF);
}

QList<TDateTime> ListarFechas(TDateTime desde, TDateTime hasta)
{
    QList<TDateTime> dias;
    TDateTime d = desde;
    do {
        dias.append(d);
        d += 1.0;
    } while (FechaHora::Dia(d) <= FechaHora::Dia(hasta));
    return dias;
}
