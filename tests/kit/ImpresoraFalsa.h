#pragma once
// A printer for the tests of printed reports: it records every layout that
// would have gone to paper, and whether a preview was asked for, instead of
// printing. Installed for its lifetime; header-only (the test links the
// reports it prints, which bring the printer seam).
//
//     prueba::ImpresoraFalsa impresora;
//     prueba::pulsar(ventana, "btnImprimir");
//     QCOMPARE(impresora.disenos.size(), 1);
//     QVERIFY(!impresora.previas.first());
#include "listados/Impresora.h"

#include <QList>

namespace prueba {

class ImpresoraFalsa : public Impresora {
public:
    ImpresoraFalsa() : anterior_(instalarImpresora(this)) {}
    ~ImpresoraFalsa() override { instalarImpresora(anterior_); }
    ImpresoraFalsa(const ImpresoraFalsa&) = delete;
    ImpresoraFalsa& operator=(const ImpresoraFalsa&) = delete;

    bool imprimir(QWidget*, const DisenoPaginas& d, bool vistaPrevia) override
    {
        disenos.append(d);
        previas.append(vistaPrevia);
        return true;
    }
    QList<DisenoPaginas> disenos;
    QList<bool> previas;

private:
    Impresora* anterior_;
};

} // namespace prueba
