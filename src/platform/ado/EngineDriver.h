#pragma once
// What each engine does its own way, one class per engine: which engine it is
// (decided once, from the connection text's provider and server, when the
// connection opens: never from the names of the database, the user or the
// password), starting, ending and nesting transactions (an outermost write
// transaction begins as a writer where the engine tells readers from writers),
// the id of the row last inserted, the SQL that differs from engine to engine
// (the page and count texts and the rewrite of the program's SQL Server texts
// into the engine's dialect) and how the engine's errors read as the layer
// reports them (`describe`: the embedded engine's result codes and messages,
// the servers' native codes and SQLSTATEs; the state errors, which no engine
// reports, stay in ErrorMap.cpp). Adding an engine is adding one class here,
// its value in `Engine` (with its case in `of`), and the provider that names it
// (parseConnectionString). The statements an engine is sent for its session (SQL
// Server's USE for the default database and its read-uncommitted isolation) and
// how the ODBC driver is told where a server is (Oracle's DBQ, SQL Server's
// SERVER, PORT and DATABASE) are the driver's too (`opened`, `useDatabase`,
// `odbcServerKeys`).
//
// The text members touch no connection: a driver made without one
// (`EngineDriver::of`) serves the texts of its engine.

#include "platform/ado/AdoError.h"
#include "platform/ado/EngineSql.h"

#include <QSqlError>
#include <QString>

#include <memory>

class QDateTime;
struct sqlite3;

namespace platform {

class Connection;
struct ConnectionSpec;

enum class Engine { None, Sqlite, SqlServer, Oracle };

// A failed call as the engine's client reported it: the embedded engine's result
// code on its handle (the handle may be null: the code alone), or the error Qt's
// driver gave for a server.
struct EngineFailure {
    EngineFailure(sqlite3* handle, int code) : handle(handle), code(code) {}
    // Not explicit: the Qt paths hand their error over as it is.
    EngineFailure(const QSqlError& reported) : reported(reported) {}

    sqlite3* handle = nullptr;
    int code = 0;
    QSqlError reported;
};

class EngineDriver {
public:
    explicit EngineDriver(Connection* cnn) : m_cnn(cnn) {}
    virtual ~EngineDriver() = default;
    EngineDriver(const EngineDriver&) = delete;
    EngineDriver& operator=(const EngineDriver&) = delete;

    // The driver of an engine, for this connection.
    static std::unique_ptr<EngineDriver> create(Engine engine, Connection& cnn);
    // The driver of an engine, for its texts only (no connection). Engine::None,
    // no connection opened yet, writes the program's own dialect (SQL Server's).
    static const EngineDriver& of(Engine engine);

    virtual Engine engine() const = 0;

    // ---- transactions and ids (a driver made for a connection only) ----
    // level: the nesting level the call opens (begin) or ends (commit, rollback); 1 is
    // the outermost transaction, deeper levels are savepoints. Failures throw AdoError.
    virtual void begin(int level) = 0;
    virtual void commit(int level) = 0;
    virtual void rollback(int level) = 0;
    // The id the engine gave the row last inserted on this connection; 0 when it tells none.
    virtual qint64 lastInsertedId() = 0;

    // ---- the session (a driver made for a connection only) ----
    // What the engine is sent once its connection is open: the session's settings
    // the connection asks for that the engine keeps per session.
    virtual void opened() {}
    // Makes name the database unqualified names resolve in, where the engine keeps
    // one per session; where it does not (its database was chosen by Open), nothing.
    virtual void useDatabase(const QString& name) { (void)name; }
    // The keys of the ODBC connection text that tell the driver where the server
    // is (and which database it opens), each ending in ";"; none for an engine
    // not reached over ODBC. Touches no connection.
    virtual QString odbcServerKeys(const ConnectionSpec& spec) const
    {
        (void)spec;
        return {};
    }

    // ---- SQL ----
    // The derived table a page is read from, " FROM (" to its name.
    virtual QString pagingClause(const PageParts& parts) const = 0;
    // The order of the page query around that derived table.
    virtual QString pageOrder(const QString& order) const { return order; }
    // One COUNT over a query (which the caller has made valid in a derived table).
    virtual QString countOver(const QString& inner) const { return countText(inner, true); }
    // The program's SQL Server text as it goes to this engine where the program
    // rewrites it itself; unchanged where the engine reads it as written or its
    // connection translates it (the embedded engine). May throw
    // std::invalid_argument on a text the rewrite cannot read.
    virtual QString dialectText(const QString& tsql) const { return tsql; }
    // A date the operator searched for, as the text a date column is compared
    // with: the server converts the typed text by its own date format.
    virtual QString searchedDate(const QString& typed, const QDateTime& read) const;
    // Whether a page can be sought from a key of the page next to it instead of
    // counted off from the start (the texts of KeysetPaging).
    virtual bool pagesByKey() const { return false; }

    // ---- errors ----
    // The failure as the layer reports it: the numbers, native codes and SQLSTATEs
    // of AdoError.h the program's error handling tests for, and the text the
    // operator reads.
    virtual ErrorInfo describe(const EngineFailure& failure) const = 0;

protected:
    Connection& connection() { return *m_cnn; }
    // The embedded engine's statement run directly on its handle.
    void execDirect(const QString& sql);
    void applyBusyTimeout();

private:
    Connection* m_cnn;
};

} // namespace platform
