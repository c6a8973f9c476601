// Benchmarks of the marking terminal, printed as figures (never run by ctest):
//
//   1. CargarEmpleados with 5,000 active employees with photos, against a bare
//      read of the same rows and photo blobs in the same run; the cache's
//      resident memory.
//   2. RegistrarMarca (an entry and an exit, camera off, mailing on) against a
//      bare transaction that updates one row and appends one row, with the
//      same durability settings.
//   3. The mark transaction of the data layer (an entry and an exit) with its
//      row of the journal, against the same transaction without it, written
//      here as it was before the journal.
//
//   bench_terminal [--empleados N] [--marcas N] [--solo-diario]
//   bench_terminal --demo DIR [--empleados N]   fills a program folder to look at
//
// The temporary program folders go to $TMPDIR: point it at a real disk to
// include the cost of flushing to it.
#include "ConexionDesnuda.h"
#include "data/BaseNueva.h"
#include "terminal/Camara.h"
#include "shared/Compartido.h"
#include "controls/JpegCodec.h"
#include "data/Query.h"
#include "data/RegistroMarca.h"
#include "terminal/RegistradorMarcas.h"
#include "shared/Reloj.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"
#include "terminal/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

const char* kApellidos[] = {"GARCIA", "RODRIGUEZ", "GONZALEZ", "FERNANDEZ", "LOPEZ",  "MARTINEZ",  "SANCHEZ",
                            "PEREZ",  "GOMEZ",     "MARTIN",   "JIMENEZ",   "RUIZ",   "HERNANDEZ", "DIAZ",
                            "MORENO", "ALVAREZ",   "ROMERO",   "NUÑEZ",     "TORRES", "VARGAS"};
const char* kNombres[] = {"ANA",   "LUIS",  "MARIA", "JOSE",   "CARMEN", "JUAN",  "LUCIA",  "PEDRO",
                          "SOFIA", "DIEGO", "ELENA", "MARCOS", "JULIA",  "PABLO", "TERESA", "RAUL"};

// A made-up face with the employee's initials, 115 x 115 like stored photos.
QImage cara(int semilla, const QString& iniciales)
{
    QRandomGenerator r(static_cast<quint32>(semilla * 7919 + 17));
    QImage img(115, 115, QImage::Format_RGB32);
    const QColor fondo = QColor::fromHsv(r.bounded(360), 60 + r.bounded(80), 150 + r.bounded(80));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 115);
    g.setColorAt(0, fondo.lighter(130));
    g.setColorAt(1, fondo.darker(130));
    p.fillRect(img.rect(), g);
    const QColor piel = QColor::fromHsv(20 + r.bounded(15), 60 + r.bounded(90), 140 + r.bounded(100));
    const QColor pelo = QColor::fromHsv(r.bounded(40), 80 + r.bounded(120), 20 + r.bounded(120));
    const QColor ropa = QColor::fromHsv(r.bounded(360), 120 + r.bounded(120), 60 + r.bounded(140));
    p.setPen(Qt::NoPen);
    p.setBrush(ropa);
    // Later shapes paint over earlier ones: clothes, neck, the back of the hair, the face, then
    // the fringe over the face, the eyes and the mouth. Changing the order changes the picture.
    p.drawEllipse(QRectF(12, 82, 91, 70));
    p.setBrush(piel.darker(110));
    p.drawRect(QRectF(49, 66, 17, 20));
    p.setBrush(pelo);
    p.drawEllipse(QRectF(30, 14, 55, 52));
    p.setBrush(piel);
    p.drawEllipse(QRectF(34, 24, 47, 54));
    p.setBrush(pelo);
    // Qt gives these angles in sixteenths of a degree. A chord from 0 spanning 180 * 16 is the
    // upper half of the ellipse, which forms the fringe.
    p.drawChord(QRectF(32, 16, 51, 34), 0, 180 * 16);
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(QPointF(49, 48), 2.6, 2.6);
    p.drawEllipse(QPointF(66, 48), 2.6, 2.6);
    p.setPen(QPen(piel.darker(160), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The arc starts at 200 degrees and spans 140 degrees, which places it in the lower part of
    // the ellipse.
    p.drawArc(QRectF(48, 54, 19, 13), 200 * 16, 140 * 16);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 94, 115, 20), Qt::AlignCenter, iniciales);
    // The painter is ended here, before the pixels are edited directly through their scan lines
    // below.
    p.end();
    // A camera's grain, so the JPEG weighs what a real photo does.
    for (int y = 0; y < img.height(); ++y) {
        // In Format_RGB32 each scan line is an array of QRgb with one entry per pixel, so this
        // cast reads and writes whole pixels.
        auto* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // bounded(13) gives 0 to 12, so the grain ranges from -6 to +6. qBound keeps each
            // channel inside 0..255; for example, a channel at 252 with +6 stays at 255.
            const int grano = r.bounded(13) - 6;
            const QRgb c = fila[x];
            fila[x] = qRgb(qBound(0, qRed(c) + grano, 255), qBound(0, qGreen(c) + grano, 255),
                           qBound(0, qBlue(c) + grano, 255));
        }
    }
    return img;
}

// Appends `n` active employees with photos in one transaction. Returns their ids.
std::vector<int> crearEmpleados(Database& db, int n, bool conEventos)
{
    std::vector<int> ids;
    ids.reserve(n);
    // All n inserts share one transaction, so preparing 5,000 employees pays for one commit rather
    // than one per row.
    Transaccion tr(db);
    // The filter is meant to match no row. The query only serves as a cursor through which new
    // rows are appended.
    Query q(db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = -1"));
    q.abrir();
    // hoy is the start of the current day. The times below are added to it as fractions of a day.
    const TDateTime hoy = FechaHora::dia(FechaHora::desdeQDateTime(QDateTime::currentDateTime()));
    for (int i = 0; i < n; ++i) {
        // The first surname comes from i % 20 and the second from (i / 20 + 3) % 20, so a surname
        // pair repeats only every 400 employees. i = 0 gives "GARCIA FERNANDEZ" and i = 21 gives
        // "RODRIGUEZ LOPEZ".
        const QString ap =
            QString::fromUtf8(kApellidos[i % 20]) + QLatin1Char(' ') + QString::fromUtf8(kApellidos[(i / 20 + 3) % 20]);
        // 7 and 16 share no factor, so 16 consecutive employees get 16 different first names. i =
        // 1 gives index 7, "PEDRO".
        const QString no = QString::fromUtf8(kNombres[(i * 7) % 16]);
        q.agregar();
        q.asignar(QStringLiteral("id_horario"), -1);
        q.asignar(QStringLiteral("apellidos"), ap);
        q.asignar(QStringLiteral("nombres"), no);
        q.asignar(QStringLiteral("ci"), QString::number(4000000 + i));
        // The code is zero-padded to five digits: i = 41 gives "E00042". Like ci and pin, it is
        // unique to each index.
        q.asignar(QStringLiteral("codigo"), QStringLiteral("E%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        q.asignar(QStringLiteral("pin"), QString::number(1000 + i));
        q.asignar(QStringLiteral("pais"), QStringLiteral("ESPAÑA"));
        int ue = -1;
        // With events, employees cycle through three states: i % 3 == 0 gives -1, i % 3 == 1 gives
        // 1, and i % 3 == 2 gives 0. Without events, every employee keeps -1.
        if (conEventos) ue = (i % 3 == 0) ? -1 : (i % 3 == 1 ? 1 : 0);
        q.asignar(QStringLiteral("uevento"), ue);
        // The entry is today at 8:00 plus 0 to 59 minutes, and it moves back one day when uevento
        // is 0. For i = 2, (480 + 26) / 1440 = 0.351, minus 1.
        q.asignar(QStringLiteral("ent"), hoy + (8 * 60 + (i * 13) % 60) / 1440.0 - (ue == 0 ? 1 : 0));
        // The exit is always yesterday at 17:00 plus (i * 7) % 60 minutes. For i = 2 that is 1034
        // / 1440 of a day after yesterday's start.
        q.asignar(QStringLiteral("sal"), hoy - 1 + (17 * 60 + (i * 7) % 60) / 1440.0);
        // The initials are the first letter of the name followed by the first letter of the
        // surnames. i = 0 gives "AG".
        const QString ini = no.left(1) + ap.left(1);
        q.asignar(QStringLiteral("foto"), JpegCodec::codificar(cara(i, ini), 90));
        q.asignar(QStringLiteral("activo"), true);
        q.grabar();
        // The id is read after grabar has written the row, and it is collected for the callers'
        // marks.
        ids.push_back(q.entero(QStringLiteral("id_emp")));
    }
    q.cerrar();
    tr.confirmar();
    return ids;
}

// Links the skins, sounds and logo from the built program's folder into destino. Any existing
// entry is removed first, because QFile::link does not replace an existing file.
void enlazarRecursos(const QString& destino)
{
    const QString origen = prueba::carpetaProgramaCompilado();
    for (const char* n : {"Skins", "bien.wav", "mal.wav", "Logo.bmp"}) {
        const QString a = destino + QString::fromLatin1(n);
        QFile::remove(a);
        QFile::link(origen + QString::fromLatin1(n), a);
    }
}

// The second field of /proc/self/statm counts resident pages. Multiplied by the page size, it
// gives megabytes; for example, 25,600 pages of 4,096 bytes is 100 MB. The function returns 0 when
// the file cannot be read.
double rssMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0;
}

// The vector is taken by copy and sorted. For seven rounds the index is 3, the fourth smallest,
// and for nine rounds it is 4.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The rows and photo blobs of the cache's query, read with nothing around them.
// The bare engine has no Spanish collation: it sorts with its own NOCASE one,
// which does about the same work per comparison.
int lecturaDesnuda(sqlite3* h, qint64* bytes)
{
    static const char sql[] = "SELECT * FROM empleados WHERE activo = 1 "
                              "ORDER BY apellidos COLLATE NOCASE, nombres COLLATE NOCASE";
    sqlite3_stmt* st = nullptr;
    // A failed prepare prints the engine's message and ends the process with status 1.
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "lectura desnuda: %s\n", sqlite3_errmsg(h));
        std::exit(1);
    }
    const int nc = sqlite3_column_count(st);
    int filas = 0;
    *bytes = 0;
    // One row of QVariants is reused for every row. Each column is converted as a row reader would
    // convert it, so the bare figure includes that conversion work.
    std::vector<QVariant> fila(nc);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < nc; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                fila[c] = sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                fila[c] = sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT:
                fila[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                            sqlite3_column_bytes(st, c));
                break;
            case SQLITE_BLOB: {
                // The blob is copied out before the next step. Its size is added to *bytes, which
                // gives the total photo weight printed by the caller.
                QByteArray b(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
                *bytes += b.size();
                fila[c] = b;
                break;
            }
            default:
                // A NULL column becomes an invalid QVariant.
                fila[c] = QVariant();
            }
        }
        ++filas;
    }
    sqlite3_finalize(st);
    return filas;
}

void bancoCarga(int n)
{
    prueba::CarpetaPrograma carpeta;
    // The main window built below is given the skins and sounds it loads from the program folder.
    enlazarRecursos(carpeta.ruta());
    dm = new Tdm(carpeta.archivo(QStringLiteral("data.data")), ClaveBaseDatos);
    std::printf("Preparando %d empleados activos con foto...\n", n);
    std::fflush(stdout);
    // With events on, the employees are spread over the three uevento states.
    crearEmpleados(dm->db, n, true);

    qint64 bytes = 0;
    // This second connection reads the same file that dm has just filled.
    ConexionDesnuda desnuda(carpeta.archivo(QStringLiteral("data.data")));
    const int filas = lecturaDesnuda(desnuda.handle(), &bytes); // warms the page cache
    // The average photo size is the total bytes divided by the row count; for example, 30 MB over
    // 5,000 rows is about 6.1 KB.
    std::printf("  filas %d, fotos %.1f MB (%.1f KB de media)\n", filas, bytes / 1048576.0, bytes / 1024.0 / filas);

    {
        TfrmMain v;
        std::vector<double> tiemposDesnuda, carga;
        // Each of the seven rounds times the bare read first and then CargarEmpleados, so both
        // meet the same page cache. The printed figures are the medians.
        for (int vuelta = 0; vuelta < 7; ++vuelta) {
            QElapsedTimer t;
            t.start();
            lecturaDesnuda(desnuda.handle(), &bytes);
            tiemposDesnuda.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            v.CargarEmpleados();
            carga.push_back(t.nsecsElapsed() / 1e6);
        }
        const double d = mediana(tiemposDesnuda), c = mediana(carga);
        std::printf("CargarEmpleados (%d): %.1f ms; lectura desnuda %.1f ms; razon %.2f (limite 2)\n", n, c, d, c / d);

        // The cache is released and freed heap is returned to the system before measuring. The
        // change in resident memory then reflects only the cache built by the next load.
        v.LiberarEmpleados();
        malloc_trim(0);
        const double antes = rssMb();
        v.CargarEmpleados();
        malloc_trim(0);
        const double despues = rssMb();
        qint64 enCache = 0;
        // This estimates the cache's own data: the photo bytes, each string's length times two
        // (QString stores UTF-16), and the record's fixed size.
        for (const TEmpDetRec& e : v.EmpleadosActivos())
            enCache += e.foto.size() +
                       (e.nombres.size() + e.apellidos.size() + e.pin.size() + e.codigo.size() + e.ci.size()) * 2 +
                       static_cast<qint64>(sizeof(TEmpDetRec));
        std::printf("Memoria residente de la cache: %.1f MB (limite 60); datos propios %.1f MB\n", despues - antes,
                    enCache / 1048576.0);
    }
    delete dm;
    dm = nullptr;
}

void bancoMarcas(int n)
{
    prueba::CarpetaPrograma carpeta;
    dm = new Tdm(carpeta.archivo(QStringLiteral("data.data")), ClaveBaseDatos);
    const std::vector<int> ids = crearEmpleados(dm->db, n, false);
    // Setting SIN_CORREO in the environment turns mailing off for this benchmark.
    bEnviarXEmail = !qEnvironmentVariableIsSet("SIN_CORREO");
    CamaraNula camara;
    RelojSistema reloj;
    QList<TEmpDetRec> cache;
    // The recorder gets a camera that captures nothing and an empty employee list.
    RegistradorMarcas reg(dm->db, camara, reloj, cache);
    ConexionDesnuda conexion(carpeta.archivo(QStringLiteral("data.data")));
    sqlite3* h = conexion.handle();

    auto ejecutar = [h](const char* sql) { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); };
    sqlite3_stmt* upd = nullptr;
    sqlite3_stmt* ins = nullptr;
    // Both statements are prepared once. Each use binds new values and is then reset.
    sqlite3_prepare_v2(h, "UPDATE empleados SET uevento = ?, sal = ? WHERE id_emp = ?", -1, &upd, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO marcas (ent, hent, sal, hsal, id_emp, editado) VALUES (?, ?, ?, ?, ?, 0)", -1,
                       &ins, nullptr);

    // Both sides take turns, employee by employee, so a busy disk weighs on
    // them alike; the figure is the median of the rounds.
    std::vector<double> razones, desnuda, marca;
    // Nine rounds are run, and the median taken is the fifth smallest.
    for (int vuelta = 0; vuelta < 9; ++vuelta) {
        qint64 nsDesnuda = 0, nsMarca = 0;
        QElapsedTimer t;
        for (int id : ids) {
            double ahora = reloj.ahora();
            t.start();
            // BEGIN IMMEDIATE takes the write lock at the start, as a writer that knows it will
            // write.
            ejecutar("BEGIN IMMEDIATE");
            sqlite3_bind_int(upd, 1, 0);
            sqlite3_bind_double(upd, 2, ahora);
            sqlite3_bind_int(upd, 3, id);
            sqlite3_step(upd);
            sqlite3_reset(upd);
            // The marcas row gets the same constant values every time; only the employee changes.
            sqlite3_bind_double(ins, 1, 1);
            sqlite3_bind_double(ins, 2, 0.3);
            sqlite3_bind_double(ins, 3, 1);
            sqlite3_bind_double(ins, 4, 0.7);
            sqlite3_bind_int(ins, 5, id);
            sqlite3_step(ins);
            sqlite3_reset(ins);
            ejecutar("COMMIT");
            nsDesnuda += t.nsecsElapsed();

            ahora = reloj.ahora();
            t.start();
            reg.RegistrarMarca(true, id, ahora, ahora);
            reg.RegistrarMarca(false, id, ahora, ahora);
            nsMarca += t.nsecsElapsed();
        }
        // The bare side is timed per transaction, and the recorder per mark (two per employee).
        // For example, 200 employees at 400 ms give 2 ms, 600 ms gives 1.5 ms per mark, and the
        // ratio is 0.75.
        const double d = nsDesnuda / 1e6 / ids.size();
        const double m = nsMarca / 1e6 / (2.0 * ids.size());
        desnuda.push_back(d);
        marca.push_back(m);
        razones.push_back(m / d);
    }
    sqlite3_finalize(upd);
    sqlite3_finalize(ins);
    std::printf("RegistrarMarca (entrada y salida, sin camara, %s): %.3f ms por marca; "
                "transaccion desnuda %.3f ms; razon %.2f (limite 2; rondas de %.2f a %.2f)\n",
                bEnviarXEmail ? "con correo" : "sin correo", mediana(marca), mediana(desnuda), mediana(razones),
                *std::min_element(razones.begin(), razones.end()), *std::max_element(razones.begin(), razones.end()));
    delete dm;
    dm = nullptr;
}

// The mark transaction as it was before the journal: the employee's row
// and, at an exit, the pair's row, through the same queries.
void marcaSinDiario(Database& db, int idEmp, TDateTime t, bool entrada)
{
    Transaccion tr(db);
    Query q(db, QStringLiteral("SELECT * FROM empleados WHERE id_emp = ") + QString::number(idEmp));
    q.abrir();
    // The stored entry is read before the row is edited. At an exit it becomes the pair's entry in
    // marcas.
    const TDateTime e = q.fecha(QStringLiteral("ent"));
    q.editar();
    q.asignar(QStringLiteral("uevento"), entrada ? 1 : 0);
    q.asignar(entrada ? QStringLiteral("ent") : QStringLiteral("sal"), t);
    q.grabar();
    q.cerrar();
    // Only an exit appends a marcas row. An entry updates only the employee.
    if (!entrada) {
        using namespace FechaHora;
        Query m(db, QStringLiteral("SELECT * FROM marcas WHERE id_marca = -1"));
        m.abrir();
        m.agregar();
        m.asignar(QStringLiteral("ent"), static_cast<double>(dia(e)));
        // The hour is the time of day as a fraction of a day: milliseconds since the start of the
        // day divided by kMsPorDia.
        m.asignar(QStringLiteral("hent"), static_cast<double>(msDelDia(e)) / kMsPorDia);
        m.asignar(QStringLiteral("sal"), static_cast<double>(dia(t)));
        m.asignar(QStringLiteral("hsal"), static_cast<double>(msDelDia(t)) / kMsPorDia);
        m.asignar(QStringLiteral("id_emp"), idEmp);
        m.asignar(QStringLiteral("editado"), false);
        m.grabar();
        m.cerrar();
    }
    tr.confirmar();
}

void bancoDiario(int n)
{
    prueba::CarpetaPrograma carpeta;
    // This benchmark opens its own Tdm and leaves the global dm untouched.
    Tdm datos(carpeta.archivo(QStringLiteral("data.data")), ClaveBaseDatos);
    const std::vector<int> ids = crearEmpleados(datos.db, n, false);
    RelojSistema reloj;
    std::vector<double> razones, con, sin;
    for (int vuelta = 0; vuelta < 9; ++vuelta) {
        qint64 nsCon = 0, nsSin = 0;
        QElapsedTimer t;
        for (int id : ids) {
            t.start();
            // The entry and the exit are two separate registrar calls, timed together for each
            // employee.
            for (bool entrada : {true, false}) {
                RegistroMarca::Pedido p;
                p.idEmp = id;
                p.instante = reloj.ahora();
                p.entrada = entrada;
                RegistroMarca::registrar(datos.db, p);
            }
            nsCon += t.nsecsElapsed();
            t.start();
            // The entry is written first, so the exit that follows takes it as the pair's entry.
            marcaSinDiario(datos.db, id, reloj.ahora(), true);
            marcaSinDiario(datos.db, id, reloj.ahora(), false);
            nsSin += t.nsecsElapsed();
        }
        // Both sides are divided by two marks per employee. With 200 employees, 800 ms becomes 2
        // ms per mark.
        const double c = nsCon / 1e6 / (2.0 * ids.size()), s = nsSin / 1e6 / (2.0 * ids.size());
        con.push_back(c);
        sin.push_back(s);
        razones.push_back(c / s);
    }
    std::printf("Marca con su fila del diario: %.3f ms por marca; sin ella %.3f ms; razon %.2f (limite 1.2; rondas "
                "de %.2f a %.2f)\n",
                mediana(con), mediana(sin), mediana(razones), *std::min_element(razones.begin(), razones.end()),
                *std::max_element(razones.begin(), razones.end()));
}

void demo(const QString& dir, int n)
{
    QDir().mkpath(dir);
    // The trailing slash is needed because every later path is built by appending a name to
    // RutaPrograma.
    RutaPrograma = QDir(dir).absolutePath() + QLatin1Char('/');
    valoresPorDefecto();
    const QString base = RutaPrograma + QStringLiteral("data.data");
    // The database is created only when missing. Running the demo again on the same folder adds n
    // more employees to it.
    if (!QFile::exists(base)) crearBaseNueva(base, ClaveBaseDatos, QStringLiteral("admin"));
    QDir().mkpath(RutaPrograma + QStringLiteral("caps"));
    enlazarRecursos(RutaPrograma);
    Tdm datos(base, ClaveBaseDatos);
    crearEmpleados(datos.db, n, true);
    // The three message fields of otros are edited on the row the query opens first.
    Query q(datos.db, QStringLiteral("SELECT * FROM otros"));
    q.abrir();
    q.editar();
    q.asignar(QStringLiteral("msg1"), QStringLiteral("Bienvenidos a Tavix - Control de personal"));
    q.asignar(QStringLiteral("msg2"), QStringLiteral("Recuerde marcar su SALIDA al terminar la jornada"));
    q.asignar(QStringLiteral("msg3"), QStringLiteral("*"));
    q.grabar();
    q.cerrar();
    std::printf("Carpeta %s con %d empleados\n", qPrintable(RutaPrograma), n);
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display and without a chosen platform, Qt is sent to the offscreen platform, so
    // the windows can be built headless.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Returns the number that follows the option, or the default when the option is missing or
    // last. A value that is not a number gives 0.
    auto valor = [&](const QString& nombre, int defecto) {
        const int i = args.indexOf(nombre);
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : defecto;
    };
    // --demo only fills a folder and ends without running any benchmark.
    const int i = args.indexOf(QStringLiteral("--demo"));
    if (i >= 0 && i + 1 < args.size()) {
        demo(args[i + 1], valor(QStringLiteral("--empleados"), 14));
        return 0;
    }
    if (args.contains(QStringLiteral("--solo-diario"))) {
        bancoDiario(valor(QStringLiteral("--marcas"), 200));
        return 0;
    }
    // Each benchmark builds and removes its own program folder, so the three runs do not share
    // data.
    bancoCarga(valor(QStringLiteral("--empleados"), 5000));
    bancoMarcas(valor(QStringLiteral("--marcas"), 200));
    bancoDiario(valor(QStringLiteral("--marcas"), 200));
    return 0;
}
