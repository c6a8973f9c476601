#include "data/Tdm.h"

#include "shared/Compartido.h"
#include "data/Esquema.h"

QString HorasExtrasDiurnas;
Tdm* dm = nullptr;

namespace {
const QString kFormatoDia = QStringLiteral("ddd, dd-MMM-yyyy");
}

Tdm::Tdm(const QString& rutaBase, const QString& clave, Apertura modo)
    : qryHorarios(db), qryFeriados(db), qryEmpleados(db), qryPaises(db), qryHorariosEsp(db), qryPermisos(db),
      qryDiasTrabFuera(db), qryMarcas(db), qry1(db), qryUsuarios(db), qryMensajes(db), qry(db), qryCalculos(db)
{
    db.abrir(rutaBase, clave, modo);
    Esquema::Comprobar(db);

    qryHorarios.setSql(QStringLiteral("SELECT * FROM horarios\nORDER BY nombre ASC"));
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
    qryMarcas.textoMostrar(QStringLiteral("editado"), [](const QVariant& v) {
        return !v.isNull() && v.toDouble() != 0.0 ? QStringLiteral("SI") : QString();
    });
    qryUsuarios.setSql(QStringLiteral("select * from usuarios"));
    qryMensajes.setSql(QStringLiteral("SELECT * FROM mensajes"));
    qryMensajes.formatoMostrar(QStringLiteral("fecha"), kFormatoDia);

    LeerOtros();
}

Tdm::~Tdm()
{
    if (dm == this) dm = nullptr;
}

TDateTime Tdm::CalcularTolerancia(int minutos) { return FechaHora::DesdeHora(0, 0) + minutos / 1440.0; }

void Tdm::LeerOtros()
{
    qry.cerrar();
    qry.setSql(QStringLiteral("select * from otros"));
    qry.abrir();
    if (!qry.vacia()) {
        qry.primero();
        Empresa = qry.texto(QStringLiteral("empresa"));
        HorasExtrasDiurnas = qry.texto(QStringLiteral("hextras"));
        SumarHorasFCP = qry.booleano(QStringLiteral("SumarHorasFCP"));
        Tolerancia = qry.entero(QStringLiteral("tolerancia"));
        MargenTolerancia = CalcularTolerancia(Tolerancia);
        Msg1 = qry.texto(QStringLiteral("msg1"));
        Msg2 = qry.texto(QStringLiteral("msg2"));
        Msg3 = qry.texto(QStringLiteral("msg3"));
    }
    qry.cerrar();
}

void Tdm::comprobarNombres(const QString& tabla, const QString& columna) const
{
    if (!Esquema::EsColumna(tabla, columna))
        throw DbError(QStringLiteral("La columna '%1.%2' no existe.").arg(tabla, columna));
}

bool Tdm::Existe(const QString& tabla, const QString& columna, const QString& valor)
{
    comprobarNombres(tabla, columna);
    qry.cerrar();
    qry.setSql(QStringLiteral("SELECT * FROM %1\nWHERE plegar(%2) = plegar(:valor)")
                   .arg(Esquema::NombreTabla(tabla), columna));
    qry.parametro(QStringLiteral("valor"), valor);
    qry.abrir();
    const bool r = !qry.vacia();
    qry.cerrar();
    return r;
}

bool Tdm::ExisteNumero(const QString& tabla, const QString& columna, int valor)
{
    comprobarNombres(tabla, columna);
    qry.cerrar();
    qry.setSql(QStringLiteral("SELECT * FROM %1\nWHERE %2 = %3").arg(Esquema::NombreTabla(tabla), columna).arg(valor));
    qry.abrir();
    const bool r = !qry.vacia();
    qry.cerrar();
    return r;
}

bool Tdm::ExisteFecha(const QString& tabla, const QString& columna, TDateTime valor)
{
    comprobarNombres(tabla, columna);
    qry.cerrar();
    qry.setSql(QStringLiteral("SELECT * FROM %1").arg(Esquema::NombreTabla(tabla)));
    qry.abrir();
    const int dia = FechaHora::Dia(valor);
    bool r = false;
    for (qry.primero(); !qry.eof(); qry.siguiente()) {
        if (!qry.esNulo(columna) && FechaHora::Dia(qry.real(columna)) == dia) {
            r = true;
            break;
        }
    }
    qry.cerrar();
    return r;
}

void Tdm::CargarPaises(QStringList& lista)
{
    qryPaises.abrir();
    lista.clear();
    for (qryPaises.primero(); !qryPaises.eof(); qryPaises.siguiente()) lista << qryPaises.texto(QStringLiteral("pais"));
    qryPaises.cerrar();
}

void Tdm::AgregarPais(const QString& pais)
{
    qryPaises.abrir();
    qryPaises.agregar();
    qryPaises.asignar(QStringLiteral("pais"), pais);
    qryPaises.grabar();
    qryPaises.cerrar();
}

QString Tdm::FechaSQL(TDateTime fecha)
{
    const QDate d = FechaHora::AFecha(fecha);
    return QStringLiteral("#%1/%2/%3#").arg(DosDigitos(d.month()), DosDigitos(d.day())).arg(d.year());
}
