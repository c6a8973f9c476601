/*
 * Holds the program's running settings as globals and moves them between memory and Config.ini
 * through one table. Each Ajuste ties a section and key to a pointer to its variable and a
 * default, and reading, writing, checking and defaulting all walk that table in its order.
 * Snapshots are plain QMaps by key, so a caller can keep the running values, apply others and
 * write any set to a path through IniFile. The file also manages the desktop autostart entry,
 * narrows Config.ini's permissions and offers small text, colour and date helpers.
 */
#include "shared/Compartido.h"

#include "shared/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// rutaCapturas and rutaConfig simply prepend this, so it must already end in '/' before either is
// called.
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
QString sEmailCertificado;
bool bEnviarXEmail;
bool bIniciarConUsuario;
QString sUsuarioNombreDef;
QString sUsuarioPassowordDef;
bool bBloquearEntrada;
int DiasConservarFotos;
QString ClaveBaseDatos;
QString Motor;
QString Servidor;
QString ArchivoClaveServidor;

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

QString rutaCapturas() { return RutaPrograma + QLatin1String(kCarpetaCapturas) + QLatin1Char('/'); }

// ---- the settings table -----------------------------------------------------

QVariant Ajuste::valor() const
{
    // The visitor dereferences whichever pointer is active, so the QVariant holds an int, bool or
    // QString matching tipo().
    return std::visit([](auto* v) { return QVariant::fromValue(*v); }, variable);
}

void Ajuste::asignar(const QVariant& v) const
{
    // tipo() is the variant's index, so each case matches the active pointer and std::get cannot
    // throw; this needs the enum order Entero, Booleano, Texto to stay that of int*, bool*,
    // QString*. Conversion follows QVariant: a text "12" given to an Entero key becomes 12, a
    // non-number becomes 0.
    switch (tipo()) {
    case TipoAjuste::Entero:
        *std::get<int*>(variable) = v.toInt();
        break;
    case TipoAjuste::Booleano:
        *std::get<bool*>(variable) = v.toBool();
        break;
    case TipoAjuste::Texto:
        *std::get<QString*>(variable) = v.toString();
        break;
    }
}

bool Ajuste::usa(const void* v) const
{
    // Compares addresses only, telling which entry is bound to a given global whatever its value.
    return std::visit([v](auto* propia) { return static_cast<const void*>(propia) == v; }, variable);
}

const QList<Ajuste>& tablaAjustes()
{
    // The table is built on the first call only. Each entry's pointer picks its variant
    // alternative, so &PedirCI makes a bool* entry whose tipo() is Booleano.
    const QString interfaz = QStringLiteral("Interface");
    const QString general = QStringLiteral("General");
    // The mail placeholders are ours: the preferences replace them.
    static const QList<Ajuste> tabla = {
        {interfaz, QStringLiteral("ColorDesde"), &ColorDesde, 16022016},
        {interfaz, QStringLiteral("ColorHasta"), &ColorHasta, 3939840},
        {interfaz, QStringLiteral("Skin"), &Skin, QStringLiteral("Tavix2")},
        {general, QStringLiteral("IniciarConWindows"), &IniciarConWindows, false},
        {general, QStringLiteral("Fullscreen"), &Fullscreen, true},
        {interfaz, QStringLiteral("LogoFile"), &LogoFile, QString()},
        {general, QStringLiteral("Preview"), &Preview, false},
        {general, QStringLiteral("XMinutos1Falta"), &XMinutos1Falta, 0},
        {general, QStringLiteral("MostrarNumeros"), &MostrarNumeros, false},
        {general, QStringLiteral("PedirCI"), &PedirCI, false},
        {general, QStringLiteral("sCamara"), &sCamara, QString()},
        {general, QStringLiteral("sEmailHost"), &sEmailHost, QStringLiteral("smtp.ejemplo.com")},
        {general, QStringLiteral("sEmailUsuario"), &sEmailUsuario, QStringLiteral("asistencia@ejemplo.com")},
        {general, QStringLiteral("sEmailPassword"), &sEmailPassword, QStringLiteral("tuclaveaquix")},
        {general, QStringLiteral("sEmailPuerto"), &sEmailPuerto, QStringLiteral("465")},
        {general, QStringLiteral("sEmailDestino"), &sEmailDestino, QStringLiteral("personal@ejemplo.com")},
        {general, QStringLiteral("sEmailAsunto"), &sEmailAsunto, QString()},
        {general, QStringLiteral("sEmailCertificado"), &sEmailCertificado, QString()},
        {general, QStringLiteral("bEnviarXEmail"), &bEnviarXEmail, false},
        {general, QStringLiteral("bIniciarConUsuario"), &bIniciarConUsuario, false},
        {general, QStringLiteral("sUsuarioNombreDef"), &sUsuarioNombreDef, QString()},
        {general, QStringLiteral("sUsuarioPassowordDef"), &sUsuarioPassowordDef, QString()},
        {general, QStringLiteral("bBloquearEntrada"), &bBloquearEntrada, false},
        {general, QStringLiteral("DiasConservarFotos"), &DiasConservarFotos, 0},
        {general, QStringLiteral("ClaveBaseDatos"), &ClaveBaseDatos, QStringLiteral("k9t4w")},
        {QStringLiteral("Base"), QStringLiteral("Motor"), &Motor, QString::fromLatin1(kMotorSqlCipher)},
        {QStringLiteral("Base"), QStringLiteral("Servidor"), &Servidor, QString()},
        {QStringLiteral("Base"), QStringLiteral("ArchivoClaveServidor"), &ArchivoClaveServidor, QString()},
    };
    return tabla;
}

const Ajuste* buscarAjuste(const QString& clave)
{
    // Linear search by exact, case-sensitive key name, ignoring the section.
    for (const Ajuste& a : tablaAjustes())
        if (a.clave == clave) return &a;
    return nullptr;
}

ValoresAjustes ajustesActuales()
{
    ValoresAjustes v;
    // Keyed by name only, not section: a name repeated across sections would keep only its later
    // value.
    for (const Ajuste& a : tablaAjustes()) v.insert(a.clave, a.valor());
    return v;
}

ValoresAjustes ajustesPorDefecto()
{
    ValoresAjustes v;
    for (const Ajuste& a : tablaAjustes()) v.insert(a.clave, a.defecto);
    return v;
}

void aplicarAjustes(const ValoresAjustes& valores)
{
    for (const Ajuste& a : tablaAjustes()) {
        const auto it = valores.constFind(a.clave);
        // Walks the table and looks each key up in the map, which is why unknown names are ignored
        // and absent keys keep their running value.
        if (it != valores.constEnd()) a.asignar(*it);
    }
}

namespace {

QVariant leerDe(const IniFile& ini, const Ajuste& a)
{
    switch (a.tipo()) {
    case TipoAjuste::Entero:
        return ini.leerEntero(a.seccion, a.clave, a.defecto.toInt());
    case TipoAjuste::Booleano:
        return ini.leerBooleano(a.seccion, a.clave, a.defecto.toBool());
    case TipoAjuste::Texto:
        break;
    }
    // Texto breaks out of the switch to reach this return, so every path returns a value.
    return ini.leerTexto(a.seccion, a.clave, a.defecto.toString());
}

void escribirEn(IniFile& ini, const Ajuste& a, const QVariant& v)
{
    switch (a.tipo()) {
    case TipoAjuste::Entero:
        ini.escribirEntero(a.seccion, a.clave, v.toInt());
        return;
    case TipoAjuste::Booleano:
        ini.escribirBooleano(a.seccion, a.clave, v.toBool());
        return;
    case TipoAjuste::Texto:
        ini.escribirTexto(a.seccion, a.clave, v.toString());
        return;
    }
}

QString rutaConfig() { return RutaPrograma + QLatin1String(kArchivoConfig); }

void leer(bool conEfectos)
{
    const IniFile ini(rutaConfig());
    for (const Ajuste& a : tablaAjustes()) {
        a.asignar(leerDe(ini, a));
        // The autostart entry follows IniciarConWindows as soon as it has its value, before the
        // keys after it are read.
        if (conEfectos && a.usa(&IniciarConWindows)) ActualizarInicioConWindows(IniciarConWindows);
    }
}

} // namespace

ValoresAjustes leerAjustes(const QString& ruta)
{
    const IniFile ini(ruta);
    ValoresAjustes v;
    // Fills a map only; no running variable changes.
    for (const Ajuste& a : tablaAjustes()) v.insert(a.clave, leerDe(ini, a));
    return v;
}

ArchivoAtomico::Resultado guardarAjustes(const QString& ruta, const ValoresAjustes& valores)
{
    // Starting from the existing file is what keeps its other keys and sections; only keys present
    // in valores are overwritten.
    IniFile ini(ruta);
    // In the order of the table, so a new file reads like the table.
    for (const Ajuste& a : tablaAjustes()) {
        const auto it = valores.constFind(a.clave);
        if (it != valores.constEnd()) escribirEn(ini, a, *it);
    }
    return ini.guardar();
}

namespace {

QString numeros(const QList<int>& lineas)
{
    // Joins line numbers for the notices: {3, 7} gives "3, 7".
    QStringList t;
    for (int n : lineas) t << QString::number(n);
    return t.join(QStringLiteral(", "));
}

} // namespace

QStringList revisarConfiguracion(const QString& ruta)
{
    QStringList avisos;
    const IniFile ini(ruta);
    // A binary file yields this single notice and none of the checks below.
    if (ini.binario())
        return {QStringLiteral("%1 no es un archivo de texto (tiene bytes nulos): se ignora entero y se usan los "
                               "valores por defecto.")
                    .arg(ruta)};
    const QList<int>& noUtf8 = ini.lineasNoUtf8();
    if (noUtf8.size() == 1)
        avisos << QStringLiteral("%1: la línea %2 no está en UTF-8; sus letras con acento se leen mal.")
                      .arg(ruta, numeros(noUtf8));
    else if (!noUtf8.isEmpty())
        avisos << QStringLiteral("%1: las líneas %2 no están en UTF-8; sus letras con acento se leen mal.")
                      .arg(ruta, numeros(noUtf8));
    const QList<int>& raras = ini.lineasNoEntendidas();
    if (raras.size() == 1)
        avisos << QStringLiteral("%1: se ignora la línea %2, que no es una sección ni una clave=valor dentro de "
                                 "una sección.")
                      .arg(ruta, numeros(raras));
    else if (!raras.isEmpty())
        avisos << QStringLiteral("%1: se ignoran las líneas %2, que no son secciones ni claves=valor dentro de "
                                 "una sección.")
                      .arg(ruta, numeros(raras));
    for (const Ajuste& a : tablaAjustes()) {
        // Only Entero and Booleano keys present in the file are checked; texts accept anything and
        // absent keys take their defaults silently.
        if (a.tipo() == TipoAjuste::Texto || !ini.tiene(a.seccion, a.clave)) continue;
        const QString texto = ini.leerTexto(a.seccion, a.clave, QString());
        bool ok = false;
        // Base-10 whole-number test: "12" passes, "12.5" does not. The notice shows the default as
        // stored digits, so a Booleano defaulting to false prints 0.
        texto.toInt(&ok, 10);
        if (ok) continue;
        const QString defecto = a.tipo() == TipoAjuste::Booleano ? QString::number(a.defecto.toBool() ? 1 : 0)
                                                                 : QString::number(a.defecto.toInt());
        avisos << QStringLiteral("%1: [%2] %3=%4 no es un número entero; se usa %5.")
                      .arg(ruta, a.seccion, a.clave, texto, defecto);
    }
    return avisos;
}

void valoresPorDefecto() { aplicarAjustes(ajustesPorDefecto()); }

void LeerConfiguracion() { leer(true); }

void leerConfiguracionSinEfectos() { leer(false); }

// Only success or failure reaches the caller; the result's reason is dropped here.
bool guardarConfiguracion() { return guardarAjustes(rutaConfig(), ajustesActuales()).ok; }

QString protegerConfiguracion()
{
    const QString ruta = rutaConfig();
    struct stat st;
    // A missing path, failed stat or non-regular file changes nothing and gives no notice.
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return QString();
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return QString();
    // Keeps only the owner's bits: 0644 becomes 0600, and setuid, setgid and sticky bits are
    // dropped too.
    if (::chmod(QFile::encodeName(ruta).constData(), st.st_mode & S_IRWXU) != 0)
        return QStringLiteral("Tavix: otros usuarios pueden leer %1, que guarda contraseñas, y no se pudo "
                              "restringir: %2")
            .arg(ruta, QString::fromLocal8Bit(std::strerror(errno)));
    return QStringLiteral("Tavix: otros usuarios podían leer %1, que guarda contraseñas; ahora solo su dueño "
                          "puede leerlo.")
        .arg(ruta);
}

QString rutaAutoarranque()
{
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    // The first non-empty entry wins: ":/opt/xdg:/etc/xdg" gives /opt/xdg; unset or empty falls
    // back to /etc/xdg.
    QString primero = dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
    if (primero.isEmpty()) primero = QStringLiteral("/etc/xdg");
    return QDir::cleanPath(primero) + QStringLiteral("/autostart/TAVIX4X.desktop");
}

bool ActualizarInicioConWindows(bool habilitar)
{
    const QString ruta = rutaAutoarranque();
    bool ok = true;
    if (habilitar) {
        // mkpath also succeeds when the folder already exists.
        ok = QDir().mkpath(QFileInfo(ruta).absolutePath());
        if (ok) {
            // Exec is the fixed program name in the program folder, whatever
            // the running file is called.
            QString exec = RutaPrograma + QStringLiteral("Tavix4");
            // Backslashes are doubled before quotes are escaped, since the reverse order would
            // double the backslash just added before each quote; both matter because the path sits
            // inside double quotes in Exec.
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
            // QSaveFile replaces the entry only on commit, with the 0644 permissions set just
            // before; cancelWriting after a failed write leaves any old entry as it was.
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
    // The same notice covers every failure: folder, write, commit or removal.
    if (!ok && AvisoInicioConWindows) AvisoInicioConWindows(kMsgPrivilegiosInicio);
    return ok;
}

QString DosDigitos(int n)
{
    QString s = QString::number(n);
    // 7 gives "07", 10 gives "10".
    return n < 10 ? QLatin1Char('0') + s : s;
}

int TextoAColor(const QString& texto)
{
    QString partes[3];
    int indice = 0;
    // Keeps digits only, and each comma moves to the next part; digits after a third comma are
    // dropped, so "12, 34 ,56,7" uses 12, 34 and 56.
    for (QChar c : texto) {
        if (c == QLatin1Char(',')) {
            ++indice;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (indice >= 0 && indice <= 2) partes[indice] += c;
        }
    }
    int v[3];
    for (int i = 0; i < 3; ++i) {
        // A missing part counts as 0: "1,2" gives 1 + 256 × 2 = 513.
        if (partes[i].isEmpty()) partes[i] = QStringLiteral("0");
        bool ok = false;
        v[i] = partes[i].toInt(&ok, 10);
        // A digit run too long for an int makes toInt fail, and the whole colour becomes 0.
        if (!ok) return 0;
    }
    // Each part keeps only its low byte, so "300,0,0" gives 44.
    return (v[0] & 0xFF) + 256 * (v[1] & 0xFF) + 65536 * (v[2] & 0xFF);
}

QList<TDateTime> ListarFechas(TDateTime desde, TDateTime hasta)
{
    QList<TDateTime> dias;
    TDateTime d = desde;
    // The do-while adds desde before comparing, so at least one day is listed. Days compare by
    // FechaHora::dia, while each entry keeps desde's time of day because d moves by whole days.
    do {
        dias.append(d);
        d += 1.0;
    } while (FechaHora::dia(d) <= FechaHora::dia(hasta));
    return dias;
}

QString patronPrefijo(const QString& texto)
{
    QString p = texto;
    // '!' is doubled first because it is the escape character; doing it later would double the
    // escapes just added. "50%_a" becomes "50!%!_a%".
    p.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    return p + QLatin1Char('%');
}
