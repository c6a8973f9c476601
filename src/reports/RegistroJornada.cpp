/*
 * Writes a working-time record pack into a new or empty folder. For each chosen employee and each
 * calendar month of the range, it writes one PDF and one CSV of marked and corrected entry/exit
 * pairs. After those come a manifest and a SHA-256 sums file covering everything written. A
 * month's pairs come from three places: the marks table, the employee's open entry, and deleted
 * marks found only in the corrections record. Each correction is attached to its pair. The pairs,
 * the day totals and the day seals then become one report document, printed through a page layout
 * or turned into CSV. The request and the employees are checked before the folder is created, and
 * every failed check or write throws Error.
 */
#include "reports/RegistroJornada.h"

#include "data/Diario.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

using namespace FechaHora;

namespace RegistroJornada {

namespace {

constexpr Qt::Alignment kIzquierda = Qt::AlignLeft;
constexpr Qt::Alignment kCentro = Qt::AlignHCenter;
constexpr Qt::Alignment kDerecha = Qt::AlignRight;

// The manifest and the sums file are written last. The sums list the manifest but not themselves.
const QString kArchivoManifiesto = QStringLiteral("MANIFIESTO.txt");
const QString kArchivoSumas = QStringLiteral("SHA256SUMS");

// Minutes since day 0: two instants of the same mark, one read from
// `marcas` (day and time in columns of their own) and one from the record,
// are the same minute.
qint64 minuto(TDateTime t) { return qint64(dia(t)) * 1440 + msDelDia(t) / 60000; }

bool esBorrado(const QString& accion)
{
    // Only these four actions count as deletions; they bring in pairs that no longer exist in
    // `marcas` and are then attached to them.
    return accion == Auditor::kBorrarMarca || accion == Auditor::kBorrarDia || accion == Auditor::kBorrarIntervalo ||
           accion == Auditor::kBorrarTodo;
}

// "08:05"; an exit on a later day than its entry carries the days after: "06:00+1".
QString hora(TDateTime t, TDateTime ent)
{
    QString s = formatear(QStringLiteral("hh:MM"), t);
    // An entry at 22:00 on day 45000 with an exit at 06:00 on day 45001 gives "06:00+1". An entry
    // passed as both arguments never gets a suffix.
    if (dia(t) > dia(ent)) s += QStringLiteral("+%1").arg(dia(t) - dia(ent));
    return s;
}

QString numero(int n) { return QString::number(n); }

} // namespace

QList<Par> paresDelEmpleado(Database& db, int idEmp, TDateTime desde, TDateTime hasta,
                            const QList<RegistroAuditoria>& correcciones)
{
    // Both bounds are cut to whole days, and the query's upper bound is exclusive on the day after
    // `hasta`.
    const int d0 = dia(desde), d1 = dia(hasta);
    auto enRango = [&](TDateTime t) { return dia(t) >= d0 && dia(t) <= d1; };
    QList<Par> pares;

    // Read in id order, so pairs with equal entry times keep the marks' id order through the final
    // stable sort.
    Query q(db, QStringLiteral("SELECT * FROM marcas WHERE id_emp = :emp AND ent >= :desde AND ent < :hasta "
                               "ORDER BY id_marca"));
    q.parametro(QStringLiteral("emp"), idEmp);
    q.parametro(QStringLiteral("desde"), double(d0));
    q.parametro(QStringLiteral("hasta"), double(d1 + 1));
    q.abrir();
    for (q.primero(); !q.eof(); q.siguiente()) {
        const MarcaAuditada m = Auditor::deFila(q);
        Par p;
        p.idMarca = m.idMarca;
        p.ent = m.ent;
        p.sal = m.sal;
        pares << p;
    }
    q.cerrar();

    // An entry still open is part of the day's record, without its exit.
    Query e(db, QStringLiteral("SELECT uevento, ent FROM empleados WHERE id_emp = :emp"));
    e.parametro(QStringLiteral("emp"), idEmp);
    e.abrir();
    // When uevento is 1 and the cached entry falls in the range, a pair with only an entry is
    // added. It takes no mark id or exit from here, so manual-entry corrections find it by entry
    // minute.
    if (!e.eof() && e.entero(QStringLiteral("uevento")) == 1 && enRango(e.fecha(QStringLiteral("ent")))) {
        Par p;
        p.ent = e.fecha(QStringLiteral("ent"));
        pares << p;
    }
    e.cerrar();

    // Deleted pairs exist only in the record of corrections.
    for (const RegistroAuditoria& c : correcciones) {
        // A deleted pair is rebuilt from the state before the deletion (entAntes, salAntes).
        // Records of other employees, records without entAntes, or records whose entry falls
        // outside the range are skipped.
        if (c.idEmp != idEmp || !esBorrado(c.accion) || !c.entAntes || !enRango(*c.entAntes)) continue;
        Par p;
        p.idMarca = c.idMarca;
        p.ent = c.entAntes;
        p.sal = c.salAntes;
        p.borrado = true;
        pares << p;
    }

    // Linear lookup by mark id; negative ids never match. The first pair with the id wins, and
    // marks were added before the deleted pairs.
    auto porMarca = [&](int id) -> Par* {
        if (id < 0) return nullptr;
        for (Par& p : pares)
            if (p.idMarca == id) return &p;
        return nullptr;
    };
    // Each correction to the pair it made or removed, in the record's order.
    for (const RegistroAuditoria& c : correcciones) {
        if (c.idEmp != idEmp) continue;
        // A manual entry is matched by minute, not by id. The first pair whose entry falls in the
        // same minute is flagged and gets the record. A record without entDespues, or with no
        // matching pair, is dropped.
        if (c.accion == Auditor::kMarcarEntrada) {
            if (!c.entDespues) continue;
            for (Par& p : pares)
                if (p.ent && minuto(*p.ent) == minuto(*c.entDespues)) {
                    p.entCorregida = true;
                    p.correcciones << c;
                    break;
                }
            continue;
        }
        Par* p = porMarca(c.idMarca);
        if (!p) continue;
        // An added mark flags both times and a marked exit only the exit. A deletion flags nothing
        // but is still listed. Any other action is ignored.
        if (c.accion == Auditor::kAgregarMarca) {
            p->entCorregida = p->salCorregida = true;
        } else if (c.accion == Auditor::kMarcarSalida) {
            p->salCorregida = true;
        } else if (!esBorrado(c.accion)) {
            continue;
        }
        p->correcciones << c;
    }

    // Stable sort by entry time. Equal entries keep the order built above: marks by id, then the
    // open entry, then deleted pairs in record order.
    std::stable_sort(pares.begin(), pares.end(), [](const Par& a, const Par& b) { return *a.ent < *b.ent; });
    return pares;
}

DocumentoReporte documentoMes(const QString& empresa, const EmpleadoReporte& emp, TDateTime desde, TDateTime hasta,
                              const QList<Par>& pares, const ReporteDiario& calculo, const QStringList& sellos,
                              bool paraCsv)
{
    DocumentoReporte doc;
    doc.titulo = QStringLiteral("Registro de jornada");
    // The name comes from the code and the month of `desde`; a code such as "A/7" becomes "A_7_"
    // followed by the year and month.
    doc.nombreArchivo = nombreArchivo(emp.codigo, aFecha(desde));
    doc.encabezados = {{QStringLiteral("Empresa:"), empresa},
                       {QStringLiteral("Trabajador:"), emp.nombre},
                       {QStringLiteral("Código:"), emp.codigo},
                       {QStringLiteral("Desde:"), formatear(QStringLiteral("ddd, dd-mmm-yyyy"), desde)},
                       {QStringLiteral("Hasta:"), formatear(QStringLiteral("ddd, dd-mmm-yyyy"), hasta)}};
    // The CSV keeps fuller headings and adds code and name as its first two columns. The printed
    // form has the ten short columns that disenoMes lays out.
    if (paraCsv)
        doc.columnas = {{QStringLiteral("Código")},
                        {QStringLiteral("Trabajador")},
                        {QStringLiteral("Fecha")},
                        {QStringLiteral("Entrada marcada")},
                        {QStringLiteral("Salida marcada")},
                        {QStringLiteral("Entrada corregida")},
                        {QStringLiteral("Salida corregida")},
                        {QStringLiteral("Corrección")},
                        {QStringLiteral("Por")},
                        {QStringLiteral("Momento de la corrección")},
                        {QStringLiteral("Horas")},
                        {QStringLiteral("Sello del día")}};
    else
        doc.columnas = {{QStringLiteral("FECHA")}, {QStringLiteral("E.MAR")}, {QStringLiteral("S.MAR")},
                        {QStringLiteral("E.COR")}, {QStringLiteral("S.COR")}, {QStringLiteral("CORRECCIÓN")},
                        {QStringLiteral("POR")},   {QStringLiteral("EL")},    {QStringLiteral("HORAS")},
                        {QStringLiteral("SELLO")}};

    // Every row and every total passes through these helpers, so each CSV line gets the two
    // identity cells in front.
    auto fila = [&](const QStringList& celdas) {
        doc.filas.append(paraCsv ? QStringList{emp.codigo, emp.nombre} + celdas : celdas);
    };
    auto total = [&](const QString& nombre, const QString& valor) {
        // A total puts its name under FECHA and its value in the ninth cell, under HORAS.
        const QStringList celdas{nombre, {}, {}, {}, {}, {}, {}, {}, valor, {}};
        doc.totales.append(paraCsv ? QStringList{emp.codigo, emp.nombre} + celdas : celdas);
    };
    // Three cells, for CORRECCIÓN, POR and EL; only the CSV keeps the seconds of the moment.
    auto correccion = [&](const RegistroAuditoria& c) -> QStringList {
        return {
            c.accion, c.usuario,
            formatear(paraCsv ? QStringLiteral("yyyy-mm-dd hh:MM:ss") : QStringLiteral("yyyy-mm-dd hh:MM"), c.momento)};
    };

    THora suma;
    int i = 0;
    // `i` moves in step with the day, so sellos[0] belongs to the day of `desde`.
    for (int d = dia(desde); d <= dia(hasta); ++d, ++i) {
        const QString fecha =
            paraCsv ? aFecha(d).toString(Qt::ISODate) : formatear(QStringLiteral("ddd dd"), TDateTime(d));
        THora horas;
        // The day's hours are HT + HED + HEN of the first calculation item for that day. A day
        // without an item adds a default THora.
        for (const TReporteItem& r : calculo.dias)
            if (dia(r.dia) == d) {
                horas = SumarHoras(SumarHoras(r.resultado.HT, r.resultado.HED), r.resultado.HEN);
                break;
            }
        suma = SumarHoras(suma, horas);
        const QString sello = sellos.value(i);
        // The print shows the seal in Diario's short form; the CSV keeps the whole text.
        const QString selloMostrado = paraCsv || sello.isEmpty() ? sello : Diario::formaCorta(sello);

        bool primera = true;
        // The first line of a day carries its date, hours and seal (the CSV
        // repeats the date on every line).
        auto dePrimera = [&](const QStringList& medio) {
            // Each line has ten cells: the date, seven middle cells, then the hours and the seal.
            QStringList c{primera || paraCsv ? fecha : QString()};
            c += medio;
            c += primera ? QStringList{HoraToStr(horas), selloMostrado} : QStringList{QString(), QString()};
            primera = false;
            fila(c);
        };
        for (const Par& p : pares) {
            if (dia(*p.ent) != d) continue;
            const QString ent = hora(*p.ent, *p.ent);
            const QString sal = p.sal ? hora(*p.sal, *p.ent) : QString();
            const QString borrada = QStringLiteral("--:--");
            // A corrected time moves from the marked column to the corrected one. A deleted pair
            // shows "--:--" in the corrected columns (the exit only if it had one) and keeps any
            // uncorrected times as marked. For example, a pair with only its exit corrected prints
            // 08:00, blank, blank, 17:00.
            const QStringList tiempos{
                p.entCorregida ? QString() : ent,
                p.salCorregida ? QString() : sal,
                p.borrado ? borrada : (p.entCorregida ? ent : QString()),
                p.borrado ? (p.sal ? borrada : QString()) : (p.salCorregida ? sal : QString()),
            };
            // The first correction shares the pair's line. Each further correction gets a line of
            // its own, with the four time cells blank.
            dePrimera(tiempos + (p.correcciones.isEmpty() ? QStringList{{}, {}, {}} : correccion(p.correcciones[0])));
            for (int k = 1; k < p.correcciones.size(); ++k)
                dePrimera(QStringList{{}, {}, {}, {}} + correccion(p.correcciones[k]));
        }
        // A day with no pairs still gets one line carrying its date, hours and seal.
        if (primera) dePrimera({{}, {}, {}, {}, {}, {}, {}});
    }

    const TotalesDias& t = calculo.totales;
    // TOTAL sums the per-day hours above. The hour and day-count totals below it come from the
    // calculation's own totals.
    total(QStringLiteral("TOTAL"), HoraToStr(suma));
    total(QStringLiteral("HT"), HoraToStr(t.HT));
    total(QStringLiteral("HNT"), HoraToStr(t.HNT));
    total(QStringLiteral("HED"), HoraToStr(t.HED));
    total(QStringLiteral("HEN"), HoraToStr(t.HEN));
    total(QStringLiteral("HRET"), HoraToStr(t.HRET));
    total(QStringLiteral("DAT"), numero(t.DAT));
    total(QStringLiteral("DTD"), numero(t.DTD));
    total(QStringLiteral("DTF"), numero(t.DTF));
    total(QStringLiteral("FSP"), numero(t.FSP));
    total(QStringLiteral("FCP"), numero(t.FCP));
    return doc;
}

DisenoPaginas disenoMes(const QString& empresa, const QString& fecha, const DocumentoReporte& doc)
{
    DisenoPaginas d;
    d.empresa = empresa;
    d.fecha = fecha;
    d.lineas = {{QStringLiteral("REGISTRO DE JORNADA:"), textoFechasReporte(doc.encabezado(QStringLiteral("Desde:")),
                                                                            doc.encabezado(QStringLiteral("Hasta:")))},
                {QStringLiteral("TRABAJADOR:"), doc.encabezado(QStringLiteral("Trabajador:"))},
                {QStringLiteral("CÓDIGO:"), doc.encabezado(QStringLiteral("Código:"))}};
    d.leyendaIzquierda = {{QStringLiteral("E.MAR"), QStringLiteral("ENTRADA MARCADA")},
                          {QStringLiteral("S.MAR"), QStringLiteral("SALIDA MARCADA")},
                          {QStringLiteral("E.COR"), QStringLiteral("ENTRADA CORREGIDA")},
                          {QStringLiteral("S.COR"), QStringLiteral("SALIDA CORREGIDA")},
                          {QStringLiteral("HORAS"), QStringLiteral("HT + HED + HEN")},
                          {QStringLiteral("SELLO"), QStringLiteral("DEL REGISTRO AL CERRAR EL DÍA")},
                          {QStringLiteral("DAT"), QStringLiteral("DÍAS A TRABAJAR")},
                          {QStringLiteral("DTD"), QStringLiteral("DIA TRABAJADO DENTRO")}};
    d.leyendaDerecha = {{QStringLiteral("HT"), QStringLiteral("HORAS TRABAJADAS")},
                        {QStringLiteral("HNT"), QStringLiteral("HORAS NO TRABAJADAS")},
                        {QStringLiteral("HED"), QStringLiteral("HORAS EXTRAS DIURNAS")},
                        {QStringLiteral("HEN"), QStringLiteral("HORAS EXTRAS NOCTURNAS")},
                        {QStringLiteral("HRET"), QStringLiteral("TOTAL RETRASO")},
                        {QStringLiteral("DTF"), QStringLiteral("DIA TRABAJADO FUERA")},
                        {QStringLiteral("FSP"), QStringLiteral("FALTA SIN PERMISO")},
                        {QStringLiteral("FCP"), QStringLiteral("FALTA CON PERMISO")}};
    d.columnas = {
        {QStringLiteral("FECHA"), 6, kIzquierda}, {QStringLiteral("E.MAR"), 5, kCentro},
        {QStringLiteral("S.MAR"), 5, kCentro},    {QStringLiteral("E.COR"), 5, kCentro},
        {QStringLiteral("S.COR"), 5, kCentro},    {QStringLiteral("CORRECCIÓN"), 10, kIzquierda},
        {QStringLiteral("POR"), 5, kIzquierda},   {QStringLiteral("EL"), 16, kIzquierda},
        {QStringLiteral("HORAS"), 5, kDerecha},   {QStringLiteral("SELLO"), 16, kIzquierda},
    };
    // Totals follow the detail rows as ordinary lines, so they take part in the banding and the
    // column fitting.
    d.filas = doc.filas + doc.totales;
    return d;
}

QString nombreArchivo(const QString& codigo, const QDate& mes)
{
    QString c = codigo;
    // Only ASCII letters and digits, '-', '.' and '_' are kept. Any other character, such as '/'
    // or 'ñ', becomes '_', so the name stays a single file name inside the folder.
    for (QChar& ch : c)
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != QLatin1Char('-') && ch != QLatin1Char('.') &&
            ch != QLatin1Char('_'))
            ch = QLatin1Char('_');
    // An empty code, or one starting with '.', gets a leading '_': ".x" becomes "_.x", so no
    // hidden or unnamed file results.
    if (c.isEmpty() || c.startsWith(QLatin1Char('.'))) c.prepend(QLatin1Char('_'));
    return c + QLatin1Char('_') + mes.toString(QStringLiteral("yyyy-MM"));
}

namespace {

void escribirArchivo(const QString& ruta, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file. Every failure throws.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Error{QStringLiteral("No se pudo escribir %1: %2.").arg(ruta, f.errorString())};
}

QByteArray sha256(const QString& ruta)
{
    QFile f(ruta);
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The file is hashed as it streams; an open or read failure throws, and the digest returned is
    // lowercase hex.
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        throw Error{QStringLiteral("No se pudo leer %1: %2.").arg(ruta, f.errorString())};
    return h.result().toHex();
}

// Codes are compared ignoring case, both when checking requested codes and when selecting
// employees.
bool mismoCodigo(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The folder of the pack, new (owner-only) or empty.
void prepararCarpeta(const QString& carpeta)
{
    if (carpeta.isEmpty()) throw Error{QStringLiteral("Falta la carpeta del registro de jornada."), true};
    const QFileInfo info(carpeta);
    if (info.exists() && !info.isDir()) throw Error{QStringLiteral("%1 no es una carpeta.").arg(carpeta), true};
    if (info.exists()) {
        // Hidden and system entries count too, so a folder holding only dotfiles is refused.
        if (!QDir(carpeta).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            throw Error{QStringLiteral("La carpeta %1 no está vacía: el registro de jornada se escribe en una carpeta "
                                       "nueva o vacía.")
                            .arg(carpeta),
                        true};
        return;
    }
    if (!QDir().mkpath(carpeta)) throw Error{QStringLiteral("No se pudo crear la carpeta %1.").arg(carpeta)};
    // Owner-only permissions are set only on a folder created here; an existing empty folder keeps
    // its own.
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

Resultado escribir(Tdm& datos, const Pedido& p, const Reloj& reloj)
{
    // Everything that can be refused is checked before the folder is touched.
    if (!p.desde.isValid() || !p.hasta.isValid())
        throw Error{QStringLiteral("Falta el intervalo de fechas del registro de jornada."), true};
    if (p.desde > p.hasta)
        throw Error{QStringLiteral("La fecha de inicio (%1) no puede ser mayor a la de fin (%2).")
                        .arg(p.desde.toString(Qt::ISODate), p.hasta.toString(Qt::ISODate)),
                    true};
    Database& db = datos.db;
    const TDateTime desde = desdeFecha(p.desde), hasta = desdeFecha(p.hasta);

    // Whom, checked before anything is written.
    QList<EmpleadoReporte> empleados = empleadosReporte(db, desde, hasta);
    // With no codes and no ids, every employee listed for the range is a candidate. A month is
    // then skipped for an inactive employee with no pairs in it.
    const bool todos = p.codigos.isEmpty() && p.idsEmpleados.isEmpty();
    if (!todos) {
        // Each requested code must match some employee, ignoring case, or the whole run fails.
        // Requested ids are not checked this way.
        for (const QString& c : p.codigos)
            if (std::none_of(empleados.begin(), empleados.end(),
                             [&](const EmpleadoReporte& e) { return mismoCodigo(e.codigo, c); }))
                throw Error{QStringLiteral("No existe un empleado con el código '%1'.").arg(c), true};
        // Keeps an employee if it is named either by id or by code.
        empleados.removeIf([&](const EmpleadoReporte& e) {
            return !p.idsEmpleados.contains(e.id_emp) &&
                   std::none_of(p.codigos.begin(), p.codigos.end(),
                                [&](const QString& c) { return mismoCodigo(e.codigo, c); });
        });
    }
    QSet<int> activos;
    {
        Query q(db, QStringLiteral("SELECT id_emp FROM empleados WHERE activo <> 0"));
        q.abrir();
        for (q.primero(); !q.eof(); q.siguiente()) activos.insert(q.entero(QStringLiteral("id_emp")));
    }
    prepararCarpeta(p.carpeta);
    const QDir carpeta(p.carpeta);

    const TDateTime ahora = reloj.ahora();
    const int hoy = dia(ahora);
    // The seal of every day of the range that has ended or is under way.
    QStringList sellos;
    // Seals are looked up only when the journal exists and only for days up to today; later days
    // give empty seals.
    const bool conDiario = Diario::Existe(db);
    for (int d = dia(desde); d <= dia(hasta); ++d)
        sellos << (conDiario && d <= hoy ? Diario::selloDelDia(db, d) : QString());

    // Everything the record of corrections holds; each employee takes its own.
    const QList<RegistroAuditoria> correcciones = Auditor::listar(db, 0, ahora + 36525);
    const ParametrosReporte parametros = parametrosDelPrograma(datos);
    const QString fechaImpresion = textoFechaImpresion(aQDateTime(ahora));

    Resultado r;
    QStringList usados;
    for (const EmpleadoReporte& emp : empleados) {
        bool alguno = false;
        // Months start on the first of desde's month, and each is clipped to the range. A range
        // from the 20th of one month to the 10th of the next gives two documents: the 20th to
        // month end, and the 1st to the 10th.
        for (QDate mes(p.desde.year(), p.desde.month(), 1); mes <= p.hasta; mes = mes.addMonths(1)) {
            const QDate primero = std::max(mes, p.desde);
            const QDate ultimo = std::min(mes.addMonths(1).addDays(-1), p.hasta);
            const TDateTime d0 = desdeFecha(primero), d1 = desdeFecha(ultimo);
            const QList<Par> pares = paresDelEmpleado(db, emp.id_emp, d0, d1, correcciones);
            if (todos && pares.isEmpty() && !activos.contains(emp.id_emp)) continue;

            const ReporteDiario calculo =
                calcularTotalesDiarios(db, ListarFechas(d0, d1), emp.id_emp, d0, d1, parametros);
            // The month's slice of the seals, offset by its first day from `desde`, with one seal
            // per day of the month's span.
            const QStringList sellosMes = sellos.mid(int(dia(d0) - dia(desde)), int(dia(d1) - dia(d0) + 1));
            const DocumentoReporte doc = documentoMes(datos.Empresa, emp, d0, d1, pares, calculo, sellosMes, false);
            const DocumentoReporte csv = documentoMes(datos.Empresa, emp, d0, d1, pares, calculo, sellosMes, true);

            QString nombre = nombreArchivo(emp.codigo, mes);
            // Codes that collide after sanitising or by case, such as "A/1" and "A 1" (both
            // "A_1"), get the employee id appended.
            if (usados.contains(nombre, Qt::CaseInsensitive)) nombre += QStringLiteral("_%1").arg(emp.id_emp);
            usados << nombre;

            DisenoPaginas diseno = disenoMes(datos.Empresa, fechaImpresion, doc);
            // The footer seal is that of the month's last day not after today. A month starting
            // after today gives a negative index, for which value() returns empty, so no seal is
            // shown.
            const int ultimoSellado = std::min(int(dia(d1)), hoy);
            const QString sello = sellosMes.value(ultimoSellado - int(dia(d0)));
            if (!sello.isEmpty())
                diseno.sello = QStringLiteral("Sello del registro al %1: %2")
                                   .arg(aFecha(ultimoSellado).toString(Qt::ISODate), Diario::formaCorta(sello));
            const QString pdf = nombre + QStringLiteral(".pdf");
            {
                QPdfWriter w(carpeta.filePath(pdf));
                w.setCreator(QStringLiteral("Tavix"));
                w.setTitle(QStringLiteral("Registro de jornada %1 %2").arg(emp.codigo, mes.toString("yyyy-MM")));
                if (imprimirPaginas(w, diseno) == 0)
                    throw Error{QStringLiteral("No se pudo escribir %1.").arg(carpeta.filePath(pdf))};
            }
            // A missing or empty file counts as a failure even when printing reported pages.
            if (!QFileInfo(carpeta.filePath(pdf)).size())
                throw Error{QStringLiteral("No se pudo escribir %1.").arg(carpeta.filePath(pdf))};
            const QString nombreCsv = nombre + QStringLiteral(".csv");
            escribirArchivo(carpeta.filePath(nombreCsv), csv.comoCsv().toUtf8());
            // The list holds names relative to the folder; the manifest counts them and the sums
            // use them.
            r.archivos << pdf << nombreCsv;
            alguno = true;
        }
        // Counts employees with at least one month written, not documents.
        if (alguno) ++r.trabajadores;
    }

    Verificacion::Pedido v;
    v.desde = p.desde;
    v.hasta = p.hasta;
    // Verification covers the whole requested range; its message goes into the manifest.
    r.verificacion = Verificacion::verificar(db, v);

    QString m;
    m += QStringLiteral("Registro de jornada\n");
    m += QStringLiteral("Empresa: %1\n").arg(datos.Empresa);
    m += QStringLiteral("Desde: %1\n").arg(p.desde.toString(Qt::ISODate));
    m += QStringLiteral("Hasta: %1\n").arg(p.hasta.toString(Qt::ISODate));
    m += QStringLiteral("Generado: %1\n").arg(formatear(QStringLiteral("yyyy-mm-dd hh:MM:ss"), ahora));
    m += QStringLiteral("Trabajadores: %1\n").arg(r.trabajadores);
    m += QStringLiteral("Archivos: %1 (uno PDF y uno CSV por trabajador y mes)\n").arg(r.archivos.size());
    m += QStringLiteral("\nSellos del registro (la cabeza del diario al cerrar cada día):\n");
    bool algunSello = false;
    // Only days that have a seal are listed, each dated from `desde` by its index.
    for (int i = 0; i < sellos.size(); ++i) {
        if (sellos[i].isEmpty()) continue;
        m += aFecha(dia(desde) + i).toString(Qt::ISODate) + QLatin1Char(' ') + sellos[i] + QLatin1Char('\n');
        algunSello = true;
    }
    if (!algunSello) m += QStringLiteral("(ninguno)\n");
    m += QStringLiteral("\nVerificación del registro del %1 al %2:\n")
             .arg(p.desde.toString(Qt::ISODate), p.hasta.toString(Qt::ISODate));
    m += r.verificacion.mensaje + QLatin1Char('\n');
    m += QStringLiteral("\nSHA256SUMS tiene la suma SHA-256 de cada otro archivo: en esta carpeta, "
                        "\"sha256sum -c SHA256SUMS\" comprueba que ninguno cambió.\n");
    escribirArchivo(carpeta.filePath(kArchivoManifiesto), m.toUtf8());
    r.archivos << kArchivoManifiesto;

    // The sums cover every file listed so far, the manifest included, sorted by name. The sums
    // file joins the list only after it is written.
    QStringList nombres = r.archivos;
    std::sort(nombres.begin(), nombres.end());
    QByteArray sumas;
    // Each line is the hex digest, two spaces and the name: the form that sha256sum -c reads.
    for (const QString& n : nombres) sumas += sha256(carpeta.filePath(n)) + "  " + n.toUtf8() + '\n';
    escribirArchivo(carpeta.filePath(kArchivoSumas), sumas);
    r.archivos << kArchivoSumas;
    return r;
}

} // namespace RegistroJornada
