#include "supervision/Preferencias.h"

#include "data/Database.h"
#include "data/Query.h"
#include "data/Tdm.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

void ordenar(QStringList& l)
{
    std::stable_sort(l.begin(), l.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

QStringList ListarSkins(const QString& carpeta)
{
    QStringList nombres;
    const QDir dir(carpeta);
    for (const QString& n : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo(dir.filePath(n) + QStringLiteral("/Skin.ini")).isFile()) nombres << n;
    ordenar(nombres);
    return nombres;
}

int IndiceSinMayusculas(const QStringList& lista, const QString& nombre)
{
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList ListaCamaras(QStringList nombres)
{
    ordenar(nombres);
    nombres.prepend(QString::fromLatin1(kSinCamara));
    return nombres;
}

QString TextoMensaje(const QString& texto) { return texto.isEmpty() ? QStringLiteral("*") : texto; }

void GuardarOtros(Database& db, const ValoresOtros& v)
{
    Transaccion t(db);
    Query q(db, QStringLiteral("select * from otros"));
    q.abrir();
    if (q.vacia()) throw DbError(QStringLiteral("Falta la fila de los datos de la empresa (tabla 'otros')."));
    q.editar();
    q.asignar(QStringLiteral("empresa"), v.empresa);
    q.asignar(QStringLiteral("hextras"), v.hextras);
    q.asignar(QStringLiteral("SumarHorasFCP"), v.sumarHorasFCP);
    q.asignar(QStringLiteral("tolerancia"), v.tolerancia);
    q.asignar(QStringLiteral("msg1"), TextoMensaje(v.msg1));
    q.asignar(QStringLiteral("msg2"), TextoMensaje(v.msg2));
    q.asignar(QStringLiteral("msg3"), TextoMensaje(v.msg3));
    q.grabar();
    t.confirmar();
}

EstadoPreferencias EstadoPreferencias::Actual()
{
    EstadoPreferencias e;
    e.ajustes = AjustesActuales();
    e.horasExtrasDiurnas = HorasExtrasDiurnas;
    if (dm) {
        e.empresa = dm->Empresa;
        e.sumarHorasFCP = dm->SumarHorasFCP;
        e.tolerancia = dm->Tolerancia;
        e.msg1 = dm->Msg1;
        e.msg2 = dm->Msg2;
        e.msg3 = dm->Msg3;
    }
    return e;
}

void EstadoPreferencias::Restaurar() const
{
    AplicarAjustes(ajustes);
    HorasExtrasDiurnas = horasExtrasDiurnas;
    if (dm) {
        dm->Empresa = empresa;
        dm->SumarHorasFCP = sumarHorasFCP;
        dm->Tolerancia = tolerancia;
        dm->Msg1 = msg1;
        dm->Msg2 = msg2;
        dm->Msg3 = msg3;
    }
}

int AgregarExcepcion(QStringList& lista, const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return -1;
    // Codes are compared the way the rest of the program compares texts.
    const int i = IndiceSinMayusculas(lista, c);
    if (i >= 0) return i;
    lista.append(c);
    return lista.size() - 1;
}

ArchivoAtomico::Resultado GuardarExcepciones(const QString& ruta, const QStringList& lista)
{
    QByteArray datos;
    for (const QString& c : lista) datos += c.toUtf8() + '\n';
    return ArchivoAtomico::Guardar(ruta, datos);
}
