#pragma once
// The rows a query has read, kept by column: each cell is its kind (one
// byte) and eight bytes of value (the integer, the bits of the real, or the
// place of its text or blob), so a year of marks costs a few bytes per cell
// instead of an object per cell. Cells come back as QVariant of the type
// the engine gave (qlonglong, double, QString, QByteArray, or null).
//
//     Filas f;
//     f.definir(st->columnCount());
//     while (st->step()) f.leerFila(*st);
//     QVariant v = f.valor(0, 2);
//
// Also here: the rules that read a cell as text, integer, real or yes/no,
// shared by Query and by whoever reads the engine directly.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

class EngineStatement;
enum class TipoCelda : quint8;

class Filas {
public:
    // Forgets every row and sets the number of columns.
    void definir(int columnas);
    void limpiar() { definir(0); }
    int columnas() const { return static_cast<int>(columnas_.size()); }
    int cantidad() const { return cantidad_; }
    bool vacia() const { return cantidad_ == 0; }

    // Appends the statement's current row, from its column `primera` on.
    void leerFila(const EngineStatement& st, int primera = 0);
    void agregar(const QVector<QVariant>& fila);
    void reemplazar(int fila, const QVector<QVariant>& valores);
    void quitar(int fila);

    QVariant valor(int fila, int columna) const;
    QVector<QVariant> fila(int fila) const;

private:
    enum Tipo : quint8 { Nulo, Entero, Real, Texto, Blob };
    struct Columna {
        std::vector<quint8> tipos;
        std::vector<qint64> datos;
    };
    void poner(Columna& c, int fila, const QVariant& v);
    void soltar(const Columna& c, int fila);

    std::vector<Columna> columnas_;
    std::vector<QString> textos_;
    std::vector<QByteArray> blobs_;
    int cantidad_ = 0;
};

// A cell of the statement's current row as QVariant (see above).
QVariant leerCelda(const EngineStatement& st, int columna);

// How a cell reads as each type: null is "", 0, 0.0 or false; a real shows
// up to 15 significant digits; a text that is no integer throws DbError; a
// text is true when it says 1, -1 or true.
QString textoDeCelda(const QVariant& v);
int enteroDeCelda(const QVariant& v);
double realDeCelda(const QVariant& v);
bool booleanoDeCelda(const QVariant& v);
// A date, date-time or number given as a parameter, as the day-based real
// the database keeps.
double realDeParametro(const QVariant& v);
// The kind of cell a parameter is stored as: null; yes/no and every integer
// type an integer (read with toLongLong); reals, dates and date-times a real
// (realDeParametro); bytes a blob; anything else its text.
TipoCelda tipoDeParametro(const QVariant& v);
