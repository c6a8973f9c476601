// The printer seam with the program's printer: no printer (or no CUPS) gives
// a Spanish message and prints nothing; a report printed to the default
// queue of a running CUPS (a CUPS-PDF printer, see tools/preparar-pruebas.sh)
// comes out as a PDF with the pages the engine painted.
#include "data/ReporteTotales.h"
#include "kit/MensajesGuion.h"
#include "listados/Impresora.h"
#include "reports/PaginasReporte.h"
#include "reports/ReportesTotales.h"

#include <QApplication>
#include <QDir>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Marks the child process started by sinImpresora. When it is set, main points CUPS_SERVER at a
// socket path that does not exist, so that process sees no default printer.
const char* kSinCups = "TAVIX_PRUEBA_SIN_CUPS";

// Builds a totals-by-employee page layout with n rows of fourteen fields, numbered 1 to n. Callers
// pass 3 for the no-printer case and 120 to make the engine paint several pages.
DisenoPaginas variosEmpleados(int n)
{
    QList<QStringList> filas;
    for (int i = 1; i <= n; ++i)
        filas.append({QString::number(i), QStringLiteral("Empleado %1").arg(i), "22", "22", "0", "0", "0", "176:00",
                      "00:00", "00:00", "00:00", "0", "0", "00:00"});
    const TDateTime desde = FechaHora::desdeFecha(QDate(2024, 3, 4));
    return disenoTotalesEmpleados(QStringLiteral("Acme S.A."), QStringLiteral("x"),
                                  documentoTotalesEmpleados({}, desde, desde + 21), filas);
}

// Runs the pdfinfo tool and reads its "Pages:" line. Returns -1 when the tool cannot run, takes
// over 10 s, exits with an error or prints no such line, which lets QTRY_COMPARE keep retrying
// while the file is still being written.
int paginasPdf(const QString& ruta)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {ruta});
    if (!p.waitForFinished(10000) || p.exitCode() != 0) return -1;
    // mid(6) skips the six characters of "Pages:", so "Pages:   4" gives 4.
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("Pages:"))) return l.mid(6).trimmed().toInt();
    return -1;
}

// PDFs of the folder written after `desde`.
QStringList pdfsNuevos(const QString& carpeta, const QDateTime& desde)
{
    QStringList r;
    // Filters on modification time so that PDFs left from earlier runs are not counted. The caller
    // moves its start time back one second to allow for coarse file timestamps.
    for (const QFileInfo& f : QDir(carpeta).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        if (f.lastModified() >= desde) r << f.absoluteFilePath();
    return r;
}

} // namespace

class TstImpresion : public QObject {
    Q_OBJECT

private slots:
    void sinImpresora();
    void imprimeEnLaColaPredeterminada();
    void vistaPrevia();
};

void TstImpresion::sinImpresora()
{
    // With a default printer visible, this slot reruns alone in a copy of this executable that has
    // kSinCups set, and that copy takes the path below. The variable check keeps the child from
    // spawning again.
    if (!qEnvironmentVariableIsSet(kSinCups) && !QPrinterInfo::defaultPrinterName().isEmpty()) {
        // CUPS runs here: ask again in a process that cannot reach it.
        QProcess hijo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSinCups), QStringLiteral("1"));
        hijo.setProcessEnvironment(env);
        // Forwarded channels put the child's test output into this run's log.
        hijo.setProcessChannelMode(QProcess::ForwardedChannels);
        hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("sinImpresora")});
        QVERIFY(hijo.waitForFinished(60000));
        QCOMPARE(hijo.exitCode(), 0);
        return;
    }
    // Checks that the CUPS redirection in main really hid the printer.
    QVERIFY(QPrinterInfo::defaultPrinterName().isEmpty());
    // Both direct printing and preview must refuse with the same single message.
    for (bool vistaPrevia : {false, true}) {
        // Created on each pass so each pass checks only its own messages.
        prueba::MensajesGuion msg;
        ImpresoraSistema impresora;
        QVERIFY(!impresora.imprimir(nullptr, variosEmpleados(3), vistaPrevia));
        QCOMPARE(msg.textos(), QStringList{TextoSinImpresora});
        QCOMPARE(msg.inesperados(), 0);
        // No visible top-level window may remain, so a refused preview must leave no dialog open.
        QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                             [](QWidget* w) { return w->isVisible(); }));
    }
}

void TstImpresion::imprimeEnLaColaPredeterminada()
{
    if (QPrinterInfo::defaultPrinterName().isEmpty()) QSKIP("no CUPS default printer (tools/preparar-pruebas.sh)");
    const DisenoPaginas d = variosEmpleados(120);
    QTemporaryDir dir;
    QPdfWriter referencia(dir.filePath(QStringLiteral("r.pdf")));
    // Paints the same layout into a local PDF to learn how many pages the engine produces. The
    // printed copy must match this count.
    const int esperadas = imprimirPaginas(referencia, d);
    QVERIFY(esperadas >= 3);

    // CUPS-PDF output folder that the test expects the setup script to have configured.
    const QString carpeta = QDir::homePath() + QStringLiteral("/PDF");
    const QDateTime inicio = QDateTime::currentDateTime().addSecs(-1);
    prueba::MensajesGuion msg;
    ImpresoraSistema impresora;
    QVERIFY(impresora.imprimir(nullptr, d, false));
    QCOMPARE(msg.registro().size(), 0);
    // CUPS-PDF writes the file a few seconds later.
    QTRY_VERIFY_WITH_TIMEOUT(pdfsNuevos(carpeta, inicio).size() == 1, 60000);
    const QString salida = pdfsNuevos(carpeta, inicio).constFirst();
    // Retried because the file can appear before it is complete, and until then paginasPdf returns
    // -1.
    QTRY_COMPARE_WITH_TIMEOUT(paginasPdf(salida), esperadas, 30000);
    // Deleted so the folder does not fill with this test's output.
    QFile::remove(salida);
}

void TstImpresion::vistaPrevia()
{
    if (QPrinterInfo::defaultPrinterName().isEmpty()) QSKIP("no CUPS default printer (tools/preparar-pruebas.sh)");
    prueba::MensajesGuion msg;
    QString visto;
    int paginas = 0;
    // The zero timer fires once the modal event loop of the preview is running, so
    // activeModalWidget is the dialog that imprimir opened. The callback records its title and
    // page count and then rejects it. Any other modal window is closed so the test cannot hang.
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* vista = qobject_cast<QPrintPreviewDialog*>(w)) {
            visto = vista->windowTitle();
            if (auto* widget = vista->findChild<QPrintPreviewWidget*>()) paginas = widget->pageCount();
            vista->reject();
        } else if (w) {
            w->close();
        }
    });
    ImpresoraSistema impresora;
    QVERIFY(impresora.imprimir(nullptr, variosEmpleados(120), true));
    QCOMPARE(visto, QStringLiteral("Vista preliminar"));
    QVERIFY(paginas >= 3);
    QCOMPARE(msg.registro().size(), 0);
}

int main(int argc, char** argv)
{
    // Set before QApplication exists, so the print system never connects to the running CUPS.
    if (qEnvironmentVariableIsSet(kSinCups)) qputenv("CUPS_SERVER", "/nonexistent/tavix-cups.sock");
    QApplication app(argc, argv);
    TstImpresion t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_impresion.moc"
