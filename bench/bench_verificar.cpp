// Benchmark of `verificar`, printed as figures (never run by ctest): the
// whole check of a journal of N employees marking every weekday of a year
// (an entry and an exit each day), against a bare read of every column of
// every row of the same journal in the same run.
//
//   bench_verificar [--empleados N]      (1,000 by default)
//
// The journal is written straight with the engine (what the program writes
// one mark at a time would take long to fill a year of a thousand people),
// with the program's own canonical form and hashes, so it verifies.
// The temporary program folder goes to $TMPDIR.
#include "ConexionDesnuda.h"
#include "data/Database.h"
#include "data/Diario.h"
#include "data/Tdm.h"
#include "data/Verificacion.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// Sorts a copy and returns the element at `size / 2`. For the five rounds `main` passes, that is
// index 2, the third smallest. For an even count it would take the upper of the two middle values.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// On any failure it prints the SQL and the engine's message and ends the process with status 1. A
// caller therefore never goes on with an unprepared statement.
void preparar(sqlite3* h, const char* sql, sqlite3_stmt** st)
{
    if (sqlite3_prepare_v2(h, sql, -1, st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(h));
        std::exit(1);
    }
}

// Appends the year's marks and their journal rows after the journal's first row.
qint64 llenar(sqlite3* h, int empleados)
{
    // Every insert runs inside one write transaction, so the whole year is committed once (see the
    // COMMIT below) instead of once per row.
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *emp = nullptr, *marca = nullptr, *fila = nullptr, *ultimo = nullptr;
    preparar(h, "INSERT INTO empleados (id_emp, apellidos, codigo, uevento, activo) VALUES (?, 'EMPLEADO', ?, 0, 1)",
             &emp);
    preparar(h, "INSERT INTO marcas (id_marca, ent, hent, sal, hsal, id_emp, editado) VALUES (?, ?, ?, ?, ?, ?, 0)",
             &marca);
    preparar(h,
             "INSERT INTO diario (id_diario, momento, evento, id_emp, id_marca, id_auditoria, contenido, hash) "
             "VALUES (?, ?, ?, ?, ?, NULL, ?, ?)",
             &fila);
    // The journal's last row gives the number to continue from and the previous hash. That hash is
    // stored as hex and decoded back to bytes for `encadenar`.
    preparar(h, "SELECT id_diario, hash FROM diario ORDER BY id_diario DESC LIMIT 1", &ultimo);
    sqlite3_step(ultimo);
    qint64 numero = sqlite3_column_int64(ultimo, 0);
    QByteArray anterior = QByteArray::fromHex(reinterpret_cast<const char*>(sqlite3_column_text(ultimo, 1)));
    sqlite3_finalize(ultimo);

    for (int e = 1; e <= empleados; ++e) {
        // Employee `e` gets the code "E" followed by its number, for example "E7" for id 7.
        const QByteArray codigo = "E" + QByteArray::number(e);
        sqlite3_bind_int(emp, 1, e);
        sqlite3_bind_text(emp, 2, codigo.constData(), codigo.size(), SQLITE_TRANSIENT);
        sqlite3_step(emp);
        sqlite3_reset(emp);
    }
    int idMarca = 0;
    const TDateTime inicio = FechaHora::desdeFecha(QDate(2025, 1, 1));
    for (int d = 0; d < 365; ++d) {
        const TDateTime dia = inicio + d;
        // Days 6 and 7 of `dayOfWeek` are Saturday and Sunday, which are skipped. `dia` is `inicio
        // + d` because a `TDateTime` counts whole days, with the time as the fraction.
        if (FechaHora::aFecha(dia).dayOfWeek() > 5) continue;
        for (int e = 1; e <= empleados; ++e) {
            // The times are minutes after midnight as a fraction of a day. For e = 37, the entry
            // is 8×60 + 7 = 487/1440 (08:07) and the exit is 17×60 + 37 = 1057/1440 (17:37).
            const double hent = (8 * 60 + e % 30) / 1440.0, hsal = (17 * 60 + e % 45) / 1440.0;
            ++idMarca;
            // Each marking produces two journal rows. The entry (k = 0) has no mark, so its
            // `id_marca` is bound NULL. The exit (k = 1) carries the mark's id and its content.
            for (int k = 0; k < 2; ++k) {
                Diario::Fila f;
                f.numero = ++numero;
                f.momento = dia + (k == 0 ? hent : hsal);
                f.evento = k == 0 ? Diario::kEntrada : Diario::kSalida;
                f.idEmp = e;
                f.idMarca = k == 0 ? -1 : idMarca;
                f.contenido = k == 0 ? Diario::campo(Diario::instante(f.momento))
                                     : Diario::contenidoMarca(idMarca, e, dia, hent, dia, hsal, false);
                // Each hash chains the previous raw hash with this row's canonical form. The rows
                // must be written in the order of `numero`, or `verificar` will not accept the
                // chain.
                anterior = Diario::encadenar(anterior, Diario::canonica(f));
                const QByteArray hash = Diario::hex(anterior);
                const QByteArray evento = f.evento.toUtf8();
                sqlite3_bind_int64(fila, 1, f.numero);
                sqlite3_bind_double(fila, 2, f.momento);
                sqlite3_bind_text(fila, 3, evento.constData(), evento.size(), SQLITE_TRANSIENT);
                sqlite3_bind_int(fila, 4, e);
                if (k == 0) sqlite3_bind_null(fila, 5);
                else sqlite3_bind_int(fila, 5, idMarca);
                sqlite3_bind_text(fila, 6, f.contenido.constData(), f.contenido.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(fila, 7, hash.constData(), hash.size(), SQLITE_TRANSIENT);
                sqlite3_step(fila);
                sqlite3_reset(fila);
            }
            // The mark row repeats the same day and times as its two journal rows, so the journal
            // content and `marcas` agree.
            sqlite3_bind_int(marca, 1, idMarca);
            sqlite3_bind_double(marca, 2, dia);
            sqlite3_bind_double(marca, 3, hent);
            sqlite3_bind_double(marca, 4, dia);
            sqlite3_bind_double(marca, 5, hsal);
            sqlite3_bind_int(marca, 6, e);
            sqlite3_step(marca);
            sqlite3_reset(marca);
        }
    }
    sqlite3_finalize(emp);
    sqlite3_finalize(marca);
    sqlite3_finalize(fila);
    if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "COMMIT: %s\n", sqlite3_errmsg(h));
        std::exit(1);
    }
    // This is the number of the last journal row written, which `main` prints as the row count.
    return numero;
}

// Every column of every row of the journal, read with nothing around it.
qint64 lecturaDesnuda(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    preparar(h,
             "SELECT id_diario, momento, evento, id_emp, id_marca, id_auditoria, contenido, hash FROM diario "
             "ORDER BY id_diario",
             &st);
    qint64 filas = 0, bytes = 0;
    double suma = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Each numeric column is read and summed, and each text column is fetched and its bytes
        // counted. NULL `id_marca` and `id_auditoria` are read as 0.
        suma += static_cast<double>(sqlite3_column_int64(st, 0)) + sqlite3_column_double(st, 1) +
                static_cast<double>(sqlite3_column_int64(st, 3) + sqlite3_column_int64(st, 4) +
                                    sqlite3_column_int64(st, 5));
        for (int c : {2, 6, 7}) {
            sqlite3_column_text(st, c);
            bytes += sqlite3_column_bytes(st, c);
        }
        ++filas;
    }
    sqlite3_finalize(st);
    // The ids and times are never negative, so this branch does not print. It only gives the sums
    // a use, so the reads are kept.
    if (suma < 0 || bytes < 0) std::puts(""); // keeps the reads
    return filas;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int i = args.indexOf(QStringLiteral("--empleados"));
    // `--empleados N` sets the count. Without the flag, or with no value after it, the count is
    // 1000. A value that is not a number gives 0 through `toInt`.
    const int empleados = i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : 1000;

    prueba::CarpetaPrograma carpeta;
    const QString ruta = carpeta.archivo(QStringLiteral("data.data"));
    std::printf("Preparando %d empleados con las marcas de un año...\n", empleados);
    std::fflush(stdout);
    // The bare connection fills the file first. Only after that is the program's `Database` opened
    // read-only on the same path, so `verificar` sees the finished journal.
    ConexionDesnuda desnuda(ruta);
    const qint64 filas = llenar(desnuda.handle(), empleados);

    Database db;
    db.abrir(ruta, ClaveBaseDatos, Apertura::SoloLectura);
    // This untimed first read loads the pages, so the first timed round is not slowed by cold
    // reads from disk.
    lecturaDesnuda(desnuda.handle()); // warms the page cache
    std::vector<double> lectura, verificar, razones;
    Verificacion::Resultado r;
    // Each of the five rounds times the bare read and then `verificar`, and keeps their ratio.
    // Only the last round's result stays in `r`.
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        QElapsedTimer t;
        t.start();
        lecturaDesnuda(desnuda.handle());
        const double l = t.nsecsElapsed() / 1e6;
        t.restart();
        r = Verificacion::verificar(db, {});
        const double v = t.nsecsElapsed() / 1e6;
        lectura.push_back(l);
        verificar.push_back(v);
        razones.push_back(v / l);
    }
    // Only the last round's result is checked. A broken chain prints its message and exits with
    // status 1.
    if (!r.integro) {
        std::fprintf(stderr, "%s\n", r.mensaje.toUtf8().constData());
        return 1;
    }
    // The figures printed are medians over the rounds, with the smallest and largest ratios. The
    // "limite 2" is printed text only; no check compares against it.
    std::printf("verificar (%d empleados, un año, %lld filas del diario): %.0f ms; lectura desnuda del diario %.0f ms; "
                "razon %.2f (limite 2; rondas de %.2f a %.2f)\n",
                empleados, static_cast<long long>(filas), mediana(verificar), mediana(lectura), mediana(razones),
                *std::min_element(razones.begin(), razones.end()), *std::max_element(razones.begin(), razones.end()));
    return 0;
}
