#pragma once
// The pack of the time record for a labour inspector or a worker's
// representative: for each employee and month, a PDF page set (company,
// worker, code, every day's entries and exits as marked at the terminal and
// as corrected by a supervisor, with who corrected and when, the day's hours,
// the month's totals and the seal of each day) and a CSV of the same lines;
// then MANIFIESTO.txt (range, moment, the full seal of every day, the result
// of the record's check) and SHA256SUMS, which `sha256sum -c SHA256SUMS`
// checks in the pack's folder. Used by `tavix-cli registro-jornada` and by
// the console's "Registro de jornada..." alike; no widgets.
//
//     RegistroJornada::Pedido p;
//     p.desde = QDate(2026, 3, 1);
//     p.hasta = QDate(2026, 3, 31);
//     p.carpeta = "/media/usb/registro";               // new or empty
//     const RegistroJornada::Resultado r = RegistroJornada::escribir(*datos, p, relojActual());
//     // throws RegistroJornada::Error, DbError, TurnoNoValido
#include "data/Auditoria.h"
#include "data/ReporteTotales.h"
#include "data/Verificacion.h"
#include "reports/DocumentoReporte.h"
#include "reports/PaginasReporte.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Reloj;
class Tdm;

namespace RegistroJornada {

struct Pedido {
    QDate desde;
    QDate hasta;
    // Whom: by code (case ignored) or by id_emp; both empty: every active
    // employee, and every other one with a mark, a deleted mark or an open
    // entry in the month.
    QStringList codigos;
    QList<int> idsEmpleados;
    // Where: a folder that does not exist yet (it is made, owner-only) or is empty.
    QString carpeta;
};

struct Resultado {
    QStringList archivos; // the files written, SHA256SUMS last
    int trabajadores = 0;
    Verificacion::Resultado verificacion;
};

// The pack cannot be written: `argumentos` when the request itself is wrong
// (an unknown code, a folder that is not empty, days in the wrong order),
// otherwise a file could not be written.
struct Error {
    QString mensaje;
    bool argumentos = false;
};

// ---- the lines of one employee and month ----

// One stored or deleted pair of an employee, with the corrections that made
// or removed it (the record of corrections, in the order they were written).
struct Par {
    int idMarca = -1; // -1: the open entry, not yet a pair
    std::optional<TDateTime> ent, sal;
    bool entCorregida = false; // entered by a supervisor
    bool salCorregida = false;
    bool borrado = false;
    QList<RegistroAuditoria> correcciones;
};

// The pairs whose entry falls on days desde..hasta (whole days): the
// stored ones, the open entry, and the deleted ones the record of
// corrections tells of, in order of entry. `correcciones` is the record (or
// the part of it that concerns the employee).
QList<Par> paresDelEmpleado(Database& db, int idEmp, TDateTime desde, TDateTime hasta,
                            const QList<RegistroAuditoria>& correcciones);

// The month's lines as a document (one row per pair and further
// correction, a day without pairs on a row of its own; then the totals):
// columns date, entry and exit marked, entry and exit corrected, the
// correction, by whom, when, hours, the day's seal. `sellos` holds the seal
// of each day (hex, "" for none), indexed by day - desde.
DocumentoReporte documentoMes(const QString& empresa, const EmpleadoReporte& emp, TDateTime desde, TDateTime hasta,
                              const QList<Par>& pares, const ReporteDiario& calculo, const QStringList& sellos,
                              bool paraCsv);

// Its pages.
DisenoPaginas disenoMes(const QString& empresa, const QString& fecha, const DocumentoReporte& doc);

// ---- the pack ----

Resultado escribir(Tdm& datos, const Pedido& p, const Reloj& reloj);

// The file name of an employee's month without suffix: the code with every
// character other than letters, digits, '-', '.' and '_' as '_', then the
// month ("Z1_2026-03").
QString nombreArchivo(const QString& codigo, const QDate& mes);

} // namespace RegistroJornada
