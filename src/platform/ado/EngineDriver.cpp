#include "platform/ado/EngineDriver.h"

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDateTime>
#include <QRegularExpression>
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

// The engine's failures of a query's text: a table, view or column the database lacks, or
// a text the engine cannot read. Their messages are the only tell.
bool missingObject(const QString& msg)
{
    return msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view"));
}
bool missingColumn(const QString& msg) { return msg.startsWith(QLatin1String("no such column")); }
bool syntaxError(const QString& msg)
{
    return msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input"))
           || msg.contains(QLatin1String("unrecognized token"));
}

// What the operator is told of the engine's common failures; the engine's own text follows
// for the record. Empty: the engine's text alone.
QString operatorText(int primary, const QString& msg)
{
    switch (primary) {
    case SQLITE_ERROR:
        if (missingObject(msg))
            return QStringLiteral("La tabla o vista que pide la consulta no existe en la base de datos.");
        if (missingColumn(msg))
            return QStringLiteral("Una columna que pide la consulta no existe en la base de datos.");
        if (syntaxError(msg))
            return QStringLiteral("La consulta tiene un error de sintaxis.");
        return {};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("La base de datos está bloqueada por otro puesto y no se liberó a tiempo; "
                              "intente nuevamente en unos momentos.");
    case SQLITE_FULL:
        return QStringLiteral("El disco de la base de datos está lleno: libere espacio e intente nuevamente.");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("El archivo de la base de datos no es una base de datos o está dañado.");
    case SQLITE_READONLY:
        return QStringLiteral("La base de datos es de solo lectura: el programa no puede escribir en ella.");
    case SQLITE_PERM:
        return QStringLiteral("No hay permiso para escribir en la base de datos.");
    case SQLITE_IOERR:
        return QStringLiteral("Error de lectura o escritura en el disco de la base de datos.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se puede abrir el archivo de la base de datos.");
    default:
        return {};
    }
}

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

    // The engine's result code, its extended code and message on the handle.
    ErrorInfo describe(const EngineFailure& failure) const override
    {
        sqlite3* db = failure.handle;
        const int rc = failure.code;
        ErrorInfo e;
        // The provider in use: the embedded engine.
        e.Source = QStringLiteral("SQLite");
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        const int primary = (ext ? ext : rc) & 0xff;
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const QString told = operatorText(primary, msg);
        e.Description = told.isEmpty() ? msg : told + QStringLiteral(" (") + msg + QLatin1Char(')');
        switch (primary) {
        case SQLITE_CONSTRAINT:
            if (msg == QLatin1String(kNumericOverflow)) {
                e.Number = ErrTruncation;  // the provider's data-overflow error
                e.NativeError = adoerr::NativeOverflow;
                e.SQLState = QStringLiteral("22003");
                break;
            }
            e.Number = adoerr::Constraint;
            e.SQLState = QStringLiteral("23000");
            e.NativeError = (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY ||
                             ext == SQLITE_CONSTRAINT_ROWID)
                                ? adoerr::NativeDuplicateKey
                                : adoerr::NativeConstraint;
            break;
        case SQLITE_TOOBIG:
            e.Number = ErrTruncation;
            e.NativeError = adoerr::NativeTruncation;
            e.SQLState = QStringLiteral("22001");
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
        case SQLITE_IOERR:
        case SQLITE_CORRUPT:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_FULL:
            e.Number = adoerr::Generic;
            e.SQLState = QStringLiteral("08001");
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            e.Number = adoerr::Generic;
            e.SQLState = QStringLiteral("HYT00");
            break;
        case SQLITE_ERROR:
            if (missingObject(msg)) {
                e.Number = adoerr::MissingObject;
                e.NativeError = 208;
                e.SQLState = QStringLiteral("42S02");
            } else if (missingColumn(msg)) {
                e.Number = adoerr::CommandError;
                e.NativeError = 207;
                e.SQLState = QStringLiteral("42S22");
            } else {
                e.Number = adoerr::CommandError;
                e.NativeError = syntaxError(msg) ? 102 : 0;
                e.SQLState = QStringLiteral("42000");
            }
            break;
        default:
            e.Number = adoerr::Generic;
            e.SQLState = QStringLiteral("HY000");
            break;
        }
        return e;
    }
};

// The servers over ODBC: the driver's transaction, named savepoints for nesting, and
// the errors Qt's ODBC driver gives, read by SQL Server's native codes.
class OdbcDriver : public EngineDriver {
public:
    using EngineDriver::EngineDriver;

    void begin(int level) override
    {
        QSqlDatabase db = connection().database();
        if (level == 1) {
            beforeBegin(db);
            if (!db.transaction())
                connection().raise(describe(db.lastError()));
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
            connection().raise(describe(db.lastError()));
    }
    void rollback(int level) override
    {
        QSqlDatabase db = connection().database();
        if (level == 1) {
            if (!db.rollback())
                connection().raise(describe(db.lastError()));
            return;
        }
        run(db, QStringLiteral("ROLLBACK TRANSACTION ") + savepoint(level));
    }
    qint64 lastInsertedId() override { return 0; }

    // The server's native code (as SQL Server numbers them) and the SQLSTATE in the
    // driver's text, through Qt's ODBC driver.
    ErrorInfo describe(const EngineFailure& failure) const override
    {
        const QSqlError& err = failure.reported;
        ErrorInfo e;
        e.Source = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
        e.Description = err.text().trimmed();
        // QODBC joins the native codes of several diagnostics with ";"; the first one counts.
        const QString nativeText = err.nativeErrorCode().section(QLatin1Char(';'), 0, 0).trimmed();
        bool ok = false;
        const long native = nativeText.toLong(&ok);
        e.NativeError = ok ? native : 0;
        static const QRegularExpression stateRe(QStringLiteral("\\b([0-9A-Z]{2}[0-9A-Z]{3})\\b(?=\\]|:| )"));
        static const QRegularExpression stateClassRe(QStringLiteral("^[0-9]{2}|^HY|^IM"));
        const QRegularExpressionMatch m = stateRe.match(err.driverText());
        if (m.hasMatch() && m.captured(1).contains(stateClassRe))
            e.SQLState = m.captured(1);

        switch (e.NativeError) {
        case 2627:
        case 2601:
        case 547:
        case 515:
            e.Number = adoerr::Constraint;
            e.SQLState = QStringLiteral("23000");
            break;
        case 8152:
            e.Number = ErrTruncation;
            e.SQLState = QStringLiteral("22001");
            break;
        case 208:
            e.Number = adoerr::MissingObject;
            e.SQLState = QStringLiteral("42S02");
            break;
        case 102:
        case 156:
        case 207:
            e.Number = adoerr::CommandError;
            e.SQLState = QStringLiteral("42000");
            break;
        default:
            if (err.type() == QSqlError::ConnectionError || e.SQLState.startsWith(QLatin1String("08"))) {
                e.Number = adoerr::Generic;
                if (e.SQLState.isEmpty())
                    e.SQLState = QStringLiteral("08001");
            } else if (err.type() == QSqlError::StatementError) {
                e.Number = adoerr::CommandError;
            } else {
                e.Number = adoerr::Generic;
            }
            break;
        }
        return e;
    }

protected:
    virtual void beforeBegin(QSqlDatabase&) {}
    void run(QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            connection().raise(describe(q.lastError()));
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

    // The server keeps the isolation per session: read uncommitted, where the
    // connection asks for it, is set once it opens (and again at each begin).
    void opened() override
    {
        QSqlDatabase db = connection().database();
        beforeBegin(db);
    }
    void useDatabase(const QString& name) override
    {
        QSqlDatabase db = connection().database();
        run(db, QStringLiteral("USE ") + quoteName(name, false));
    }
    // The host (with its instance where no port names it), the port, the database
    // and the protocol version FreeTDS is to speak (SM_TDS_VERSION, else 7.4).
    QString odbcServerKeys(const ConnectionSpec& spec) const override
    {
        QString server = spec.host;
        if (!spec.instance.isEmpty() && spec.port == 0)
            server += QLatin1Char('\\') + spec.instance;
        QString cs = QStringLiteral("SERVER=") + odbcQuote(server) + QLatin1Char(';');
        if (spec.port > 0)
            cs += QStringLiteral("PORT=%1;").arg(spec.port);
        if (!spec.database.isEmpty())
            cs += QStringLiteral("DATABASE=") + odbcQuote(spec.database) + QLatin1Char(';');
        const QByteArray tds = qgetenv("SM_TDS_VERSION");
        cs += QStringLiteral("TDS_Version=%1;").arg(tds.isEmpty() ? QStringLiteral("7.4") : QString::fromLatin1(tds));
        return cs;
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
    // The service name (as written in the server, else the database's).
    QString odbcServerKeys(const ConnectionSpec& spec) const override
    {
        return QStringLiteral("DBQ=") + odbcQuote(spec.server.isEmpty() ? spec.database : spec.server) + QLatin1Char(';');
    }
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
