#pragma once
// The data module: the one connection, the named queries the dialogs use,
// the company settings of `otros` and the lookup helpers.
#include "data/Database.h"
#include "shared/FechaHora.h"
#include "data/Query.h"

#include <QStringList>
#include <functional>
#include <memory>

// The day-overtime window "hh:mm-hh:mm", from otros.hextras.
extern QString HorasExtrasDiurnas;

class Tdm {
public:
    // Opens the database file with the key, checks its schema (a writer
    // also migrates an older one) and reads `otros`. Throws DbError with a
    // Spanish message when the file is missing, locked or damaged; never
    // creates or repairs a database. A reader (`SoloLectura`) never writes.
    Tdm(const QString& rutaBase, const QString& clave, Apertura modo = Apertura::Escritura);
    // The same on a PostgreSQL database.
    Tdm(const ConexionServidor& servidor, Apertura modo = Apertura::Escritura);
    ~Tdm();

    Database db;

    Query qryHorarios;
    Query qryFeriados;
    Query qryEmpleados;
    Query qryPaises;
    Query qryHorariosEsp;
    Query qryPermisos;
    Query qryDiasTrabFuera;
    Query qryMarcas;
    Query qry1;
    Query qryUsuarios;
    Query qryMensajes;

    QString Empresa;
    QString Msg1, Msg2, Msg3;
    int Tolerancia = 0;
    TDateTime MargenTolerancia = 0;
    bool SumarHorasFCP = false;

    // Told of every change of the current row of qryHorarios.
    std::function<void()> NotificarHorario;

    // Reads the row of `otros` into the values above.
    void leerOtros();
    static TDateTime CalcularTolerancia(int minutos);

    // Lookups; table and column names must be the schema's.
    bool Existe(const QString& tabla, const QString& columna, const QString& valor);
    bool ExisteNumero(const QString& tabla, const QString& columna, int valor);
    bool ExisteFecha(const QString& tabla, const QString& columna, TDateTime valor);
    void CargarPaises(QStringList& lista);
    void AgregarPais(const QString& pais);
    static QString FechaSQL(TDateTime fecha);

private:
    void preparar();
    void comprobarNombres(const QString& tabla, const QString& columna) const;
};

// The one data module of the running program.
extern Tdm* dm;
