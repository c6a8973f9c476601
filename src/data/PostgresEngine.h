#pragma once
// The PostgreSQL engine, through libpq: one connection per Database. The
// query layer's SQL (with "?" and ":nombre" parameters, COLLATE ES, plegar()
// and a LIKE that ignores case) is rewritten for the server by
// PostgresEngine::Dialecto; every value goes as a bound parameter.
//
//     auto e = PostgresEngine::conectar({"host=db dbname=tavix user=tavix", ""}, false);
//     auto st = e->prepare("SELECT * FROM empleados WHERE id_emp = ?", "...");
#include "data/Engine.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <memory>

struct pg_conn;

class PostgresEngine : public Engine {
public:
    // Connects (see Database::conectar for what is refused). A reader's
    // transactions are read-only.
    static std::unique_ptr<PostgresEngine> conectar(const ConexionServidor& servidor, bool soloLectura);
    ~PostgresEngine() override;

    std::unique_ptr<EngineStatement> prepare(const QString& sql, const QString& contexto) override;
    std::unique_ptr<EngineStatement> tryPrepare(const QString& sql) override;
    void execute(const QString& sql) override;
    qint64 lastInsertRowid() override { return 0; }
    void begin(int esperaMs) override;
    bool readOnly() const override { return soloLectura_; }
    QString lastError() const override;
    [[noreturn]] void fail(const QString& contexto) const override;

    // "host:port/dbname", for messages.
    QString lugar() const;
    // "Servidor host, puerto port.": what a message about the connection names.
    QString servidorYPuerto() const;

    // The statement as the server takes it: "?" and ":nombre" become $1,
    // $2... (`nombres` gets, for each $n, its name or "?" for a positional
    // one), COLLATE ES goes (text columns carry the Spanish collation),
    // COLLATE BINARY becomes COLLATE "C", plegar() lower(), and LIKE an
    // ILIKE under the deterministic Spanish collation es_exacto.
    static QString dialecto(const QString& sql, QStringList* nombres = nullptr);

    // The table and column of a result column (PQftable, PQftablecol).
    QPair<QString, QString> origen(unsigned int tabla, int columna);
    pg_conn* conexion() const { return conn_; }
    // Throws the error of a failed result (or of the lost connection).
    [[noreturn]] void fallarCon(const void* resultado, const QString& contexto) const;
    // Reconnects a connection the server dropped, when no transaction was open.
    void asegurarConexion();

private:
    PostgresEngine() = default;
    void prepararSesion();

    pg_conn* conn_ = nullptr;
    bool soloLectura_ = false;
    bool enTransaccion_ = false;
    QHash<quint64, QPair<QString, QString>> origenes_;
};
