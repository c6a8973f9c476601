#include "data/RetencionFotos.h"

#include "data/Database.h"
#include "data/Query.h"
#include "shared/Reloj.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace RetencionFotos {

namespace {

// The mail sender's folder of sent notifications, inside the captures folder.
const QString kEnviados = QStringLiteral("enviados");

// Removes the files of `carpeta` whose name matches and that were last
// written before `limite`.
int borrarViejas(const QString& carpeta, const QRegularExpression& nombre, const QDateTime& limite)
{
    int n = 0;
    const QFileInfoList archivos = QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : archivos) {
        // A link is not a photo the program filed.
        if (fi.isSymLink() || !nombre.match(fi.fileName()).hasMatch()) continue;
        if (fi.lastModified() < limite && QFile::remove(fi.absoluteFilePath())) ++n;
    }
    return n;
}

} // namespace

Resultado aplicar(Database* db, const QString& capturas, int dias, const Reloj& reloj)
{
    Resultado r;
    if (dias <= 0) return r;
    const TDateTime corte = reloj.ahora() - dias;
    const QDateTime limite = FechaHora::aQDateTime(corte);

    // Only the names the recorder gives: any other file someone put there stays.
    static const QRegularExpression deMarca(QStringLiteral("^(\\d+[es]|emp\\d+e)\\.jpg$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression foto(QStringLiteral("^[^/]+\\.jpg$"), QRegularExpression::CaseInsensitiveOption);
    r.archivos += borrarViejas(capturas, deMarca, limite);
    r.archivos += borrarViejas(capturas + kEnviados, foto, limite);

    if (db) {
        // Read first: a start-up with nothing to empty takes no write lock.
        QList<int> viejos;
        {
            Query q(*db, QStringLiteral("SELECT id_aviso, foto FROM avisosCorreo WHERE instante < :corte"));
            q.parametro(QStringLiteral("corte"), corte);
            q.abrir();
            for (q.primero(); !q.eof(); q.siguiente())
                if (!q.blob(QStringLiteral("foto")).isEmpty()) viejos << q.entero(QStringLiteral("id_aviso"));
        }
        if (!viejos.isEmpty()) {
            Transaccion tr(*db);
            for (int id : viejos) {
                Query q(*db, QStringLiteral("SELECT * FROM avisosCorreo WHERE id_aviso = ") + QString::number(id));
                q.abrir();
                if (q.eof()) continue;
                q.editar();
                q.asignar(QStringLiteral("foto"), QByteArray(""));
                q.grabar();
                ++r.avisos;
            }
            tr.confirmar();
        }
    }
    return r;
}

} // namespace RetencionFotos
