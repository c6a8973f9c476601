// Benchmarks of the camera, printed as figures (never run by ctest):
//
//   1. RegistrarMarca (an entry and an exit) with the camera running against
//      the same without a camera, turn about, employee by employee. The
//      camera is the 640 x 480, 30 frames a second test device; its frames
//      keep arriving between the marks as they would at the terminal. The
//      photos are written by the recorder's own thread; at the end the
//      benchmark waits for them and counts them.
//   2. The process's CPU while the terminal sits idle with the preview
//      running, against the terminal idle without a camera (getrusage over
//      a few seconds of the event loop).
//
//   bench_camara [--marcas N] [--segundos S] [--correo]
#include "terminal/CamaraGst.h"
#include "shared/Compartido.h"
#include "data/Query.h"
#include "terminal/RegistradorMarcas.h"
#include "shared/Reloj.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"
#include "terminal/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the event loop for `ms` milliseconds.
void girar(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

std::vector<int> crearEmpleados(Tdm& d, int n)
{
    std::vector<int> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back(prueba::agregar(d, QStringLiteral("empleados"),
                                      {{"apellidos", QStringLiteral("EMPLEADO %1").arg(i)},
                                       {"nombres", QStringLiteral("PRUEBA")},
                                       {"pin", QString::number(1000 + i)},
                                       {"uevento", -1},
                                       {"activo", true}},
                                      QStringLiteral("id_emp")));
    return ids;
}

double cpuSegundos()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

void bancoMarcas(int n, bool correo)
{
    prueba::CarpetaPrograma carpeta;
    bEnviarXEmail = correo;
    QDir().mkpath(rutaCapturas());
    dm = new Tdm(carpeta.archivo(QStringLiteral("data.data")), ClaveBaseDatos);
    const std::vector<int> ids = crearEmpleados(*dm, 2 * n);
    RelojSistema reloj;
    QList<TEmpDetRec> cache;

    CamaraNula sin;
    CamaraGst con({{CamaraGst::kNombrePrueba, CamaraGst::kFuentePrueba}});
    sCamara = CamaraGst::kNombrePrueba;
    con.iniciar(nullptr);
    while (con.capturarFrame().isNull()) girar(10);
    RegistradorMarcas regSin(dm->db, sin, reloj, cache);
    RegistradorMarcas regCon(dm->db, con, reloj, cache);

    std::vector<double> msSin, msCon;
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        for (int lado = 0; lado < 2; ++lado) {
            RegistradorMarcas& reg = lado ? regCon : regSin;
            const int id = ids[2 * i + lado];
            const double ahora = reloj.ahora();
            t.start();
            reg.RegistrarMarca(true, id, ahora, ahora);
            reg.RegistrarMarca(false, id, ahora, ahora);
            (lado ? msCon : msSin).push_back(t.nsecsElapsed() / 2e6);
            girar(20); // frames and their repaints come in between
        }
    }
    // The photos are written off the mark: they must all be there in the end.
    t.start();
    const RegistradorMarcas::Fotos fotos = regCon.esperarFotos();
    std::printf(
        "Fotos escritas fuera de la marca: %lld de %d, %lld fallidas (pendientes al final: %.1f ms)\n",
        static_cast<long long>(
            QDir(rutaCapturas()).entryList({QStringLiteral("*s.jpg"), QStringLiteral("*e.jpg")}, QDir::Files).size()),
        2 * n, static_cast<long long>(fotos.fallos.size()), t.nsecsElapsed() / 1e6);
    const double mSin = mediana(msSin), mCon = mediana(msCon);
    std::printf("RegistrarMarca (%s, %d pares): sin camara %.3f ms por marca, con camara %.3f ms "
                "(frame %dx%d); razon %.2f (limite 1.5)\n",
                bEnviarXEmail ? "con correo" : "sin correo", n, mSin, mCon, con.capturarFrame().width(),
                con.capturarFrame().height(), mSin > 0 ? mCon / mSin : 0.0);
    con.detener();
    delete dm;
    dm = nullptr;
}

double cpuEnReposo(CamaraGst* camara, int segundos)
{
    prueba::CarpetaPrograma carpeta;
    QDir().mkpath(rutaCapturas());
    dm = new Tdm(carpeta.archivo(QStringLiteral("data.data")), ClaveBaseDatos);
    crearEmpleados(*dm, 20);
    if (camara) sCamara = CamaraGst::kNombrePrueba;
    double porcentaje = 0;
    {
        TfrmMain::Dependencias dep;
        dep.camara = camara;
        TfrmMain ventana(dep);
        ventana.show();
        girar(1500); // start-up and the first frames settle
        const double cpu0 = cpuSegundos();
        QElapsedTimer reloj;
        reloj.start();
        girar(segundos * 1000);
        porcentaje = 100.0 * (cpuSegundos() - cpu0) / (reloj.nsecsElapsed() / 1e9);
        if (camara && !camara->CamaraActiva()) std::printf("(la camara no arranco)\n");
    }
    delete dm;
    dm = nullptr;
    return porcentaje;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto valor = [&](const QString& nombre, int defecto) {
        const int i = args.indexOf(nombre);
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : defecto;
    };
    const bool correo = args.contains(QStringLiteral("--correo"));
    const int segundos = valor(QStringLiteral("--segundos"), 5);

    bancoMarcas(valor(QStringLiteral("--marcas"), 100), correo);

    const double sinCamara = cpuEnReposo(nullptr, segundos);
    CamaraGst camara({{CamaraGst::kNombrePrueba, CamaraGst::kFuentePrueba}});
    const double conCamara = cpuEnReposo(&camara, segundos);
    std::printf("CPU en reposo (%d s, %s): terminal sin camara %.1f %%, con la vista de la camara "
                "(640x480, 30 fps) %.1f %% de un nucleo\n",
                segundos, qPrintable(QGuiApplication::platformName()), sinCamara, conCamara);
    return 0;
}
