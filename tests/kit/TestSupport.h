#pragma once
// Shared fixtures for the tests: temporary program folders with a fresh
// database made by the same code as `tavix-cli crear-base`, the data module
// on it, and row builders.
//
//     prueba::BasePrueba base;                       // folder + database + dm
//     const int id = prueba::empleado("PEREZ", "ANA", "P1", "1");
//     QCOMPARE(prueba::contar("SELECT * FROM empleados"), 1);
#include "data/Database.h"
#include "kit/ServidorPrueba.h"
#include "shared/FechaHora.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QTemporaryDir>
#include <memory>

class Tdm;

namespace prueba {

// Appends one row to the table through a query and returns the value of
// `clave` (the new key) when one is named.
int agregar(Tdm& d, const QString& tabla, const QVariantMap& campos, const QString& clave = QString());
// A stored mark as the recorder writes it, each instant's day and time of
// day in columns of their own. Returns its id_marca.
int agregarMarca(Tdm& d, int idEmp, TDateTime entrada, TDateTime salida, bool editado = false);

// Folder of the built program (Tavix4, tavix-cli, skins, sounds).
QString carpetaProgramaCompilado();

// A temporary program folder. With `conBase` it holds a new data.data (admin
// password "admin") and RutaPrograma points at it; settings are the defaults.
class CarpetaPrograma {
public:
    explicit CarpetaPrograma(bool conBase = true);
    QString ruta() const; // ends in '/'
    QString archivo(const QString& nombre) const { return ruta() + nombre; }
    void escribirConfig(const QString& contenido) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// The engine the data tests run on: with TAVIX_MOTOR_PRUEBAS=postgresql
// they run on a database of their own on the tests' PostgreSQL server
// (prueba::ServidorPrueba); otherwise on the embedded file.
bool enServidor();

// A program folder with a new database and the data module open on it as
// `dm` for the fixture's lifetime (on the test server when enServidor(); a
// run that asks for the server and has none stops there, saying why).
class BasePrueba {
public:
    BasePrueba();
    ~BasePrueba();
    CarpetaPrograma& carpeta() { return *carpeta_; }
    Tdm& tdm() { return *tdm_; }
    // The server's database, when enServidor().
    ServidorPrueba* servidor() { return servidor_.get(); }

private:
    std::unique_ptr<CarpetaPrograma> carpeta_;
    std::unique_ptr<ServidorPrueba> servidor_;
    std::unique_ptr<Tdm> tdm_;
};

// Row builders on the global data module `dm`.
// An employee with no schedule and no last event; returns its id_emp.
int empleado(const QString& apellidos, const QString& nombres, const QString& codigo, const QString& pin,
             bool activo = true);
// A row of a table that hangs from an employee (marcas, horariosEsp,
// permisos, diasTrabajadosFuera), on the day `fecha`.
void filaDeEmpleado(const QString& tabla, int idEmp, double fecha = 40000.0);
// Rows returned by the statement.
int contar(const QString& sql);

// A trigger `nombre` that makes the change `momento` ("BEFORE INSERT ON
// marcas") fail with `mensaje`, on either engine, only while `cuando` (SQL
// that may use OLD and NEW) holds when given; a failure the tests plant.
//
//     prueba::triggerQueFalla(dm->db, "falla", "BEFORE DELETE ON empleados", "bloqueado");
void triggerQueFalla(Database& db, const QString& nombre, const QString& momento, const QString& mensaje,
                     const QString& cuando = QString());
// Removes it again (nothing when there is none).
void quitarTrigger(Database& db, const QString& nombre, const QString& tabla);

// Damages the database file at `ruta` as a crash, a bad copy or an older or
// newer program would: with no statements it is cut to 0 bytes, otherwise the
// statements run on it in order. False when the file could not be damaged.
//
//     QVERIFY(prueba::daniarBase(carpeta.archivo("data.data"), {"DROP TABLE marcas"}));
bool daniarBase(const QString& ruta, const QStringList& sentencias = {});

} // namespace prueba
