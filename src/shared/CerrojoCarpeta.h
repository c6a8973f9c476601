#pragma once
// Who is using a program folder's database file: every running terminal
// holds a shared lock on the folder's tavix.lock, and a restore of a backup
// takes it alone, so a backup is never put back under a running terminal and
// no terminal starts while the file is being replaced. The lock lives in the
// folder, so terminals of every user and display count.
//
//     CerrojoCarpeta cerrojo;
//     if (!cerrojo.tomar(RutaPrograma, CerrojoCarpeta::Modo::Solo)) ... // a terminal runs there
#include <QString>

class CerrojoCarpeta {
public:
    enum class Modo {
        Compartido, // a terminal: as many as there are
        Solo        // replacing the database: nobody else
    };
    enum class Resultado { Tomado, Ocupado, SinArchivo };

    static constexpr const char* kArchivo = "tavix.lock";

    CerrojoCarpeta() = default;
    ~CerrojoCarpeta();
    CerrojoCarpeta(const CerrojoCarpeta&) = delete;
    CerrojoCarpeta& operator=(const CerrojoCarpeta&) = delete;

    // Takes the lock without waiting. Ocupado: someone holds it in a mode
    // that excludes `modo`. SinArchivo: the lock file could neither be opened
    // nor made (the folder is missing or closed to this user).
    Resultado tomar(const QString& carpeta, Modo modo);
    void soltar();
    bool tomado() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
