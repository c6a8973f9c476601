/*
 * Runs the totales, diario and auditoria reports. leerOpciones checks the common options and each
 * command adds its own rules. It opens the folder's database read-only, builds a DocumentoReporte
 * and writes it as text or CSV through escribirSalida. ejecutar wraps each body so that a failure
 * it catches ends as one message on standard error, with exit code kArgumentos or kFallo.
 */
#include "cli/CliReportes.h"

#include "data/BaseDelPrograma.h"
#include "data/Auditoria.h"
#include "data/ReporteTotales.h"
#include "data/Tdm.h"
#include "reports/DocumentoReporte.h"
#include "reports/ReportesTotales.h"
#include "shared/Compartido.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Exit codes.
constexpr int kOk = 0;
constexpr int kFallo = 1;      // database or calculation
constexpr int kArgumentos = 2; // bad arguments

// The longest range a report covers: a longer one is surely a typing error,
// and a range of centuries would take gigabytes.
constexpr int kAniosMaximos = 20;

// A refusal of the arguments: its text goes to standard error.
struct ErrorArgumentos {
    QString mensaje;
};

// The report could not be written out (a full disk, a closed output).
struct ErrorSalida {
    QString mensaje;
};

// UTF-8 and a newline on standard error, kept apart from the report written to standard output.
void escribirError(const QString& m)
{
    const QByteArray b = m.toUtf8();
    std::fprintf(stderr, "%s\n", b.constData());
}

// The dates are optional so that a missing one can be told apart from a given one; codigos keeps
// every --codigo in order.
struct Opciones {
    std::optional<QDate> desde;
    std::optional<QDate> hasta;
    QStringList codigos;
    bool csv = false;
};

QDate leerFecha(const QString& opcion, const QString& texto)
{
    // Four, two and two digits, then a date that exists: 2024-02-29 passes, while 2023-02-29 is
    // refused with exit 2.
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
        // Takes the next argument as the value and steps i past it; an option at the end with no
        // value after it is refused.
        auto valor = [&]() -> QString {
            if (i + 1 >= args.size()) throw ErrorArgumentos{QStringLiteral("Falta el valor de %1.").arg(a)};
            return args[++i];
        };
        // Repeated dates keep the last; every command accepts --codigo and --csv here, and the
        // commands that do not take --codigo refuse it themselves.
        if (a == QLatin1String("--desde")) o.desde = leerFecha(a, valor());
        else if (a == QLatin1String("--hasta")) o.hasta = leerFecha(a, valor());
        else if (a == QLatin1String("--codigo")) o.codigos << valor();
        else if (a == QLatin1String("--csv")) o.csv = true;
        else throw ErrorArgumentos{QStringLiteral("Opción desconocida: %1").arg(a)};
    }
    if (!o.desde) throw ErrorArgumentos{QStringLiteral("Falta --desde AAAA-MM-DD.")};
    if (!o.hasta) throw ErrorArgumentos{QStringLiteral("Falta --hasta AAAA-MM-DD.")};
    // Equal dates make a one-day report; a start after the end is refused.
    if (*o.desde > *o.hasta)
        throw ErrorArgumentos{QStringLiteral("La fecha de inicio (%1) no puede ser mayor a la de fin (%2).")
                                  .arg(o.desde->toString(Qt::ISODate), o.hasta->toString(Qt::ISODate))};
    // Example: from 2010-01-01, --hasta 2030-01-01 passes and 2030-01-02 is refused.
    if (*o.hasta > o.desde->addYears(kAniosMaximos))
        throw ErrorArgumentos{QStringLiteral("El intervalo de fechas no puede pasar de %1 años (del %2 al %3).")
                                  .arg(kAniosMaximos)
                                  .arg(o.desde->toString(Qt::ISODate), o.hasta->toString(Qt::ISODate))};
    return o;
}

// ---- output -----------------------------------------------------------------

// Writes the whole text or throws ErrorSalida: a report cut short must not
// pass for a complete one.
void escribirSalida(const QString& texto)
{
    const QByteArray b = texto.toUtf8();
    // All the bytes must be taken, the flush must succeed and the stream's error flag must be
    // clear; the flag also catches a failure from an earlier write.
    const bool escrito = std::fwrite(b.constData(), 1, b.size(), stdout) == size_t(b.size());
    const bool vaciado = std::fflush(stdout) == 0;
    if (escrito && vaciado && !std::ferror(stdout)) return;
    // errno is read straight away, before any other call can change it.
    const int e = errno;
    QString causa;
    switch (e) {
    // The common causes get plain Spanish wording; any other errno uses the system's text.
    case ENOSPC:
        causa = QStringLiteral("no queda espacio en el disco");
        break;
    case EDQUOT:
        causa = QStringLiteral("se agotó la cuota de disco");
        break;
    case EBADF:
        causa = QStringLiteral("la salida está cerrada");
        break;
    case EIO:
        causa = QStringLiteral("error de entrada/salida");
        break;
    default:
        causa = QString::fromLocal8Bit(std::strerror(e));
    }
    // ejecutar maps this to kFallo, so a report cut short never exits with kOk.
    throw ErrorSalida{QStringLiteral("No se pudo escribir el informe: %1.").arg(causa)};
}

// ---- running a report -------------------------------------------------------

// The folder's database for one report.
std::unique_ptr<Tdm> abrirBase(const QString& carpeta) { return abrirBaseDelPrograma(carpeta, Apertura::SoloLectura); }

// Codes match without regard to case: --codigo e01 finds the employee coded E01.
bool mismoCodigo(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Runs `cuerpo`, turning every failure into its message and exit code.
template <typename F> int ejecutar(F cuerpo)
{
    try {
        return cuerpo();
    } catch (const ErrorArgumentos& e) {
        escribirError(e.mensaje);
        return kArgumentos;
    } catch (const ErrorSalida& e) {
        escribirError(e.mensaje);
        return kFallo;
    } catch (const TurnoNoValido& e) {
        escribirError(e.mensaje());
        return kFallo;
    } catch (const DbError& e) {
        escribirError(e.mensaje());
        return kFallo;
    } catch (const std::exception& e) {
        escribirError(QString::fromLocal8Bit(e.what()));
        return kFallo;
    }
}

TDateTime aFecha(const QDate& d) { return FechaHora::desdeFecha(d); }

} // namespace

int comandoTotales(const QString& carpeta, const QStringList& args)
{
    return ejecutar([&] {
        const Opciones o = leerOpciones(args);
        const TDateTime desde = aFecha(*o.desde), hasta = aFecha(*o.hasta);
        const std::unique_ptr<Tdm> datos = abrirBase(carpeta);

        // The codes are checked against the employees that empleadosReporte gives for this range,
        // not against every employee.
        QList<EmpleadoReporte> empleados = empleadosReporte(datos->db, desde, hasta);
        if (!o.codigos.isEmpty()) {
            // Every code is checked before any filtering, so one unknown code refuses the whole
            // report with exit 2 rather than printing part of it.
            for (const QString& c : o.codigos) {
                const bool existe = std::any_of(empleados.begin(), empleados.end(),
                                                [&](const EmpleadoReporte& e) { return mismoCodigo(e.codigo, c); });
                if (!existe) throw ErrorArgumentos{QStringLiteral("No existe un empleado con el código '%1'.").arg(c)};
            }
            // Keeps only employees named by some --codigo, and a code given twice still keeps one
            // row; without --codigo everyone in the list is reported.
            empleados.removeIf([&](const EmpleadoReporte& e) {
                return std::none_of(o.codigos.begin(), o.codigos.end(),
                                    [&](const QString& c) { return mismoCodigo(e.codigo, c); });
            });
        }

        // One line per employee over the dates ListarFechas gives for the range, with the
        // program's parameters taken from the opened database.
        const QList<TReporteItemN> lineas =
            calcularTotalesEmpleados(datos->db, ListarFechas(desde, hasta), empleados, parametrosDelPrograma(*datos));
        const DocumentoReporte doc = documentoTotalesEmpleados(lineas, desde, hasta);
        // The report is written in one call, only after it has been fully computed, so a failure
        // before this point prints nothing to standard output.
        escribirSalida(o.csv ? doc.comoCsv() : doc.comoTexto());
        return kOk;
    });
}

int comandoDiario(const QString& carpeta, const QStringList& args)
{
    return ejecutar([&] {
        const Opciones o = leerOpciones(args);
        // diario needs exactly one code; none or two give exit 2.
        if (o.codigos.isEmpty()) throw ErrorArgumentos{QStringLiteral("Falta --codigo CODIGO.")};
        if (o.codigos.size() > 1) throw ErrorArgumentos{QStringLiteral("diario admite un solo --codigo.")};
        const TDateTime desde = aFecha(*o.desde), hasta = aFecha(*o.hasta);
        const std::unique_ptr<Tdm> datos = abrirBase(carpeta);

        const QList<EmpleadoReporte> empleados = empleadosReporte(datos->db, desde, hasta);
        // The first employee whose code matches, ignoring case.
        auto emp = std::find_if(empleados.begin(), empleados.end(),
                                [&](const EmpleadoReporte& e) { return mismoCodigo(e.codigo, o.codigos.first()); });
        if (emp == empleados.end())
            throw ErrorArgumentos{QStringLiteral("No existe un empleado con el código '%1'.").arg(o.codigos.first())};

        // Totals per day for that one employee's id across the range.
        const ReporteDiario rep = calcularTotalesDiarios(datos->db, ListarFechas(desde, hasta), emp->id_emp, desde,
                                                         hasta, parametrosDelPrograma(*datos));
        const DocumentoReporte doc = documentoTotalesDiarios(rep, emp->nombre, desde, hasta);
        escribirSalida(o.csv ? doc.comoCsv() : doc.comoTexto());
        return kOk;
    });
}

int comandoAuditoria(const QString& carpeta, const QStringList& args)
{
    return ejecutar([&] {
        const Opciones o = leerOpciones(args);
        // The correction record is not selected by employee code, so --codigo is refused here.
        if (!o.codigos.isEmpty()) throw ErrorArgumentos{QStringLiteral("auditoria no admite --codigo.")};
        const std::unique_ptr<Tdm> datos = abrirBase(carpeta);
        // Rows of the record between the start and end dates, as Auditor::listar selects them.
        const QList<RegistroAuditoria> filas = Auditor::listar(datos->db, aFecha(*o.desde), aFecha(*o.hasta));

        // An absent time prints as an empty cell.
        auto instante = [](const std::optional<TDateTime>& t) {
            return t ? FechaHora::formatear(QStringLiteral("yyyy-mm-dd hh:MM"), *t) : QString();
        };
        // A negative number prints as an empty cell instead of the number.
        auto numero = [](int n) { return n >= 0 ? QString::number(n) : QString(); };
        DocumentoReporte doc;
        doc.titulo = QStringLiteral("Registro de correcciones");
        doc.encabezados = {{QStringLiteral("Desde:"), o.desde->toString(Qt::ISODate)},
                           {QStringLiteral("Hasta:"), o.hasta->toString(Qt::ISODate)}};
        // Ten columns, each with a title and a width; the two number columns are right-aligned,
        // and each row below fills them in this order.
        doc.columnas = {{QStringLiteral("Momento"), 130},
                        {QStringLiteral("Usuario"), 90},
                        {QStringLiteral("Acción"), 130},
                        {QStringLiteral("Empleado"), 60, Qt::AlignRight},
                        {QStringLiteral("Marca"), 60, Qt::AlignRight},
                        {QStringLiteral("Entrada antes"), 110},
                        {QStringLiteral("Salida antes"), 110},
                        {QStringLiteral("Entrada después"), 110},
                        {QStringLiteral("Salida después"), 110},
                        {QStringLiteral("Detalle"), 200}};
        // Momento uses the longer pattern, ending in ss; the before and after times use the
        // shorter one.
        for (const RegistroAuditoria& r : filas)
            doc.filas.append({FechaHora::formatear(QStringLiteral("yyyy-mm-dd hh:MM:ss"), r.momento), r.usuario,
                              r.accion, numero(r.idEmp), numero(r.idMarca), instante(r.entAntes), instante(r.salAntes),
                              instante(r.entDespues), instante(r.salDespues), r.detalle});
        escribirSalida(o.csv ? doc.comoCsv() : doc.comoTexto());
        return kOk;
    });
}
