// How long the photos of marks are kept: with a limit, the old photos of
// marks go from the captures folder, the sent mails' folder and the waiting
// notifications; newer ones, other files, the employees' own photos, the
// marks, the journal and the record of corrections stay. 0 keeps all.
#include "data/Database.h"
#include "data/Query.h"
#include "data/RegistroMarca.h"
#include "data/RetencionFotos.h"
#include "data/Tdm.h"
#include "data/Verificacion.h"
#include "kit/TestSupport.h"
#include "shared/Compartido.h"
#include "shared/Reloj.h"

#include <QtTest>

namespace {

// Fixed "now", shared by the file times, the notifications and the clock given to aplicar.
const QDateTime kAhora(QDate(2026, 3, 10), QTime(12, 0));

// A file written `dias` days before now.
void archivo(const QString& ruta, double dias)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xD8\xFF\xD9");
    f.flush();
    // For example, dias = 40 sets the modification time 3,456,000 seconds before kAhora.
    QVERIFY(f.setFileTime(kAhora.addSecs(qint64(-dias * 86400)), QFileDevice::FileModificationTime));
}

QStringList archivos(const QString& carpeta) { return QDir(carpeta).entryList(QDir::Files, QDir::Name); }

// Counts notifications whose foto column is not empty; rows whose photo was removed still exist
// but are not counted.
int fotosDeAvisos(Tdm& d)
{
    int n = 0;
    Query q(d.db, "SELECT * FROM avisosCorreo ORDER BY id_aviso");
    q.abrir();
    for (q.primero(); !q.eof(); q.siguiente()) n += q.blob("foto").isEmpty() ? 0 : 1;
    return n;
}

} // namespace

class TstRetencionFotos : public QObject {
    Q_OBJECT

private slots:
    void fotosViejasSeVanLoDemasQueda();
};

void TstRetencionFotos::fotosViejasSeVanLoDemasQueda()
{
    prueba::BasePrueba base;
    prueba::CarpetaPrograma& carpeta = base.carpeta();
    Tdm& d = base.tdm();
    const RelojFijo reloj(FechaHora::desdeQDateTime(kAhora));
    const QString caps = carpeta.ruta() + "caps/";

    // The employee's own photo, checked byte for byte at the end.
    const int emp = prueba::agregar(d, "empleados",
                                    {{"apellidos", "Zapata"},
                                     {"nombres", "Ana"},
                                     {"codigo", "Z1"},
                                     {"pin", "1"},
                                     {"id_horario", -1},
                                     {"uevento", -1},
                                     {"activo", true},
                                     {"foto", QByteArray("\xFF\xD8 retrato")}},
                                    "id_emp");
    // Entry, and exit 0.2 of a day later, both 40 days old; the count of marcas checked below is
    // 1.
    const TDateTime viejo = FechaHora::desdeQDateTime(kAhora.addDays(-40));
    for (bool entrada : {true, false}) {
        RegistroMarca::Pedido p;
        p.idEmp = emp;
        p.instante = entrada ? viejo : viejo + 0.2;
        p.entrada = entrada;
        RegistroMarca::registrar(d.db, p);
    }
    auto aviso = [&](const QString& sello, double dias) {
        prueba::agregar(d, "avisosCorreo",
                        {{"sello", sello},
                         {"empleado", "Zapata Ana"},
                         {"entrada", true},
                         {"instante", FechaHora::desdeQDateTime(kAhora) - dias},
                         {"foto", QByteArray("\xFF\xD8\xFF\xD9")}});
    };
    // Each notification's stamp matches a photo in enviados, one 40 days old and one 2 days old.
    aviso("20260129120000000", 40);
    aviso("20260308120000000", 2);

    // 40 days old and 2 days old of each kind, and files that are no photo of a mark.
    for (const char* n : {"1e.jpg", "1s.jpg", "emp7e.jpg", "logo.jpg", "20260129120000000.send"}) archivo(caps + n, 40);
    for (const char* n : {"2e.jpg", "emp8e.jpg"}) archivo(caps + n, 2);
    // The rejected folder keeps its 40-day-old photo.
    archivo(caps + "rechazados/20260101000000000.jpg", 40);
    for (const char* n : {"20260129120000000.jpg", "20260129120000000.send"}) archivo(caps + "enviados/" + n, 40);
    archivo(caps + "enviados/20260308120000000.jpg", 2);

    const int diario = prueba::contar("SELECT * FROM diario");
    const int auditoria = prueba::contar("SELECT * FROM auditoria");
    const QStringList todoCaps = archivos(caps), todoEnviados = archivos(caps + "enviados");

    // 0: the present behaviour, everything kept.
    RetencionFotos::Resultado r = RetencionFotos::aplicar(&d.db, caps, 0, reloj);
    QCOMPARE(r.archivos, 0);
    QCOMPARE(archivos(caps), todoCaps);
    QCOMPARE(archivos(caps + "enviados"), todoEnviados);
    QCOMPARE(fotosDeAvisos(d), 2);

    r = RetencionFotos::aplicar(&d.db, caps, 30, reloj);
    // Four files: three old photos in caps plus the old one in enviados.
    QCOMPARE(r.archivos, 4);
    // One notification loses its photo, but the row itself stays (the count of avisosCorreo
    // remains 2).
    QCOMPARE(r.avisos, 1);
    QCOMPARE(archivos(caps), QStringList({"20260129120000000.send", "2e.jpg", "emp8e.jpg", "logo.jpg"}));
    QCOMPARE(archivos(caps + "enviados"), QStringList({"20260129120000000.send", "20260308120000000.jpg"}));
    QCOMPARE(archivos(caps + "rechazados"), QStringList({"20260101000000000.jpg"}));
    QCOMPARE(fotosDeAvisos(d), 1);
    QCOMPARE(prueba::contar("SELECT * FROM avisosCorreo"), 2);

    // The record itself stays whole.
    QCOMPARE(prueba::contar("SELECT * FROM marcas"), 1);
    QCOMPARE(prueba::contar("SELECT * FROM diario"), diario);
    QCOMPARE(prueba::contar("SELECT * FROM auditoria"), auditoria);
    // The integrity check still passes after the photos are removed.
    QVERIFY(Verificacion::verificar(d.db, {}).integro);
    Query q(d.db, "SELECT foto FROM empleados");
    q.abrir();
    QCOMPARE(q.blob("foto"), QByteArray("\xFF\xD8 retrato"));

    // Again: nothing left to remove.
    r = RetencionFotos::aplicar(&d.db, caps, 30, reloj);
    // A second run at the same limit finds nothing more to remove.
    QCOMPARE(r.archivos + r.avisos, 0);
}

QTEST_MAIN(TstRetencionFotos)
#include "tst_retencion_fotos.moc"
