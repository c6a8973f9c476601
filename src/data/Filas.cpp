/*
 * Keeps the rows a statement returns in column-major form. Each Columna holds two parallel
 * vectors: a kind per row and a 64-bit slot per row. Integers sit in the slot directly and doubles
 * sit there as their raw bits. Texts and blobs go into the shared textos_ and blobs_ vectors, and
 * the slot holds their index. definir must run first to set the column count; leerFila, agregar,
 * reemplazar and quitar then keep every column the same length as cantidad_.
 */
#include "data/Filas.h"

#include "data/Database.h"
#include "data/Engine.h"
#include "shared/FechaHora.h"

#include <bit>

void Filas::definir(int columnas)
{
    // Swapping with fresh vectors releases their memory, not just their contents. A negative count
    // gives zero columns.
    std::vector<Columna>(static_cast<size_t>(qMax(0, columnas))).swap(columnas_);
    std::vector<QString>().swap(textos_);
    std::vector<QByteArray>().swap(blobs_);
    cantidad_ = 0;
}

// Column i of the store takes cell primera + i of the statement's current row, so leading result
// columns can be skipped.
void Filas::leerFila(const EngineStatement& st, int primera)
{
    const int n = columnas();
    for (int i = 0; i < n; ++i) {
        Columna& c = columnas_[i];
        const int k = primera + i;
        switch (st.type(k)) {
        case TipoCelda::Entero:
            c.tipos.push_back(Entero);
            c.datos.push_back(st.integer(k));
            break;
        case TipoCelda::Real:
            c.tipos.push_back(Real);
            // Storing the bits lets valor() cast them back, so the double comes back exactly as it
            // went in.
            c.datos.push_back(std::bit_cast<qint64>(st.real(k)));
            break;
        case TipoCelda::Texto:
            c.tipos.push_back(Texto);
            // The index is taken before push_back, so it names the slot the text is about to
            // occupy.
            c.datos.push_back(static_cast<qint64>(textos_.size()));
            textos_.push_back(st.text(k));
            break;
        case TipoCelda::Blob:
            c.tipos.push_back(Blob);
            c.datos.push_back(static_cast<qint64>(blobs_.size()));
            blobs_.push_back(st.blob(k));
            break;
        default:
            c.tipos.push_back(Nulo);
            c.datos.push_back(0);
        }
    }
    ++cantidad_;
}

void Filas::soltar(const Columna& c, int fila)
{
    // The slot of a text or blob no longer used is emptied, not reused.
    if (c.tipos[fila] == Texto) textos_[c.datos[fila]] = QString();
    else if (c.tipos[fila] == Blob) blobs_[c.datos[fila]] = QByteArray();
}

void Filas::poner(Columna& c, int fila, const QVariant& v)
{
    quint8& tipo = c.tipos[fila];
    qint64& dato = c.datos[fila];
    // A cell that already holds text gets its slot overwritten. Any other kind releases its old
    // slot and appends a new one.
    auto texto = [&](const QString& s) {
        if (tipo == Texto) {
            textos_[dato] = s;
            return;
        }
        soltar(c, fila);
        tipo = Texto;
        dato = static_cast<qint64>(textos_.size());
        textos_.push_back(s);
    };
    // The same kinds the engine is given when the value is written.
    switch (tipoDeParametro(v)) {
    case TipoCelda::Nulo:
        soltar(c, fila);
        tipo = Nulo;
        dato = 0;
        return;
    case TipoCelda::Entero:
        soltar(c, fila);
        tipo = Entero;
        dato = v.toLongLong();
        return;
    case TipoCelda::Real: {
        const double d = realDeParametro(v);
        soltar(c, fila);
        tipo = Real;
        dato = std::bit_cast<qint64>(d);
        return;
    }
    case TipoCelda::Blob:
        if (tipo == Blob) {
            blobs_[dato] = v.toByteArray();
            return;
        }
        soltar(c, fila);
        tipo = Blob;
        dato = static_cast<qint64>(blobs_.size());
        blobs_.push_back(v.toByteArray());
        return;
    case TipoCelda::Texto:
        texto(v.toString());
    }
}

// Bool counts as an integer, so true is stored as 1. Dates become reals. Any type not listed here,
// such as a QTime, is stored as its text.
TipoCelda tipoDeParametro(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return TipoCelda::Nulo;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return TipoCelda::Entero;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return TipoCelda::Real;
    case QMetaType::QByteArray:
        return TipoCelda::Blob;
    default:
        return TipoCelda::Texto;
    }
}

void Filas::agregar(const QVector<QVariant>& fila)
{
    // Null placeholders go first so that poner finds a cell in every column. Columns with no value
    // in `fila` stay null.
    for (Columna& c : columnas_) {
        c.tipos.push_back(Nulo);
        c.datos.push_back(0);
    }
    ++cantidad_;
    reemplazar(cantidad_ - 1, fila);
}

void Filas::reemplazar(int fila, const QVector<QVariant>& valores)
{
    // Extra values are ignored, and columns without a value keep what they held.
    const int n = qMin(columnas(), static_cast<int>(valores.size()));
    for (int i = 0; i < n; ++i) poner(columnas_[i], fila, valores[i]);
}

void Filas::quitar(int fila)
{
    // An index out of range does nothing. Erasing shifts the later rows up, and their text and
    // blob indices stay valid because the shared vectors are never compacted.
    if (fila < 0 || fila >= cantidad_) return;
    for (Columna& c : columnas_) {
        soltar(c, fila);
        c.tipos.erase(c.tipos.begin() + fila);
        c.datos.erase(c.datos.begin() + fila);
    }
    --cantidad_;
}

QVariant Filas::valor(int fila, int columna) const
{
    const Columna& c = columnas_[columna];
    const qint64 d = c.datos[fila];
    switch (c.tipos[fila]) {
    case Entero:
        return QVariant(static_cast<qlonglong>(d));
    case Real:
        return QVariant(std::bit_cast<double>(d));
    case Texto:
        return QVariant(textos_[d]);
    case Blob:
        return QVariant(blobs_[d]);
    default:
        return QVariant();
    }
}

QVector<QVariant> Filas::fila(int fila) const
{
    QVector<QVariant> r;
    r.reserve(columnas());
    for (int i = 0; i < columnas(); ++i) r.append(valor(fila, i));
    return r;
}

// ---- reading cells ------------------------------------------------------------

QVariant leerCelda(const EngineStatement& st, int i)
{
    switch (st.type(i)) {
    case TipoCelda::Entero:
        return QVariant(static_cast<qlonglong>(st.integer(i)));
    case TipoCelda::Real:
        return QVariant(st.real(i));
    case TipoCelda::Texto:
        return QVariant(st.text(i));
    case TipoCelda::Blob:
        return QVariant(st.blob(i));
    default:
        return QVariant();
    }
}

double realDeParametro(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return FechaHora::desdeQDateTime(v.toDateTime());
    case QMetaType::QDate:
        return FechaHora::desdeFecha(v.toDate());
    default:
        return v.toDouble();
    }
}

QString textoDeCelda(const QVariant& v)
{
    if (v.isNull()) return QString();
    // Fifteen significant digits print 0.1 as "0.1" instead of a longer binary expansion.
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

int enteroDeCelda(const QVariant& v)
{
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // Surrounding spaces are allowed: " 42 " gives 42, while "4x" throws.
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok) throw DbError(QStringLiteral("'%1' no es un valor entero válido.").arg(v.toString()));
        return n;
    }
    // The 64-bit value is narrowed to int.
    return static_cast<int>(v.toLongLong());
}

double realDeCelda(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

bool booleanoDeCelda(const QVariant& v)
{
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        // Only "1", "true" and "-1" (any case, trimmed) are true; any other text, such as "yes",
        // is false.
        return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("-1");
    }
    // For numbers, any non-zero value is true, so 0.5 counts as true.
    return v.toDouble() != 0.0;
}
