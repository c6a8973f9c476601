/*
 * Runs the verificar command: leerPedido turns the words after the command into a
 * Verificacion::Pedido (an optional date range and any number of sellos), then comandoVerificar
 * opens the program's database and hands it to Verificacion::verificar. The parsers signal every
 * bad argument by throwing ErrorArgumentos, so parsing stops at the first fault. comandoVerificar
 * maps each outcome to an exit code: 0 for an intact record, 1 for a difference or a database or
 * other error, 2 for bad arguments.
 */
#include "cli/CliVerificar.h"

#include "data/Database.h"
#include "data/Diario.h"
#include "data/Tdm.h"
#include "data/Verificacion.h"
#include "shared/Compartido.h"

#include <QRegularExpression>
#include <cstdio>

namespace {

// Thrown by the parsers for any bad argument; comandoVerificar prints its message on stderr and
// returns 2.
struct ErrorArgumentos {
    QString mensaje;
};

void escribir(FILE* f, const QString& texto)
{
    const QByteArray b = texto.toUtf8();
    std::fprintf(f, "%s\n", b.constData());
    // Each line is flushed at once, so messages appear as they are written.
    std::fflush(f);
}

QDate leerFecha(const QString& opcion, const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern requires digits in the 4-2-2 shape before QDate parses; a well-shaped but
    // impossible day such as 2024-02-30 still gives an invalid QDate and is rejected.
    const QDate d = re.match(texto).hasMatch() ? QDate::fromString(texto, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw ErrorArgumentos{
            QStringLiteral("%1: '%2' no es una fecha válida (se espera AAAA-MM-DD).").arg(opcion, texto)};
    return d;
}

Verificacion::Sello leerSello(const QString& texto)
{
    const int igual = texto.indexOf(QLatin1Char('='));
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{%1,64}$").arg(Diario::kLargoCorto));
    // Everything after the first '=' is the value, trimmed; "2024-03-01=abc" fails because the
    // value must have kLargoCorto to 64 hex digits.
    const QString valor = igual < 0 ? QString() : texto.mid(igual + 1).trimmed();
    if (igual < 0 || !hex.match(valor).hasMatch())
        throw ErrorArgumentos{QStringLiteral("--sello: '%1' no es un sello (se espera AAAA-MM-DD=VALOR, con VALOR de "
                                             "%2 a 64 cifras hexadecimales).")
                                  .arg(texto)
                                  .arg(Diario::kLargoCorto)};
    // The date part is not trimmed, so "2024-03-01 =..." fails in leerFecha, with the error naming
    // --sello.
    return {leerFecha(QStringLiteral("--sello"), texto.left(igual)), valor};
}

Verificacion::Pedido leerPedido(const QStringList& args)
{
    Verificacion::Pedido p;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Advances i past the option's value so the loop skips it; an option given as the last
        // word throws instead.
        auto valor = [&]() -> QString {
            if (i + 1 >= args.size()) throw ErrorArgumentos{QStringLiteral("Falta el valor de %1.").arg(a)};
            return args[++i];
        };
        // A repeated --desde or --hasta keeps the last value; each --sello is added to the list.
        if (a == QLatin1String("--desde")) p.desde = leerFecha(a, valor());
        else if (a == QLatin1String("--hasta")) p.hasta = leerFecha(a, valor());
        else if (a == QLatin1String("--sello")) p.sellos << leerSello(valor());
        else throw ErrorArgumentos{QStringLiteral("Opción desconocida: %1").arg(a)};
    }
    if (p.desde.has_value() != p.hasta.has_value())
        throw ErrorArgumentos{QStringLiteral("--desde y --hasta van juntos.")};
    // Equal dates are allowed and check a single day.
    if (p.desde && *p.desde > *p.hasta)
        throw ErrorArgumentos{QStringLiteral("La fecha de inicio (%1) no puede ser mayor a la de fin (%2).")
                                  .arg(p.desde->toString(Qt::ISODate), p.hasta->toString(Qt::ISODate))};
    return p;
}

} // namespace

int comandoVerificar(const QString& carpeta, const QStringList& args)
{
    try {
        const Verificacion::Pedido p = leerPedido(args);
        // A database that cannot be read raises DbError, which gives exit code 1.
        Tdm datos(carpeta + QLatin1String(kArchivoBase), ClaveBaseDatos);
        const Verificacion::Resultado r = Verificacion::verificar(datos.db, p);
        escribir(stdout, r.mensaje);
        return r.integro ? 0 : 1;
    } catch (const ErrorArgumentos& e) {
        escribir(stderr, e.mensaje);
        return 2;
    } catch (const DbError& e) {
        escribir(stderr, e.mensaje());
        return 1;
    } catch (const std::exception& e) {
        escribir(stderr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
