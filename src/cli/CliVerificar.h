#pragma once
// tavix-cli verificar: the journal checked against itself and the tables.
//
//     tavix-cli verificar [--desde AAAA-MM-DD --hasta AAAA-MM-DD] [--sello AAAA-MM-DD=VALOR]...
//
// Prints "Registro íntegro: ..." and returns 0, or the first difference and
// returns 1 (1 too for a database that cannot be read, 2 for bad arguments).
#include <QStringList>

int comandoVerificar(const QString& carpeta, const QStringList& args);
