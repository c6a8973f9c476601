#include <QtTest>
class TstCompartido : public QObject { Q_OBJECT private slots: void nada() {} };
QTEST_GUILESS_MAIN(TstCompartido)
#include "tst_compartido.moc"
