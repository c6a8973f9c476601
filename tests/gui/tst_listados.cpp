// The totals windows: choosing employees and ranges, the surname search,
// the result windows' rows, and their "Imprimir" (through reporte and the
// printer seam) and "Exportar..." (PDF and CSV).
#include "data/Query.h"
#include "data/ReporteTotales.h"
#include "data/Tdm.h"
#include "kit/DialogosGui.h"
#include "kit/Falsos.h"
#include "kit/ImpresoraFalsa.h"
#include "kit/MensajesGuion.h"
#include "kit/TestSupport.h"
#include "listados/Exportar.h"
#include "listados/Impresora.h"
#include "listados/ResultadosTotales.h"
#include "listados/TfrmSelEmpleado.h"
#include "listados/TfrmSelEmpleadosReporte.h"
#include "reports/ReportesTotales.h"
#include "reports/TablaReporte.h"
#include "shared/ArchivoAtomico.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"

#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A Monday; every seeded mark, date range and proposed export name in these tests is an offset
// from it, e.g. kLunes plus 27 days gives the 2024-03-31 in "totales_2024-03-04_2024-03-31.pdf".
const QDate kLunes(2024, 3, 4);

// Reads row f of the grid's model as display strings, one per column in column order, so a whole
// row can be compared against a QStringList literal.
QStringList fila(const QTableView* grd, int f)
{
    QStringList r;
    for (int c = 0; c < grd->model()->columnCount(); ++c) r << grd->model()->index(f, c).data().toString();
    return r;
}

// Surnames of the rows currently held by the form's query, in the query's own order; the opening
// check in busquedaPorApellido relies on that order.
QStringList apellidos(const TfrmSelEmpleado& f)
{
    QStringList r;
    for (int i = 0; i < f.qryEmps.cantidad(); ++i) r << f.qryEmps.valor(i, QStringLiteral("apellidos")).toString();
    return r;
}

// With TAVIX_CAPTURAS=folder, a picture of the window for looking at.
void captura(QWidget& w, const QString& nombre)
{
    // Does nothing unless TAVIX_CAPTURAS names a folder; the window is shown and exposed first so
    // that grab() paints real content. A failing QVERIFY only returns from this helper.
    const QString carpeta = qEnvironmentVariable("TAVIX_CAPTURAS");
    if (carpeta.isEmpty()) return;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grab().save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}

// Shorthand for turning a QDate into the TDateTime that the report document builders take.
TDateTime dia(const QDate& d) { return FechaHora::desdeFecha(d); }

// Every heading and cell of the grid is shown whole: an item view draws a
// text inside its cell less a margin of the focus frame's width plus one
// pixel on each side, and the grid line takes one more. No column is
// narrower than its width in `minimo`.
void cabenEnteras(QTableView* grd, const QList<int>& minimo)
{
    // Text is measured with the grid's own font, the same one the cells are drawn with.
    const QFontMetrics fm(grd->font());
    // Margin per cell, from the comment above: twice the focus frame margin plus one, plus the
    // grid line. If the style reported 2, it would be 2 * (2 + 1) + 1 = 7 pixels.
    const int margen = 2 * (grd->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grd) + 1) + 1;
    QAbstractItemModel* m = grd->model();
    // One minimum per column; a list of the wrong length fails before any width is checked.
    QCOMPARE(m->columnCount(), minimo.size());
    for (int c = 0; c < m->columnCount(); ++c) {
        const int ancho = grd->columnWidth(c);
        QVERIFY2(ancho >= minimo[c], qPrintable(QStringLiteral("columna %1: %2").arg(c).arg(ancho)));
        // The heading's own size hint must fit as well as the cells, so a column cannot be
        // narrower than its title.
        QVERIFY(grd->horizontalHeader()->sectionSizeHint(c) <= ancho);
        for (int f = 0; f < m->rowCount(); ++f) {
            const QString t = m->index(f, c).data().toString();
            // Every cell of the column, totals rows included, must fit with the margin; the
            // failure message names the text and the width.
            QVERIFY2(fm.horizontalAdvance(t) + margen <= ancho,
                     qPrintable(QStringLiteral("\"%1\" en %2 píxeles").arg(t).arg(ancho)));
        }
    }
}

} // namespace

// QtTest runs the private slots in declaration order. initTestCase seeds one database that all
// cases share, and init resets the globals that some cases change.
class TstListados : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sinEmpleadosActivosNoAbre();
    void busquedaPorApellido();
    void diarioConConversionImprimeYExporta();
    void diarioFechasInvertidas();
    void variosEmpleadosConRangosPropios();
    void variosSinMarcarYReglasDeFechas();
    void sumasPasanDe24Horas();
    void turnoMalformadoTerminaElCalculo();
    void columnasCrecenConSuContenido();
    void exportarProponeNombreYCarpeta();
    void destinoElegido_data();
    void destinoElegido();
    void relojInstalado();
    void nombresEnUnaLinea();

private:
    // Owns the seeded database for the whole run. garcia_ and vega_ keep the ids that are later
    // matched against the tree items' UserRole data.
    std::unique_ptr<prueba::BasePrueba> base_;
    int garcia_ = 0;
    int vega_ = 0;
};

void TstListados::initTestCase()
{
    // Every query below goes through this database, reached both through d and through dm->db.
    base_ = std::make_unique<prueba::BasePrueba>();
    Tdm& d = base_->tdm();
    // The company name that diarioConConversionImprimeYExporta expects in the print design.
    d.Empresa = QStringLiteral("Acme S.A.");
    QVariantMap h{{"nombre", "Mañana"}};
    // A four-hour turn, 08:00 to 12:00, on all seven days.
    for (const char* n : {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"}) h.insert(QString(n) + "T1", "08:00-12:00");
    int horario = prueba::agregar(d, "horarios", h, "id_horario");
    // The lambda captures horario by reference, so each employee gets the schedule id stored at
    // the time of the call. Every employee is active, and each one's pin equals its code.
    auto empleado = [&](const QString& ap, const QString& nom, const QString& cod) {
        return prueba::agregar(d, "empleados",
                               {{"apellidos", ap},
                                {"nombres", nom},
                                {"codigo", cod},
                                {"pin", cod},
                                {"id_horario", horario},
                                {"uevento", -1},
                                {"activo", true}},
                               "id_emp");
    };
    garcia_ = empleado(QStringLiteral("García"), QStringLiteral("Ana"), QStringLiteral("G1"));
    vega_ = empleado(QStringLiteral("Vega"), QStringLiteral("Luis"), QStringLiteral("V1"));
    // A lowercase surname checks that the search ignores case and that the opening list puts
    // "gallo" before "García".
    empleado(QStringLiteral("gallo"), QStringLiteral("Pía"), QStringLiteral("G2"));
    // Ruiz: 22 days of 8 hours. Soto: a schedule whose turn text is malformed.
    QVariantMap ocho{{"nombre", "Ocho"}};
    QVariantMap roto{{"nombre", "Roto"}};
    for (const char* n : {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"}) {
        ocho.insert(QString(n) + "T1", "08:00-16:00");
        // The turn lacks the colon in its end time, which makes Soto's schedule the malformed one.
        roto.insert(QString(n) + "T1", "08:00-1600");
    }
    // Reassigning horario before each call of the lambda gives Ruiz the eight-hour schedule and
    // Soto the broken one.
    horario = prueba::agregar(d, "horarios", ocho, "id_horario");
    const int ruiz = empleado(QStringLiteral("Ruiz"), QStringLiteral("Eva"), QStringLiteral("R1"));
    horario = prueba::agregar(d, "horarios", roto, "id_horario");
    empleado(QStringLiteral("Soto"), QStringLiteral("Juan"), QStringLiteral("S1"));
    // Twenty-two consecutive days, weekends included, since the schedule covers every day: 22 × 8
    // h = 176:00, the sum that sumasPasanDe24Horas checks.
    for (int i = 0; i < 22; ++i) {
        const TDateTime f = FechaHora::desdeFecha(kLunes.addDays(i));
        prueba::agregar(d, "marcas",
                        {{"id_emp", ruiz},
                         {"ent", f},
                         {"hent", FechaHora::desdeHora(8, 0)},
                         {"sal", f},
                         {"hsal", FechaHora::desdeHora(16, 0)},
                         {"editado", false}});
    }
    // García: 40 minutes late on the first two days.
    for (int i = 0; i < 2; ++i) {
        // Entry at 08:40 against an 08:00 start and exit at 12:00 gives 40 minutes late and 3:20
        // worked each day, 06:40 over both days.
        const TDateTime f = FechaHora::desdeFecha(kLunes.addDays(i));
        prueba::agregar(d, "marcas",
                        {{"id_emp", garcia_},
                         {"ent", f},
                         {"hent", FechaHora::desdeHora(8, 40)},
                         {"sal", f},
                         {"hsal", FechaHora::desdeHora(12, 0)},
                         {"editado", false}});
    }
}

void TstListados::init()
{
    // Resets the two globals that single cases change, so every case starts from the same state.
    // With Preview false, prints go out without preview unless a case sets it.
    XMinutos1Falta = 0;
    Preview = false;
}

void TstListados::sinEmpleadosActivosNoAbre()
{
    // The scripted dialogs and the fake terminal are in place before any window opens. With no
    // active employees, neither selector opens at all.
    prueba::DialogosGuion dialogos;
    prueba::TerminalFalso terminal;
    TfrmSelEmpleadosReporte::abrir(nullptr, terminal);
    TfrmSelEmpleado::abrir(nullptr, terminal);
    QCOMPARE(dialogos.abiertos(), 0);
    // One active record, even an empty one, is enough for both selectors to open; each one is
    // answered once, and nothing else opens.
    terminal.activos.append(TEmpDetRec{});
    dialogos.responder<TfrmSelEmpleadosReporte>([](TfrmSelEmpleadosReporte&) {});
    dialogos.responder<TfrmSelEmpleado>([](TfrmSelEmpleado&) {});
    TfrmSelEmpleadosReporte::abrir(nullptr, terminal);
    TfrmSelEmpleado::abrir(nullptr, terminal);
    QCOMPARE(dialogos.abiertos(), 2);
    QCOMPARE(dialogos.inesperados(), 0);
}

void TstListados::busquedaPorApellido()
{
    prueba::MensajesGuion msg;
    TfrmSelEmpleado f;
    // Opening the form already lists every employee, sorted as shown.
    QCOMPARE(apellidos(f), QStringList({"gallo", "García", "Ruiz", "Soto", "Vega"})); // "Ver todos" on opening
    struct Caso {
        QString texto;
        QStringList esperados;
    };
    // Matching ignores case and accents ("GARCÍA", "gA"). The SQL wildcard characters and the
    // quoted text find nobody.
    const QList<Caso> casos = {{"Ga", {"García", "gallo"}},
                               {"gA", {"García", "gallo"}},
                               {"garc", {"García"}},
                               {"GARCÍA", {"García"}},
                               {"ve", {"Vega"}},
                               {"%", {}},
                               {"_a", {}},
                               {"x' or '1'='1", {}}};
    for (const Caso& c : casos) {
        prueba::teclear(f, "txtBuscar", c.texto);
        f.btnBuscar->click();
        QStringList r = apellidos(f);
        QStringList e = c.esperados;
        // Both lists are sorted because the order of the search results is not part of what is
        // checked.
        r.sort(Qt::CaseInsensitive);
        e.sort(Qt::CaseInsensitive);
        QVERIFY2(r == e, qPrintable(c.texto + ": " + r.join(',')));
    }
    // Enter in the box searches too; an empty box leaves the list alone.
    prueba::teclear(f, "txtBuscar", QStringLiteral("Ve"));
    // Return in the search box runs the same search as the button.
    QTest::keyClick(f.txtBuscar, Qt::Key_Return);
    QCOMPARE(apellidos(f), QStringList{"Vega"});
    f.txtBuscar->clear();
    // An empty box is ignored, so the previous result ("Vega") stays.
    f.btnBuscar->click();
    QCOMPARE(apellidos(f), QStringList{"Vega"});
    f.btnVerTodos->click();
    QCOMPARE(f.qryEmps.cantidad(), 5);
    // A search that found nobody: "Ver" does nothing.
    prueba::teclear(f, "txtBuscar", QStringLiteral("Zz"));
    f.btnBuscar->click();
    // Created after the search, so it only counts what "Ver" might open on an empty result.
    prueba::DialogosGuion dialogos;
    f.btnVer->click();
    QCOMPARE(dialogos.abiertos(), 0);
    // Not even a message is shown for an empty selection.
    QCOMPARE(msg.registro().size(), 0);
}

void TstListados::diarioConConversionImprimeYExporta()
{
    // Sixty late minutes make one absence. Preview set to true makes each print record a preview.
    XMinutos1Falta = 60;
    Preview = true;
    prueba::MensajesGuion msg;
    prueba::DialogosGuion dialogos;
    prueba::ImpresoraFalsa impresora;
    QTemporaryDir dir;
    TfrmSelEmpleado f;
    prueba::teclear(f, "txtBuscar", QStringLiteral("Gar"));
    f.btnBuscar->click();
    f.dtpDesde->setDate(kLunes);
    f.dtpHasta->setDate(kLunes.addDays(1));
    captura(f, QStringLiteral("TfrmSelEmpleado"));
    bool visto = false;
    // The handler runs while the report window is open, so every check and click inside it happens
    // before btnVer's click returns.
    dialogos.responder<TfrmReporteEmpleado>([&](TfrmReporteEmpleado& r) {
        visto = true;
        captura(r, QStringLiteral("TfrmReporteEmpleado"));
        QCOMPARE(r.lblEmp->text(), QStringLiteral("García Ana"));
        QCOMPARE(r.lblDesde->text(), FechaHora::formatear("ddd, dd-mmm-yyyy", FechaHora::desdeFecha(kLunes)));
        // Rows are laid out as the daily rows, then the totals, then the conversion row.
        QCOMPARE(r.grd->model()->rowCount(), 4); // two days, totals, conversion
        // 40 + 40 minutes late: the totals keep 01:20, the next row turns
        // 60 of them into one absence and leaves 00:20.
        QCOMPARE(fila(r.grd, 2).mid(1),
                 QStringList({"0", "0", "2", "0", "2", "06:40", "01:20", "00:00", "00:00", "0", "01:20"}));
        // mid(1) skips the date column. The conversion row holds one absence under the second
        // count and 80 − 60 = 20 minutes under the last column.
        QCOMPARE(fila(r.grd, 3).mid(1), QStringList({"", "1", "", "", "", "", "", "", "", "", "00:20"}));

        // Printing twice leaves only the second print in reporte.
        r.btnImprimir->click();
        // Both prints reach the fake printer, both as previews, but the reporte table then holds
        // only the four rows of one print, so each print replaces the rows of the one before.
        r.btnImprimir->click();
        QCOMPARE(impresora.disenos.size(), 2);
        QCOMPARE(impresora.previas, QList<bool>({true, true}));
        const QList<QStringList> tabla = leerReporte(dm->db, 14);
        QCOMPARE(tabla.size(), 4);
        QCOMPARE(tabla[2][0], QStringLiteral("***TOTALES***"));
        // The second design's rows are exactly what the reporte table holds, and its header
        // carries the company and the employee.
        QCOMPARE(impresora.disenos[1].filas, leerReporte(dm->db, 12));
        QCOMPARE(impresora.disenos[1].empresa, QStringLiteral("Acme S.A."));
        QCOMPARE(impresora.disenos[1].lineas[1].valor, QStringLiteral("García Ana"));

        // Exportar: CSV and PDF by the name's suffix; cancel writes nothing.
        msg.responder(dir.filePath(QStringLiteral("diario.csv")));
        r.btnExportar->click();
        QFile csv(dir.filePath(QStringLiteral("diario.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(csv.readAll());
        QVERIFY(texto.startsWith(QStringLiteral("Fecha,FCP,FSP,R,DTF,DTD,HT,HNT,HED,HEN,E,HRET\r\n")));
        // Five CRLF line ends: the heading plus the four grid rows.
        QCOMPARE(texto.count(QStringLiteral("\r\n")), 5);
        QVERIFY(texto.contains(QStringLiteral("\r\n***TOTALES***,0,0,2,0,2,06:40,01:20,00:00,00:00,0,01:20\r\n")));
        // A name without a suffix is written as PDF, with ".pdf" appended.
        msg.responder(dir.filePath(QStringLiteral("diario")));
        r.btnExportar->click();
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("diario.pdf"))));
        if (!qEnvironmentVariableIsEmpty("TAVIX_CAPTURAS"))
            QFile::copy(dir.filePath(QStringLiteral("diario.pdf")),
                        qEnvironmentVariable("TAVIX_CAPTURAS") + "/diario.pdf");
        // Needs pdftotext on the PATH; the text is read with layout kept, waiting at most 30
        // seconds.
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), dir.filePath(QStringLiteral("diario.pdf")), QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString pdf = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(pdf.contains(QStringLiteral("EMPLEADO: García Ana")));
        // Today's seal of the journal: the first 16 digits of its last row's hash.
        Query cabeza(dm->db, QStringLiteral("SELECT hash FROM diario ORDER BY id_diario DESC LIMIT 1"));
        cabeza.abrir();
        QVERIFY2(pdf.contains(QStringLiteral("Sello del registro al %1: %2")
                                  .arg(FechaHora::aFecha(relojActual().hoy()).toString(Qt::ISODate),
                                       cabeza.texto(QStringLiteral("hash")).left(16))),
                 qPrintable(pdf));
        // An empty answer stands for a cancelled chooser; nothing is written, and there is no
        // further prompt.
        msg.responder(QString());
        r.btnExportar->click();
        QCOMPARE(msg.inesperados(), 0);
        // One prompt per export, all of them save choosers; the first offers the PDF filter before
        // the CSV one.
        QCOMPARE(msg.textos().size(), 3);
        for (const prueba::Prompt& pr : msg.registro()) QCOMPARE(pr.tipo, QStringLiteral("guardarArchivo"));
        QCOMPARE(msg.registro()[0].texto, FiltroPdf + ";;" + FiltroCsv);
    });
    f.btnVer->click();
    QVERIFY(visto);
    QCOMPARE(dialogos.inesperados(), 0);
}

void TstListados::diarioFechasInvertidas()
{
    prueba::MensajesGuion msg;
    prueba::DialogosGuion dialogos;
    TfrmSelEmpleado f;
    f.dtpDesde->setDate(kLunes.addDays(1));
    f.dtpHasta->setDate(kLunes);
    // Desde later than Hasta: a message, and no report window.
    f.btnVer->click();
    QCOMPARE(msg.textos(), QStringList{"La fecha de Inicio no puede ser mayor a la fecha de FIN"});
    QCOMPARE(dialogos.abiertos(), 0);
    // One day: one row and the totals.
    f.dtpHasta->setDate(kLunes.addDays(1));
    // With one day selected the report holds one daily row plus the totals, and no conversion row,
    // since XMinutos1Falta is back to 0.
    dialogos.responder<TfrmReporteEmpleado>([](TfrmReporteEmpleado& r) { QCOMPARE(r.grd->model()->rowCount(), 2); });
    f.btnVer->click();
    QCOMPARE(dialogos.abiertos(), 1);
}

void TstListados::variosEmpleadosConRangosPropios()
{
    // Every thirty late minutes make one absence.
    XMinutos1Falta = 30;
    prueba::MensajesGuion msg;
    prueba::DialogosGuion dialogos;
    prueba::ImpresoraFalsa impresora;
    TfrmSelEmpleadosReporte f;
    // All five active employees are listed, Ruiz and Soto included.
    QCOMPARE(f.lv->topLevelItemCount(), 5);
    // Hasta is set first, so moving Desde to an earlier date leaves it alone. Every row takes over
    // the dialog's range.
    f.dtpHasta->setDate(kLunes.addDays(1));
    f.dtpDesde->setDate(kLunes);
    QTreeWidgetItem* garcia = nullptr;
    QTreeWidgetItem* vega = nullptr;
    for (int i = 0; i < 5; ++i) {
        QTreeWidgetItem* it = f.lv->topLevelItem(i);
        QCOMPARE(TfrmSelEmpleadosReporte::desde(it), kLunes);
        QCOMPARE(it->text(TfrmSelEmpleadosReporte::ColHasta), kLunes.addDays(1).toString("dd/MM/yyyy"));
        // Each item's UserRole holds the employee id, which identifies García's and Vega's rows.
        if (it->data(0, Qt::UserRole).toInt() == garcia_) garcia = it;
        if (it->data(0, Qt::UserRole).toInt() == vega_) vega = it;
    }
    QVERIFY(garcia && vega);
    garcia->setCheckState(0, Qt::Checked);
    vega->setCheckState(0, Qt::Checked);

    // García's own range goes far beyond the dialog's: only the dialog's two
    // days count. Vega's lies outside it: a line of zeros.
    f.lv->setCurrentItem(garcia);
    captura(f, QStringLiteral("TfrmSelEmpleadosReporte"));
    // The range editor opens with the current row's range. A reversed range shows a message and
    // leaves the dialog open with result 0.
    dialogos.responder<TfrmCambiarDesdeHasta>([&](TfrmCambiarDesdeHasta& c) {
        QCOMPARE(c.dtpDesde->date(), kLunes);
        captura(c, QStringLiteral("TfrmCambiarDesdeHasta"));
        c.dtpDesde->setDate(kLunes.addDays(10));
        c.dtpHasta->setDate(kLunes.addDays(-10));
        c.btnAceptar->click(); // first after second: refused, stays open
        QCOMPARE(msg.ultimoTexto(), QStringLiteral("La fecha de Inicio no puede ser mayor a la de Fin"));
        QCOMPARE(c.result(), 0);
        QVERIFY(c.isVisible() || c.result() == 0);
        c.dtpDesde->setDate(kLunes.addDays(-10));
        c.dtpHasta->setDate(kLunes.addDays(10));
        c.btnAceptar->click();
    });
    // ToolButton3 edits the range of the current item. García's row now spans −10 to +10 days.
    f.ToolButton3->click();
    QCOMPARE(TfrmSelEmpleadosReporte::desde(garcia), kLunes.addDays(-10));
    QCOMPARE(garcia->text(TfrmSelEmpleadosReporte::ColHasta), kLunes.addDays(10).toString("dd/MM/yyyy"));
    f.lv->setCurrentItem(vega);
    dialogos.responder<TfrmCambiarDesdeHasta>([&](TfrmCambiarDesdeHasta& c) {
        c.dtpDesde->setDate(kLunes.addDays(5));
        c.dtpHasta->setDate(kLunes.addDays(6));
        c.btnAceptar->click();
    });
    // Vega's range, Saturday and Sunday of that week, lies outside the dialog's Monday–Tuesday,
    // which gives the row of zeros below.
    f.ToolButton3->click();
    // Cancelled: unchanged.
    dialogos.responder<TfrmCambiarDesdeHasta>([&](TfrmCambiarDesdeHasta& c) {
        c.dtpDesde->setDate(kLunes.addDays(1));
        c.btnCancelar->click();
    });
    // Cancel leaves Vega's range as it was, from day 5.
    f.ToolButton3->click();
    QCOMPARE(TfrmSelEmpleadosReporte::desde(vega), kLunes.addDays(5));

    bool visto = false;
    dialogos.responder<TfrmListarReporteEmpleados>([&](TfrmListarReporteEmpleados& r) {
        visto = true;
        captura(r, QStringLiteral("TfrmListarReporteEmpleados"));
        // Only the two checked employees appear.
        QCOMPARE(r.grd->model()->rowCount(), 2);
        // García: two days, 80 minutes late = 2 absences of 30 and 00:20 left.
        QCOMPARE(fila(r.grd, 0), QStringList({"G1", " García Ana", "2", "2", "0", "2", "0", "06:40", "01:20", "00:00",
                                              "00:00", "2", "0", "00:20"}));
        QCOMPARE(fila(r.grd, 1), QStringList({"V1", " Vega Luis", "0", "0", "0", "0", "0", "00:00", "00:00", "00:00",
                                              "00:00", "0", "0", "00:00"}));
        r.btnImprimir->click();
        const QList<QStringList> tabla = leerReporte(dm->db, 14);
        QCOMPARE(tabla.size(), 2);
        QCOMPARE(tabla[0][1], QStringLiteral("García Ana")); // without the screen's leading blank
        // Preview is false again (set by init), so this print goes out without preview.
        QCOMPARE(impresora.previas, QList<bool>{false});
    });
    f.btnVer->click();
    QVERIFY(visto);
    QCOMPARE(dialogos.inesperados(), 0);
}

void TstListados::variosSinMarcarYReglasDeFechas()
{
    prueba::MensajesGuion msg;
    prueba::DialogosGuion dialogos;
    TfrmSelEmpleadosReporte f;
    // Nothing checked: a message, and no window.
    f.btnVer->click();
    QCOMPARE(msg.textos(), QStringList{"Marque la casilla de uno o más empleados"});
    QCOMPARE(dialogos.abiertos(), 0);

    // "Hasta" follows a later "Desde", and "Desde" an earlier "Hasta"; every
    // individual range is reset.
    f.dtpHasta->setDate(kLunes);
    // fijarRango gives row 0 a range of its own before the dialog's dates move.
    f.dtpDesde->setDate(kLunes);
    TfrmSelEmpleadosReporte::fijarRango(f.lv->topLevelItem(0), kLunes.addDays(-3), kLunes.addDays(-2));
    // A Desde later than Hasta drags Hasta along with it and resets row 0's own range to the
    // dialog's.
    f.dtpDesde->setDate(kLunes.addDays(3));
    QCOMPARE(f.dtpHasta->date(), kLunes.addDays(3));
    QCOMPARE(TfrmSelEmpleadosReporte::desde(f.lv->topLevelItem(0)), kLunes.addDays(3));
    // A Hasta earlier than Desde drags Desde back, and the last row follows too.
    f.dtpHasta->setDate(kLunes.addDays(1));
    QCOMPARE(f.dtpDesde->date(), kLunes.addDays(1));
    QCOMPARE(TfrmSelEmpleadosReporte::hasta(f.lv->topLevelItem(4)), kLunes.addDays(1));

    // The "ID" heading ticks every row, then clears them; other headings do nothing.
    auto marcados = [&] {
        int n = 0;
        for (int i = 0; i < f.lv->topLevelItemCount(); ++i) n += f.lv->topLevelItem(i)->checkState(0) == Qt::Checked;
        return n;
    };
    // A click on a heading other than the first changes no check mark. The first heading checks
    // all five rows, and a second click clears them.
    emit f.lv->header()->sectionClicked(2);
    QCOMPARE(marcados(), 0);
    emit f.lv->header()->sectionClicked(0);
    QCOMPARE(marcados(), 5);
    emit f.lv->header()->sectionClicked(0);
    QCOMPARE(marcados(), 0);
}

void TstListados::sumasPasanDe24Horas()
{
    prueba::DialogosGuion dialogos;
    TfrmSelEmpleado f;
    prueba::teclear(f, "txtBuscar", QStringLiteral("Ruiz"));
    f.btnBuscar->click();
    f.dtpDesde->setDate(kLunes);
    f.dtpHasta->setDate(kLunes.addDays(21));
    dialogos.responder<TfrmReporteEmpleado>([](TfrmReporteEmpleado& r) {
        // 22 daily rows plus the totals. Column 6 sums to 176:00, so totals are not wrapped at 24
        // hours.
        QCOMPARE(r.grd->model()->rowCount(), 23);
        QCOMPARE(fila(r.grd, 22)[6], QStringLiteral("176:00"));
    });
    f.btnVer->click();
    QCOMPARE(dialogos.abiertos(), 1);
}

void TstListados::turnoMalformadoTerminaElCalculo()
{
    prueba::MensajesGuion msg;
    prueba::DialogosGuion dialogos;
    TfrmSelEmpleado f;
    prueba::teclear(f, "txtBuscar", QStringLiteral("Soto"));
    f.btnBuscar->click();
    // Soto's malformed turn stops the calculation with one error message, and no report opens.
    f.btnVer->click();
    QCOMPARE(dialogos.abiertos(), 0);
    QCOMPARE(msg.registro().size(), 1);
    QCOMPARE(msg.registro()[0].icono, Mensajes::Icono::Error);

    TfrmSelEmpleadosReporte v;
    for (int i = 0; i < v.lv->topLevelItemCount(); ++i) v.lv->topLevelItem(i)->setCheckState(0, Qt::Checked);
    // Checking everyone, Soto included, stops the many-employee report too, with a second message.
    v.btnVer->click();
    QCOMPARE(dialogos.abiertos(), 0);
    QCOMPARE(msg.registro().size(), 2);
}

void TstListados::columnasCrecenConSuContenido()
{
    // A year of one employee: counts of three digits, sums of four.
    TReporteItemN anio{QStringLiteral("E1"), QStringLiteral("Zapata Ana"), {}};
    // Three-digit counts and four-digit hour sums, wider than the default cells.
    anio.totales.DAT = 261;
    anio.totales.DTD = 250;
    anio.totales.FSP = 11;
    anio.totales.HT = THora{1872, 30};
    anio.totales.HNT = THora{187, 5};
    anio.totales.HED = THora{3160, 30};
    anio.totales.HRET = THora{12, 5};
    TReporteItemN corto{QStringLiteral("E2"), QStringLiteral("Bravo Eva"), {}};
    // The document is built directly from items, without the database; the second item is all
    // zeros.
    TfrmListarReporteEmpleados v(documentoTotalesEmpleados({anio, corto}, dia(kLunes), dia(kLunes.addDays(364))));
    // Minimum widths, column by column; the hour columns must grow past 41 pixels to fit "3160:30"
    // and "1872:30".
    cabenEnteras(v.grd, {58, 249, 26, 26, 26, 26, 26, 41, 41, 41, 41, 25, 25, 41});
    // Columns whose texts fit keep their width.
    QCOMPARE(v.grd->columnWidth(0), 58);
    QCOMPARE(v.grd->columnWidth(1), 249);

    // One employee, 22 days of 8 hours: the totals row sums 176:00.
    ReporteDiario rep;
    // The daily report is assembled by hand, with agregar adding each day into the totals.
    for (int i = 0; i < 22; ++i) {
        ResultadoDia d;
        d.DAT = true;
        d.HT = THora{8, 0};
        rep.dias.append({dia(kLunes.addDays(i)), d});
        rep.totales.agregar(d);
    }
    TfrmReporteEmpleado r(
        documentoTotalesDiarios(rep, QStringLiteral("Ruiz Eva"), dia(kLunes), dia(kLunes.addDays(21))));
    QCOMPARE(fila(r.grd, 22)[6], QStringLiteral("176:00"));
    // Column 0 keeps 175 pixels, while the hour column has to hold "176:00".
    cabenEnteras(r.grd, {175, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46});
    QCOMPARE(r.grd->columnWidth(0), 175);
}

void TstListados::exportarProponeNombreYCarpeta()
{
    // A home of its own, with a documents folder.
    QTemporaryDir casa;
    // HOME and XDG_CONFIG_HOME point into a temporary home, and the remembered export folder is
    // forgotten. The scope guard restores both and forgets the folder again, even when a check
    // returns early.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", casa.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral(".config")).toUtf8());
    QVERIFY(QDir(casa.path()).mkpath(QStringLiteral("Documents")));
    olvidarCarpetaExportar();
    const auto restaurar = qScopeGuard([&] {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
        olvidarCarpetaExportar();
    });

    prueba::MensajesGuion msg;
    QTemporaryDir dir;
    TReporteItemN ana{QStringLiteral("E1"), QStringLiteral("Zapata Ana"), {}};
    TfrmListarReporteEmpleados v(documentoTotalesEmpleados({ana}, dia(kLunes), dia(kLunes.addDays(27))));

    // "totales.csv" typed under the PDF filter is a CSV named so.
    const QString csv = dir.filePath(QStringLiteral("totales.csv"));
    // The chooser answers with a path and the filter that was picked; a typed ".csv" wins over the
    // PDF filter.
    msg.responder(QStringList{csv, FiltroPdf});
    v.btnExportar->click();
    // The first proposal is the Documents folder plus "totales_" with the ISO dates of the range,
    // and ".pdf".
    QCOMPARE(msg.registro()[0].propuesta, casa.filePath(QStringLiteral("Documents/totales_2024-03-04_2024-03-31.pdf")));
    QVERIFY(!QFile::exists(csv + QStringLiteral(".pdf")));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("Código,Empleado,DAT"));
    f.close();

    // The next export starts in that folder; an existing file is replaced
    // only when the user says so, else the chooser comes back.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("viejo");
    f.close();
    msg.limpiar();
    // Answers are used in order: the chooser returns the existing file, the overwrite question is
    // refused, then the chooser comes back and is cancelled.
    msg.responder(QStringList{csv, FiltroCsv});
    msg.responder(false);
    msg.responder(QString());
    v.btnExportar->click();
    QCOMPARE(msg.registro().size(), 3);
    // This time the proposal starts in the folder of the last export.
    QCOMPARE(msg.registro()[0].propuesta, dir.filePath(QStringLiteral("totales_2024-03-04_2024-03-31.pdf")));
    QCOMPARE(msg.registro()[1].tipo, QStringLiteral("preguntar"));
    QCOMPARE(msg.registro()[1].texto, QStringLiteral("El archivo \"totales.csv\" ya existe. ¿Desea reemplazarlo?"));
    QCOMPARE(msg.registro()[2].propuesta, csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A refused overwrite keeps the old content.
    QCOMPARE(f.readAll(), QByteArray("viejo"));
    f.close();
    msg.responder(QStringList{csv, FiltroCsv});
    msg.responder(true);
    v.btnExportar->click();
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("Código,Empleado,DAT"));
    f.close();

    // A write that fails on the way (a full disk) leaves the old file whole
    // and says so.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("viejo");
    f.close();
    {
        // While lleno is alive, ArchivoAtomico fails at its Vaciar step; the inner block ends the
        // injected failure before the checks.
        ArchivoAtomico::FalloInyectado lleno(ArchivoAtomico::Paso::Vaciar);
        msg.limpiar();
        msg.responder(QStringList{csv, FiltroCsv});
        msg.responder(true);
        v.btnExportar->click();
    }
    // The last prompt is a shown error, and the old file is untouched.
    QCOMPARE(msg.registro().last().tipo, QStringLiteral("mostrar"));
    QVERIFY(msg.registro().last().texto.startsWith(QStringLiteral("No se pudo escribir el archivo")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("viejo"));
    QCOMPARE(msg.inesperados(), 0);
}

void TstListados::destinoElegido_data()
{
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<bool>("pdf");
    // A typed .csv or .pdf decides, whatever the filter and the case.
    QTest::newRow("csv bajo pdf") << "/d/t.csv" << FiltroPdf << "/d/t.csv" << false;
    QTest::newRow("pdf bajo csv") << "/d/t.PDF" << FiltroCsv << "/d/t.PDF" << true;
    // Otherwise the filter gives its suffix; PDF when none was picked.
    QTest::newRow("sin sufijo, csv") << "/d/t" << FiltroCsv << "/d/t.csv" << false;
    QTest::newRow("sin sufijo ni filtro") << "/d/t" << QString() << "/d/t.pdf" << true;
    // An unknown suffix is kept, and the filter's suffix is appended after it.
    QTest::newRow("otro sufijo") << "/d/t.txt" << FiltroPdf << "/d/t.txt.pdf" << true;
}

void TstListados::destinoElegido()
{
    QFETCH(QString, ruta);
    QFETCH(QString, filtro);
    QFETCH(QString, archivo);
    QFETCH(bool, pdf);
    // Called with the global qualifier, to reach the free function rather than this slot of the
    // same name.
    const std::optional<DestinoExportar> d = ::destinoElegido(ruta, filtro);
    QVERIFY(d);
    QCOMPARE(d->ruta, archivo);
    QCOMPARE(d->pdf, pdf);
    // An empty path, a cancelled chooser, gives no destination whatever the filter.
    QVERIFY(!::destinoElegido(QString(), FiltroPdf)); // cancelled
}

void TstListados::relojInstalado()
{
    // Tuesday 15 July 2031, 10:05.
    RelojFijo reloj;
    // The fixed clock becomes the program's clock while instalado lives, so every dialog's default
    // dates come from it.
    reloj.fijar(QDateTime(QDate(2031, 7, 15), QTime(10, 5)));
    RelojInstalado instalado(reloj);
    TfrmSelEmpleadosReporte v;
    QCOMPARE(v.dtpDesde->date(), QDate(2031, 7, 15));
    QCOMPARE(v.dtpHasta->date(), QDate(2031, 7, 15));
    QCOMPARE(TfrmSelEmpleadosReporte::hasta(v.lv->topLevelItem(0)), QDate(2031, 7, 15));
    TfrmSelEmpleado s;
    QCOMPARE(s.dtpDesde->date(), QDate(2031, 7, 15));

    // The print's date and time.
    prueba::ImpresoraFalsa impresora;
    // Even an empty totals document can be printed; its design carries the clock's date and time.
    TfrmListarReporteEmpleados r(documentoTotalesEmpleados({}, dia(kLunes), dia(kLunes)));
    r.btnImprimir->click();
    QCOMPARE(impresora.disenos.size(), 1);
    QCOMPARE(impresora.disenos[0].fecha,
             FechaHora::formatear("ddd", dia(QDate(2031, 7, 15))) + QStringLiteral(", 15/jul/2031 - 10:05 AM"));
}

void TstListados::nombresEnUnaLinea()
{
    TReporteItemN raro{QStringLiteral("E1"), QStringLiteral("Zapata\nAna"), {}};
    TfrmListarReporteEmpleados v(documentoTotalesEmpleados({raro}, dia(kLunes), dia(kLunes)));
    // A line break inside a name becomes one space in the grid, after the screen's leading blank.
    QCOMPARE(fila(v.grd, 0)[1], QStringLiteral(" Zapata Ana"));
    ReporteDiario rep;
    TfrmReporteEmpleado r(documentoTotalesDiarios(rep, QStringLiteral("Zapata\r\nAna"), dia(kLunes), dia(kLunes)));
    // "\r\n" becomes two spaces in the label, one for each character.
    QCOMPARE(r.lblEmp->text(), QStringLiteral("Zapata  Ana"));
    // The banner of every dialog.
    DialogoTavix d(nullptr, QStringLiteral("Uno\nDos\tTres"));
    // Every dialog banner turns newlines and tabs into spaces and puts a blank before the text.
    QCOMPARE(d.banner()->Caption(), QStringLiteral(" Uno Dos Tres"));
}

// QTEST_MAIN supplies main() with a QApplication, since these cases need widgets.
QTEST_MAIN(TstListados)
#include "tst_listados.moc"
