/*
 * Runs registro-jornada. leerPedido turns the arguments into a RegistroJornada::Pedido, the
 * folder's database is opened read-only, and RegistroJornada::escribir writes the pack. The check
 * of the record then decides the exit code. Argument errors give 2; database, shift and other
 * failures give 1.
 */
#include "cli/CliRegistroJornada.h"

#include "data/BaseDelPrograma.h"
#include "data/Tdm.h"
#include "reports/RegistroJornada.h"
#include "shared/Reloj.h"

#include <QDir>
#include <QRegularExpression>
#include <cstdio>

namespace {

// Thrown only by the parsing below and caught in comandoRegistroJornada, which maps it to exit 2.
struct ErrorArgumentos {
    QString mensaje;
};

void escribir(FILE* f, const QString& texto)
{
    const QByteArray b = texto.toUtf8();
    std::fprintf(f, "%s\n", b.constData());
    std::fflush(f);
}

QDate leerFecha(const QString& opcion, const QString& texto)
{
    // The pattern demands four, two and two digits; QDate then refuses dates that do not exist,
    // such as 2023-02-30, by being invalid.
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate d = re.match(texto).hasMatch() ? QDate::fromString(texto, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw ErrorArgumentos{
            QStringLiteral("%1: '%2' no es una fecha válida (se espera AAAA-MM-DD).").arg(opcion, texto)};
    return d;
}

// A range of more than this many years is surely a typing error.
constexpr int kAniosMaximos = 20;

RegistroJornada::Pedido leerPedido(const QStringList& args)
{
    RegistroJornada::Pedido p;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option; at the end of the list it throws.
        auto valor = [&]() -> QString {
            if (i + 1 >= args.size()) throw ErrorArgumentos{QStringLiteral("Falta el valor de %1.").arg(a)};
            return args[++i];
        };
        // A repeated --desde, --hasta or --salida keeps the last value; each --codigo is added to
        // the list.
        if (a == QLatin1String("--desde")) p.desde = leerFecha(a, valor());
        else if (a == QLatin1String("--hasta")) p.hasta = leerFecha(a, valor());
        else if (a == QLatin1String("--codigo")) p.codigos << valor();
        else if (a == QLatin1String("--salida")) p.carpeta = QDir(valor()).absolutePath();
        else throw ErrorArgumentos{QStringLiteral("Opción desconocida: %1").arg(a)};
    }
    if (!p.desde.isValid()) throw ErrorArgumentos{QStringLiteral("Falta --desde AAAA-MM-DD.")};
    if (!p.hasta.isValid()) throw ErrorArgumentos{QStringLiteral("Falta --hasta AAAA-MM-DD.")};
    if (p.carpeta.isEmpty()) throw ErrorArgumentos{QStringLiteral("Falta --salida CARPETA.")};
    if (p.desde > p.hasta)
        throw ErrorArgumentos{QStringLiteral("La fecha de inicio (%1) no puede ser mayor a la de fin (%2).")
                                  .arg(p.desde.toString(Qt::ISODate), p.hasta.toString(Qt::ISODate))};
    // Example: --desde 2020-03-01 allows --hasta up to 2040-03-01, and one day later is refused.
    if (p.hasta > p.desde.addYears(kAniosMaximos))
        throw ErrorArgumentos{QStringLiteral("El intervalo de fechas no puede pasar de %1 años (del %2 al %3).")
                                  .arg(kAniosMaximos)
                                  .arg(p.desde.toString(Qt::ISODate), p.hasta.toString(Qt::ISODate))};
    return p;
}

} // namespace

int comandoRegistroJornada(const QString& carpeta, const QStringList& args)
{
    try {
        const RegistroJornada::Pedido p = leerPedido(args);
        // Opened only after the arguments pass, so a bad request never opens the database.
        const std::unique_ptr<Tdm> datos = abrirBaseDelPrograma(carpeta, Apertura::SoloLectura);
        const RegistroJornada::Resultado r = RegistroJornada::escribir(*datos, p, relojActual());
        escribir(stdout, QStringLiteral("Registro de jornada escrito en %1: %2 archivos de %3 trabajadores.")
                             .arg(p.carpeta)
                             .arg(r.archivos.size())
                             .arg(r.trabajadores));
        // The check's message goes to standard output when the record is whole, else to standard
        // error with exit 1, after the files were written.
        escribir(r.verificacion.integro ? stdout : stderr, r.verificacion.mensaje);
        return r.verificacion.integro ? 0 : 1;
    } catch (const ErrorArgumentos& e) {
        escribir(stderr, e.mensaje);
        return 2;
    } catch (const RegistroJornada::Error& e) {
        escribir(stderr, e.mensaje);
        // The pack's own errors may concern the arguments, and those give exit 2 like the parsing
        // errors.
        return e.argumentos ? 2 : 1;
    } catch (const DbError& e) {
        escribir(stderr, e.mensaje());
        return 1;
    } catch (const TurnoNoValido& e) {
        escribir(stderr, e.mensaje());
        return 1;
    } catch (const std::exception& e) {
        escribir(stderr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
