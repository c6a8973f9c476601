#pragma once
#include <QStringList>

// Report commands of tavix-cli. `args` are the words after the command name;
// `carpeta` is the program folder (ending in '/'). Return the exit code.
int ComandoTotales(const QString& carpeta, const QStringList& args);
int ComandoDiario(const QString& carpeta, const QStringList& args);
// The record of corrections between two days, both included.
int ComandoAuditoria(const QString& carpeta, const QStringList& args);
