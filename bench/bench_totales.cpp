// Totals of every employee over a year, against the engine's own read of the
// marks.
//
// For each size (1,000 and 2,000 employees unless one is given) builds, in a
// child process, a database with employees on two-turn schedules, special
// schedules, holidays, permissions, days worked outside and a year of marks,
// then measures in a fresh process of its own, so that each peak memory is
// that size's alone:
//   (m) the engine's bare read of `marcas`: a prepared statement, every
//       column of every row, each value read with its column's getter;
//   (t) the same read asking each value's type first (for reference);
//   (b) the whole totals report for every employee over the year: the list of
//       employees, loading the reference tables, the daily calculation of
//       every employee and day, the report's document;
//   (q) for comparison, every row of `marcas` read through a query.
// Prints the times (best of --vueltas rounds, 5 unless given: on a shared
// machine fewer rounds often catch none free of other programs), b/m, the
// peak memory of the measuring process, and the ratio of the totals of the
// two sizes.
//
// Then the same database of 1,000 employees on a PostgreSQL server, copied
// there by tavix-cli copiar-base's code, measured the same way in a process
// of its own:
//   (mp) the server's bare read of `marcas` through libpq: the same columns,
//        one plain SELECT, each value parsed from its text;
//   (bp) the whole totals report as in (b), the program reading the server
//        as tavix-cli does (read-only).
// Both wait for the server, whose work a client's CPU time leaves out: these
// are judged on wall time, bp/b and bp/mp.
//
//   bench_totales [--carpeta DIR] [--empleados N] [--vueltas N] [--servidor CONEXION | --sin-servidor]
// With --carpeta the databases are kept under DIR (one folder per size) and
// reused when they already exist. --servidor names a PostgreSQL database
// (libpq connection string) that is empty, or holds the copy of an earlier
// run and is reused; without it the benchmark starts a private server of
// its own with tools/servidor-pruebas.sh and removes it at the end. Exits 3
// when a target is missed: b/m above 1.5, more than 48 MiB for 1,000
// employees, 2,000 employees taking more than 2.2 times as long as 1,000,
// bp/b above 2 or bp/mp above 1.5.
#include "ConexionDesnuda.h"
#include "data/BaseNueva.h"
#include "data/CopiaBase.h"
#include "shared/Compartido.h"
#include "data/Query.h"
#include "data/ReporteTotales.h"
#include "data/TablasReferencia.h"
#include "data/Tdm.h"
#include "reports/ReportesTotales.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QDate kInicio(2023, 1, 1);
const QDate kFin(2023, 12, 31);

struct HorarioGen {
    const char* nombre;
    const char* t1;
    const char* t2;
    bool sabado;
};

const HorarioGen kHorarios[] = {
    {"Oficina", "08:00-12:00", "13:00-17:00", false}, {"Temprano", "07:00-11:00", "12:00-16:00", false},
    {"Tarde", "09:00-13:00", "14:00-18:00", false},   {"Comercio", "08:30-12:30", "14:30-18:30", true},
    {"Planta", "06:00-10:00", "10:30-14:30", true},   {"Especial", "10:00-14:00", "15:00-19:00", false},
};
constexpr int kNumHorarios = sizeof(kHorarios) / sizeof(kHorarios[0]);

int minutos(const char* hhmm)
{
    return (hhmm[0] - '0') * 600 + (hhmm[1] - '0') * 60 + (hhmm[3] - '0') * 10 + (hhmm[4] - '0');
}

// Fills a new database through the program's query object, as the program
// itself writes rows. Runs in a child process.
void generar(const QString& ruta, int numEmpleados)
{
    crearBaseNueva(ruta, ClaveBaseDatos, QStringLiteral("admin"));
    Tdm d(ruta, ClaveBaseDatos);
    QRandomGenerator azar(4242);
    auto entre = [&](int a, int b) { return static_cast<int>(azar.bounded(a, b + 1)); };

    Transaccion tx(d.db);
    QVector<int> idsHorario;
    {
        Query q(d.db, QStringLiteral("SELECT * FROM horarios WHERE id_horario < 0"));
        q.abrir();
        for (const HorarioGen& h : kHorarios) {
            q.agregar();
            q.asignar(QStringLiteral("nombre"), QString::fromLatin1(h.nombre));
            int dias = h.sabado ? 6 : 5;
            static const char* nombres[] = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab"};
            for (int k = 0; k < dias; ++k) {
                q.asignar(QString::fromLatin1(nombres[k]) + QStringLiteral("T1"), QString::fromLatin1(h.t1));
                q.asignar(QString::fromLatin1(nombres[k]) + QStringLiteral("T2"), QString::fromLatin1(h.t2));
            }
            q.grabar();
            idsHorario << q.entero(QStringLiteral("id_horario"));
        }
    }

    static const char* apellidos[] = {"García", "Pérez",   "López", "Gómez",  "Rodríguez", "Martínez", "Sánchez",
                                      "Romero", "Álvarez", "Vega",  "Castro", "Mora",      "Rojas",    "Núñez"};
    static const char* nombres[] = {"Ana", "Luis", "Marta", "José", "Lucía", "Pedro", "Sofía", "Diego"};
    QVector<int> empleados, horarioDe;
    {
        Query q(d.db, QStringLiteral("SELECT * FROM empleados WHERE id_emp < 0"));
        q.abrir();
        for (int i = 0; i < numEmpleados; ++i) {
            const int h = i % (kNumHorarios - 1); // the last schedule is only used as a special one
            q.agregar();
            q.asignar(QStringLiteral("apellidos"),
                      QString::fromUtf8(apellidos[i % 14]) + QLatin1Char(' ') + QString::number(i / 14));
            q.asignar(QStringLiteral("nombres"), QString::fromUtf8(nombres[i % 8]));
            q.asignar(QStringLiteral("codigo"), QStringLiteral("E%1").arg(i + 1, 4, 10, QLatin1Char('0')));
            q.asignar(QStringLiteral("pin"), QString::number(10000 + i));
            q.asignar(QStringLiteral("id_horario"), idsHorario[h]);
            q.asignar(QStringLiteral("uevento"), 0);
            q.asignar(QStringLiteral("activo"), i % 50 != 0);
            q.grabar();
            empleados << q.entero(QStringLiteral("id_emp"));
            horarioDe << h;
        }
    }

    const int d0 = static_cast<int>(FechaHora::desdeFecha(kInicio));
    const int d1 = static_cast<int>(FechaHora::desdeFecha(kFin));
    QSet<int> feriados;
    {
        Query q(d.db, QStringLiteral("SELECT * FROM feriados WHERE fecha < 0"));
        q.abrir();
        for (const QDate& f : {QDate(2023, 1, 1), QDate(2023, 1, 6), QDate(2023, 2, 20), QDate(2023, 2, 21),
                               QDate(2023, 4, 6), QDate(2023, 4, 7), QDate(2023, 5, 1), QDate(2023, 6, 19),
                               QDate(2023, 8, 15), QDate(2023, 10, 12), QDate(2023, 11, 1), QDate(2023, 12, 25)}) {
            q.agregar();
            q.asignar(QStringLiteral("fecha"), FechaHora::desdeFecha(f));
            q.asignar(QStringLiteral("nombre"), f.toString(Qt::ISODate));
            q.grabar();
            feriados.insert(static_cast<int>(FechaHora::desdeFecha(f)));
        }
    }

    // Per employee: a special schedule of two weeks for every third one,
    // three days of permission and two days outside.
    QSet<qint64> ausencias; // employee * 100000 + day
    {
        Query esp(d.db, QStringLiteral("SELECT * FROM horariosEsp WHERE id_horarioEsp < 0"));
        Query per(d.db, QStringLiteral("SELECT * FROM permisos WHERE id_permiso < 0"));
        Query fue(d.db, QStringLiteral("SELECT * FROM diasTrabajadosFuera WHERE id_diatrabfuera < 0"));
        esp.abrir();
        per.abrir();
        fue.abrir();
        for (int i = 0; i < empleados.size(); ++i) {
            if (i % 3 == 0) {
                const int desde = entre(d0, d1 - 14);
                esp.agregar();
                esp.asignar(QStringLiteral("id_emp"), empleados[i]);
                esp.asignar(QStringLiteral("desde"), static_cast<double>(desde));
                esp.asignar(QStringLiteral("hasta"), static_cast<double>(desde + 13));
                esp.asignar(QStringLiteral("id_horario"), idsHorario[kNumHorarios - 1]);
                esp.grabar();
            }
            for (int k = 0; k < 3; ++k) {
                const int f = entre(d0, d1);
                per.agregar();
                per.asignar(QStringLiteral("id_emp"), empleados[i]);
                per.asignar(QStringLiteral("fecha"), static_cast<double>(f));
                per.asignar(QStringLiteral("motivo"), QStringLiteral("médico"));
                per.grabar();
                ausencias.insert(empleados[i] * 100000LL + f);
            }
            for (int k = 0; k < 2; ++k) {
                const int f = entre(d0, d1);
                fue.agregar();
                fue.asignar(QStringLiteral("id_emp"), empleados[i]);
                fue.asignar(QStringLiteral("fecha"), static_cast<double>(f));
                fue.asignar(QStringLiteral("motivo"), QStringLiteral("cliente"));
                fue.grabar();
                ausencias.insert(empleados[i] * 100000LL + f);
            }
        }
    }

    // Marks, day by day as the terminal would write them: mostly one pair
    // over both turns, some days a pair per turn, some late entries, some
    // overtime, a few absences and a few edited pairs.
    {
        Query q(d.db, QStringLiteral("SELECT * FROM marcas WHERE id_marca < 0"));
        q.abrir();
        auto par = [&](int emp, int dia, int ent, int sal, bool editado) {
            q.agregar();
            q.asignar(QStringLiteral("ent"), static_cast<double>(dia + ent / 1440));
            q.asignar(QStringLiteral("hent"), (ent % 1440) / 1440.0 + entre(0, 59) / 86400.0);
            q.asignar(QStringLiteral("sal"), static_cast<double>(dia + sal / 1440));
            q.asignar(QStringLiteral("hsal"), (sal % 1440) / 1440.0 + entre(0, 59) / 86400.0);
            q.asignar(QStringLiteral("id_emp"), emp);
            q.asignar(QStringLiteral("editado"), editado);
            q.grabar();
        };
        for (int dia = d0; dia <= d1; ++dia) {
            const int ds = diaSemanaLunes(dia);
            if (feriados.contains(dia) || ds == 7) continue;
            for (int i = 0; i < empleados.size(); ++i) {
                const HorarioGen& h = kHorarios[horarioDe[i]];
                if (ds == 6 && !h.sabado) continue;
                if (ausencias.contains(empleados[i] * 100000LL + dia)) continue;
                const int r = entre(0, 99);
                if (r < 5) continue;
                const int i1 = minutos(h.t1), f1 = minutos(h.t1 + 6), i2 = minutos(h.t2), f2 = minutos(h.t2 + 6);
                const bool tarde = entre(0, 99) < 8;
                const bool extra = entre(0, 99) < 10;
                const int ent = tarde ? i1 + entre(11, 60) : i1 + entre(-15, 5);
                const int sal = extra ? f2 + entre(30, 300) : f2 + entre(-5, 10);
                const bool editado = entre(0, 99) < 2;
                if (r < 9) {
                    par(empleados[i], dia, ent, f1 + entre(-3, 3), editado);
                    par(empleados[i], dia, i2 + entre(-5, 5), sal, false);
                } else {
                    par(empleados[i], dia, ent, sal, editado);
                }
            }
        }
    }
    tx.confirmar();
}

// Wall time and the process's CPU time of a stretch, in ms. On a busy
// machine the CPU time is the steadier figure: it leaves out the time other
// programs had the processor.
struct Reloj {
    QElapsedTimer pared;
    double cpu0 = 0;
    static double cpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    Reloj()
    {
        pared.start();
        cpu0 = cpuMs();
    }
};

struct Tiempo {
    double pared = 1e300, cpu = 1e300;
    // Keeps the best of the rounds.
    void tomar(const Reloj& r)
    {
        pared = std::min(pared, r.pared.nsecsElapsed() / 1e6);
        cpu = std::min(cpu, Reloj::cpuMs() - r.cpu0);
    }
};

// (q): every row of marcas, every column, through a query.
void leerMarcas(Tdm& d, double& control, int& filas, Tiempo& tiempo)
{
    Reloj t;
    const QString cIdMarca = QStringLiteral("id_marca"), cEnt = QStringLiteral("ent"), cHent = QStringLiteral("hent"),
                  cSal = QStringLiteral("sal"), cHsal = QStringLiteral("hsal"), cIdEmp = QStringLiteral("id_emp"),
                  cEditado = QStringLiteral("editado");
    Query q(d.db, QStringLiteral("SELECT * FROM marcas"));
    q.abrir();
    filas = 0;
    for (q.primero(); !q.eof(); q.siguiente()) {
        control += q.entero(cIdMarca) + q.fecha(cEnt) + q.fecha(cHent) + q.fecha(cSal) + q.fecha(cHsal) +
                   q.entero(cIdEmp) + q.booleano(cEditado);
        ++filas;
    }
    q.cerrar();
    tiempo.tomar(t);
}

// (m): the same rows straight from the engine, each value read with the
// getter of its column's type, as a program that knows its schema would.
void leerMarcasCrudas(const ConexionDesnuda& d, double& control, Tiempo& tiempo)
{
    Reloj t;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT id_marca, ent, hent, sal, hsal, id_emp, editado FROM marcas";
    if (sqlite3_prepare_v2(d.handle(), sql, -1, &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(d.handle())));
    while (sqlite3_step(st) == SQLITE_ROW)
        control += static_cast<double>(sqlite3_column_int64(st, 0)) + sqlite3_column_double(st, 1) +
                   sqlite3_column_double(st, 2) + sqlite3_column_double(st, 3) + sqlite3_column_double(st, 4) +
                   static_cast<double>(sqlite3_column_int64(st, 5)) + static_cast<double>(sqlite3_column_int64(st, 6));
    sqlite3_finalize(st);
    tiempo.tomar(t);
}

// (t): the same, asking the engine each value's type first, as a reader must
// that follows the program's rules for nulls and texts in any column.
void leerMarcasConTipo(const ConexionDesnuda& d, double& control, Tiempo& tiempo)
{
    Reloj t;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT id_marca, ent, hent, sal, hsal, id_emp, editado FROM marcas";
    if (sqlite3_prepare_v2(d.handle(), sql, -1, &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(d.handle())));
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 7; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                control += static_cast<double>(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                control += sqlite3_column_double(st, c);
                break;
            default:
                control += sqlite3_column_bytes(st, c);
            }
        }
    sqlite3_finalize(st);
    tiempo.tomar(t);
}

// (mp): the same columns from the server through libpq, one plain SELECT,
// each value parsed from the text the server sends.
void leerMarcasServidor(PGconn* c, double& control, Tiempo& tiempo)
{
    Reloj t;
    PGresult* r = PQexec(c, "SELECT id_marca, ent, hent, sal, hsal, id_emp, editado FROM marcas");
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const QString e = QString::fromUtf8(PQerrorMessage(c));
        PQclear(r);
        throw DbError(e);
    }
    const int filas = PQntuples(r);
    for (int f = 0; f < filas; ++f) {
        control += static_cast<double>(std::strtoll(PQgetvalue(r, f, 0), nullptr, 10));
        for (int k = 1; k <= 4; ++k)
            if (!PQgetisnull(r, f, k)) control += std::strtod(PQgetvalue(r, f, k), nullptr);
        control += static_cast<double>(std::strtoll(PQgetvalue(r, f, 5), nullptr, 10)) +
                   static_cast<double>(std::strtoll(PQgetvalue(r, f, 6), nullptr, 10));
    }
    PQclear(r);
    tiempo.tomar(t);
}

// (b): the totals report of every employee over the year, up to its document.
void totales(Tdm& d, DocumentoReporte& doc, int& dias, Tiempo& tiempo)
{
    Reloj t;
    const TDateTime desde = FechaHora::desdeFecha(kInicio), hasta = FechaHora::desdeFecha(kFin);
    const QList<TDateTime> lista = ListarFechas(desde, hasta);
    dias = lista.size();
    const QList<EmpleadoReporte> empleados = empleadosReporte(d.db, desde, hasta);
    doc = documentoTotalesEmpleados(calcularTotalesEmpleados(d.db, lista, empleados, parametrosDelPrograma(d)), desde,
                                    hasta);
    tiempo.tomar(t);
}

long memoriaPicoKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void prepararPrograma(const QString& carpeta)
{
    RutaPrograma = QDir(carpeta).absolutePath() + QLatin1Char('/');
    valoresPorDefecto();
    XMinutos1Falta = 30;
}

// The measuring process: prints its figures, then one line for the parent.
int medir(const QString& carpeta, int vueltas)
{
    prepararPrograma(carpeta);
    Tdm datos(RutaPrograma + QLatin1String(kArchivoBase), ClaveBaseDatos);
    const ConexionDesnuda desnuda(RutaPrograma + QLatin1String(kArchivoBase));
    double control = 0;
    Tiempo calentar;
    leerMarcasCrudas(desnuda, control, calentar); // warms the file cache

    Tiempo b, crudo, conTipo, carga;
    DocumentoReporte doc;
    int dias = 0, especiales = 0, permisos = 0, fuera = 0, feriados = 0, pares = 0;
    for (int v = 0; v < vueltas; ++v) {
        leerMarcasCrudas(desnuda, control, crudo);
        leerMarcasConTipo(desnuda, control, conTipo);
        totales(datos, doc, dias, b);
        Reloj t;
        TablasCalculo tablas;
        tablas.CargarTablas(datos.db);
        carga.tomar(t);
        especiales = tablas.HorariosEsp.size();
        permisos = tablas.Permisos.size();
        fuera = tablas.DiasTrabajadosFuera.size();
        feriados = tablas.Feriados.size();
        pares = tablas.Marcas.size();
    }
    const double memoria = memoriaPicoKiB() / 1024.0;
    // Last, so that its rows do not count in the peak of the totals.
    Tiempo q;
    int filas = 0;
    for (int v = 0; v < vueltas; ++v) leerMarcas(datos, control, filas, q);

    std::printf("empleados: %lld  dias: %d  pares de marcas: %d\n", static_cast<long long>(doc.filas.size()), dias,
                pares);
    std::printf("horarios especiales: %d  permisos: %d  dias fuera: %d  feriados: %d\n", especiales, permisos, fuera,
                feriados);
    if (!doc.filas.isEmpty())
        std::printf("primera linea: %s\n", qPrintable(doc.filas.first().join(QLatin1String(" | "))));
    std::printf("                                                      pared      cpu\n");
    std::printf("(m) lectura directa del motor (las 7 columnas):      %8.1f %8.1f ms\n", crudo.pared, crudo.cpu);
    std::printf("(t) la misma, preguntando el tipo de cada valor:     %8.1f %8.1f ms\n", conTipo.pared, conTipo.cpu);
    std::printf("(b) totales de todos los empleados en el año:        %8.1f %8.1f ms\n", b.pared, b.cpu);
    std::printf("    de ello, carga de las tablas de referencia:      %8.1f %8.1f ms\n", carga.pared, carga.cpu);
    std::printf("(q) lectura de marcas por una consulta:              %8.1f %8.1f ms\n", q.pared, q.cpu);
    std::printf("b/m: %.2f (pared)  %.2f (cpu)    b/t: %.2f (pared)  %.2f (cpu)\n", b.pared / crudo.pared,
                b.cpu / crudo.cpu, b.pared / conTipo.pared, b.cpu / conTipo.cpu);
    std::printf("memoria pico (hasta b): %.1f MiB  (con q: %.1f MiB)\n", memoria, memoriaPicoKiB() / 1024.0);
    std::printf("(control %.0f, %d filas)\n", control, filas);
    std::printf("resultado %f %f %f %f %f\n", b.pared, crudo.pared, b.cpu, crudo.cpu, memoria);
    std::fflush(stdout);
    return 0;
}

// The measuring process on the server's copy: prints its figures, then one
// line for the parent.
int medirServidor(const QString& carpeta, const QString& conexion, int vueltas)
{
    prepararPrograma(carpeta);
    Tdm datos(ConexionServidor{conexion, QString()}, Apertura::SoloLectura);
    PGconn* c = PQconnectdb(conexion.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const QString e = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        throw DbError(e);
    }
    double control = 0;
    Tiempo calentar;
    leerMarcasServidor(c, control, calentar); // warms the server's cache

    Tiempo b, crudo, carga;
    DocumentoReporte doc;
    int dias = 0;
    for (int v = 0; v < vueltas; ++v) {
        leerMarcasServidor(c, control, crudo);
        totales(datos, doc, dias, b);
        Reloj t;
        TablasCalculo tablas;
        tablas.CargarTablas(datos.db);
        carga.tomar(t);
    }
    PQfinish(c);
    const double memoria = memoriaPicoKiB() / 1024.0;
    std::printf("empleados: %lld  dias: %d\n", static_cast<long long>(doc.filas.size()), dias);
    if (!doc.filas.isEmpty())
        std::printf("primera linea: %s\n", qPrintable(doc.filas.first().join(QLatin1String(" | "))));
    std::printf("                                                      pared      cpu\n");
    std::printf("(mp) lectura directa por libpq (las 7 columnas):     %8.1f %8.1f ms\n", crudo.pared, crudo.cpu);
    std::printf("(bp) totales de todos los empleados en el año:       %8.1f %8.1f ms\n", b.pared, b.cpu);
    std::printf("     de ello, carga de las tablas de referencia:     %8.1f %8.1f ms\n", carga.pared, carga.cpu);
    std::printf("bp/mp: %.2f (pared)\n", b.pared / crudo.pared);
    std::printf("memoria pico: %.1f MiB\n", memoria);
    std::printf("(control %.0f)\n", control);
    std::printf("resultado %f %f %f %f %f\n", b.pared, crudo.pared, b.cpu, crudo.cpu, memoria);
    std::fflush(stdout);
    return 0;
}

struct Resultado {
    int empleados = 0;
    double totales = 0, crudo = 0, totalesCpu = 0, crudoCpu = 0, memoria = 0;
};

// Generates the database of a size when missing, in a child process so that
// its memory never counts.
bool generarSiFalta(const QString& carpeta, int numEmpleados)
{
    QDir().mkpath(carpeta);
    prepararPrograma(carpeta);
    const QString ruta = RutaPrograma + QLatin1String(kArchivoBase);
    if (QFileInfo::exists(ruta)) return true;
    std::printf("Generando %s con %d empleados...\n", qPrintable(ruta), numEmpleados);
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    const pid_t hijo = fork();
    if (hijo == 0) {
        int rc = 0;
        try {
            generar(ruta, numEmpleados);
        } catch (const DbError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.mensaje()));
            rc = 1;
        }
        std::fflush(nullptr);
        _exit(rc);
    }
    int estado = 0;
    waitpid(hijo, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return false;
    std::printf("Generada en %.1f s\n", t.nsecsElapsed() / 1e9);
    return true;
}

// Runs this program again with --medir on the folder, echoing its figures.
bool medirEnOtroProceso(const QString& carpeta, int vueltas, Resultado& r, const QString& servidor = QString())
{
    int tubo[2];
    if (pipe(tubo) != 0) return false;
    const QByteArray c = QFile::encodeName(carpeta), v = QByteArray::number(vueltas), s = servidor.toUtf8();
    const pid_t hijo = fork();
    if (hijo == 0) {
        dup2(tubo[1], STDOUT_FILENO);
        close(tubo[0]);
        close(tubo[1]);
        if (s.isEmpty())
            execl("/proc/self/exe", "bench_totales", "--medir", c.constData(), "--vueltas", v.constData(),
                  static_cast<char*>(nullptr));
        else
            execl("/proc/self/exe", "bench_totales", "--medir", c.constData(), "--vueltas", v.constData(), "--servidor",
                  s.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(tubo[1]);
    QByteArray salida;
    char buf[4096];
    ssize_t n;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0) salida.append(buf, n);
    close(tubo[0]);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    bool ok = false;
    for (const QByteArray& l : salida.split('\n')) {
        if (l.startsWith("resultado ")) {
            const QList<QByteArray> p = l.mid(10).split(' ');
            if (p.size() == 5) {
                r.totales = p[0].toDouble();
                r.crudo = p[1].toDouble();
                r.totalesCpu = p[2].toDouble();
                r.crudoCpu = p[3].toDouble();
                r.memoria = p[4].toDouble();
                ok = true;
            }
        } else if (!l.isEmpty()) {
            std::printf("  %s\n", l.constData());
        }
    }
    return ok && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// A private PostgreSQL server for the run, started and removed by the tests'
// script.
class ServidorPropio {
public:
    ~ServidorPropio()
    {
        if (!dir_.isEmpty()) QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("parar"), dir_});
    }
    // The connection string of a new database on it; "" when it did not start.
    QString iniciar(const QString& dir)
    {
        std::printf("Iniciando un servidor PostgreSQL propio...\n");
        std::fflush(stdout);
        dir_ = dir;
        if (QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("iniciar"), dir_}) != 0)
            return QString();
        QFile f(dir_ + QStringLiteral("/conexion"));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        const QString base = QString::fromUtf8(f.readAll()).trimmed();
        PGconn* c = PQconnectdb(base.toUtf8().constData());
        PGresult* r = PQexec(c, "CREATE DATABASE tavix_banco");
        const bool bien = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        PQfinish(c);
        if (!bien) return QString();
        return QString(base).replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=tavix_banco"));
    }

private:
    static QString script() { return QStringLiteral(TAVIX_SOURCE_DIR "/tools/servidor-pruebas.sh"); }
    QString dir_;
};

// Copies the database file of the folder into the server's database, unless
// it holds the copy already.
bool copiarAlServidor(const QString& carpeta, const QString& conexion)
{
    PGconn* c = PQconnectdb(conexion.toUtf8().constData());
    PGresult* r = PQexec(c, "SELECT count(*) FROM pg_tables WHERE schemaname = current_schema()");
    const bool conTablas = PQresultStatus(r) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(r, 0, 0)) != "0";
    const bool responde = PQstatus(c) == CONNECTION_OK;
    if (!responde) std::fprintf(stderr, "%s", PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    if (!responde) return false;
    if (conTablas) return true;
    std::printf("Copiando la base al servidor...\n");
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    try {
        prepararPrograma(carpeta);
        const ResultadoCopia copia = copiarBase(RutaPrograma + QLatin1String(kArchivoBase), ClaveBaseDatos,
                                                ConexionServidor{conexion, QString()});
        if (!copia.iguales()) {
            std::fprintf(stderr, "La copia no coincide con el archivo.\n");
            return false;
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensaje()));
        return false;
    }
    std::printf("Copiada en %.1f s\n", t.nsecsElapsed() / 1e9);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QString carpeta;
    std::vector<int> tamanos = {1000, 2000};
    int vueltas = 5;
    QString servidor;
    bool conServidor = true;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--sin-servidor") conServidor = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a(argv[i]);
        if (a == "--sin-servidor") {
            --i;
            continue;
        }
        if (a == "--carpeta") carpeta = QString::fromLocal8Bit(argv[i + 1]);
        else if (a == "--servidor") servidor = QString::fromUtf8(argv[i + 1]);
        else if (a == "--empleados") tamanos = {qMax(1, QByteArray(argv[i + 1]).toInt())};
        else if (a == "--vueltas") vueltas = qMax(1, QByteArray(argv[i + 1]).toInt());
        else if (a == "--medir") {
            QString medirEn;
            for (int k = i + 2; k + 1 < argc; k += 2) {
                if (QByteArray(argv[k]) == "--vueltas") vueltas = qMax(1, QByteArray(argv[k + 1]).toInt());
                if (QByteArray(argv[k]) == "--servidor") medirEn = QString::fromUtf8(argv[k + 1]);
            }
            try {
                if (!medirEn.isEmpty()) return medirServidor(QString::fromLocal8Bit(argv[i + 1]), medirEn, vueltas);
                return medir(QString::fromLocal8Bit(argv[i + 1]), vueltas);
            } catch (const DbError& e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.mensaje()));
            } catch (const TurnoNoValido& e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.mensaje()));
            }
            return 1;
        }
    }
    QTemporaryDir temporal;
    if (carpeta.isEmpty()) carpeta = temporal.path();

    std::vector<Resultado> resultados;
    bool cumple = true;
    for (int n : tamanos) {
        const QString sub = QDir(carpeta).filePath(QStringLiteral("empleados-%1").arg(n));
        if (!generarSiFalta(sub, n)) return 1;
        std::printf("%d empleados:\n", n);
        std::fflush(stdout);
        Resultado r;
        r.empleados = n;
        if (!medirEnOtroProceso(sub, vueltas, r)) return 1;
        resultados.push_back(r);
        if (r.totalesCpu / r.crudoCpu > 1.5) cumple = false;
        if (n == 1000 && r.memoria > 48.0) cumple = false;
    }
    // The targets are judged on CPU time; wall time is shown beside it.
    std::printf("\n%10s %20s %20s %14s %14s\n", "empleados", "motor m (ms)", "totales b (ms)", "b/m", "memoria (MiB)");
    std::printf("%10s %10s %9s %10s %9s %7s %6s\n", "", "pared", "cpu", "pared", "cpu", "pared", "cpu");
    for (const Resultado& r : resultados)
        std::printf("%10d %10.1f %9.1f %10.1f %9.1f %7.2f %6.2f %14.1f\n", r.empleados, r.crudo, r.crudoCpu, r.totales,
                    r.totalesCpu, r.totales / r.crudo, r.totalesCpu / r.crudoCpu, r.memoria);
    if (resultados.size() == 2) {
        const double razon = resultados[1].totalesCpu / resultados[0].totalesCpu;
        std::printf("totales %d / %d empleados: %.2f (cpu)  %.2f (pared)\n", resultados[1].empleados,
                    resultados[0].empleados, razon, resultados[1].totales / resultados[0].totales);
        if (resultados[0].empleados == 1000 && resultados[1].empleados == 2000 && razon > 2.2) cumple = false;
    }

    // PostgreSQL: the first size, on the server.
    if (!conServidor || resultados.empty()) return cumple ? 0 : 3;
    const Resultado& archivo = resultados.front();
    const QString sub = QDir(carpeta).filePath(QStringLiteral("empleados-%1").arg(archivo.empleados));
    ServidorPropio propio;
    if (servidor.isEmpty()) servidor = propio.iniciar(QDir(temporal.path()).filePath(QStringLiteral("servidor-pg")));
    if (servidor.isEmpty()) {
        std::fprintf(stderr, "No se pudo iniciar el servidor PostgreSQL (tools/servidor-pruebas.sh).\n");
        return 1;
    }
    if (!copiarAlServidor(sub, servidor)) return 1;
    std::printf("PostgreSQL, %d empleados:\n", archivo.empleados);
    std::fflush(stdout);
    Resultado pg;
    if (!medirEnOtroProceso(sub, vueltas, pg, servidor)) return 1;
    const double bpb = pg.totales / archivo.totales, bpmp = pg.totales / pg.crudo;
    std::printf("\n%10s %20s %20s %20s %9s %9s %14s\n", "empleados", "libpq mp (ms)", "totales bp (ms)",
                "archivo b (ms)", "bp/b", "bp/mp", "memoria (MiB)");
    std::printf("%10s %10s %9s %10s %9s %10s %9s %9s %9s\n", "", "pared", "cpu", "pared", "cpu", "pared", "cpu",
                "pared", "pared");
    std::printf("%10d %10.1f %9.1f %10.1f %9.1f %10.1f %9.1f %9.2f %9.2f %14.1f\n", archivo.empleados, pg.crudo,
                pg.crudoCpu, pg.totales, pg.totalesCpu, archivo.totales, archivo.totalesCpu, bpb, bpmp, pg.memoria);
    if (bpb > 2.0 || bpmp > 1.5) cumple = false;
    return cumple ? 0 : 3;
}
