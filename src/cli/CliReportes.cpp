#include "cli/CliReportes.h"

#include "shared/Compartido.h"
#include "data/ReporteTotales.h"
#include "data/Tdm.h"

#include <QDate>
#include <algorithm>
#include <QRegularExpression>
#include <cstdio>
#include <optional>

namespace {

// Exit codes.
constexpr int kOk = 0;
constexpr int kFallo = 1;      // database or calculation
constexpr int kArgumentos = 2; // bad arguments

// A refusal of the arguments: its text goes to standard error.
struct ErrorArgumentos {
    QString mensaje;
};

void escribirError(const QString& m)
{
    const QByteArray b = m.toUtf8();
    std::fprintf(stderr, "%s\n", b.constData());
}

struct Opciones {
    std::optional<QDate> desde;
    std::optional<QDate> hasta;
    QStringList codigos;
    bool csv = false;
};

QDate leerFecha(const QString& opcion, const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate d = re.match(texto).hasMatch() ? QDate::fromString(texto, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw ErrorArgumentos{
            QStringLiteral("%1: '%2' no es una fecha válida (se espera AAAA-MM-DD).").arg(opcion, texto)};
    return d;
}

Opciones leerOpciones(const QStringList& args)
{
    Opciones o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto valor = [&]() -> QString {
            if (i + 1 >= args.size()) throw ErrorArgumentos{QStringLiteral("Falta el valor de %1.").arg(a)};
            return args[++i];
        };
        if (a == QLatin1String("--desde")) o.desde = leerFecha(a, valor());
        else if (a == QLatin1String("--hasta")) o.hasta = leerFecha(a, valor());
        else if (a == QLatin1String("--codigo")) o.codigos << valor();
        else if (a == QLatin1String("--csv")) o.csv = true;
        else throw ErrorArgumentos{QStringLiteral("Opción desconocida: %1").arg(a)};
    }
    if (!o.desde) throw ErrorArgumentos{QStringLiteral("Falta --desde AAAA-MM-DD.")};
    if (!o.hasta) throw ErrorArgumentos{QStringLiteral("Falta --hasta AAAA-MM-DD.")};
    if (*o.desde > *o.hasta)
        throw ErrorArgumentos{QStringLiteral("La fecha de inicio (%1) no puede ser mayor a la de fin (%2).")
                                  .arg(o.desde->toString(Qt::ISODate), o.hasta->toString(Qt::ISODate))};
    return o;
}

// ---- output -----------------------------------------------------------------

QString campoCsv(const QString& s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    QString r = s;
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

// RFC 4180: fields separated by commas, records ended by CR LF.
QString comoCsv(const QStringList& titulos, const QList<QStringList>& filas)
{
    QString out;
    auto linea = [&out](const QStringList& campos) {
        QStringList c;
        for (const QString& s : campos) c << campoCsv(s);
        out += c.join(QLatin1Char(',')) + QLatin1String("\r\n");
    };
    linea(titulos);
    for (const QStringList& f : filas) linea(f);
    return out;
}

// Columns padded to their widest cell; the first `izquierda` columns are
// texts aligned left, the figures are aligned right.
QString comoTabla(const QStringList& titulos, const QList<QStringList>& filas, int izquierda)
{
    QVector<int> ancho(titulos.size());
    for (int c = 0; c < titulos.size(); ++c) ancho[c] = titulos[c].size();
    for (const QStringList& f : filas)
        for (int c = 0; c < f.size() && c < ancho.size(); ++c) ancho[c] = qMax(ancho[c], int(f[c].size()));
    QString out;
    auto linea = [&](const QStringList& campos) {
        QString l;
        for (int c = 0; c < campos.size(); ++c) {
            if (c > 0) l += QLatin1String("  ");
            l += c < izquierda ? campos[c].leftJustified(ancho[c]) : campos[c].rightJustified(ancho[c]);
        }
        while (l.endsWith(QLatin1Char(' '))) l.chop(1);
        out += l + QLatin1Char('\n');
    };
    linea(titulos);
    for (const QStringList& f : filas) linea(f);
    return out;
}

void escribirSalida(const QString& texto)
{
    const QByteArray b = texto.toUtf8();
    std::fwrite(b.constData(), 1, b.size(), stdout);
    std::fflush(stdout);
}

// ---- running a report -------------------------------------------------------

// Opens the folder's database as the data module of this run.
class ModuloDatos {
public:
    explicit ModuloDatos(const QString& carpeta) : tdm_(carpeta + QLatin1String(kArchivoBase), ClaveBaseDatos)
    {
        anterior_ = dm;
        dm = &tdm_;
    }
    ~ModuloDatos() { dm = anterior_; }

private:
    Tdm tdm_;
    Tdm* anterior_ = nullptr;
};

bool mismoCodigo(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Runs `cuerpo`, turning every failure into its message and exit code.
template <typename F> int ejecutar(F cuerpo)
{
    try {
        return cuerpo();
    } catch (const ErrorArgumentos& e) {
        escribirError(e.mensaje);
        return kArgumentos;
    } catch (const DbError& e) {
        escribirError(e.mensaje());
        return kFallo;
    } catch (const std::exception& e) {
        escribirError(QString::fromLocal8Bit(e.what()));
        return kFallo;
    }
}

TDateTime aFecha(const QDate& d) { return FechaHora::DesdeFecha(d); }

} // namespace

int ComandoTotales(const QString& carpeta, const QStringList& args)
{
    return ejecutar([&] {
        const Opciones o = leerOpciones(args);
        const TDateTime desde = aFecha(*o.desde), hasta = aFecha(*o.hasta);
        ModuloDatos datos(carpeta);

        QList<EmpleadoReporte> empleados = EmpleadosReporte(desde, hasta);
        if (!o.codigos.isEmpty()) {
            for (const QString& c : o.codigos) {
                const bool existe = std::any_of(empleados.begin(), empleados.end(),
                                                [&](const EmpleadoReporte& e) { return mismoCodigo(e.codigo, c); });
                if (!existe) throw ErrorArgumentos{QStringLiteral("No existe un empleado con el código '%1'.").arg(c)};
            }
            empleados.removeIf([&](const EmpleadoReporte& e) {
                return std::none_of(o.codigos.begin(), o.codigos.end(),
                                    [&](const QString& c) { return mismoCodigo(e.codigo, c); });
            });
        }

        ListarFechas(desde, hasta);
        const QList<TReporteItemN> items =
            CalcularTotalesEmpleados(DiasReporte, empleados, dm->SumarHorasFCP, XMinutos1Falta);
        DiasReporte.clear();

        QStringList titulos;
        for (const QString& t : kTitulosTotales) titulos << t.trimmed();
        QList<QStringList> filas;
        for (const TReporteItemN& it : items) {
            QStringList f = FilaTotales(it);
            for (QString& s : f) s = s.trimmed();
            filas << f;
        }
        escribirSalida(o.csv ? comoCsv(titulos, filas) : comoTabla(titulos, filas, 2));
        return kOk;
    });
}

int ComandoDiario(const QString& carpeta, const QStringList& args)
{
    return ejecutar([&] {
        const Opciones o = leerOpciones(args);
        if (o.codigos.isEmpty()) throw ErrorArgumentos{QStringLiteral("Falta --codigo CODIGO.")};
        if (o.codigos.size() > 1) throw ErrorArgumentos{QStringLiteral("diario admite un solo --codigo.")};
        const TDateTime desde = aFecha(*o.desde), hasta = aFecha(*o.hasta);
        ModuloDatos datos(carpeta);

        const QList<EmpleadoReporte> empleados = EmpleadosReporte(desde, hasta);
        auto emp = std::find_if(empleados.begin(), empleados.end(),
                                [&](const EmpleadoReporte& e) { return mismoCodigo(e.codigo, o.codigos.first()); });
        if (emp == empleados.end())
            throw ErrorArgumentos{QStringLiteral("No existe un empleado con el código '%1'.").arg(o.codigos.first())};

        ListarFechas(desde, hasta);
        const ReporteDiario rep =
            CalcularTotalesDiarios(DiasReporte, emp->id_emp, desde, hasta, dm->SumarHorasFCP, XMinutos1Falta);
        DiasReporte.clear();

        QStringList titulos;
        for (const QString& t : kTitulosDiario) titulos << t.trimmed();
        QList<QStringList> filas;
        for (const TReporteItem& it : rep.filas()) {
            QStringList f;
            for (const QString& s : it.c) f << s.trimmed();
            filas << f;
        }
        escribirSalida(o.csv ? comoCsv(titulos, filas) : comoTabla(titulos, filas, 1));
        return kOk;
    });
}
