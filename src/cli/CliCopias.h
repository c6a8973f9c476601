#pragma once
// tavix-cli copia and restaurar: backups of the embedded database.
//
//     tavix-cli copia --destino CARPETA
//     tavix-cli restaurar ARCHIVO
//
// copia prints the copy's path and the deleted old copies; restaurar prints
// where the replaced database was kept. Exit codes: 0 done, 1 refused or
// failed (the reason on standard error), 2 bad arguments.
#include <QDateTime>
#include <QStringList>
#include <functional>

// Now, for the copies' names; tests set their own.
using RelojCopias = std::function<QDateTime()>;

int comandoCopia(const QString& carpeta, const QStringList& args, const RelojCopias& ahora = {});
int comandoRestaurar(const QString& carpeta, const QStringList& args, const RelojCopias& ahora = {});
