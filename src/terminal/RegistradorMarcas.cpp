#include "terminal/RegistradorMarcas.h"

#include "terminal/Camara.h"
#include "shared/Compartido.h"
#include "shared/FotosMarca.h"
#include "data/Database.h"
#include "controls/JpegCodec.h"
#include "data/Query.h"
#include "shared/Reloj.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QtDebug>
#include <cstdio>

using namespace FechaHora;

RegistradorMarcas::RegistradorMarcas(Database& db, Camara& camara, const Reloj& reloj, QList<TEmpDetRec>& cache)
    : db_(db), camara_(camara), reloj_(reloj), cache_(cache)
{
}

QString RegistradorMarcas::FotoEntradaAbierta(int idEmp) { return NombreFotoEntradaAbierta(idEmp); }

int RegistradorMarcas::BuscarPorId(int idEmp) const
{
    for (int i = 0; i < cache_.size(); ++i)
        if (cache_[i].id_emp == idEmp) return i;
    return -1;
}

TDateTime RegistradorMarcas::Instante(TDateTime fecha, TDateTime hora)
{
    return Dia(fecha) + static_cast<double>(MsDelDia(hora)) / kMsPorDia;
}

QString RegistradorMarcas::TextoNotificacion(const QString& nombre, bool entrada, TDateTime instante)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Empleado: \t") + nombre + crlf + QStringLiteral("Evento:  \t") +
           (entrada ? QStringLiteral("MARCO ENTRADA") : QStringLiteral("MARCO SALIDA")) + crlf +
           QStringLiteral("Fecha - Hora:\t") + Formatear(QStringLiteral("dddd, dd-mmmm-yyyy - hh:MM"), instante) + crlf;
}

QByteArray RegistradorMarcas::CodificarWindows1252(const QString& texto)
{
    QStringEncoder cp("windows-1252", QStringConverter::Flag::Stateless);
    if (cp.isValid()) {
        QByteArray b = cp.encode(texto);
        if (!cp.hasError()) return b;
    }
    // Without ICU: Latin-1 plus the printable characters Windows puts in 0x80..0x9F.
    static const char16_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray b;
    b.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b.append(static_cast<char>(u));
            continue;
        }
        char sal = '?';
        for (int i = 0; i < 32; ++i)
            if (k80[i] != 0 && k80[i] == u) sal = static_cast<char>(0x80 + i);
        b.append(sal);
    }
    return b;
}

QString RegistradorMarcas::SelloLibre(const QString& sello)
{
    // Two marks within one second would share the stamp: the later one gets
    // a suffix, so no notification ever overwrites another. The last suffix
    // given is remembered, so a burst of marks does not probe every name again.
    const QString dir = RutaCapturas();
    auto libre = [&](const QString& s) {
        return !QFileInfo::exists(dir + s + QStringLiteral(".send")) &&
               !QFileInfo::exists(dir + s + QStringLiteral(".jpg"));
    };
    int n = sello == ultimoSello_ ? ultimoSufijo_ + 1 : 0;
    QString s = n == 0 ? sello : sello + QLatin1Char('_') + QString::number(n);
    while (!libre(s)) s = sello + QLatin1Char('_') + QString::number(++n);
    ultimoSello_ = sello;
    ultimoSufijo_ = n;
    return s;
}

void RegistradorMarcas::GuardarFoto(const QString& nombre, Resultado& r)
{
    if (JpegCodec::Guardar(captura_, RutaCapturas() + nombre, 90)) {
        r.archivos << nombre;
    } else {
        r.fallosArchivo << nombre;
        qWarning("No se pudo guardar la foto %s", qPrintable(RutaCapturas() + nombre));
    }
}

void RegistradorMarcas::EscribirCorreo(const QString& selloBase, const QString& nombre, bool entrada,
                                       TDateTime instante, bool hayFoto, Resultado& r)
{
    const QString dir = RutaCapturas();
    const QString sello = SelloLibre(selloBase);
    // The photo first and the notification last, under its final name only
    // once it is complete: the mailer never finds a half-written .send or a
    // .send whose photo is not there yet.
    const QString jpg = sello + QStringLiteral(".jpg");
    if (hayFoto) {
        GuardarFoto(jpg, r);
    } else {
        // No frame of this mark: an empty photo rather than an older frame of
        // somebody else.
        QFile f(dir + jpg);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) r.archivos << jpg;
        else r.fallosArchivo << jpg;
    }
    const QString send = sello + QStringLiteral(".send");
    const QString temporal = dir + QLatin1Char('.') + send + QStringLiteral(".tmp");
    QFile f(temporal);
    const QByteArray bytes = CodificarWindows1252(TextoNotificacion(nombre, entrada, instante));
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    f.close();
    if (ok) {
        // rename(2) puts the finished file in place in one step.
        ok = ::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(dir + send).constData()) == 0;
    }
    if (ok) {
        r.archivos << send;
    } else {
        QFile::remove(temporal);
        r.fallosArchivo << send;
        qWarning("No se pudo escribir el aviso %s", qPrintable(dir + send));
    }
}

RegistradorMarcas::Resultado RegistradorMarcas::RegistrarMarca(bool entrada, int idEmp, TDateTime fecha, TDateTime hora)
{
    Resultado r;
    const QString sello = Formatear(QStringLiteral("yyyymmddHHMMss"), reloj_.ahora());

    // Only a frame grabbed for this mark is filed.
    bool hayFoto = false;
    if (camara_.CamaraActiva()) {
        QImage frame = camara_.CapturarFrame();
        if (!frame.isNull()) {
            captura_ = frame.format() == QImage::Format_RGB888 ? frame : frame.convertToFormat(QImage::Format_RGB888);
            hayFoto = true;
        }
    }

    const int i = BuscarPorId(idEmp);
    const TDateTime t = Instante(fecha, hora);
    const QString dir = RutaCapturas();
    if (!QFileInfo(dir).isDir()) QDir().mkpath(dir);

    Query q(db_);
    q.setSql(QStringLiteral("SELECT * FROM empleados WHERE id_emp = ") + QString::number(idEmp));

    if (entrada) {
        q.abrir();
        if (q.eof()) throw DbError(QStringLiteral("No existe el empleado %1.").arg(idEmp));
        q.editar();
        q.asignar(QStringLiteral("uevento"), 1);
        q.asignar(QStringLiteral("ent"), t);
        q.grabar();
        const QString nombre =
            q.texto(QStringLiteral("apellidos")) + QLatin1Char(' ') + q.texto(QStringLiteral("nombres"));
        const TDateTime ent = q.fecha(QStringLiteral("ent"));
        q.cerrar();
        if (i >= 0) {
            cache_[i].uevento = 1;
            cache_[i].ent = t;
        }
        if (hayFoto) GuardarFoto(FotoEntradaAbierta(idEmp), r);
        if (bEnviarXEmail) EscribirCorreo(sello, nombre, true, ent, hayFoto, r);
        return r;
    }

    // Exit: the employee's update and the pair's row stand or fall together.
    QString nombre;
    {
        Transaccion tr(db_);
        q.abrir();
        if (q.eof()) throw DbError(QStringLiteral("No existe el empleado %1.").arg(idEmp));
        nombre = q.texto(QStringLiteral("apellidos")) + QLatin1Char(' ') + q.texto(QStringLiteral("nombres"));
        const TDateTime e = q.fecha(QStringLiteral("ent"));
        q.editar();
        q.asignar(QStringLiteral("uevento"), 0);
        q.asignar(QStringLiteral("sal"), t);
        q.grabar();
        q.cerrar();

        // Opened on no rows: appending needs no read of the whole table.
        Query m(db_, QStringLiteral("SELECT * FROM marcas WHERE id_marca = -1"));
        m.abrir();
        m.agregar();
        m.asignar(QStringLiteral("ent"), static_cast<double>(Dia(e)));
        m.asignar(QStringLiteral("hent"), static_cast<double>(MsDelDia(e)) / kMsPorDia);
        m.asignar(QStringLiteral("sal"), static_cast<double>(Dia(t)));
        m.asignar(QStringLiteral("hsal"), static_cast<double>(MsDelDia(t)) / kMsPorDia);
        m.asignar(QStringLiteral("id_emp"), idEmp);
        m.asignar(QStringLiteral("editado"), false);
        m.grabar();
        r.idMarca = m.entero(QStringLiteral("id_marca"));
        m.cerrar();
        tr.confirmar();
    }
    if (i >= 0) {
        cache_[i].uevento = 0;
        cache_[i].sal = t;
    }

    if (hayFoto) {
        const FotosMarca fotos = NombresFotosMarca(r.idMarca);
        // No entry photo (entry marked without camera) is no error.
        const QString deEntrada = dir + FotoEntradaAbierta(idEmp);
        if (QFileInfo::exists(deEntrada)) {
            QFile::remove(dir + fotos.entrada);
            if (QFile::rename(deEntrada, dir + fotos.entrada)) r.archivos << fotos.entrada;
        }
        GuardarFoto(fotos.salida, r);
    }
    if (bEnviarXEmail) EscribirCorreo(sello, nombre, false, t, hayFoto, r);
    return r;
}
