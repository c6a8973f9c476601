/*
 * Builds the data module over a database file or a server: each constructor opens `db` and then
 * runs preparar, which checks the schema, gives the named queries their SQL and display formats
 * and loads the `otros` settings through leerOtros. The lookup helpers each run a Query of their
 * own on the same connection and reject any table or column that Esquema does not know, since
 * those names go into the SQL text. The destructor clears the global `dm` only while it still
 * points at this module.
 */
#include "data/Tdm.h"

#include "shared/Compartido.h"
#include "data/Esquema.h"

QString HorasExtrasDiurnas;
Tdm* dm = nullptr;

namespace {
const QString kFormatoDia = QStringLiteral("ddd, dd-MMM-yyyy");
}

// The queries are built on `db` before it is opened; this holds only because `db` is declared
// ahead of them in the class and so is constructed first.
Tdm::Tdm(const QString& rutaBase, const QString& clave, Apertura modo)
    : qryHorarios(db), qryFeriados(db), qryEmpleados(db), qryPaises(db), qryHorariosEsp(db), qryPermisos(db),
      qryDiasTrabFuera(db), qryMarcas(db), qry1(db), qryUsuarios(db), qryMensajes(db)
{
    // Opening comes before preparar, which reads the schema and `otros`; when opening throws, the
    // constructor fails and no module exists.
    db.abrir(rutaBase, clave, modo);
    preparar();
}

Tdm::Tdm(const ConexionServidor& servidor, Apertura modo)
    : qryHorarios(db), qryFeriados(db), qryEmpleados(db), qryPaises(db), qryHorariosEsp(db), qryPermisos(db),
      qryDiasTrabFuera(db), qryMarcas(db), qry1(db), qryUsuarios(db), qryMensajes(db)
{
    db.conectar(servidor, modo);
    preparar();
}

void Tdm::preparar()
{
    Esquema::comprobar(db);

    qryHorarios.setSql(QStringLiteral("SELECT * FROM horarios\nORDER BY nombre ASC"));
    // The callback is looked up on each move, so NotificarHorario may be set or cleared at any
    // time after construction.
    qryHorarios.alDesplazar = [this] {
        if (NotificarHorario) NotificarHorario();
    };
    qryFeriados.setSql(QStringLiteral("SELECT * FROM feriados \nORDER BY fecha ASC"));
    qryFeriados.formatoMostrar(QStringLiteral("fecha"), kFormatoDia);
    qryEmpleados.setSql(QStringLiteral("SELECT * FROM empleados\nORDER BY apellidos, nombres ASC"));
    qryPaises.setSql(QStringLiteral("SELECT * FROM paises\nORDER BY pais ASC"));
    qryHorariosEsp.formatoMostrar(QStringLiteral("desde"), kFormatoDia);
    qryHorariosEsp.formatoMostrar(QStringLiteral("hasta"), kFormatoDia);
    qryPermisos.setSql(QStringLiteral("SELECT * FROM permisos"));
    qryPermisos.formatoMostrar(QStringLiteral("fecha"), kFormatoDia);
    qryDiasTrabFuera.setSql(QStringLiteral("SELECT * FROM\ndiasTrabajadosFuera"));
    qryDiasTrabFuera.formatoMostrar(QStringLiteral("fecha"), kFormatoDia);
    qryMarcas.setSql(QStringLiteral("select * FROM marcas"));
    qry1.setSql(QStringLiteral("SELECT * FROM marcas"));
    for (Query* q : {&qryMarcas, &qry1}) {
        q->formatoMostrar(QStringLiteral("ent"), QStringLiteral("ddd, dd-mmm-yyyy"));
        q->formatoMostrar(QStringLiteral("sal"), QStringLiteral("ddd, dd-mmm-yyyy"));
        q->formatoMostrar(QStringLiteral("hent"), QStringLiteral("hh:MM"));
        q->formatoMostrar(QStringLiteral("hsal"), QStringLiteral("hh:MM"));
    }
    // A non-null, non-zero `editado` shows as "SI" and anything else as blank: 1 gives "SI", while
    // 0 or NULL gives an empty cell.
    qryMarcas.textoMostrar(QStringLiteral("editado"), [](const QVariant& v) {
        return !v.isNull() && v.toDouble() != 0.0 ? QStringLiteral("SI") : QString();
    });
    qryUsuarios.setSql(QStringLiteral("select * from usuarios"));
    qryMensajes.setSql(QStringLiteral("SELECT * FROM mensajes"));
    qryMensajes.formatoMostrar(QStringLiteral("fecha"), kFormatoDia);

    leerOtros();
}

Tdm::~Tdm()
{
    // Destroying a module that is not the current one leaves `dm` alone.
    if (dm == this) dm = nullptr;
}

// Minutes become a fraction of a day added to the 00:00 value: 15 gives 15 / 1440 ≈ 0.0104. The
// 1440.0 keeps the division in floating point; an integer division would give 0 for any tolerance
// under a day.
TDateTime Tdm::CalcularTolerancia(int minutos) { return FechaHora::desdeHora(0, 0) + minutos / 1440.0; }

void Tdm::leerOtros()
{
    Query q(db, QStringLiteral("select * from otros"));
    q.abrir();
    // Only the first row is read; with an empty `otros`, every setting keeps the value it had.
    if (!q.vacia()) {
        Empresa = q.texto(QStringLiteral("empresa"));
        HorasExtrasDiurnas = q.texto(QStringLiteral("hextras"));
        SumarHorasFCP = q.booleano(QStringLiteral("SumarHorasFCP"));
        Tolerancia = q.entero(QStringLiteral("tolerancia"));
        MargenTolerancia = CalcularTolerancia(Tolerancia);
        Msg1 = q.texto(QStringLiteral("msg1"));
        Msg2 = q.texto(QStringLiteral("msg2"));
        Msg3 = q.texto(QStringLiteral("msg3"));
    }
}

void Tdm::comprobarNombres(const QString& tabla, const QString& columna) const
{
    // Table and column are spliced into the SQL text rather than bound, so only names the schema
    // knows may pass.
    if (!Esquema::esColumna(tabla, columna))
        throw DbError(QStringLiteral("La columna '%1.%2' no existe.").arg(tabla, columna));
}

// Each lookup has a query of its own: one may run while another routine
// walks its rows.
bool Tdm::Existe(const QString& tabla, const QString& columna, const QString& valor)
{
    comprobarNombres(tabla, columna);
    // The value is bound as a parameter, and both sides go through plegar, so the match is
    // whatever plegar makes equal.
    Query q(db, QStringLiteral("SELECT * FROM %1\nWHERE plegar(%2) = plegar(:valor)")
                    .arg(Esquema::nombreTabla(tabla), columna));
    q.parametro(QStringLiteral("valor"), valor);
    q.abrir();
    return !q.vacia();
}

bool Tdm::ExisteNumero(const QString& tabla, const QString& columna, int valor)
{
    comprobarNombres(tabla, columna);
    Query q(db, QStringLiteral("SELECT * FROM %1\nWHERE %2 = :valor").arg(Esquema::nombreTabla(tabla), columna));
    q.parametro(QStringLiteral("valor"), valor);
    q.abrir();
    return !q.vacia();
}

bool Tdm::ExisteFecha(const QString& tabla, const QString& columna, TDateTime valor)
{
    comprobarNombres(tabla, columna);
    // Every row is read and compared by day number here rather than in SQL, so the time of day is
    // ignored and NULLs are skipped; the cost grows with the table.
    Query q(db, QStringLiteral("SELECT * FROM %1").arg(Esquema::nombreTabla(tabla)));
    q.abrir();
    const int dia = FechaHora::dia(valor);
    for (q.primero(); !q.eof(); q.siguiente())
        if (!q.esNulo(columna) && FechaHora::dia(q.real(columna)) == dia) return true;
    return false;
}

void Tdm::CargarPaises(QStringList& lista)
{
    // This uses the SQL of qryPaises, and so its order, but in a separate Query, so the current
    // row of qryPaises does not move.
    Query q(db, qryPaises.sql());
    q.abrir();
    // The list is cleared only after the query opens, so a failing open leaves it as it was.
    lista.clear();
    for (q.primero(); !q.eof(); q.siguiente()) lista << q.texto(QStringLiteral("pais"));
}

void Tdm::AgregarPais(const QString& pais)
{
    // The condition is never true: the query opens with no rows, only to have a result on the
    // table to append to.
    Query q(db, QStringLiteral("SELECT * FROM paises WHERE 1 = 0"));
    q.abrir();
    q.agregar();
    q.asignar(QStringLiteral("pais"), pais);
    q.grabar();
}

QString Tdm::FechaSQL(TDateTime fecha)
{
    const QDate d = FechaHora::aFecha(fecha);
    // The month comes before the day, each passed through DosDigitos, then the year, all between
    // '#' signs.
    return QStringLiteral("#%1/%2/%3#").arg(DosDigitos(d.month()), DosDigitos(d.day())).arg(d.year());
}
