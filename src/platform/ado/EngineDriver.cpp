#include "platform/ado/EngineDriver.h"

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

namespace platform {

using namespace detail;

void EngineDriver::execDirect(const QString& sql) { m_cnn->execSqliteSimple(sql); }

void EngineDriver::applyBusyTimeout() { m_cnn->applyBusyTimeout(); }

QString EngineDriver::searchedDate(const QString& typed, const QDateTime&) const { return typed; }

namespace {

QString savepoint(int level) { return QStringLiteral("sm_trans_%1").arg(level); }

// The embedded engine: its own statements on the handle, savepoints for nesting.
class SqliteDriver final : public EngineDriver {
public:
    using EngineDriver::EngineDriver;

    Engine engine() const override { return Engine::Sqlite; }

    void begin(int level) override
    {
        applyBusyTimeout();
        // The outermost transaction's statements run once per written row: kept prepared.
        if (level == 1)
            connection().executePrepared(Connection::sqliteWriterBegin(), {});
        else
            execDirect(QStringLiteral("SAVEPOINT ") + savepoint(level));
    }
    void commit(int level) override
    {
        if (level == 1)
            connection().executePrepared(QStringLiteral("COMMIT"), {});
        else
            execDirect(QStringLiteral("RELEASE ") + savepoint(level));
    }
    void rollback(int level) override
    {
        if (level == 1)
            execDirect(QStringLiteral("ROLLBACK"));
        else
            execDirect(QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepoint(level)));
    }
    qint64 lastInsertedId() override
    {
        sqlite3* h = connection().sqliteHandle();
        return h ? sqlite3_last_insert_rowid(h) : 0;
    }

    QString pagingClause(const PageParts& parts) const override { return sqlitePage(parts); }
    QString pageOrder(const QString& order) const override { return orderOverPage(order); }
    // The engine keeps dates as "yyyy-MM-dd HH:mm:ss" text: the typed date is written so.
    QString searchedDate(const QString&, const QDateTime& read) const override
    {
        return read.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    bool pagesByKey() const override { return true; }
};

// The servers over ODBC: the driver's transaction, named savepoints for nesting.
class OdbcDriver : public EngineDriver {
public:
    using EngineDriver::EngineDriver;

    void begin(int level) override
    {
        QSqlDatabase db = connection().database();
        if (level == 1) {
            beforeBegin(db);
            if (!db.transaction())
                connection().raise(odbcError(db.lastError()));
            return;
        }
        run(db, QStringLiteral("SAVE TRANSACTION ") + savepoint(level));
    }
    void commit(int level) override
    {
        if (level != 1)
            return;  // a savepoint ends with the outermost transaction
        QSqlDatabase db = connection().database();
        if (!db.commit())
            connection().raise(odbcError(db.lastError()));
    }
    void rollback(int level) override
    {
        QSqlDatabase db = connection().database();
        if (level == 1) {
            if (!db.rollback())
                connection().raise(odbcError(db.lastError()));
            return;
        }
        run(db, QStringLiteral("ROLLBACK TRANSACTION ") + savepoint(level));
    }
    qint64 lastInsertedId() override { return 0; }

protected:
    virtual void beforeBegin(QSqlDatabase&) {}
    void run(QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            connection().raise(odbcError(q.lastError()));
    }
};

class SqlServerDriver final : public OdbcDriver {
public:
    using OdbcDriver::OdbcDriver;

    Engine engine() const override { return Engine::SqlServer; }
    QString pagingClause(const PageParts& parts) const override { return sqlServerPage(parts); }

    qint64 lastInsertedId() override
    {
        auto rs = connection().Execute(QStringLiteral("SELECT @@IDENTITY AS Id"));
        if (rs && !rs->EOF())
            return rs->Fields(0).Value().toLongLong();
        return 0;
    }

protected:
    void beforeBegin(QSqlDatabase& db) override
    {
        // Read uncommitted, as the connection was set when it opened.
        if (connection().IsolationLevel == adXactReadUncommitted)
            QSqlQuery(db).exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
    }
};

// Oracle gives a new row's key through its sequences, which the program does not name.
class OracleDriver final : public OdbcDriver {
public:
    using OdbcDriver::OdbcDriver;

    Engine engine() const override { return Engine::Oracle; }
    QString pagingClause(const PageParts& parts) const override { return oraclePage(parts); }
    // Oracle takes no AS before a table's alias.
    QString countOver(const QString& inner) const override { return countText(inner, false); }
    QString dialectText(const QString& tsql) const override { return oracleSql(tsql); }
};

} // namespace

namespace {

std::unique_ptr<EngineDriver> make(Engine engine, Connection* cnn)
{
    switch (engine) {
    case Engine::Sqlite: return std::make_unique<SqliteDriver>(cnn);
    case Engine::SqlServer: return std::make_unique<SqlServerDriver>(cnn);
    case Engine::Oracle: return std::make_unique<OracleDriver>(cnn);
    case Engine::None: break;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<EngineDriver> EngineDriver::create(Engine engine, Connection& cnn) { return make(engine, &cnn); }

const EngineDriver& EngineDriver::of(Engine engine)
{
    static const std::unique_ptr<EngineDriver> sqlite = make(Engine::Sqlite, nullptr);
    static const std::unique_ptr<EngineDriver> sqlServer = make(Engine::SqlServer, nullptr);
    static const std::unique_ptr<EngineDriver> oracle = make(Engine::Oracle, nullptr);
    switch (engine) {
    case Engine::Sqlite: return *sqlite;
    case Engine::Oracle: return *oracle;
    case Engine::SqlServer:
    case Engine::None: break;
    }
    return *sqlServer;
}

} // namespace platform
