#include "data/RegistroMarca.h"

#include "shared/DireccionCorreo.h"

#include "data/Database.h"
#include "data/Diario.h"
#include "data/Query.h"

using namespace FechaHora;

namespace {

void guardarAviso(Database& db, AvisoCorreo& a)
{
    // Opened on no rows: appending needs no read of the table.
    Query q(db, QStringLiteral("SELECT * FROM avisosCorreo WHERE id_aviso = -1"));
    q.abrir();
    q.agregar();
    q.asignar(QStringLiteral("sello"), a.sello);
    q.asignar(QStringLiteral("empleado"), a.empleado);
    q.asignar(QStringLiteral("entrada"), a.entrada);
    q.asignar(QStringLiteral("instante"), a.instante);
    q.asignar(QStringLiteral("foto"), a.foto);
    q.grabar();
    a.idAviso = q.entero(QStringLiteral("id_aviso"));
    q.cerrar();
}

} // namespace

RegistroMarca::Hecho RegistroMarca::registrar(Database& db, const Pedido& p)
{
    Hecho h;
    std::optional<Transaccion> tr;
    try {
        if (p.esperaMs >= 0) tr.emplace(db, p.esperaMs);
        else tr.emplace(db);
    } catch (const DbError& e) {
        if (p.esperaMs >= 0 && e.ocupada()) {
            h.marca.tipo = ResultadoMarca::Tipo::Ocupada;
            return h;
        }
        throw;
    }

    Query q(db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = ") + QString::number(p.idEmp));
    q.abrir();
    if (q.eof()) throw DbError(QStringLiteral("No existe el empleado %1.").arg(p.idEmp));
    const QString nombre = q.texto(QStringLiteral("apellidos")) + QLatin1Char(' ') + q.texto(QStringLiteral("nombres"));
    const QString correo = q.texto(QStringLiteral("email")).trimmed();
    const int uevento = q.entero(QStringLiteral("uevento"));
    const TDateTime e = q.fecha(QStringLiteral("ent"));
    const TDateTime sal = q.fecha(QStringLiteral("sal"));
    const TDateTime t = p.instante;
    h.marca.ent = e;
    h.uevento = uevento;
    h.ent = e;
    h.sal = sal;
    if (p.entrada) h.marca.tipo = *p.entrada ? ResultadoMarca::Tipo::Entrada : ResultadoMarca::Tipo::Salida;
    else h.marca.tipo = p.decidir(uevento, e, t);
    if (h.marca.tipo != ResultadoMarca::Tipo::Entrada && h.marca.tipo != ResultadoMarca::Tipo::Salida)
        return h; // nothing written; the transaction rolls back

    const bool entrada = h.marca.tipo == ResultadoMarca::Tipo::Entrada;
    q.editar();
    q.asignar(QStringLiteral("uevento"), entrada ? 1 : 0);
    q.asignar(entrada ? QStringLiteral("ent") : QStringLiteral("sal"), t);
    q.grabar();
    q.cerrar();

    const TDateTime momento = p.momento != 0 ? p.momento : t;
    if (entrada)
        h.cabeza = Diario::anotar(db, {.momento = momento,
                                       .evento = p.manual ? Diario::kEntradaManual : Diario::kEntrada,
                                       .idEmp = p.idEmp,
                                       .contenido = Diario::campo(Diario::instante(t))});
    if (!entrada) {
        // The pair's row stands or falls with the employee's update.
        Query m(db, QStringLiteral("SELECT * FROM marcas WHERE id_marca = -1"));
        m.abrir();
        m.agregar();
        m.asignar(QStringLiteral("ent"), static_cast<double>(dia(e)));
        m.asignar(QStringLiteral("hent"), static_cast<double>(msDelDia(e)) / kMsPorDia);
        m.asignar(QStringLiteral("sal"), static_cast<double>(dia(t)));
        m.asignar(QStringLiteral("hsal"), static_cast<double>(msDelDia(t)) / kMsPorDia);
        m.asignar(QStringLiteral("id_emp"), p.idEmp);
        m.asignar(QStringLiteral("editado"), false);
        m.grabar();
        h.idMarca = m.entero(QStringLiteral("id_marca"));
        // The pair as stored, in the same transaction.
        h.cabeza = Diario::anotar(db, {.momento = momento,
                                       .evento = p.manual ? Diario::kSalidaManual : Diario::kSalida,
                                       .idEmp = p.idEmp,
                                       .idMarca = h.idMarca,
                                       .contenido = Diario::contenidoMarca(m)});
        m.cerrar();
    }
    if (p.aviso) {
        // Stored with the mark: a notification the folder refuses now is
        // still there after the terminal ends, and is published later.
        AvisoCorreo a = *p.aviso;
        a.empleado = nombre;
        a.entrada = entrada;
        a.instante = t;
        a.cabeza = h.cabeza;
        // Typed before the dialog checked addresses, a bad one gets no receipt.
        if (DireccionCorreo::valida(correo)) a.correo = correo;
        guardarAviso(db, a);
        h.aviso = std::move(a);
    }
    if (p.enTransaccion) p.enTransaccion({entrada, p.idEmp, t, uevento, e, h.idMarca});
    tr->confirmar();
    h.uevento = entrada ? 1 : 0;
    if (entrada) h.ent = t;
    else h.sal = t;
    return h;
}

QList<AvisoCorreo> RegistroMarca::avisosPendientes(Database& db)
{
    QList<AvisoCorreo> r;
    Query q(db, QStringLiteral("SELECT * FROM avisosCorreo ORDER BY id_aviso"));
    q.abrir();
    for (q.primero(); !q.eof(); q.siguiente()) {
        AvisoCorreo a;
        a.idAviso = q.entero(QStringLiteral("id_aviso"));
        a.sello = q.texto(QStringLiteral("sello"));
        a.empleado = q.texto(QStringLiteral("empleado"));
        a.entrada = q.booleano(QStringLiteral("entrada"));
        a.instante = q.fecha(QStringLiteral("instante"));
        a.foto = q.blob(QStringLiteral("foto"));
        r.append(std::move(a));
    }
    return r;
}

void RegistroMarca::borrarAviso(Database& db, int idAviso, int esperaMs)
{
    // Forgetting a published notification need not reach the disk before the
    // terminal goes on: a power cut that loses it only publishes the same
    // files again at the next start. So this commit does not wait for the
    // disk (in WAL mode a program that is killed loses nothing of it), and a
    // mark with mailing costs one flush, not two.
    // (The server has no such switch per connection; its commit is its own.)
    const bool propia = !db.enTransaccion() && db.motor() == TipoMotor::SqlCipher;
    if (propia) db.ejecutar(QStringLiteral("PRAGMA synchronous=NORMAL"));
    try {
        Transaccion tr(db, esperaMs);
        Query q(db, QStringLiteral("SELECT * FROM avisosCorreo WHERE id_aviso = ") + QString::number(idAviso));
        q.abrir();
        if (!q.eof()) q.eliminar();
        q.cerrar();
        tr.confirmar();
    } catch (...) {
        if (propia) db.ejecutar(QStringLiteral("PRAGMA synchronous=FULL"));
        throw;
    }
    if (propia) db.ejecutar(QStringLiteral("PRAGMA synchronous=FULL"));
}
