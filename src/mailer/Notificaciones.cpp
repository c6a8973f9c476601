/*
 * Turns the captures folder's entries into notifications and moves them along. Names that match
 * the stamp pattern are listed and sorted by stamp. Each file is read through leerPropio, which
 * checks the opened descriptor. textoDeAviso checks the bytes line by line before decoding them,
 * and the entry is then renamed into enviados/ or rechazados/ beside the folder it came from.
 * Every move is a plain rename, so each target name is first tested with lstat and numbered until
 * free. Only purgarEnviados deletes files.
 */
#include "mailer/Notificaciones.h"

#include "shared/DireccionCorreo.h"
#include "shared/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fourteen digits, optionally '_' and one to nine more, then ".send"; any other name fails the
// match and is skipped.
const QRegularExpression& patronTexto()
{
    static const QRegularExpression r(QStringLiteral("^(\\d{14})(?:_(\\d{1,9}))?\\.send$"));
    return r;
}

// The errno text in the local encoding, used in every failure message below.
QString motivo(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// One rename(): it replaces an existing target, which is why callers look for a free name first;
// on failure `error` gets both paths and the errno text.
bool mover(const QString& de, const QString& a, QString* error)
{
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) == 0) return true;
    if (error) *error = QStringLiteral("No se pudo mover %1 a %2: %3").arg(de, a, motivo(errno));
    return false;
}

// The subfolder `nombre` of the folder of `ruta`, created owner-only.
QString subcarpeta(const QString& ruta, const char* nombre, QString* error)
{
    // The folder of `ruta` plus `nombre`: caps/x.send with "enviados" gives caps/enviados.
    const QString carpeta = QFileInfo(ruta).path() + QLatin1Char('/') + QLatin1String(nombre);
    const QFileInfo fi(carpeta);
    if (fi.isDir() && !fi.isSymLink()) return carpeta;
    // 0700 keeps the folder owner-only; EEXIST, as when the folder appeared after the look, counts
    // as success.
    if (::mkdir(QFile::encodeName(carpeta).constData(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = QStringLiteral("No se pudo crear la carpeta %1: %2").arg(carpeta, motivo(errno));
        return QString();
    }
    return carpeta;
}

// True when something, even a dangling link, carries the name.
bool ocupado(const QString& ruta)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0;
}

// Shorthand for a Rechazado reading with its reason and no bytes.
Lectura rechazo(const QString& motivo)
{
    Lectura l;
    l.estado = Lectura::Rechazado;
    l.motivo = motivo;
    return l;
}

// Integer division rounds down: 65536 gives "64 KiB", 8388608 gives "8 MiB".
QString tamano(qint64 bytes)
{
    return bytes >= 1024 * 1024 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024))
                                : QStringLiteral("%1 KiB").arg(bytes / 1024);
}

} // namespace

// The first fourteen characters are fixed-width digits, so text order is time order. Ties fall to
// the integer after the '_' at index 14, or -1 when there is none: stamp S comes before S_2, and
// S_2 before S_10, which plain text order would reverse.
bool selloAntes(const QString& a, const QString& b)
{
    const QStringView da = QStringView(a).left(14), db = QStringView(b).left(14);
    if (da != db) return da < db;
    const int na = a.size() > 15 ? a.mid(15).toInt() : -1;
    const int nb = b.size() > 15 ? b.mid(15).toInt() : -1;
    return na < nb;
}

QList<Notificacion> notificacionesPendientes(const QString& carpeta)
{
    QList<Notificacion> r;
    // Links, folders and pipes named like a notification are listed too: the
    // reading turns them down and puts them aside.
    const QStringList nombres =
        QDir(carpeta).entryList({QStringLiteral("*.send")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : nombres) {
        const auto m = patronTexto().match(n);
        if (!m.hasMatch()) continue;
        // chopped(5) drops ".send"; the photo path comes from the same stamp, so S_2.send pairs
        // with S_2.jpg whether or not the photo exists.
        const QString sello = n.chopped(5);
        r.append({sello, carpeta + n, carpeta + sello + QStringLiteral(".jpg")});
    }
    // Sorting by selloAntes puts S_10 after S_2, which name order would not do.
    std::sort(r.begin(), r.end(),
              [](const Notificacion& a, const Notificacion& b) { return selloAntes(a.sello, b.sello); });
    return r;
}

Lectura leerPropio(const QString& ruta, qint64 tope)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    Lectura l;
    // A first look without opening: a pipe or a device is never opened.
    struct stat st {};
    // ENOENT returns the default reading, whose estado is Falta: a file that went away is not an
    // error.
    if (::lstat(nombre.constData(), &st) != 0) {
        if (errno == ENOENT) return l;
        l.estado = Lectura::Error;
        l.motivo = QStringLiteral("No se pudo leer %1: %2").arg(ruta, motivo(errno));
        return l;
    }
    if (S_ISLNK(st.st_mode)) return rechazo(QStringLiteral("es un enlace simbólico"));
    if (!S_ISREG(st.st_mode)) return rechazo(QStringLiteral("no es un archivo común"));

    // O_NOFOLLOW makes a link put in place since the lstat fail with ELOOP; O_NONBLOCK keeps the
    // open of a swapped-in pipe from waiting for a writer.
    const int fd = ::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT) return l;
        if (e == ELOOP) return rechazo(QStringLiteral("es un enlace simbólico"));
        l.estado = Lectura::Error;
        l.motivo = QStringLiteral("No se pudo leer %1: %2").arg(ruta, motivo(e));
        return l;
    }
    // Closes the descriptor on every return below.
    struct Cerrar {
        int fd;
        ~Cerrar() { ::close(fd); }
    } cerrar{fd};
    // The opened file is what counts: it may have been swapped since the look.
    if (::fstat(fd, &st) != 0) {
        l.estado = Lectura::Error;
        l.motivo = QStringLiteral("No se pudo leer %1: %2").arg(ruta, motivo(errno));
        return l;
    }
    if (!S_ISREG(st.st_mode)) return rechazo(QStringLiteral("no es un archivo común"));
    // The terminal writes under a temporary name and renames: one name only.
    // A second one is a hard link to a file kept elsewhere.
    if (st.st_nlink != 1) return rechazo(QStringLiteral("tiene otro nombre fuera de la carpeta (enlace duro)"));
    // The size limit is checked on the opened file before any byte is read.
    if (st.st_size > tope) return rechazo(QStringLiteral("pasa de %1").arg(tamano(tope)));

    // One byte more than the size: with st_size equal to tope, the buffer is tope+1 bytes, and
    // filling it means the file grew past the limit.
    l.bytes.resize(static_cast<qsizetype>(std::min<qint64>(st.st_size, tope) + 1));
    qsizetype leidos = 0;
    while (leidos < l.bytes.size()) {
        const ssize_t n = ::read(fd, l.bytes.data() + leidos, static_cast<size_t>(l.bytes.size() - leidos));
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            l.estado = Lectura::Error;
            l.motivo = QStringLiteral("No se pudo leer %1: %2").arg(ruta, motivo(errno));
            l.bytes.clear();
            return l;
        }
        // End of file ends the loop with the bytes read so far.
        if (n == 0) break;
        leidos += n;
    }
    // It grew while being read.
    if (leidos > tope) return rechazo(QStringLiteral("pasa de %1").arg(tamano(tope)));
    // Drops the spare byte, or whatever stayed unfilled when the file shrank.
    l.bytes.truncate(leidos);
    l.estado = Lectura::Leido;
    return l;
}

QString textoDeAviso(const QByteArray& bytes, QString* motivo)
{
    auto no = [&](const QString& m) {
        if (motivo) *motivo = m;
        return QString();
    };
    if (bytes.isEmpty()) return no(QStringLiteral("está vacío"));
    QList<QByteArray> lineas = bytes.split('\n');
    // Three lines ended by CR LF split into four pieces, the last one empty.
    // After them may come the seal of the time record, and then the two
    // lines of a receipt for the worker: the terminal and one address.
    static const QRegularExpression sello(
        QStringLiteral("^Sello del registro:\t\\d{4}-\\d{2}-\\d{2}=[0-9a-f]{16,64}\r$"));
    static const QRegularExpression terminal(QStringLiteral("^Terminal:\t[^\\x00-\\x1f\\x7f]{1,100}\r$"));
    // Pieces beyond the four of a bare notice: 1 is the seal, 2 the receipt pair, 3 the seal and
    // then the pair; any other count is turned down by the size check below.
    const qsizetype extra = lineas.size() - 4;
    if (lineas.last().isEmpty() && (extra == 1 || extra == 3)) {
        if (!sello.match(QString::fromLatin1(lineas[3])).hasMatch())
            return no(QStringLiteral("la línea 4 no es la del sello del registro"));
    }
    if (lineas.last().isEmpty() && (extra == 2 || extra == 3)) {
        // The receipt pair is always the last two lines: with 7 pieces t is 4, after the seal at
        // 3; with 6 pieces t is 3.
        const qsizetype t = lineas.size() - 3;
        const QByteArray recibo = lineas[t + 1];
        if (!terminal.match(QString::fromLatin1(lineas[t])).hasMatch() || !recibo.startsWith("Recibo para:\t") ||
            !recibo.endsWith('\r'))
            return no(QStringLiteral("no tiene las tres líneas de un aviso"));
        // mid(13) skips "Recibo para:\t" and chopped(1) drops its CR, leaving only the address.
        if (!DireccionCorreo::valida(QString::fromLatin1(recibo.mid(13).chopped(1))))
            return no(QStringLiteral("la dirección del recibo no es válida"));
    }
    // Once the extra lines have passed, only the first three lines and the closing empty piece are
    // checked from here on.
    if (lineas.last().isEmpty() && extra >= 1 && extra <= 3) lineas = lineas.mid(0, 3) << QByteArray();
    // A missing final LF leaves a non-empty last piece and fails here, as do fewer than three
    // lines and more than three extra lines.
    if (lineas.size() != 4 || !lineas.last().isEmpty())
        return no(QStringLiteral("no tiene las tres líneas de un aviso"));
    static const char* const rotulos[] = {"Empleado: \t", "Evento:  \t", "Fecha - Hora:\t"};
    for (int i = 0; i < 3; ++i) {
        if (!lineas[i].endsWith('\r')) return no(QStringLiteral("no tiene las tres líneas de un aviso"));
        const QByteArray linea = lineas[i].chopped(1);
        const QByteArray rotulo(rotulos[i]);
        if (!linea.startsWith(rotulo)) return no(QStringLiteral("la línea %1 no es la de un aviso").arg(i + 1));
        // After the label, no byte below 0x20 and no 0x7F is allowed, so a tab or a stray CR in a
        // value turns the notice down.
        for (const char c : linea.mid(rotulo.size()))
            if (static_cast<uchar>(c) < 0x20 || c == 0x7F)
                return no(QStringLiteral("la línea %1 lleva caracteres de control").arg(i + 1));
    }
    // mid(10) skips "Evento:  \t" (ten bytes); only these two exact events pass.
    const QByteArray evento = lineas[1].chopped(1).mid(10);
    if (evento != "MARCO ENTRADA" && evento != "MARCO SALIDA")
        return no(QStringLiteral("la línea 2 no es la de un aviso"));
    // "Fecha - Hora:\t" is 14 bytes and the CR makes 15, so the line must carry at least one byte
    // of date.
    if (lineas[2].size() <= 15) return no(QStringLiteral("la línea 3 no tiene fecha"));
    // The whole file is decoded, optional lines included, so destinatarioRecibo finds the receipt
    // line in the result.
    return decodificarWindows1252(bytes);
}

QString destinatarioRecibo(const QString& texto, QString* recibo)
{
    static const QString rotulo = QStringLiteral("Recibo para:\t");
    // Every line except the receipt line goes into the receipt body, the Terminal and seal lines
    // included, along with the empty piece after the final CR LF.
    const QStringList lineas = texto.split(QStringLiteral("\r\n"));
    QStringList resto;
    QString direccion;
    for (const QString& l : lineas) {
        if (l.startsWith(rotulo)) direccion = l.mid(rotulo.size());
        else resto << l;
    }
    // No address means no receipt: both results are empty.
    if (recibo)
        *recibo = direccion.isEmpty()
                      ? QString()
                      : QStringLiteral("Recibo de su marca:\r\n\r\n") + resto.join(QStringLiteral("\r\n")) +
                            QStringLiteral("\r\nEl sello del registro permite comprobar más adelante que esta "
                                           "marca no fue cambiada. Guarde este correo.\r\n");
    return direccion;
}

bool esJpeg(const QByteArray& b)
{
    // Five bytes is the least that holds the three-byte start and the two-byte end without sharing
    // a byte.
    return b.size() >= 5 && b.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")) &&
           b.endsWith(QByteArrayLiteral("\xFF\xD9"));
}

bool archivarEnviada(const Notificacion& n, QString* error)
{
    // Created beside the text's own folder, as caps/enviados.
    const QString carpeta = subcarpeta(n.rutaTexto, kCarpetaEnviados, error);
    if (carpeta.isEmpty()) return false;
    // The terminal may give a stamp again once its files have left the
    // captures folder: the older evidence is never overwritten.
    QString nombre = n.sello;
    // Both names must be free so the text and the photo stay a pair: with S already filed, S-2 is
    // tried, then S-3.
    for (int i = 2; ocupado(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".send")) ||
                    ocupado(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".jpg"));
         ++i)
        nombre = n.sello + QStringLiteral("-") + QString::number(i);
    const QString destino = carpeta + QLatin1Char('/') + nombre;
    // The text moves first; a failure here leaves both files in place and returns false.
    if (!mover(n.rutaTexto, destino + QStringLiteral(".send"), error)) return false;
    // The photo moves only when an entry carries its name; a failed move fills `error` but the
    // result stays true.
    if (ocupado(n.rutaFoto)) mover(n.rutaFoto, destino + QStringLiteral(".jpg"), error);
    return true;
}

bool rechazar(const QString& ruta, QString* destino, QString* error)
{
    const QString carpeta = subcarpeta(ruta, kCarpetaRechazados, error);
    if (carpeta.isEmpty()) return false;
    const QFileInfo fi(ruta);
    // completeBaseName and suffix split at the last dot, so S_2.send goes to rechazados/S_2.send,
    // or to S_2-2.send, S_2-3.send while those names are taken, dangling links included.
    const QString base = carpeta + QLatin1Char('/') + fi.completeBaseName();
    const QString extension = QLatin1Char('.') + fi.suffix();
    QString a = base + extension;
    for (int i = 2; ocupado(a); ++i) a = base + QLatin1Char('-') + QString::number(i) + extension;
    if (!mover(ruta, a, error)) return false;
    if (destino) *destino = a;
    return true;
}

int purgarEnviados(const QString& carpeta, int dias, const QDateTime& ahora)
{
    // `carpeta` must end in '/' for this to name caps/enviados.
    const QDir d(carpeta + QLatin1String(kCarpetaEnviados));
    const QDateTime limite = ahora.addDays(-dias);
    int n = 0;
    for (const QFileInfo& fi : d.entryInfoList({QStringLiteral("*.send"), QStringLiteral("*.jpg")}, QDir::Files))
        if (fi.lastModified() < limite && QFile::remove(fi.absoluteFilePath())) ++n;
    return n;
}
