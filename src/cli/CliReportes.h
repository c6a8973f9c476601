#pragma once
#include <QStringList>

// Report commands of tavix-cli. `args` are the words after the command name;
// `carpeta` is the program folder (ending in '/'). Return the exit code.
int comandoTotales(const QString& carpeta, const QStringList& args);
int comandoDiario(const QString& carpeta, const QStringList& args);
// The record of corrections between two days, both included.
int comandoAuditoria(const QString& carpeta, const QStringList& args);
