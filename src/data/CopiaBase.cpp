#include "data/CopiaBase.h"

#include "data/Esquema.h"
#include "data/Lector.h"
#include "data/Query.h"

#include <QCryptographicHash>
#include <QHash>
#include <QtEndian>
#include <cstring>

namespace {

// Rows per INSERT: fewer trips to the server, parameters well under its limit.
constexpr int kFilasPorLote = 50;

// The order both sides read a table in: by its key, or in the order its rows
// were added (the file's rowid; on the server, the rowid column the copy
// filled in that same order).
QString ordenDe(const QString& tabla)
{
    const QString clave = Esquema::columnaClave(tabla);
    return clave.isEmpty() ? QStringLiteral("rowid") : clave;
}

QByteArray selectDe(const QString& tabla)
{
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(Esquema::columnas(tabla).join(QLatin1String(", ")), tabla, ordenDe(tabla))
        .toUtf8();
}

void agregarEntero(QByteArray& b, quint64 v)
{
    char c[8];
    qToBigEndian(v, c);
    b.append(c, 8);
}

void agregarCelda(QByteArray& b, const Lector& l, int i)
{
    switch (l.tipo(i)) {
    case TipoCelda::Nulo:
        b.append('N');
        break;
    case TipoCelda::Entero:
        b.append('I');
        agregarEntero(b, static_cast<quint64>(l.entero64(i)));
        break;
    case TipoCelda::Real: {
        const double d = l.real(i);
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        b.append('R');
        agregarEntero(b, bits);
        break;
    }
    case TipoCelda::Texto: {
        const QByteArrayView t = l.bytes(i);
        b.append('T');
        agregarEntero(b, static_cast<quint64>(t.size()));
        b.append(t);
        break;
    }
    case TipoCelda::Blob: {
        const QByteArray d = l.blob(i);
        b.append('B');
        agregarEntero(b, static_cast<quint64>(d.size()));
        b.append(d);
        break;
    }
    }
}

// The cell as a value to bind, of the type the file holds it in: the
// server then stores it as such or refuses it, and the checksums tell.
QVariant valorDe(const Lector& l, int i)
{
    switch (l.tipo(i)) {
    case TipoCelda::Nulo:
        return QVariant();
    case TipoCelda::Entero:
        return QVariant(l.entero64(i));
    case TipoCelda::Real:
        return QVariant(l.real(i));
    case TipoCelda::Texto:
        return QVariant(l.texto(i));
    case TipoCelda::Blob:
        return QVariant(l.blob(i));
    }
    return QVariant();
}

QString insertDe(const QString& tabla, const QStringList& columnas, int filas)
{
    QStringList marcas;
    for (int k = 0; k < columnas.size(); ++k) marcas << QStringLiteral("?");
    const QString fila = QLatin1Char('(') + marcas.join(QLatin1String(", ")) + QLatin1Char(')');
    QStringList todas;
    for (int k = 0; k < filas; ++k) todas << fila;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(tabla, columnas.join(QLatin1String(", ")), todas.join(QLatin1String(", ")));
}

// Every row of the table from `origen` into `destino`, in the order they
// were added, with their own values (keys included).
void copiarTabla(Database& origen, Database& destino, const QString& tabla)
{
    const QStringList columnas = Esquema::columnas(tabla);
    const int n = static_cast<int>(columnas.size());
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columnas.join(QLatin1String(", ")), tabla).toUtf8();
    QVector<QVariant> lote;
    lote.reserve(n * kFilasPorLote);
    Query insertar(destino);
    int filasPreparadas = -1;
    auto enviar = [&] {
        const int filas = static_cast<int>(lote.size()) / n;
        if (filas == 0) return;
        if (filas != filasPreparadas) {
            insertar.setSql(insertDe(tabla, columnas, filas));
            filasPreparadas = filas;
        }
        for (int k = 0; k < lote.size(); ++k) insertar.parametro(k + 1, lote[k]);
        insertar.abrir();
        insertar.cerrar();
        lote.clear();
    };
    for (Lector l(origen, sql.constData()); l.siguiente();) {
        for (int i = 0; i < n; ++i) lote.append(valorDe(l, i));
        if (lote.size() == n * kFilasPorLote) enviar();
    }
    enviar();
}

// The highest key each counter of the file has given: a deleted last row
// still holds its number (the record of corrections may name it).
QHash<QString, qint64> contadoresDelArchivo(Database& origen)
{
    QHash<QString, qint64> r;
    if (!Esquema::tieneTabla(origen, QStringLiteral("sqlite_sequence"))) return r;
    for (Lector l(origen, "SELECT name, seq FROM sqlite_sequence"); l.siguiente();)
        r.insert(l.texto(0).toLower(), l.entero64(1));
    return r;
}

// Each identity column of the server continues after the highest key.
void continuarContadores(Database& origen, Database& destino, const QString& tabla, qint64 contadorArchivo)
{
    const QString clave = Esquema::columnaClave(tabla);
    if (clave.isEmpty()) return;
    qint64 mayor = contadorArchivo;
    const QByteArray sql = QStringLiteral("SELECT max(%1) FROM %2").arg(clave, tabla).toUtf8();
    for (Lector l(origen, sql.constData()); l.siguiente();) mayor = qMax(mayor, l.entero64(0));
    destino.ejecutar(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3").arg(tabla, clave).arg(mayor + 1));
}

bool servidorSinTablas(Database& destino)
{
    Lector l(destino, "SELECT tablename FROM pg_tables WHERE schemaname = current_schema()");
    return !l.siguiente();
}

} // namespace

QByteArray sumaDeTabla(Database& db, const QString& tabla, qint64* filas)
{
    const int n = static_cast<int>(Esquema::columnas(tabla).size());
    const QByteArray sql = selectDe(tabla);
    QCryptographicHash h(QCryptographicHash::Sha256);
    QByteArray fila;
    qint64 cuenta = 0;
    for (Lector l(db, sql.constData()); l.siguiente();) {
        fila.clear();
        for (int i = 0; i < n; ++i) agregarCelda(fila, l, i);
        h.addData(fila);
        ++cuenta;
    }
    if (filas) *filas = cuenta;
    return h.result().toHex();
}

ResultadoCopia copiarBase(const QString& ruta, const QString& clave, const ConexionServidor& servidor)
{
    Database origen;
    origen.abrir(ruta, clave, Apertura::SoloLectura);
    Esquema::comprobar(origen);
    const int version = Esquema::versionDe(origen);
    if (version < Esquema::kVersion)
        throw DbError(QStringLiteral("La base de datos %1 es de una versión anterior del programa (versión %2 del "
                                     "esquema). Ábrala una vez con el programa para ponerla al día y cópiela después.")
                          .arg(ruta)
                          .arg(version));

    Database destino;
    destino.conectar(servidor);
    if (!servidorSinTablas(destino))
        throw DbError(QStringLiteral("La base de datos del servidor ya tiene tablas: solo se copia a una base vacía."
                                     "\r\n%1")
                          .arg(destino.ruta()));

    // One reading of the file for the copy and its checksums, whatever a
    // terminal writes meanwhile.
    origen.ejecutar(QStringLiteral("BEGIN"));
    ResultadoCopia r;
    {
        Transaccion tr(destino);
        Esquema::crearSinFilas(destino);
        const QHash<QString, qint64> contadores = contadoresDelArchivo(origen);
        for (const QString& tabla : Esquema::tablasDelPrograma()) {
            copiarTabla(origen, destino, tabla);
            continuarContadores(origen, destino, tabla, contadores.value(tabla.toLower()));
        }
        for (const QString& tabla : Esquema::tablasDelPrograma()) {
            TablaCopiada t;
            t.nombre = tabla;
            t.sumaArchivo = sumaDeTabla(origen, tabla, &t.filasArchivo);
            t.sumaServidor = sumaDeTabla(destino, tabla, &t.filasServidor);
            r.tablas.append(t);
        }
        if (r.iguales()) tr.confirmar();
    }
    origen.ejecutar(QStringLiteral("COMMIT"));
    return r;
}
