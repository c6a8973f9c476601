// The schedule dialogs driven headless: the turn editor, the day editor and
// the week display.
#include "admin/CajaTurno.h"
#include "admin/SemanaHorario.h"
#include "admin/TfrmModJornada.h"
#include "admin/TfrmModTurno.h"
#include "kit/MensajesGuion.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

using prueba::MensajesGuion;

namespace {

template <typename T> T* Hijo(QObject& padre, const QString& nombre)
{
    T* w = padre.findChild<T*>(nombre);
    if (!w) qFatal("no se encontró %s", qPrintable(nombre));
    return w;
}

// A box greyed as the schedule dialogs grey an empty turn.
bool Gris(const CajaTurno* c)
{
    const QPalette& p = c->palette();
    const QColor cara = p.color(QPalette::Active, QPalette::Button);
    return !c->isEnabled() && p.color(QPalette::Disabled, QPalette::Base) == cara &&
           p.color(QPalette::Disabled, QPalette::Text) == cara;
}

QStringList Textos(TfrmModJornada& f)
{
    QStringList t;
    for (int k = 1; k <= 4; ++k) t << f.caja(k)->text();
    return t;
}

// Answers the turn editor opened from the day editor with the given times,
// or cancels it when `turno` is empty.
void ResponderTurno(TfrmModJornada& f, const QString& turno, QString* recibido = nullptr)
{
    f.alEjecutarModal = [turno, recibido](QDialog& d) {
        auto& t = dynamic_cast<TfrmModTurno&>(d);
        if (recibido) *recibido = t.Turno();
        if (turno.isEmpty()) {
            t.reject();
            return;
        }
        t.dtpEntrada->setTime(QTime::fromString(turno.left(5), QStringLiteral("HH:mm")));
        t.dtpSalida->setTime(QTime::fromString(turno.mid(6, 5), QStringLiteral("HH:mm")));
        Hijo<QPushButton>(t, QStringLiteral("btnAceptar"))->click();
    };
}

} // namespace

class TstHorarios : public QObject {
    Q_OBJECT

private slots:
    void turnoCargaYRechaza_data();
    void turnoCargaYRechaza();
    void turnoConOtroTitulo();
    void jornadaMuestraYCuentaTurnos();
    void jornadaCantidadGrisaYVacia();
    void jornadaClicAbreElEditorDeTurno();
    void jornadaAceptarRevisaEnOrden_data();
    void jornadaAceptarRevisaEnOrden();
    void semanaNombresYTotales();
};

void TstHorarios::turnoCargaYRechaza_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<bool>("acepta");
    QTest::newRow("vacio") << "00:00" << "00:00" << false;
    QTest::newRow("nocturno") << "22:00" << "06:00" << false;
    QTest::newRow("iguales") << "08:00" << "08:00" << false;
    QTest::newRow("un minuto") << "08:00" << "08:01" << true;
    QTest::newRow("hasta 23:59") << "07:30" << "23:59" << true;
}

void TstHorarios::turnoCargaYRechaza()
{
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    QFETCH(bool, acepta);
    MensajesGuion msg;
    TfrmModTurno f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Modificar turno"));
    QVERIFY(!f.findChild<QWidget*>(QStringLiteral("pnlTitulo")));
    QCOMPARE(f.dtpEntrada->displayFormat(), QStringLiteral("HH:mm"));
    f.CargarTurno(QString());
    QCOMPARE(f.Entrada(), QTime(0, 0));
    QCOMPARE(f.Salida(), QTime(0, 0));
    f.CargarTurno(entrada + QLatin1Char('-') + salida);
    QCOMPARE(f.Entrada().toString(QStringLiteral("HH:mm")), entrada);
    QCOMPARE(f.Salida().toString(QStringLiteral("HH:mm")), salida);
    f.show();
    f.dtpSalida->setFocus();
    Hijo<QPushButton>(f, QStringLiteral("btnAceptar"))->click();
    QCOMPARE(f.Aceptado, acepta);
    if (acepta) {
        QVERIFY(msg.registro().isEmpty());
        QCOMPARE(f.Turno(), entrada + QLatin1Char('-') + salida);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(msg.textos(), QStringList{"La Entrada no puede ser mayor o igual a la Salida"});
        QCOMPARE(f.focusWidget(), f.dtpEntrada);
        QVERIFY(f.isVisible());
    }
    QCOMPARE(msg.inesperados(), 0);
}

void TstHorarios::turnoConOtroTitulo()
{
    MensajesGuion msg;
    TfrmModTurno f(nullptr, QStringLiteral("Modificar horas extras diurnas"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Modificar horas extras diurnas"));
    f.CargarTurno(QStringLiteral("08:00-20:00"));
    f.show();
    Hijo<QPushButton>(f, QStringLiteral("btnCancelar"))->click();
    QVERIFY(!f.Aceptado);
    QVERIFY(!f.isVisible());
}

void TstHorarios::jornadaMuestraYCuentaTurnos()
{
    TfrmModJornada f;
    QCOMPARE(f.banner()->Caption(), QStringLiteral(" Modificar turnos del dia"));
    f.CargarDia(QStringLiteral("Miércoles"), {"08:00-12:00", "14:00-18:30", "", ""});
    QCOMPARE(Hijo<QGroupBox>(f, QStringLiteral("gbDia"))->title(), QStringLiteral("Miércoles"));
    QCOMPARE(f.Cantidad(), 2);
    QCOMPARE(Hijo<QLabel>(f, QStringLiteral("pnlTotal"))->text(), QStringLiteral("08:30"));
    QVERIFY(!Gris(f.caja(1)) && !Gris(f.caja(2)));
    QVERIFY(Gris(f.caja(3)) && Gris(f.caja(4)));
    QCOMPARE(f.caja(1)->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(f.caja(1)->isReadOnly());
    QVERIFY(f.caja(1)->font().bold());
    QVERIFY(QFontInfo(f.caja(1)->font()).fixedPitch());

    // A gap written by other means: the count is 4 and every box is in use.
    f.CargarDia(QStringLiteral("Lunes"), {"", "09:00-10:00", "", ""});
    QCOMPARE(f.Cantidad(), 4);
    QCOMPARE(Textos(f), QStringList({"", "09:00-10:00", "", ""}));
    for (int k = 1; k <= 4; ++k) QVERIFY(f.caja(k)->isEnabled());
}

void TstHorarios::jornadaCantidadGrisaYVacia()
{
    MensajesGuion msg;
    TfrmModJornada f;
    f.CargarDia(QStringLiteral("Lunes"), {"06:00-07:00", "08:00-12:00", "13:00-15:00", ""});
    f.show();
    auto* n = Hijo<QSpinBox>(f, QStringLiteral("txtCantidad"));
    QCOMPARE(n->minimum(), 0);
    QCOMPARE(n->maximum(), 4);

    n->setValue(1);
    QCOMPARE(Textos(f), QStringList({"06:00-07:00", "", "", ""}));
    QVERIFY(Gris(f.caja(2)) && Gris(f.caja(3)));
    QCOMPARE(Hijo<QLabel>(f, QStringLiteral("pnlTotal"))->text(), QStringLiteral("01:00"));

    // Raised again, the turns come back empty and must be configured.
    n->setValue(3);
    QCOMPARE(Textos(f), QStringList({"06:00-07:00", "", "", ""}));
    QVERIFY(f.caja(2)->isEnabled() && !Gris(f.caja(3)));
    QVERIFY(Gris(f.caja(4)));
    Hijo<QPushButton>(f, QStringLiteral("btnAceptar"))->click();
    QCOMPARE(msg.textos(), QStringList{"Configure la hora de Entrada y Salida del Turno 2"});
    QCOMPARE(f.focusWidget(), f.caja(2));
    QVERIFY(!f.Aceptado);

    // Count 0: a day off.
    msg.limpiar();
    n->setValue(0);
    QCOMPARE(Hijo<QLabel>(f, QStringLiteral("pnlTotal"))->text(), QStringLiteral("00:00"));
    Hijo<QPushButton>(f, QStringLiteral("btnAceptar"))->click();
    QVERIFY(f.Aceptado);
    QCOMPARE(f.Turnos(), QStringList({"", "", "", ""}));
    QCOMPARE(msg.inesperados(), 0);
}

void TstHorarios::jornadaClicAbreElEditorDeTurno()
{
    MensajesGuion msg;
    TfrmModJornada f;
    f.CargarDia(QStringLiteral("Lunes"), {"08:00-12:00", "", "", ""});
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    QString recibido;
    ResponderTurno(f, QStringLiteral("07:30-12:00"), &recibido);
    QTest::mouseClick(f.caja(1), Qt::LeftButton);
    QCOMPARE(recibido, QStringLiteral("08:00-12:00"));
    QCOMPARE(f.caja(1)->text(), QStringLiteral("07:30-12:00"));
    QCOMPARE(Hijo<QLabel>(f, QStringLiteral("pnlTotal"))->text(), QStringLiteral("04:30"));

    // Cancelled: nothing changes.
    ResponderTurno(f, QString());
    QTest::mouseClick(f.caja(1), Qt::LeftButton);
    QCOMPARE(f.caja(1)->text(), QStringLiteral("07:30-12:00"));

    // A greyed box opens nothing.
    bool abierto = false;
    f.alEjecutarModal = [&](QDialog& d) {
        abierto = true;
        d.reject();
    };
    QTest::mouseClick(f.caja(2), Qt::LeftButton);
    QVERIFY(!abierto);

    // A new box starts from 00:00-00:00 in the turn editor.
    f.setCantidad(2);
    ResponderTurno(f, QStringLiteral("13:00-17:15"), &recibido);
    QTest::mouseClick(f.caja(2), Qt::LeftButton);
    QCOMPARE(recibido, QStringLiteral("00:00-00:00"));
    QCOMPARE(f.caja(2)->text(), QStringLiteral("13:00-17:15"));
    QCOMPARE(Hijo<QLabel>(f, QStringLiteral("pnlTotal"))->text(), QStringLiteral("08:45"));
    QCOMPARE(msg.inesperados(), 0);
}

void TstHorarios::jornadaAceptarRevisaEnOrden_data()
{
    QTest::addColumn<QStringList>("turnos");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("foco");
    QTest::newRow("turno 1 vacio") << QStringList{"", "", "", ""} << 1
                                   << "Configure la hora de Entrada y Salida del Turno 1" << 1;
    QTest::newRow("turno 4 vacio") << QStringList{"06:00-07:00", "08:00-09:00", "10:00-11:00", ""} << 4
                                   << "Configure la hora de Entrada y Salida del Turno 4" << 4;
    QTest::newRow("se tocan") << QStringList{"08:00-12:00", "12:00-16:00", "", ""} << 2 << "Error en el Turno 2" << 2;
    QTest::newRow("dentro de otro") << QStringList{"08:00-18:00", "10:00-12:00", "", ""} << 2
                                    << "Error en el Turno 2" << 2;
    QTest::newRow("cruce entre turnos anteriores")
        << QStringList{"08:00-12:00", "11:00-13:00", "18:00-20:00", ""} << 3 << "Error en el Turno 2" << 2;
    QTest::newRow("turno 4 contra turno 1")
        << QStringList{"06:00-08:00", "09:00-10:00", "11:00-12:00", "07:00-07:30"} << 4 << "Error en el Turno 4" << 4;
    QTest::newRow("fuera de orden se acepta") << QStringList{"14:00-18:00", "08:00-12:00", "", ""} << 2 << QString()
                                              << 0;
}

void TstHorarios::jornadaAceptarRevisaEnOrden()
{
    QFETCH(QStringList, turnos);
    QFETCH(int, cantidad);
    QFETCH(QString, mensaje);
    QFETCH(int, foco);
    MensajesGuion msg;
    TfrmModJornada f;
    f.CargarDia(QStringLiteral("Lunes"), turnos);
    f.setCantidad(cantidad);
    for (int k = 1; k <= cantidad; ++k) f.caja(k)->setText(turnos[k - 1]);
    f.show();
    Hijo<QPushButton>(f, QStringLiteral("btnAceptar"))->click();
    if (mensaje.isEmpty()) {
        QVERIFY(msg.registro().isEmpty());
        QVERIFY(f.Aceptado);
        QCOMPARE(f.Turnos(), turnos);
    } else {
        QCOMPARE(msg.textos(), QStringList{mensaje});
        QCOMPARE(f.focusWidget(), f.caja(foco));
        QVERIFY(!f.Aceptado);
        QVERIFY(f.isVisible());
    }
}

void TstHorarios::semanaNombresYTotales()
{
    SemanaHorario s(nullptr, SemanaHorario::ConEditar);
    const QStringList dias{"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
    const QStringList pre{"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};
    QStringList etiquetas;
    for (QLabel* l : s.findChildren<QLabel*>()) etiquetas << l->text();
    for (const QString& t : dias + QStringList{"Turno 1", "Turno 2", "Turno 3", "Turno 4", "Total hrs. turno"})
        QVERIFY2(etiquetas.contains(t), qPrintable(t));
    for (int d = 0; d < 7; ++d) {
        QCOMPARE(Hijo<QPushButton>(s, QStringLiteral("btnMod") + pre[d])->text(), QStringLiteral("Editar"));
        QCOMPARE(Hijo<QLabel>(s, QStringLiteral("pnlTot") + pre[d])->text(), QStringLiteral("00:00"));
        QVERIFY(Gris(Hijo<CajaTurno>(s, QStringLiteral("txt") + pre[d] + QStringLiteral("T4"))));
    }
    s.MostrarDia(4, {"08:00-12:00", "13:00-17:30", "", ""});
    QCOMPARE(Hijo<QLabel>(s, QStringLiteral("pnlTotVie"))->text(), QStringLiteral("08:30"));
    QVERIFY(!Gris(Hijo<CajaTurno>(s, QStringLiteral("txtVieT2"))));
    QVERIFY(Gris(Hijo<CajaTurno>(s, QStringLiteral("txtVieT3"))));
    QCOMPARE(s.TurnosDia(4), QStringList({"08:00-12:00", "13:00-17:30", "", ""}));

    // "Editar" of Friday edits Friday through the day editor.
    QSignalSpy spy(&s, &SemanaHorario::editarDia);
    Hijo<QPushButton>(s, QStringLiteral("btnModVie"))->click();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toInt(), 4);

    SemanaHorario ver(nullptr, SemanaHorario::SoloVer);
    QVERIFY(!ver.findChild<QPushButton*>(QStringLiteral("btnModLun")));
}

QTEST_MAIN(TstHorarios)
#include "tst_horarios.moc"
