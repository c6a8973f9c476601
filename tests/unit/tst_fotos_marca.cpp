// The names of a mark's photo files, shared by the recorder and the photo report.
#include "shared/FotosMarca.h"

#include <QtTest>

class TstFotosMarca : public QObject {
    Q_OBJECT

private slots:
    void nombres();
};

void TstFotosMarca::nombres()
{
    const FotosMarca f = nombresFotosMarca(1207);
    QCOMPARE(f.entrada, QString("1207e.jpg"));
    QCOMPARE(f.salida, QString("1207s.jpg"));
    // An open entry never takes the name of a mark's photo.
    QCOMPARE(nombreFotoEntradaAbierta(12), QString("emp12e.jpg"));
    QVERIFY(nombreFotoEntradaAbierta(12) != nombresFotosMarca(12).entrada);
}

QTEST_GUILESS_MAIN(TstFotosMarca)
#include "tst_fotos_marca.moc"
