/*
 * Keeps the file as the list of lines the constructor reads. Each lookup scans that list from the
 * top, writes change or insert single lines, and guardar writes the whole list back. The
 * constructor also records which lines were not UTF-8 or not understood; later writes do not
 * update those numbers. Two helpers classify a line as a section header or a key=value, the same
 * way for reading, writing and checking.
 */
#include "shared/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Trims before testing, so "[ Datos ]" gives the name "Datos"; "[]" gives an empty name.
bool esSeccion(const QString& linea, QString* nombre)
{
    const QString t = linea.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        *nombre = t.mid(1, t.size() - 2).trimmed();
        return true;
    }
    return false;
}

// Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c". A line starting with '=' or
// lacking one is no key. valor may be null when only the key is wanted.
bool esClave(const QString& linea, QString* clave, QString* valor)
{
    const QString t = linea.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) return false;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0) return false;
    *clave = t.left(eq).trimmed();
    if (valor) *valor = t.mid(eq + 1).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(const QString& ruta) : ruta_(ruta)
{
    QFile f(ruta_);
    // A missing or unreadable file leaves the list empty: reads give their defaults and a save
    // creates the file.
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray datos = f.readAll();
    // With NUL bytes no line is kept, so a save writes only what was set afterwards.
    if (datos.contains('\0')) {
        binario_ = true;
        return;
    }
    // Drops a UTF-8 byte order mark so that it does not cling to the first line's name.
    if (datos.startsWith("\xEF\xBB\xBF")) datos.remove(0, 3);
    QList<QByteArray> partes = datos.split('\n');
    // A final newline does not add an empty last line.
    if (!partes.isEmpty() && partes.last().isEmpty()) partes.removeLast();
    bool enSeccion = false;
    for (QByteArray& l : partes) {
        if (l.endsWith('\r')) l.chop(1);
        // A fresh decoder for each line limits an error to its own line; the line is kept with its
        // bad bytes replaced.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString texto = utf8(l);
        lineas_.append(texto);
        const int numero = int(lineas_.size());
        if (utf8.hasError()) noUtf8_.append(numero);
        QString nombre, clave;
        const QString t = texto.trimmed();
        // A key=value before any section header counts as not understood, as does any other
        // non-blank line that is no comment.
        if (esSeccion(texto, &nombre)) enSeccion = true;
        else if (esClave(texto, &clave, nullptr)
                     ? !enSeccion
                     : !(t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))))
            noEntendidas_.append(numero);
    }
}

bool IniFile::existe() const { return QFileInfo::exists(ruta_); }

bool IniFile::buscar(const QString& seccion, const QString& clave, QString* valor) const
{
    bool dentro = false;
    for (const QString& l : lineas_) {
        QString nombre, k, v;
        if (esSeccion(l, &nombre)) {
            // Every header with the requested name reopens the search, so a key in a repeated
            // section is found as well; the first match in file order wins.
            dentro = nombre.compare(seccion, Qt::CaseInsensitive) == 0;
        } else if (dentro && esClave(l, &k, &v) && k.compare(clave, Qt::CaseInsensitive) == 0) {
            *valor = v;
            return true;
        }
    }
    return false;
}

bool IniFile::tiene(const QString& seccion, const QString& clave) const
{
    QString v;
    return buscar(seccion, clave, &v);
}

QString IniFile::leerTexto(const QString& seccion, const QString& clave, const QString& defecto) const
{
    QString v;
    return buscar(seccion, clave, &v) ? v : defecto;
}

int IniFile::leerEntero(const QString& seccion, const QString& clave, int defecto) const
{
    QString v;
    if (!buscar(seccion, clave, &v)) return defecto;
    bool ok = false;
    // The value is already trimmed; "5x" or a number too large for int gives the default.
    int n = v.toInt(&ok, 10);
    return ok ? n : defecto;
}

bool IniFile::leerBooleano(const QString& seccion, const QString& clave, bool defecto) const
{
    // "true" or "yes" is no integer and so gives the default.
    return leerEntero(seccion, clave, defecto ? 1 : 0) != 0;
}

void IniFile::escribirTexto(const QString& seccion, const QString& clave, const QString& valor)
{
    const QString nueva = clave + QLatin1Char('=') + valor;
    int inicioSeccion = -1;
    int ultimaDeSeccion = -1;
    bool dentro = false;
    for (int i = 0; i < lineas_.size(); ++i) {
        QString nombre, k;
        if (esSeccion(lineas_[i], &nombre)) {
            // Only the first section with this name is edited; the next header ends the search.
            if (dentro) break;
            dentro = nombre.compare(seccion, Qt::CaseInsensitive) == 0;
            if (dentro) {
                inicioSeccion = i;
                ultimaDeSeccion = i;
            }
        } else if (dentro) {
            if (esClave(lineas_[i], &k, nullptr)) {
                if (k.compare(clave, Qt::CaseInsensitive) == 0) {
                    lineas_[i] = nueva;
                    return;
                }
                // ultimaDeSeccion follows the last key or comment, so a new key goes after the
                // section's content and before any blank lines that part it from the next section.
                ultimaDeSeccion = i;
            } else if (!lineas_[i].trimmed().isEmpty()) {
                ultimaDeSeccion = i;
            }
        }
    }
    if (inicioSeccion < 0) {
        // A new section goes at the end, after one blank line unless the file is empty or already
        // ends with a blank line.
        if (!lineas_.isEmpty() && !lineas_.last().trimmed().isEmpty()) lineas_.append(QString());
        lineas_.append(QLatin1Char('[') + seccion + QLatin1Char(']'));
        lineas_.append(nueva);
        return;
    }
    lineas_.insert(ultimaDeSeccion + 1, nueva);
}

void IniFile::escribirEntero(const QString& seccion, const QString& clave, int valor)
{
    escribirTexto(seccion, clave, QString::number(valor));
}

void IniFile::escribirBooleano(const QString& seccion, const QString& clave, bool valor)
{
    escribirTexto(seccion, clave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

ArchivoAtomico::Resultado IniFile::guardar() const
{
    QByteArray datos;
    for (const QString& l : lineas_) {
        datos += l.toUtf8();
        // Every line, the last one included, ends with CR LF.
        datos += "\r\n";
    }
    // The file holds passwords: owner only.
    return ArchivoAtomico::guardar(ruta_, datos, 0600);
}
