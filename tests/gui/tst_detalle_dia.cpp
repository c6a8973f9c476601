// The day views of one employee and the two state lists as windows: "Ver"
// on showing and only on "Ver", the turns and marks shown, the photos drawn
// from the captures folder (kept after the first paint, read again on
// "Ver"), the state list from the terminal's cache or from the marks,
// the last-event list with its search and date check, and "Imprimir" of
// each through the printer seam.
#include "controls/JpegCodec.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "formularios/GrillaQuery.h"
#include "kit/DiaDetalle.h"
#include "kit/Falsos.h"
#include "kit/ImpresoraFalsa.h"
#include "kit/MensajesGuion.h"
#include "kit/TestSupport.h"
#include "listados/Impresora.h"
#include "listados/TfrmListadoEstadoEmpleados.h"
#include "listados/TfrmListadoUEventoEmpleadoDias.h"
#include "listados/TfrmRepEmpMarcasDiaFoto.h"
#include "listados/TfrmReporteEmpleadoDia.h"
#include "reports/TablaReporte.h"
#include "shared/Compartido.h"
#include "shared/FotosMarca.h"
#include "shared/Reloj.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

QStringList fila(const QAbstractItemModel* m, int f, int desde = 0)
{
    QStringList r;
    for (int c = desde; c < m->columnCount(); ++c) r << m->index(f, c).data().toString();
    return r;
}

QList<QStringList> lineas(const QTableWidget* g)
{
    QList<QStringList> r;
    for (int f = 0; f < g->rowCount(); ++f) r << fila(g->model(), f, 1);
    return r;
}

// A camera snapshot of one colour with a figure on it, as the recorder files them.
void foto(int idMarca, bool entrada, QColor fondo)
{
    QImage img(320, 240, QImage::Format_RGB888);
    img.fill(fondo);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo.darker(170));
    p.drawEllipse(QPointF(160, 95), 38, 44);
    p.drawRoundedRect(QRectF(95, 150, 130, 120), 50, 50);
    p.end();
    const FotosMarca n = nombresFotosMarca(idMarca);
    QVERIFY(JpegCodec::guardar(img, rutaCapturas() + (entrada ? n.entrada : n.salida)));
}

// Colour inside a cell's photo rectangle (its background, near the top
// left corner), and on its left edge.
QPair<QColor, QColor> enFoto(TfrmRepEmpMarcasDiaFoto& f, int fila, int columna)
{
    const QImage img = f.grdMarcas->viewport()->grab().toImage();
    const QRect r =
        TfrmRepEmpMarcasDiaFoto::rectanguloFoto(f.grdMarcas->visualRect(f.grdMarcas->model()->index(fila, columna)));
    return {img.pixelColor(r.topLeft() + QPoint(8, 8)), img.pixelColor(r.left(), r.center().y())};
}

bool parecido(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

void elegirEmpleado(GrillaQuery* g, int fila)
{
    g->query().irA(fila);
    g->mostrarFilaActual();
}

// With TAVIX_CAPTURAS=folder, a picture of the window for looking at.
void captura(QWidget& w, const QString& nombre)
{
    const QString carpeta = qEnvironmentVariable("TAVIX_CAPTURAS");
    if (carpeta.isEmpty()) return;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grab().save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}

const QColor kRojo(200, 40, 40), kAzul(40, 60, 200), kVerde(40, 160, 60);

} // namespace

class TstDetalleDia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void detalleDelDia();
    void fotosDelDia();
    void estadoDeEmpleados();
    void ultimoEventoDeUnEmpleado();

private:
    std::unique_ptr<prueba::BasePrueba> base_;
    prueba::DiaDetalle d_;
    RelojFijo reloj_;
    std::unique_ptr<RelojInstalado> instalado_;
};

void TstDetalleDia::initTestCase()
{
    base_ = std::make_unique<prueba::BasePrueba>();
    dm->Empresa = QStringLiteral("Acme S.A.");
    d_ = prueba::crearDiaDetalle();
    reloj_.fijar(QDateTime(QDate(2024, 3, 7), QTime(9, 15)));
    instalado_ = std::make_unique<RelojInstalado>(reloj_);
    QVERIFY(QDir().mkpath(rutaCapturas()));
    // m3 has both photos, m2 only its entry, m4 an entry file that is no JPEG.
    foto(d_.m3, true, kRojo);
    foto(d_.m3, false, kAzul);
    foto(d_.m2, true, kVerde);
    QFile roto(rutaCapturas() + nombresFotosMarca(d_.m4).entrada);
    QVERIFY(roto.open(QIODevice::WriteOnly));
    roto.write("no es una foto");
    roto.close();
    foto(d_.m4, false, kRojo);
}

void TstDetalleDia::init() { Preview = false; }

void TstDetalleDia::detalleDelDia()
{
    prueba::MensajesGuion msg;
    prueba::ImpresoraFalsa impresora;
    TfrmReporteEmpleadoDia f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Tavix..."));
    QCOMPARE(f.dtpDia->date(), QDate(2024, 3, 7));
    QCOMPARE(f.grdMarcas->model()->rowCount(), 0);
    f.show(); // "Ver" runs on showing
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.lblDia->text(), QStringLiteral("jue, 07-mar-2024"));
    QCOMPARE(f.lblEmp->text(), QStringLiteral("GARCIA ANA"));
    QCOMPARE((QStringList{f.lblT1->text(), f.lblT2->text(), f.lblT3->text(), f.lblT4->text()}),
             (QStringList{"20:00-23:00", "", "", ""}));
    const QAbstractItemModel* m = f.grdMarcas->model();
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(fila(m, 0), (QStringList{"jue, 07-mar-2024", "08:02", "jue, 07-mar-2024", "12:00", "False"}));
    QCOMPARE(fila(m, 1), (QStringList{"jue, 07-mar-2024", "13:00", "jue, 07-mar-2024", "17:05", "True"}));
    QCOMPARE(fila(m, 2), (QStringList{"jue, 07-mar-2024", "22:00", "vie, 08-mar-2024", "06:00", "False"}));
    captura(f, QStringLiteral("detalle-dia"));

    // Printing: the texts on screen and the rows of the mark query.
    f.btnImprimir->click();
    QCOMPARE(impresora.previas, QList<bool>{false});
    const DisenoPaginas& d = impresora.disenos.last();
    QCOMPARE(d.empresa, QStringLiteral("Acme S.A."));
    QCOMPARE(d.fecha, QStringLiteral("jue, 07/mar/2024 - 9:15 AM"));
    QCOMPARE(d.lineas.size(), 6);
    QCOMPARE(d.lineas[0].etiqueta + d.lineas[0].valor, QStringLiteral("REPORTE DETALLADO DE FECHA:jue, 07-mar-2024"));
    QCOMPARE(d.lineas[1].valor, QStringLiteral("GARCIA ANA"));
    QCOMPARE(d.lineas[2].etiqueta + d.lineas[2].valor, QStringLiteral("HORARIO ASIGNADO TURNO 1:20:00-23:00"));
    QCOMPARE(d.filas.size(), 3);
    QCOMPARE(d.filas[1], (QStringList{"jue, 07-mar-2024", "13:00", "jue, 07-mar-2024", "17:05", "True"}));

    // Another employee and day change nothing until "Ver".
    elegirEmpleado(f.grdEmpleados, 1); // LOPEZ LUIS
    f.dtpDia->setDate(QDate(2024, 3, 14));
    QCOMPARE(f.lblEmp->text(), QStringLiteral("GARCIA ANA"));
    QCOMPARE(f.grdMarcas->model()->rowCount(), 3);
    f.btnVer->click();
    // No marks: the turns still show.
    QCOMPARE(f.lblEmp->text(), QStringLiteral("LOPEZ LUIS"));
    QCOMPARE((QStringList{f.lblT1->text(), f.lblT2->text(), f.lblT3->text(), f.lblT4->text()}),
             (QStringList{"08:00-12:00", "13:00-17:00", "", "21:00-22:00"}));
    QCOMPARE(f.grdMarcas->model()->rowCount(), 0);
    Preview = true;
    f.btnImprimir->click();
    QCOMPARE(impresora.previas, (QList<bool>{false, true}));
    QVERIFY(impresora.disenos.last().filas.isEmpty());
    QCOMPARE(msg.registro().size(), 0);
}

void TstDetalleDia::fotosDelDia()
{
    prueba::MensajesGuion msg;
    TfrmRepEmpMarcasDiaFoto f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Tavix"));
    QCOMPARE(f.banner()->Caption(), QStringLiteral(" Marcajes de un empleado de un determinado día"));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.lblEmp->text(), QStringLiteral("GARCIA ANA"));
    QCOMPARE(f.lblCantidad->text(), QStringLiteral("3 Marcaje(s)"));
    QCOMPARE(f.grdMarcas->rowHeight(0), 130);
    const QColor base = f.grdMarcas->palette().color(QPalette::Base);
    enum { Ent = TfrmRepEmpMarcasDiaFoto::ColEnt, Sal = TfrmRepEmpMarcasDiaFoto::ColSal };

    // Row 0 (m3): both photos. Row 1 (m2): entry photo, empty framed exit.
    // Row 2 (m4): an entry file that is no JPEG is an empty frame too.
    QVERIFY(parecido(enFoto(f, 0, Ent).first, kRojo));
    QVERIFY(parecido(enFoto(f, 0, Sal).first, kAzul));
    QVERIFY(parecido(enFoto(f, 1, Ent).first, kVerde));
    for (auto [r, c] : {std::pair{1, int(Sal)}, {2, int(Ent)}}) {
        const auto [centro, borde] = enFoto(f, r, c);
        QCOMPARE(centro, base);
        QVERIFY2(borde != base, "sin marco");
    }
    QVERIFY(parecido(enFoto(f, 2, Sal).first, kRojo));
    captura(f, QStringLiteral("detalle-fotos"));

    // Repainting reads no file again; a photo filed later shows on "Ver".
    const int leidas = f.fotos().lecturas();
    QCOMPARE(leidas, 5);
    foto(d_.m2, false, kAzul);
    f.grdMarcas->viewport()->repaint();
    QCOMPARE(enFoto(f, 1, Sal).first, base);
    QCOMPARE(f.fotos().lecturas(), leidas);
    f.btnVer->click();
    QVERIFY(parecido(enFoto(f, 1, Sal).first, kAzul));
    QFile::remove(rutaCapturas() + nombresFotosMarca(d_.m2).salida);

    // An employee with no marks that day.
    elegirEmpleado(f.grdEmpleados, 1);
    f.btnVer->click();
    QCOMPARE(f.lblEmp->text(), QStringLiteral("LOPEZ LUIS"));
    QCOMPARE(f.lblCantidad->text(), QStringLiteral("0 Marcaje(s)"));
    QCOMPARE(f.grdMarcas->model()->rowCount(), 0);
    QCOMPARE(msg.registro().size(), 0);
}

void TstDetalleDia::estadoDeEmpleados()
{
    prueba::MensajesGuion msg;
    prueba::ImpresoraFalsa impresora;
    prueba::TerminalFalso terminal;
    auto rec = [](int id, const char* ap, const char* nom, int ue, TDateTime ent, TDateTime sal) {
        TEmpDetRec r;
        r.id_emp = id;
        r.apellidos = QString::fromUtf8(ap);
        r.nombres = QString::fromUtf8(nom);
        r.uevento = ue;
        r.ent = ent;
        r.sal = sal;
        return r;
    };
    const TDateTime jue = d_.jueves;
    terminal.activos = {rec(d_.garcia, "GARCIA", "ANA", 0, jue - 1 + 0.33, jue - 1 + 0.73),
                        rec(d_.lopez, "LOPEZ", "LUIS", 1, jue + FechaHora::desdeHora(8, 1), jue - 1 + 0.75)};
    TfrmListadoEstadoEmpleados f(terminal);
    QCOMPARE(f.banner()->Caption(), QStringLiteral(" Listado del estado de los empleados de un día"));
    QCOMPARE(f.dtpDia->date(), QDate(2024, 3, 7));
    QCOMPARE(f.grd->horizontalHeaderItem(1)->text(), QStringLiteral("EMPLEADO"));
    QCOMPARE(f.grd->horizontalHeaderItem(2)->text(), QStringLiteral("ULTIMO EVENTO"));

    // Before "Ver": one empty line, printed as such.
    f.btnImprimir->click();
    QCOMPARE(leerReporte(dm->db, 2), (QList<QStringList>{{"", ""}}));
    QCOMPARE(impresora.disenos.last().filas, (QList<QStringList>{{"", ""}}));
    QCOMPARE(impresora.disenos.last().lineas[0].valor, QStringLiteral("jue, 07/mar/2024"));

    // Today: from the cache (17:31 of yesterday is 0.73 of a day).
    f.btnVer->click();
    QCOMPARE(lineas(f.grd), (QList<QStringList>{{"GARCIA ANA", "SALIDA:  mié, 06-mar-2024   17:31"},
                                                {"LOPEZ LUIS", "ENTRADA: jue, 07-mar-2024   08:01"}}));
    captura(f, QStringLiteral("detalle-estado"));

    // Another day: from the marks. Ruiz, inactive, has a mark that day and
    // is not listed even when a cache were to hold him.
    TEmpDetRec ruiz = rec(d_.ruiz, "RUIZ", "EVA", 0, jue, jue);
    ruiz.activo = false;
    terminal.activos.append(ruiz);
    reloj_.fijar(QDateTime(QDate(2024, 3, 9), QTime(10, 0)));
    f.btnVer->click();
    reloj_.fijar(QDateTime(QDate(2024, 3, 7), QTime(9, 15)));
    QCOMPARE(lineas(f.grd), (QList<QStringList>{{"GARCIA ANA", "SALIDA:  vie, 08-mar-2024   06:00"},
                                                {"LOPEZ LUIS", "NO REALIZO NINGUN MARCAJE"}}));
    f.btnImprimir->click();
    QCOMPARE(leerReporte(dm->db, 3), (QList<QStringList>{{"GARCIA ANA", "SALIDA:  vie, 08-mar-2024   06:00", ""},
                                                         {"LOPEZ LUIS", "NO REALIZO NINGUN MARCAJE", ""}}));
    QCOMPARE(impresora.previas, (QList<bool>{false, false}));
    QCOMPARE(msg.registro().size(), 0);
}

void TstDetalleDia::ultimoEventoDeUnEmpleado()
{
    prueba::MensajesGuion msg;
    prueba::ImpresoraFalsa impresora;
    TfrmListadoUEventoEmpleadoDias f;
    QCOMPARE(f.banner()->Caption(), QStringLiteral(" Ultimo evento de un empleado"));
    QCOMPARE(f.qryEmps.cantidad(), 3);
    QCOMPARE(f.grd->horizontalHeaderItem(1)->text(), QStringLiteral("FECHA"));

    // A surname that matches nothing: an empty grid, and "Ver" lists nobody.
    f.txtBuscar->setText(QStringLiteral("zz"));
    f.btnBuscar->click();
    QCOMPARE(f.grdEmps->model()->rowCount(), 0);
    f.btnVer->click();
    QCOMPARE(lineas(f.grd), (QList<QStringList>{{"", ""}}));
    QVERIFY(f.lblEmp->text().isEmpty());
    // Enter in the box searches too; the text is a prefix, not SQL.
    f.txtBuscar->setText(QStringLiteral("ga"));
    QTest::keyClick(f.txtBuscar, Qt::Key_Return);
    QCOMPARE(f.grdEmps->model()->rowCount(), 1);
    f.txtBuscar->setText(QStringLiteral("%"));
    f.btnBuscar->click();
    QCOMPARE(f.grdEmps->model()->rowCount(), 0);
    f.txtBuscar->clear();
    f.btnVerTodos->click();
    QCOMPARE(f.grdEmps->model()->rowCount(), 3);

    // One day.
    f.btnVer->click();
    QCOMPARE(f.lblEmp->text(), QStringLiteral("GARCIA ANA"));
    QCOMPARE(lineas(f.grd), (QList<QStringList>{{"jue, 07-mar-2024", "SALIDA:  vie, 08-mar-2024  06:00"}}));

    // Desde after Hasta.
    f.dtpDesde->setDate(QDate(2024, 3, 8));
    f.btnVer->click();
    QCOMPARE(msg.textos(), QStringList{"La fecha de Inicio no puede ser mayor a la fecha de FIN"});
    QCOMPARE(lineas(f.grd).size(), 1);

    // Across a month end: 30 April to 2 May is three days.
    f.dtpDesde->setDate(QDate(2024, 4, 30));
    f.dtpHasta->setDate(QDate(2024, 5, 2));
    f.btnVer->click();
    QCOMPARE(lineas(f.grd), (QList<QStringList>{{"mar, 30-abr-2024", "NO REALIZO NINGUN MARCAJE"},
                                                {"mié, 01-may-2024", "NO REALIZO NINGUN MARCAJE"},
                                                {"jue, 02-may-2024", "NO REALIZO NINGUN MARCAJE"}}));
    // and 30 March to 2 April, over the 31st, four.
    f.dtpDesde->setDate(QDate(2024, 3, 30));
    f.dtpHasta->setDate(QDate(2024, 4, 2));
    f.btnVer->click();
    QCOMPARE(lineas(f.grd), (QList<QStringList>{{"sáb, 30-mar-2024", "NO REALIZO NINGUN MARCAJE"},
                                                {"dom, 31-mar-2024", "NO REALIZO NINGUN MARCAJE"},
                                                {"lun, 01-abr-2024", "NO REALIZO NINGUN MARCAJE"},
                                                {"mar, 02-abr-2024", "NO REALIZO NINGUN MARCAJE"}}));
    f.dtpDesde->setDate(QDate(2024, 3, 6));
    f.dtpHasta->setDate(QDate(2024, 3, 9));
    f.btnVer->click();
    QCOMPARE(lineas(f.grd).size(), 4);
    captura(f, QStringLiteral("detalle-ultimo-evento"));

    f.btnImprimir->click();
    const DisenoPaginas& d = impresora.disenos.last();
    QCOMPARE(d.lineas[0].etiqueta + d.lineas[0].valor,
             QStringLiteral("ULTIMO EVENTO DE FECHAS:mié, 06/mar/2024 AL sáb, 09/mar/2024"));
    QCOMPARE(d.lineas[1].etiqueta + d.lineas[1].valor, QStringLiteral("EMPLEADO:GARCIA ANA"));
    QCOMPARE(d.filas, (QList<QStringList>{{"mié, 06-mar-2024", "SALIDA:  jue, 07-mar-2024  06:00"},
                                          {"jue, 07-mar-2024", "SALIDA:  vie, 08-mar-2024  06:00"},
                                          {"vie, 08-mar-2024", "NO REALIZO NINGUN MARCAJE"},
                                          {"sáb, 09-mar-2024", "NO REALIZO NINGUN MARCAJE"}}));

    // A window that can be made larger; closing it closes the employee query.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QSize antes = f.size();
    f.resize(antes + QSize(120, 160));
    QTRY_COMPARE(f.size(), antes + QSize(120, 160));
    f.btnCerrar->click();
    QVERIFY(!f.qryEmps.abierta());
    QCOMPARE(msg.registro().size(), 1);
}

QTEST_MAIN(TstDetalleDia)
#include "tst_detalle_dia.moc"
