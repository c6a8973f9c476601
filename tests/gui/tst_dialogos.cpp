// The pieces every record dialog is built from: the common look, closing a
// list by any means, the edit dialog's closing rules and lazy checks, and a
// grid that never moves a query holding a pending row.
#include "controls/BannerDialogo.h"
#include "shared/Compartido.h"
#include "formularios/DialogoEdicion.h"
#include "formularios/ITerminal.h"
#include "kit/MensajesGuion.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"
#include "admin/TfrmAddEmpleado.h"
#include "admin/TfrmEmpleados.h"
#include "admin/TfrmModEmpleado.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QTableView>
#include <QtTest>

using prueba::MensajesGuion;

namespace {

class TerminalPrueba : public ITerminal {
public:
    int recargas = 0;
    QList<TEmpDetRec> activos;
    QStringList excepciones;
    void CargarEmpleados() override { ++recargas; }
    void RegistrarMarca(bool, int, TDateTime, TDateTime) override {}
    const QList<TEmpDetRec>& EmpleadosActivos() const override { return activos; }
    QStringList& ListaExcepciones() override { return excepciones; }
    void CargarSkin(const QString&) override {}
    void CargarLogo() override {}
    void AplicarModoVentana() override {}
    void RepintarFondo() override {}
    void CargarMensajes() override {}
    void IniciarCamara() override {}
    void LimpiarPin() override {}
};

// The smallest edit dialog: one box, two checks that count their calls.
class DialogoMinimo : public DialogoEdicion {
public:
    explicit DialogoMinimo(bool cierreComoCancelar)
        : DialogoEdicion(nullptr, QStringLiteral("Mínimo"), QStringLiteral("Agregar"), QStringLiteral("¿Seguro?"))
    {
        CierreComoCancelar = cierreComoCancelar;
        txt = new QLineEdit(this);
        contenido()->addWidget(txt);
    }
    QLineEdit* txt;
    int primera = 0, segunda = 0, guardados = 0, descartes = 0;

protected:
    QList<Validacion> Validaciones() override
    {
        return {{[this] { return ++primera, txt->text().isEmpty(); }, QStringLiteral("Vacío"), txt},
                {[this] { return ++segunda, txt->text() == QLatin1String("x"); }, QStringLiteral("Equis"), txt}};
    }
    void Guardar() override { ++guardados; }
    void Descartar() override { ++descartes; }
};

void NuevoEmpleado(const QString& apellidos)
{
    Query q(dm->db, QStringLiteral("SELECT * FROM empleados"));
    q.abrir();
    q.agregar();
    q.asignar(QStringLiteral("apellidos"), apellidos);
    q.asignar(QStringLiteral("nombres"), QStringLiteral("X"));
    q.grabar();
}

} // namespace

class TstDialogos : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aspectoComun_data();
    void aspectoComun();
    void listaCierraPorCualquierVia_data();
    void listaCierraPorCualquierVia();
    void edicionCierreYValidacionesPerezosas();
    void grillaNoMueveUnaFilaPendiente();

private:
    std::unique_ptr<prueba::CarpetaPrograma> carpeta;
    TerminalPrueba terminal;
};

void TstDialogos::init()
{
    carpeta = std::make_unique<prueba::CarpetaPrograma>();
    dm = new Tdm(carpeta->archivo(QStringLiteral("data.data")), ClaveBaseDatos);
    terminal = TerminalPrueba();
    NuevoEmpleado(QStringLiteral("UNO"));
    NuevoEmpleado(QStringLiteral("DOS"));
}

void TstDialogos::cleanup()
{
    delete dm;
    dm = nullptr;
    carpeta.reset();
}

void TstDialogos::aspectoComun_data()
{
    QTest::addColumn<int>("cual");
    QTest::addColumn<QString>("banner");
    QTest::newRow("lista") << 0 << " Empleados";
    QTest::newRow("agregar") << 1 << " Agregar empleado";
    QTest::newRow("modificar") << 2 << " Modificar empleado";
}

void TstDialogos::aspectoComun()
{
    QFETCH(int, cual);
    QFETCH(QString, banner);
    std::unique_ptr<DialogoTavix> d;
    if (cual == 0) {
        d = std::make_unique<TfrmEmpleados>(terminal);
    } else {
        dm->qryEmpleados.abrir();
        if (cual == 1) d = std::make_unique<TfrmAddEmpleado>();
        else d = std::make_unique<TfrmModEmpleado>();
    }
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));

    QCOMPARE(d->windowTitle(), QStringLiteral("Tavix..."));
    QVERIFY(d->isModal());
    QCOMPARE(d->font().pixelSize(), 12);
    QVERIFY(QStringList({"Arial", "Liberation Sans"}).contains(QFontInfo(d->font()).family()));
    QCOMPARE(d->minimumSize(), d->maximumSize());
    const QPoint centro = d->screen()->availableGeometry().center();
    QVERIFY2(
        (d->frameGeometry().center() - centro).manhattanLength() <= 2,
        qPrintable(QStringLiteral("%1,%2").arg(d->frameGeometry().center().x()).arg(d->frameGeometry().center().y())));

    auto* b = d->findChild<TitPanel*>(QLatin1String(kNombreBanner));
    QVERIFY(b);
    QCOMPARE(b->Caption(), banner);
    QCOMPARE(b->geometry(), QRect(0, 0, d->width(), kAltoBanner));
    // Nothing hides under the banner.
    for (QWidget* w : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != b && w->isVisible()) QVERIFY2(w->y() >= kAltoBanner, qPrintable(w->objectName()));

    if (auto* e = qobject_cast<DialogoEdicion*>(d.get())) e->Cancelar();
}

void TstDialogos::listaCierraPorCualquierVia_data()
{
    QTest::addColumn<int>("via");
    QTest::newRow("Cerrar") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("caja de cierre") << 2;
}

void TstDialogos::listaCierraPorCualquierVia()
{
    QFETCH(int, via);
    TfrmEmpleados l(terminal);
    l.show();
    QVERIFY(dm->qryEmpleados.abierta());
    switch (via) {
    case 0:
        l.findChild<QAction*>(QStringLiteral("btnCerrar"))->trigger();
        break;
    case 1:
        QTest::keyClick(l.findChild<QTableView*>(QStringLiteral("grd")), Qt::Key_Escape);
        break;
    default:
        QVERIFY(l.close());
    }
    QVERIFY(!l.isVisible());
    QCOMPARE(terminal.recargas, 1);
    QVERIFY(!dm->qryEmpleados.abierta());
}

void TstDialogos::edicionCierreYValidacionesPerezosas()
{
    MensajesGuion msg;
    {
        DialogoMinimo d(false);
        d.show();
        QVERIFY(!d.close()); // refused while pending
        d.botonAceptar()->click();
        QCOMPARE(msg.textos(), QStringList({"Vacío"}));
        QCOMPARE(d.primera, 1);
        QCOMPARE(d.segunda, 0); // a later check never runs after a failure
        QCOMPARE(d.focusWidget(), d.txt);

        d.txt->setText(QStringLiteral("y"));
        msg.responder(true);
        d.botonAceptar()->click();
        QCOMPARE(msg.registro().last().titulo, QStringLiteral("Agregar"));
        QCOMPARE(d.guardados, 1);
        QVERIFY(d.Aceptado && d.PuedeCerrar);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.descartes, 0);
    }
    {
        // A dialog that lets its close box cancel.
        DialogoMinimo d(true);
        d.show();
        QVERIFY(d.close());
        QCOMPARE(d.descartes, 1);
        QVERIFY(!d.Aceptado);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    QCOMPARE(msg.inesperados(), 0);
}

// While a row is pending the query must stay on it: moving would make the
// post land on another row.
void TstDialogos::grillaNoMueveUnaFilaPendiente()
{
    TfrmEmpleados l(terminal);
    l.show();
    auto* grd = l.findChild<QTableView*>(QStringLiteral("grd"));
    QCOMPARE(dm->qryEmpleados.posicion(), 0); // DOS
    dm->qryEmpleados.editar();
    dm->qryEmpleados.asignar(QStringLiteral("nombres"), QStringLiteral("CAMBIADO"));
    QTest::mouseClick(grd->viewport(), Qt::LeftButton, {}, grd->visualRect(grd->model()->index(1, 1)).center());
    QCOMPARE(dm->qryEmpleados.posicion(), 0);
    QTRY_COMPARE(grd->currentIndex().row(), 0); // the grid goes back to the query's row
    dm->qryEmpleados.grabar();

    Query q(dm->db, QStringLiteral("SELECT * FROM empleados WHERE nombres = 'CAMBIADO'"));
    q.abrir();
    QCOMPARE(q.texto(QStringLiteral("apellidos")), QStringLiteral("DOS"));
    // Browsing again, a click moves the query.
    QTest::mouseClick(grd->viewport(), Qt::LeftButton, {}, grd->visualRect(grd->model()->index(1, 1)).center());
    QCOMPARE(dm->qryEmpleados.posicion(), 1);
}

QTEST_MAIN(TstDialogos)
#include "tst_dialogos.moc"
