#include "platform/ado/Connection.h"

#include "platform/ado/AdoInternal.h"
#include "platform/ado/EngineDriver.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Tsql.h"
#include "platform/ui/Prompt.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace platform {

using namespace detail;

namespace {

QAtomicInt g_connectionCounter;

// ODBC value quoting: braces, with "}" doubled.
QString odbcQuote(const QString& v)
{
    QString s = v;
    s.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + s + QLatin1Char('}');
}

QString removeSecret(QString text, const QString& secret)
{
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("****"));
    return text;
}

// The driver as unixODBC knows it; when FreeTDS is installed but not registered
// in odbcinst.ini, its library is named directly.
QString odbcDriverFor(const QString& name)
{
    if (name.compare(QLatin1String("FreeTDS"), Qt::CaseInsensitive) != 0)
        return name;
    QStringList iniFiles;
    const QByteArray sysIni = qgetenv("ODBCSYSINI");
    iniFiles << (sysIni.isEmpty() ? QStringLiteral("/etc") : QString::fromLocal8Bit(sysIni)) + QStringLiteral("/odbcinst.ini");
    const QByteArray instIni = qgetenv("ODBCINSTINI");
    if (!instIni.isEmpty())
        iniFiles << QString::fromLocal8Bit(instIni);
    for (const QString& ini : iniFiles) {
        QFile f(ini);
        if (f.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(f.readAll()).contains(QLatin1Char('[') + name + QLatin1Char(']'), Qt::CaseInsensitive))
            return name;
    }
    for (const char* lib : {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so",
                            "/usr/lib/odbc/libtdsodbc.so", "/usr/local/lib/libtdsodbc.so"}) {
        if (QFileInfo::exists(QString::fromLatin1(lib)))
            return QString::fromLatin1(lib);
    }
    return name;
}

enum class TxKind { None, Begin, Commit, Rollback };

TxKind transactionKind(const QString& stmt)
{
    static const QRegularExpression beginRe(
        QStringLiteral("^BEGIN(\\s+(DEFERRED|IMMEDIATE|EXCLUSIVE))?(\\s+TRAN(SACTION)?)?(\\s+\\w+)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commitRe(QStringLiteral("^(COMMIT|END)(\\s+TRAN(SACTION)?)?(\\s+\\w+)?\\s*;?\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollbackRe(QStringLiteral("^ROLLBACK(\\s+TRAN(SACTION)?)?(\\s+\\w+)?\\s*;?\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression toRe(QStringLiteral("\\bTO\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString s = stmt.trimmed();
    if (beginRe.match(s).hasMatch())
        return TxKind::Begin;
    if (commitRe.match(s).hasMatch())
        return TxKind::Commit;
    if (rollbackRe.match(s).hasMatch() && !s.contains(toRe))
        return TxKind::Rollback;
    return TxKind::None;
}

QString shortText(const QString& sql)
{
    QString s = sql.simplified();
    if (s.size() > 200)
        s = s.left(200) + QStringLiteral("...");
    return s;
}

} // namespace

Connection::Connection()
    : m_name(QStringLiteral("sm_ado_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1) + 1))
{
}

Connection::~Connection()
{
    if (m_open) {
        try {
            Close();
        } catch (...) {
            // A destructor must not throw, and the connection goes either way.
        }
    }
    for (Recordset* rs : std::vector<Recordset*>(m_recordsets))
        rs->connectionClosing();
}

QString Connection::DefaultDatabase() const
{
    return m_defaultDatabase.isEmpty() ? m_spec.database : m_defaultDatabase;
}

void Connection::setDefaultDatabase(const QString& name)
{
    if (m_open && m_spec.engine == Engine::SqlServer && !name.isEmpty()) {
        QSqlQuery q(database());
        if (!q.exec(QStringLiteral("USE ") + quoteName(name, false)))
            raise(odbcError(q.lastError()));
    }
    m_defaultDatabase = name;
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

sqlite3* Connection::sqliteHandle() const
{
    return m_open ? m_sqlite : nullptr;
}

int Connection::State() const
{
    return m_open ? adStateOpen : adStateClosed;
}

bool Connection::inTransaction() const
{
    return m_transLevel > 0;
}

void Connection::raise(const ErrorInfo& e)
{
    // As ADO does: a new error replaces the collection.
    m_errors.Clear();
    m_errors.Add(e);
    throw AdoError(e);
}

void Connection::attachRecordset(Recordset* rs)
{
    if (std::find(m_recordsets.begin(), m_recordsets.end(), rs) == m_recordsets.end())
        m_recordsets.push_back(rs);
}

void Connection::detachRecordset(Recordset* rs)
{
    m_recordsets.erase(std::remove(m_recordsets.begin(), m_recordsets.end(), rs), m_recordsets.end());
}

QString Connection::prepareSql(const QString& tsql) const
{
    return m_spec.engine == Engine::Sqlite ? tsqlToSqlite(tsql) : tsql;
}

void Connection::Open(const QString& connectionString, const QString& userId, const QString& password)
{
    if (m_open)
        raise(stateError(adoerr::ObjectOpen));
    if (!connectionString.isEmpty())
        ConnectionString = connectionString;
    try {
        m_spec = parseConnectionString(ConnectionString);
    } catch (const AdoError& e) {
        raise(e.info());
    }
    if (!userId.isEmpty())
        m_spec.user = userId;
    if (!password.isEmpty())
        m_spec.password = password;
    m_transLevel = 0;
    m_defaultDatabase.clear();
    m_driver = EngineDriver::create(m_spec.engine, *this);
    if (Provider.isEmpty())
        Provider = m_spec.provider.isEmpty() ? QStringLiteral("SQLOLEDB") : m_spec.provider;
    if (m_spec.engine == Engine::Sqlite)
        openSqlite();
    else
        openOdbc();
}

void Connection::execSqliteSimple(const QString& sql)
{
    const BusyWaitScope wait(*this);
    char* msg = nullptr;
    const int rc = sqlite3_exec(m_sqlite, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        raise(sqliteError(m_sqlite, rc));
}

void Connection::openSqlite()
{
    const QString path = m_spec.filePath;
    const QFileInfo fi(path);
    // QSQLITE would create an empty file; a missing database is an open error.
    if (!fi.exists() || !fi.isFile())
        raise(fileOpenFailure(QStringLiteral("does not exist")));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max<long>(0, CommandTimeout) * 1000));
        if (!db.open()) {
            ErrorInfo e;
            e.Number = adoerr::Generic;
            e.SQLState = QStringLiteral("08001");
            e.Source = QStringLiteral("platform.ado");
            e.Description = QStringLiteral("Cannot open database file %1: %2").arg(path, db.lastError().text());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            raise(e);
        }
        const QVariant h = db.driver()->handle();
        m_sqlite = (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) ? *static_cast<sqlite3* const*>(h.constData())
                                                                           : nullptr;
    }
    if (!m_sqlite) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
        raise(ErrorInfo{adoerr::Generic, 0, QStringLiteral("The SQLite driver gives no handle."), QStringLiteral("08001"),
                        QStringLiteral("platform.ado")});
    }
    // Before anything that writes (the journal mode, the functions' first use):
    // a file that is not a database of this system is left as it is.
    const QString foreign = foreignFileReason();
    if (!foreign.isEmpty()) {
        m_sqlite = nullptr;
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
        raise(fileOpenFailure(foreign));
    }
    m_open = true;
    try {
        m_appliedBusyTimeout = -1;
        applyBusyTimeout();
        execSqliteSimple(QStringLiteral("PRAGMA journal_mode=WAL"));
        execSqliteSimple(QStringLiteral("PRAGMA foreign_keys=ON"));
        if (IsolationLevel == adXactReadUncommitted)
            execSqliteSimple(QStringLiteral("PRAGMA read_uncommitted=1"));
        registerTsqlFunctions(m_sqlite);
    } catch (const AdoError& e) {
        ErrorInfo info = e.info();
        info.Description = QStringLiteral("Cannot open database file %1: %2").arg(path, info.Description);
        m_open = false;
        m_sqlite = nullptr;
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
        raise(info);
    }
}

ErrorInfo Connection::fileOpenFailure(const QString& reason) const
{
    // The same error for a missing file and a foreign one: the caller asks for
    // another connection, or tries again once the right file is in place.
    return ErrorInfo{adoerr::Generic, SQLITE_CANTOPEN,
                     QStringLiteral("Cannot open database \"%1\": the file %2 %3.")
                         .arg(m_spec.database, QDir::toNativeSeparators(m_spec.filePath), reason),
                     QStringLiteral("08001"), QStringLiteral("platform.ado")};
}

QString Connection::foreignFileReason() const
{
    // Reading the schema writes nothing, even on an empty file or one of another kind.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_sqlite, "SELECT name FROM sqlite_master WHERE type IN ('table','view')", -1, &st,
                                nullptr);
    QStringList names;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            names << columnValue(st, 0).toString();
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return QStringLiteral("is not a database (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc)));
    if (names.isEmpty())
        return QStringLiteral("is not a database of this system: it holds no tables");
    QStringList missing;
    for (const QString& t : RequiredTables)
        if (!names.contains(t, Qt::CaseInsensitive))
            missing << t;
    if (!missing.isEmpty())
        return QStringLiteral("is not a database of this system: it has no table %1").arg(missing.join(QStringLiteral(", ")));
    return {};
}

void Connection::openOdbc()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
        raise(ErrorInfo{adoerr::Generic, 0,
                        QStringLiteral("Cannot connect to server %1: the Qt ODBC driver (QODBC) is not installed.")
                            .arg(m_spec.server),
                        QStringLiteral("IM002"), QStringLiteral("platform.ado")});
    }
    QString cs = QStringLiteral("DRIVER=") + odbcQuote(odbcDriverFor(m_spec.odbcDriver)) + QLatin1Char(';');
    if (m_spec.engine == Engine::Oracle) {
        cs += QStringLiteral("DBQ=") + odbcQuote(m_spec.server.isEmpty() ? m_spec.database : m_spec.server) + QLatin1Char(';');
    } else {
        QString server = m_spec.host;
        if (!m_spec.instance.isEmpty() && m_spec.port == 0)
            server += QLatin1Char('\\') + m_spec.instance;
        cs += QStringLiteral("SERVER=") + odbcQuote(server) + QLatin1Char(';');
        if (m_spec.port > 0)
            cs += QStringLiteral("PORT=%1;").arg(m_spec.port);
        if (!m_spec.database.isEmpty())
            cs += QStringLiteral("DATABASE=") + odbcQuote(m_spec.database) + QLatin1Char(';');
        const QByteArray tds = qgetenv("SM_TDS_VERSION");
        cs += QStringLiteral("TDS_Version=%1;").arg(tds.isEmpty() ? QStringLiteral("7.4") : QString::fromLatin1(tds));
    }
    cs += QStringLiteral("UID=") + odbcQuote(m_spec.user) + QLatin1Char(';');
    cs += QStringLiteral("PWD=") + odbcQuote(m_spec.password) + QLatin1Char(';');

    const long timeout = std::max<long>(1, ConnectionTimeout);
    ErrorInfo failure;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        db.setDatabaseName(cs);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(timeout));
        ok = db.open();
        if (!ok) {
            failure = odbcError(db.lastError());
            failure.Number = adoerr::Generic;
            if (failure.SQLState.isEmpty())
                failure.SQLState = QStringLiteral("08001");
            failure.Description = removeSecret(
                QStringLiteral("Cannot connect to server %1 (database %2, user %3): %4")
                    .arg(m_spec.server, m_spec.database, m_spec.user, failure.Description),
                m_spec.password);
        }
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(m_name);
        raise(failure);
    }
    m_open = true;
    if (IsolationLevel == adXactReadUncommitted && m_spec.engine == Engine::SqlServer) {
        QSqlQuery q(database());
        q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
    }
}

void Connection::Close()
{
    if (!m_open)
        raise(stateError(adoerr::ObjectClosed));
    for (Recordset* rs : std::vector<Recordset*>(m_recordsets))
        rs->connectionClosing();
    m_recordsets.clear();
    if (m_transLevel > 0) {
        if (m_sqlite)
            sqlite3_exec(m_sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
        else
            database().rollback();
    }
    m_transLevel = 0;
    m_sqlite = nullptr;
    m_open = false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::applyBusyTimeout()
{
    if (m_sqlite && m_appliedBusyTimeout != CommandTimeout) {
        sqlite3_busy_handler(m_sqlite, &Connection::busyHandler, this);
        m_appliedBusyTimeout = CommandTimeout;
    }
}

// Called by the engine while another connection holds the lock a statement
// needs: waits up to the command time-out, with the wait cursor showing, then
// gives up (the statement fails with "database is locked").
int Connection::busyHandler(void* self, int count)
{
    auto* c = static_cast<Connection*>(self);
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch()).count();
    if (count == 0) {
        c->m_busySince = now;
        // The cursor belongs to the window thread; other threads just wait.
        const QCoreApplication* app = QCoreApplication::instance();
        if (!c->m_busyShown && app && QThread::currentThread() == app->thread()) {
            c->m_busyShown = true;
            prompt().showBusy(true);
        }
    }
    const qint64 waited = now - c->m_busySince;
    const qint64 limit = std::max<long>(0, c->CommandTimeout) * 1000;
    if (waited >= limit)
        return 0;
    static constexpr int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int step = count < static_cast<int>(std::size(steps)) ? steps[count] : 100;
    sqlite3_sleep(static_cast<int>(std::min<qint64>(step, limit - waited)));
    return 1;
}

detail::BusyWaitScope::~BusyWaitScope()
{
    conn.endBusyWait();
}

void Connection::endBusyWait()
{
    if (m_busyShown) {
        m_busyShown = false;
        prompt().showBusy(false);
    }
}

std::unique_ptr<Recordset> Connection::Execute(const QString& commandText, long* recordsAffected, long /*options*/)
{
    if (recordsAffected)
        *recordsAffected = 0;
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    if (m_spec.engine == Engine::Sqlite) {
        const BusyWaitScope wait(*this);
        return executeSqlite(commandText, recordsAffected);
    }
    return executeOdbc(commandText, recordsAffected);
}

std::unique_ptr<Recordset> Connection::executeSqlite(const QString& commandText, long* recordsAffected)
{
    applyBusyTimeout();
    QStringList statements;
    for (const QString& part : splitBatch(commandText)) {
        const QString s = tsqlToSqlite(part).trimmed();
        if (!s.isEmpty() && s != QLatin1String(";"))
            statements << s;
    }
    const int n = static_cast<int>(statements.size());
    long affected = 0;
    // Transactions the batch itself opened: true = real BEGIN, false = a savepoint
    // inside a transaction that was already open.
    std::vector<bool> txStack;
    int savepointSeq = 0;

    auto run = [&](const QString& sql, int index, bool wantRows) -> std::unique_ptr<Recordset> {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(m_sqlite, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail);
        if (rc == SQLITE_OK && stmt && wantRows && sqlite3_column_count(stmt) > 0) {
            sqlite3_finalize(stmt);
            auto rs = std::make_unique<Recordset>();
            rs->openPrepared(n == 1 ? commandText : sql, sql, *this, adOpenForwardOnly, adLockReadOnly);
            return rs;
        }
        if (rc == SQLITE_OK && stmt) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
                if (!sqlite3_stmt_readonly(stmt))
                    affected += sqlite3_changes(m_sqlite);
            }
        }
        if (rc != SQLITE_OK) {
            ErrorInfo e = sqliteError(m_sqlite, rc);
            sqlite3_finalize(stmt);
            // Undo what the batch opened, innermost first.
            while (!txStack.empty()) {
                if (txStack.back()) {
                    sqlite3_exec(m_sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
                } else {
                    const QByteArray sp = QStringLiteral("sm_batch_%1").arg(savepointSeq--).toUtf8();
                    sqlite3_exec(m_sqlite, ("ROLLBACK TO " + sp + "; RELEASE " + sp).constData(), nullptr, nullptr, nullptr);
                }
                txStack.pop_back();
            }
            if (n > 1)
                e.Description += QStringLiteral(" (statement %1 of %2: %3)").arg(index + 1).arg(n).arg(shortText(sql));
            raise(e);
        }
        sqlite3_finalize(stmt);
        return nullptr;
    };

    std::unique_ptr<Recordset> result;
    for (int i = 0; i < n; ++i) {
        const QString& sql = statements.at(i);
        const bool last = i == n - 1;
        if (n > 1) {
            switch (transactionKind(sql)) {
            case TxKind::Begin:
                if (sqlite3_get_autocommit(m_sqlite)) {
                    run(sqliteWriterBegin(), i, false);
                    txStack.push_back(true);
                } else {
                    run(QStringLiteral("SAVEPOINT sm_batch_%1").arg(++savepointSeq), i, false);
                    txStack.push_back(false);
                }
                continue;
            case TxKind::Commit:
                if (!txStack.empty()) {
                    const bool realTransaction = txStack.back();
                    txStack.pop_back();
                    run(realTransaction ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sm_batch_%1").arg(savepointSeq--),
                        i, false);
                    continue;
                }
                break;
            case TxKind::Rollback:
                if (!txStack.empty()) {
                    // A rollback undoes the whole transaction the batch opened.
                    while (!txStack.empty()) {
                        const bool realTransaction = txStack.back();
                        txStack.pop_back();
                        if (realTransaction) {
                            run(QStringLiteral("ROLLBACK"), i, false);
                        } else {
                            const int sp = savepointSeq--;
                            run(QStringLiteral("ROLLBACK TO sm_batch_%1").arg(sp), i, false);
                            run(QStringLiteral("RELEASE sm_batch_%1").arg(sp), i, false);
                        }
                    }
                    continue;
                }
                break;
            case TxKind::None:
                break;
            }
        }
        if (n == 1 && transactionKind(sql) == TxKind::Begin && sqlite3_get_autocommit(m_sqlite)) {
            // a transaction opened by a statement of its own begins as a writer too
            run(sqliteWriterBegin(), i, false);
            continue;
        }
        auto rs = run(sql, i, last);
        if (rs)
            result = std::move(rs);
    }
    if (recordsAffected)
        *recordsAffected = result ? -1 : affected;
    return result;
}

std::unique_ptr<Recordset> Connection::executeOdbc(const QString& commandText, long* recordsAffected)
{
    static const QRegularExpression rowsRe(QStringLiteral("^\\s*(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
    // The server runs a batch itself, but it would go on after a failing statement
    // and a later COMMIT would keep the rest: run it statement by statement.
    const QStringList statements = splitBatch(commandText);
    const int n = static_cast<int>(statements.size());
    if (n <= 1 && rowsRe.match(commandText).hasMatch()) {
        auto rs = std::make_unique<Recordset>();
        rs->openPrepared(commandText, commandText, *this, adOpenForwardOnly, adLockReadOnly);
        if (recordsAffected)
            *recordsAffected = -1;
        return rs;
    }
    QSqlDatabase db = database();
    long affected = 0;
    bool batchBegan = false;
    for (int i = 0; i < n; ++i) {
        const QString& sql = statements.at(i);
        const TxKind kind = transactionKind(sql);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            ErrorInfo e = odbcError(q.lastError());
            if (batchBegan)
                QSqlQuery(db).exec(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
            if (n > 1)
                e.Description += QStringLiteral(" (statement %1 of %2: %3)").arg(i + 1).arg(n).arg(shortText(sql));
            raise(e);
        }
        if (kind == TxKind::Begin)
            batchBegan = true;
        else if (kind != TxKind::None)
            batchBegan = false;
        if (!q.isSelect() && q.numRowsAffected() > 0)
            affected += q.numRowsAffected();
    }
    if (recordsAffected)
        *recordsAffected = affected;
    return nullptr;
}

long Connection::BeginTrans()
{
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    m_driver->begin(m_transLevel + 1);
    return ++m_transLevel;
}

void Connection::CommitTrans()
{
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    if (m_transLevel == 0)
        raise(ErrorInfo{adoerr::Generic, 3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                        QStringLiteral("25000"), QStringLiteral("Microsoft OLE DB Provider for SQL Server")});
    m_driver->commit(m_transLevel);
    --m_transLevel;
}

void Connection::RollbackTrans()
{
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    if (m_transLevel == 0)
        raise(ErrorInfo{adoerr::Generic, 3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                        QStringLiteral("25000"), QStringLiteral("Microsoft OLE DB Provider for SQL Server")});
    m_driver->rollback(m_transLevel--);
}

qint64 Connection::lastInsertedId() { return m_open ? m_driver->lastInsertedId() : 0; }

bool Connection::namesOracle() const { return ConnectionString.contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive); }

std::unique_ptr<Recordset> Connection::OpenSchema(int schema, const QStringList& criteria)
{
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    auto crit = [&](int i) { return i < criteria.size() ? criteria.at(i).trimmed() : QString(); };
    auto matches = [](const QString& want, const QString& have) {
        return want.isEmpty() || want.compare(have, Qt::CaseInsensitive) == 0;
    };
    const QString catalog = DefaultDatabase();
    QList<QVariantList> rows;
    QList<Field> cols;
    const bool sqlite = m_spec.engine == Engine::Sqlite;

    // (name, type "TABLE"/"VIEW") of every table and view
    QList<QPair<QString, QString>> tables;
    if (sqlite) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_sqlite,
                               "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') "
                               "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                               -1, &st, nullptr) != SQLITE_OK)
            raise(sqliteError(m_sqlite, SQLITE_ERROR));
        while (sqlite3_step(st) == SQLITE_ROW) {
            tables.append({columnValue(st, 0).toString(), columnValue(st, 1).toString().toUpper()});
        }
        sqlite3_finalize(st);
    } else {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME")))
            raise(odbcError(q.lastError()));
        while (q.next()) {
            const QString type = q.value(1).toString().toUpper();
            tables.append({q.value(0).toString(), type.contains(QLatin1String("VIEW")) ? QStringLiteral("VIEW")
                                                                                      : QStringLiteral("TABLE")});
        }
    }

    if (schema == adSchemaTables) {
        cols = {Field(QStringLiteral("TABLE_CATALOG"), adtype::VarWChar), Field(QStringLiteral("TABLE_SCHEMA"), adtype::VarWChar),
                Field(QStringLiteral("TABLE_NAME"), adtype::VarWChar), Field(QStringLiteral("TABLE_TYPE"), adtype::VarWChar)};
        for (const auto& t : tables) {
            if (!matches(crit(2), t.first) || !matches(crit(3), t.second))
                continue;
            rows.append({catalog, sqlite ? QVariant() : QVariant(QStringLiteral("dbo")), t.first, t.second});
        }
    } else if (schema == adSchemaColumns) {
        cols = {Field(QStringLiteral("TABLE_CATALOG"), adtype::VarWChar), Field(QStringLiteral("TABLE_SCHEMA"), adtype::VarWChar),
                Field(QStringLiteral("TABLE_NAME"), adtype::VarWChar), Field(QStringLiteral("COLUMN_NAME"), adtype::VarWChar),
                Field(QStringLiteral("ORDINAL_POSITION"), adtype::Integer), Field(QStringLiteral("DATA_TYPE"), adtype::Integer),
                Field(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"), adtype::Integer), Field(QStringLiteral("IS_NULLABLE"), adtype::Boolean)};
        for (const auto& t : tables) {
            if (!matches(crit(2), t.first))
                continue;
            if (sqlite) {
                sqlite3_stmt* st = nullptr;
                const QByteArray sql = ("PRAGMA table_info(" + quoteName(t.first, true) + ")").toUtf8();
                if (sqlite3_prepare_v2(m_sqlite, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                    sqlite3_finalize(st);
                    continue;  // a view whose base is gone: no columns
                }
                while (sqlite3_step(st) == SQLITE_ROW) {
                    const QString name = columnValue(st, 1).toString();
                    if (!matches(crit(3), name))
                        continue;
                    const QString decl = columnValue(st, 2).toString();
                    const int type = adoTypeFromDecl(decl);
                    const int size = sizeFromDecl(decl);
                    rows.append({catalog, QVariant(), t.first, name, sqlite3_column_int(st, 0) + 1,
                                 type == adtype::Empty ? adtype::VarWChar : type,
                                 isTextType(type) && size > 0 ? QVariant(size) : QVariant(), sqlite3_column_int(st, 3) == 0});
                }
                sqlite3_finalize(st);
            } else {
                QSqlQuery q(database());
                q.setForwardOnly(true);
                q.prepare(QStringLiteral("SELECT COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE "
                                         "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ? ORDER BY ORDINAL_POSITION"));
                q.addBindValue(t.first);
                if (!q.exec())
                    raise(odbcError(q.lastError()));
                while (q.next()) {
                    const QString name = q.value(0).toString();
                    if (!matches(crit(3), name))
                        continue;
                    rows.append({catalog, QStringLiteral("dbo"), t.first, name, q.value(1).toInt(),
                                 adoTypeFromDecl(q.value(2).toString()), q.value(3),
                                 q.value(4).toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0});
                }
            }
        }
    } else {
        raise(ErrorInfo{ErrNotSupported, 0, QStringLiteral("The schema %1 is not supported.").arg(schema), QString(),
                        QStringLiteral("ADODB.Connection")});
    }
    auto rs = std::make_unique<Recordset>();
    rs->openStatic(cols, rows, *this);
    return rs;
}

} // namespace platform
