#pragma once
// tavix-cli registro-jornada: the pack of the time record for an inspector.
//
//     tavix-cli registro-jornada --desde AAAA-MM-DD --hasta AAAA-MM-DD [--codigo CODIGO]... --salida CARPETA
//
// Writes the pack (reports/RegistroJornada.h) into CARPETA, which must be
// new or empty. Returns 0 when it was written and the record checked whole,
// 1 when it was written but the record is altered (the check's message goes
// to standard error) or it could not be written, 2 for bad arguments.
#include <QStringList>

int comandoRegistroJornada(const QString& carpeta, const QStringList& args);
