// Scrolling the day view with photos: 40 marks of one employee, each with
// an entry and an exit snapshot of the camera's size (640 x 480), painted
// from the first row to the last, a number of times. Prints the time of one
// whole scroll and the files read, first with the photos kept between
// repaints as the window does, then reading every file at every repaint
// (the cache emptied before each paint), for comparison.
//
//   bench_fotos_dia [--vueltas N]
#include "controls/JpegCodec.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "kit/TestSupport.h"
#include "listados/TfrmRepEmpMarcasDiaFoto.h"
#include "shared/Compartido.h"
#include "shared/FotosMarca.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMarcas = 40;

QImage instantanea(int i)
{
    QImage img(640, 480, QImage::Format_RGB888);
    img.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
    QPainter p(&img);
    p.setBrush(Qt::darkGray);
    p.drawEllipse(QPointF(320, 190), 80, 90);
    p.drawRoundedRect(QRectF(190, 300, 260, 240), 90, 90);
    return img;
}

// One scroll from the top to the bottom, painting the visible rows at each step.
double recorrer(TfrmRepEmpMarcasDiaFoto& f, bool sinCache)
{
    QElapsedTimer t;
    t.start();
    QScrollBar* barra = f.grdMarcas->verticalScrollBar();
    for (int v = barra->minimum(); v <= barra->maximum(); ++v) {
        barra->setValue(v);
        if (sinCache) f.fotos().vaciar();
        f.grdMarcas->viewport()->repaint();
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int vueltas = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--vueltas")) vueltas = std::max(1, args[i + 1].toInt());

    prueba::BasePrueba base;
    QDir().mkpath(rutaCapturas());
    const int emp =
        prueba::empleado(QStringLiteral("ACOSTA"), QStringLiteral("ANA"), QStringLiteral("A1"), QStringLiteral("1"));
    const QDate hoy = QDate::currentDate();
    for (int i = 0; i < kMarcas; ++i) {
        const int id = prueba::agregar(*dm, QStringLiteral("marcas"),
                                       {{"id_emp", emp},
                                        {"ent", FechaHora::desdeFecha(hoy)},
                                        {"hent", FechaHora::desdeHora(i / 4, (i % 4) * 15)},
                                        {"sal", FechaHora::desdeFecha(hoy)},
                                        {"hsal", FechaHora::desdeHora(i / 4, (i % 4) * 15 + 10)},
                                        {"editado", false}},
                                       QStringLiteral("id_marca"));
        const FotosMarca n = nombresFotosMarca(id);
        JpegCodec::guardar(instantanea(2 * i), rutaCapturas() + n.entrada);
        JpegCodec::guardar(instantanea(2 * i + 1), rutaCapturas() + n.salida);
    }

    TfrmRepEmpMarcasDiaFoto f;
    f.show();
    app.processEvents();
    std::printf("%d marcas, %d filas de %d px visibles\n", kMarcas, f.grdMarcas->viewport()->height() / 130,
                TfrmRepEmpMarcasDiaFoto::kAltoFila);
    for (bool sinCache : {false, true}) {
        double mejor = 1e18;
        const int antes = f.fotos().lecturas();
        for (int v = 0; v < vueltas; ++v) mejor = std::min(mejor, recorrer(f, sinCache));
        std::printf("%-28s %9.1f ms por recorrido, %5d archivos leídos en %d recorridos\n",
                    sinCache ? "leyendo en cada repintado:" : "con las fotos guardadas:", mejor,
                    f.fotos().lecturas() - antes, vueltas);
    }
    return 0;
}
