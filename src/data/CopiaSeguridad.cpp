/*
 * Makes timestamped copies of the encrypted database file, thins them out, checks them and
 * restores one in place of the live file. copiar fills a hidden ".parcial" file through the
 * SQLCipher engine, syncs it and renames it to a name that patronCopia matches. rotar reads those
 * names back to decide which to keep by day and by week. restaurar checks the copy with revisar
 * and takes the folder lock in exclusive mode. It then copies the bytes into the folder, checks
 * them again there and swaps them for the live file, keeping the replaced file under a
 * ".reemplazada-" name. Operating-system failures are logged and thrown as DbError through
 * fallarSistema.
 */
#include "data/CopiaSeguridad.h"

#include "data/Esquema.h"
#include "data/Lector.h"
#include "data/SqlCipherEngine.h"
#include "shared/Bitacora.h"
#include "shared/CerrojoCarpeta.h"
#include "shared/Compartido.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Used both to build copy names and to parse them back. It has one-second resolution, so two
// copies in the same second are told apart by a "-n" suffix.
const QString kFormato = QStringLiteral("yyyy-MM-dd-HHmmss");

const QRegularExpression& patronCopia()
{
    // Group 1 is the moment and group 2 the optional sequence number. The pattern is anchored at
    // both ends, so hidden ".parcial" files and "-wal" or "-shm" side files never count as copies.
    static const QRegularExpression re(QStringLiteral("^tavix-(\\d{4}-\\d{2}-\\d{2}-\\d{6})(?:-(\\d+))?\\.data$"));
    return re;
}

QString textoSistema(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// The log gets the message with the system's error text. The thrown DbError carries the same text
// after a line break, with the text also as its detail.
[[noreturn]] void fallarSistema(const QString& mensaje, int e)
{
    Bitacora::programa().anotar(mensaje + QStringLiteral(": ") + textoSistema(e));
    throw DbError(mensaje + QStringLiteral("\r\n") + textoSistema(e) + QLatin1Char('.'), 0, textoSistema(e));
}

// A new owner-only file at `ruta`; false when the name is taken.
bool crearVacio(const QString& ruta)
{
    // O_EXCL makes an existing name fail with EEXIST, which becomes false. O_NOFOLLOW refuses a
    // symbolic link in the name's last part. fchmod then sets exactly 0600, whatever the umask
    // removed at creation.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int e = errno;
        if (e == EEXIST) return false;
        fallarSistema(QStringLiteral("No se pudo crear la copia %1").arg(ruta), e);
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    return true;
}

void borrarConLaterales(const QString& ruta)
{
    // The empty suffix covers the file itself, followed by each of its SQLite side files.
    for (const char* s : {"", "-wal", "-shm", "-journal"}) QFile::remove(ruta + QLatin1String(s));
}

void sincronizar(const QString& ruta)
{
    // Serves both files and folders; an fsync on a folder makes a rename inside it durable. A path
    // that cannot be opened is skipped silently.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// `orden` is the "-n" suffix of the name, 1 when there is none. It orders copies made in the same
// second.
struct Copia {
    QDateTime momento;
    int orden = 0;
    QString nombre;
};

} // namespace

namespace CopiaSeguridad {

QDateTime momentoDe(const QString& archivo)
{
    const QRegularExpressionMatch m = patronCopia().match(QFileInfo(archivo).fileName());
    if (!m.hasMatch()) return QDateTime();
    // Invalid both for a name that does not match and for digits that form no real date and time.
    return QDateTime::fromString(m.captured(1), kFormato);
}

QString copiar(const QString& base, const QString& clave, const QString& destino, const QDateTime& ahora)
{
    const QString carpeta = QDir(destino).absolutePath();
    if (!QFileInfo(carpeta).isDir()) {
        // The folder's mode is set to 0700 only when it is created here; an existing folder keeps
        // its mode.
        if (!QDir().mkpath(carpeta))
            fallarSistema(QStringLiteral("No se pudo crear la carpeta de copias %1").arg(carpeta), errno);
        ::chmod(QFile::encodeName(carpeta).constData(), S_IRWXU);
    }
    const QString raiz = carpeta + QStringLiteral("/tavix-") + ahora.toString(kFormato);
    // Filled under a name rotation and restore ignore, then renamed: a copy
    // cut short by a full disk or a kill is never taken for a copy.
    QString final;
    // The first free name is taken: with no suffix when free, otherwise "-2", "-3" and so on, e.g.
    // a taken "…-120000.data" gives "…-120000-2.data".
    for (int n = 1;; ++n) {
        final = raiz + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".data");
        if (!QFileInfo::exists(final)) break;
    }
    // The partial file sits beside the final one under a leading dot, so its rename stays within
    // one folder.
    const QString parcial = QFileInfo(final).absolutePath() + QStringLiteral("/.") + QFileInfo(final).fileName() +
                            QStringLiteral(".parcial");
    // Clears what an earlier interrupted copy may have left under the same name.
    borrarConLaterales(parcial);
    crearVacio(parcial);
    try {
        auto origen = SqlCipherEngine::abrir(base, clave, SqlCipherEngine::kSoloLectura, QFile::encodeName(base));
        origen->copiarEn(parcial, clave);
    } catch (...) {
        borrarConLaterales(parcial);
        throw;
    }
    // Only the main file is renamed, so side files the copy may have left are dropped first.
    QFile::remove(parcial + QStringLiteral("-wal"));
    QFile::remove(parcial + QStringLiteral("-shm"));
    sincronizar(parcial);
    // rename within one folder swaps in the name in one step, so the final name only ever points
    // at a complete, synced file.
    if (::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(final).constData()) != 0) {
        const int e = errno;
        borrarConLaterales(parcial);
        fallarSistema(QStringLiteral("No se pudo guardar la copia %1").arg(final), e);
    }
    // Makes the rename itself durable, not just the file's contents.
    sincronizar(carpeta);
    return final;
}

// Keeps every copy of the kDias most recent days that have copies and the newest copy of each of
// the kSemanas weeks before them, and deletes the others. Only names that match the pattern with a
// valid moment are considered.
QStringList rotar(const QString& destino)
{
    QList<Copia> copias;
    QDir dir(destino);
    for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = patronCopia().match(n);
        if (!m.hasMatch()) continue;
        const QDateTime t = QDateTime::fromString(m.captured(1), kFormato);
        if (!t.isValid()) continue;
        copias.append({t, m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(), n});
    }
    // Newest first.
    std::sort(copias.begin(), copias.end(), [](const Copia& a, const Copia& b) {
        // Equal moments fall back to the suffix, so "-2" counts as newer than the unsuffixed copy
        // of the same second.
        return a.momento != b.momento ? a.momento > b.momento : a.orden > b.orden;
    });

    std::set<QDate> dias;
    for (const Copia& c : copias) {
        // Walking from newest, distinct dates are gathered until kDias of them are held, stopping
        // at the first copy of a further day. For example, with kDias 3 and copies on days 10, 9,
        // 7 and 4, the set is {7, 9, 10}.
        if (dias.size() == size_t(kDias) && !dias.count(c.momento.date())) break;
        dias.insert(c.momento.date());
    }
    // std::set is ascending, so this is the oldest kept day (7 in the example). An empty set only
    // happens when there are no copies, and then the next loop does nothing.
    const QDate primerDia = dias.empty() ? QDate() : *dias.begin();

    QStringList borradas;
    std::set<std::pair<int, int>> semanas;
    for (const Copia& c : copias) {
        const QDate d = c.momento.date();
        if (d >= primerDia) continue; // one of the last days: kept whole
        int anio = 0;
        // ISO week with its ISO year, so a week that spans the new year is a single key.
        const int semana = d.weekNumber(&anio);
        const std::pair<int, int> clave{anio, semana};
        // Copies are sorted newest first, so the first one seen in a week is its newest. Once
        // kSemanas weeks are held, every older copy falls through to deletion.
        if (!semanas.count(clave) && semanas.size() < size_t(kSemanas)) {
            semanas.insert(clave); // the week's newest
            continue;
        }
        // Only names that were actually removed are reported.
        if (dir.remove(c.nombre)) borradas << c.nombre;
    }
    return borradas;
}

void revisar(const QString& archivo, const QString& clave)
{
    const QString nombre = QFileInfo(archivo).fileName();
    if (!QFileInfo(archivo).isFile())
        throw DbError(FalloBase::NoSeAbre, QStringLiteral("No existe la copia %1.").arg(archivo));
    Database db;
    try {
        db.abrir(archivo, clave, Apertura::SoloLectura);
    } catch (const DbError& e) {
        // Keeps the original failure's type, code and detail but replaces the message with one
        // about the copy.
        throw DbError(e.tipo(),
                      QStringLiteral("%1 no es una copia de la base de datos de Tavix hecha con la clave de esta "
                                     "carpeta, o está dañada: no se restaura.")
                          .arg(nombre),
                      e.codigo(), e.detalle());
    }
    // Every page read and checked: a copy damaged after it was taken fails
    // here or on its first page.
    QStringList problemas;
    try {
        // The check returns the single row "ok" for a sound file, otherwise one row per problem.
        // An error while reading is recorded as the only problem.
        for (Lector l(db, "PRAGMA integrity_check"); l.siguiente();) problemas << l.texto(0);
    } catch (const DbError& e) {
        problemas = QStringList{e.detalle().isEmpty() ? e.mensaje() : e.detalle()};
    }
    if (problemas != QStringList{QStringLiteral("ok")}) {
        // Only the first five problems reach the log.
        Bitacora::programa().anotar(
            QStringLiteral("Copia %1 dañada: %2").arg(archivo, problemas.mid(0, 5).join(QStringLiteral("; "))));
        throw DbError(FalloBase::Danada, QStringLiteral("La copia %1 está dañada: no se restaura.").arg(nombre));
    }
    const int version = Esquema::versionDe(db);
    // Copies from older schema versions pass this test; only a version above this program's is
    // refused.
    if (version > Esquema::kVersion)
        throw DbError(FalloBase::Danada,
                      QStringLiteral("La copia %1 es de una versión más nueva de Tavix (esquema %2; este programa "
                                     "llega al %3): no se restaura.")
                          .arg(nombre)
                          .arg(version)
                          .arg(Esquema::kVersion));
    try {
        Esquema::comprobar(db);
    } catch (const DbError& e) {
        throw DbError(FalloBase::Danada,
                      QStringLiteral("%1 no es una copia de la base de datos de Tavix: no se restaura.\r\n%2")
                          .arg(nombre, e.mensaje()));
    }
}

QString restaurar(const QString& archivo, const QString& carpeta, const QString& clave, const QDateTime& ahora)
{
    const QString dir = QDir(carpeta).absolutePath() + QLatin1Char('/');
    const QString base = dir + QLatin1String(kArchivoBase);
    // Compares absolute paths, so restoring the live file onto itself is refused whatever form the
    // path takes.
    if (QFileInfo(archivo).absoluteFilePath() == QFileInfo(base).absoluteFilePath())
        throw DbError(QStringLiteral("%1 es la base de datos en uso, no una copia.").arg(archivo));
    // The copy is checked before the lock is taken, so a bad copy is refused without waiting on
    // the folder.
    revisar(archivo, clave);

    CerrojoCarpeta cerrojo;
    switch (cerrojo.tomar(dir, CerrojoCarpeta::Modo::Solo)) {
    case CerrojoCarpeta::Resultado::Tomado:
        break;
    case CerrojoCarpeta::Resultado::Ocupado:
        throw DbError(
            FalloBase::Ocupada,
            QStringLiteral("Hay una terminal de Tavix en marcha en %1: ciérrela antes de restaurar.").arg(dir));
    case CerrojoCarpeta::Resultado::SinArchivo:
        fallarSistema(QStringLiteral("No se puede comprobar si hay una terminal en marcha en %1").arg(dir), errno);
    }

    // The copy goes into the folder first and is checked there again, so
    // what is put in place is what was checked.
    const QString nueva = dir + QStringLiteral(".data.data.restaurando");
    borrarConLaterales(nueva);
    {
        QFile origen(archivo);
        if (!origen.open(QIODevice::ReadOnly))
            throw DbError(FalloBase::NoSeAbre, QStringLiteral("No se pudo leer la copia %1.").arg(archivo));
        crearVacio(nueva);
        QFile f(nueva);
        if (!f.open(QIODevice::WriteOnly)) fallarSistema(QStringLiteral("No se pudo escribir %1").arg(nueva), errno);
        while (!origen.atEnd()) {
            // Copied in 1 MiB pieces. A read error ends the loop early, and the resulting short
            // file is left to the second revisar.
            const QByteArray trozo = origen.read(1 << 20);
            if (trozo.isEmpty() && origen.error() != QFileDevice::NoError) break;
            if (f.write(trozo) != trozo.size()) {
                const int e = errno;
                f.close();
                borrarConLaterales(nueva);
                fallarSistema(QStringLiteral("No se pudo escribir %1").arg(nueva), e);
            }
        }
        f.close();
    }
    try {
        // The bytes that will be put in place are checked again at their new location, and the
        // file is deleted if they fail.
        revisar(nueva, clave);
    } catch (...) {
        borrarConLaterales(nueva);
        throw;
    }
    QFile::remove(nueva + QStringLiteral("-wal"));
    QFile::remove(nueva + QStringLiteral("-shm"));

    // The restored file belongs to whoever owned the replaced one (the
    // program's user when root restores) with its mode.
    struct stat st;
    // With no live file, the new one keeps the owner-only mode given by crearVacio.
    if (::stat(QFile::encodeName(base).constData(), &st) == 0) {
        // A failed chown is fatal only when running as root. An ordinary user, who generally
        // cannot give files away, keeps the file as their own. The mode copied includes the
        // setuid, setgid and sticky bits.
        if (::chown(QFile::encodeName(nueva).constData(), st.st_uid, st.st_gid) != 0 && ::geteuid() == 0) {
            const int e = errno;
            borrarConLaterales(nueva);
            fallarSistema(QStringLiteral("No se pudo dar %1 al dueño de la base de datos").arg(nueva), e);
        }
        ::chmod(QFile::encodeName(nueva).constData(), st.st_mode & 07777);
    }
    sincronizar(nueva);

    QString anterior;
    if (QFileInfo::exists(base)) {
        // The replaced file is named with the same moment format, and "-2", "-3" and so on are
        // added while the name is taken.
        anterior = base + QStringLiteral(".reemplazada-") + ahora.toString(kFormato);
        for (int n = 2; QFileInfo::exists(anterior); ++n)
            anterior = base + QStringLiteral(".reemplazada-") + ahora.toString(kFormato) + QStringLiteral("-%1").arg(n);
        if (::rename(QFile::encodeName(base).constData(), QFile::encodeName(anterior).constData()) != 0) {
            const int e = errno;
            borrarConLaterales(nueva);
            fallarSistema(QStringLiteral("No se pudo apartar %1").arg(base), e);
        }
        // Its WAL holds its last changes: it goes with it.
        if (QFileInfo(base + QStringLiteral("-wal")).size() > 0)
            ::rename(QFile::encodeName(base + QStringLiteral("-wal")).constData(),
                     QFile::encodeName(anterior + QStringLiteral("-wal")).constData());
        // The live file's side files are cleared, so the restored file starts with none of the old
        // file's.
        QFile::remove(base + QStringLiteral("-wal"));
        QFile::remove(base + QStringLiteral("-shm"));
    }
    if (::rename(QFile::encodeName(nueva).constData(), QFile::encodeName(base).constData()) != 0) {
        const int e = errno;
        // On failure the replaced file is moved back to the live name when there was one.
        if (!anterior.isEmpty()) ::rename(QFile::encodeName(anterior).constData(), QFile::encodeName(base).constData());
        fallarSistema(QStringLiteral("No se pudo poner la copia en %1").arg(base), e);
    }
    sincronizar(dir);
    Bitacora::programa().anotar(QStringLiteral("Restaurada la copia %1 en %2; la base anterior quedó en %3")
                                    .arg(archivo, base, anterior.isEmpty() ? QStringLiteral("(ninguna)") : anterior));
    // The caller gets where the old file went, or an empty string when there was none.
    return anterior;
}

} // namespace CopiaSeguridad
