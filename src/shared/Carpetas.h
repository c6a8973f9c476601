#pragma once
// Where the program's folders are. The program folder holds everything of
// one workplace (data.data, Config.ini, caps/, Skins/, tavix.sys); by default
// it is the folder of the executable, so a copied folder keeps working. An
// installed program keeps its executables in one place and its data in
// another: `--carpeta DIR` on the command line or TAVIX_CARPETA in the
// environment name the program folder, the option winning.
//
//     QStringList args = app.arguments().mid(1);
//     QString error;
//     const QString carpeta = Carpetas::delPrograma(args, &error); // "" and error when refused
//     Carpetas::fijarEjecutables(QCoreApplication::applicationDirPath());
//     QProcess::startDetached(Carpetas::ejecutables() + "mailer", ...);
#include <QString>
#include <QStringList>

namespace Carpetas {

// The environment variable both programs read.
inline constexpr const char* kVariable = "TAVIX_CARPETA";

// The program folder (absolute, ending in '/'): the value of a leading
// "--carpeta DIR" or "--carpeta=DIR" of `args` (taken out of them), else
// TAVIX_CARPETA, else `porOmision`. A "--carpeta" without a value gives ""
// and *error says why.
QString delPrograma(QStringList& args, const QString& porOmision, QString* error = nullptr);

// The folder of the executables (the mail sender beside the terminal);
// the program folder until someone sets it.
void fijarEjecutables(const QString& carpeta);
QString ejecutables(const QString& rutaPrograma);

} // namespace Carpetas
