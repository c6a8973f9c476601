#pragma once
// Where the program's data is, as Config.ini's [Base] says (its keys read
// into Motor, Servidor and ArchivoClaveServidor): the file data.data of the
// program folder, the default, or a PostgreSQL database on a server.
//
//     LeerConfiguracion();
//     auto datos = abrirBaseDelPrograma(RutaPrograma, Apertura::SoloLectura); // throws DbError
#include "data/Database.h"

#include <QString>
#include <memory>

class Tdm;

// True when Motor names the server; DbError when it names no engine.
bool baseEnServidor();
// The server's connection from Servidor and ArchivoClaveServidor.
ConexionServidor conexionDelPrograma();
// Opens the data module on the program's database (the file in `carpeta`
// or the server) and checks its schema.
std::unique_ptr<Tdm> abrirBaseDelPrograma(const QString& carpeta, Apertura modo = Apertura::Escritura);
