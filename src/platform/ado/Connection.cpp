/*
 * Runs SQL for the program on the embedded SQLite engine or on a server through Qt's ODBC driver,
 * with ADO's calls, numbers and error collection. Execute splits a batch into statements. On
 * SQLite each is translated from T-SQL, the batch's own BEGIN, COMMIT and ROLLBACK become a writer
 * transaction or savepoints, and a failure undoes what the batch opened; on the server each
 * statement runs alone. Every error passes through raise, which replaces the Errors collection and
 * throws AdoError. While SQLite waits for a lock, busyHandler sleeps up to CommandTimeout with the
 * wait cursor shown, and BusyWaitScope hides it afterwards.
 */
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

// Numbers the connections of the process. It is atomic so that connections created on different
// threads never get the same name.
QAtomicInt g_connectionCounter;

enum class TxKind { None, Begin, Commit, Rollback };

// Recognizes a whole statement that only begins, commits or rolls back, optionally with an SQLite
// mode, TRAN or TRANSACTION, and a name. "BEGIN IMMEDIATE" and "COMMIT TRAN t1" match, and "END"
// counts as a commit. "ROLLBACK TO" is left as None because TO, which the regex takes as a name,
// marks a savepoint rollback. The patterns are anchored at both ends, so a statement with other
// text never matches.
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

// Gives the text of a failing statement for an error message: whitespace collapsed, and cut at 200
// characters followed by "...".
QString shortText(const QString& sql)
{
    QString s = sql.simplified();
    if (s.size() > 200)
        s = s.left(200) + QStringLiteral("...");
    return s;
}

} // namespace

// The name is unique in the process (sm_ado_1, sm_ado_2, ...). It is the key under which
// database() finds this connection's Qt SQL connection.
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
    // The recordsets are told from a copy of the list, so the loop holds even if a recordset
    // detaches itself while being told.
    for (Recordset* rs : std::vector<Recordset*>(m_recordsets))
        rs->connectionClosing();
}

QString Connection::DefaultDatabase() const
{
    // A name set by setDefaultDatabase wins; otherwise the database of the connection spec is
    // used.
    return m_defaultDatabase.isEmpty() ? m_spec.database : m_defaultDatabase;
}

void Connection::setDefaultDatabase(const QString& name)
{
    // Only an open connection with a driver switches its database, and only for a non-empty name.
    // The name is stored either way, so a name given before opening is what DefaultDatabase
    // reports.
    if (m_open && m_driver && !name.isEmpty())
        m_driver->useDatabase(name);
    m_defaultDatabase = name;
}

QSqlDatabase Connection::database() const
{
    // Passing false looks the connection up without opening it.
    return QSqlDatabase::database(m_name, false);
}

sqlite3* Connection::sqliteHandle() const
{
    // Null whenever the connection is not open.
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
    // Never returns, so any code after a raise call runs only when there was no error.
    throw AdoError(e);
}

void Connection::attachRecordset(Recordset* rs)
{
    // A recordset is listed once, however often it attaches.
    if (std::find(m_recordsets.begin(), m_recordsets.end(), rs) == m_recordsets.end())
        m_recordsets.push_back(rs);
}

void Connection::detachRecordset(Recordset* rs)
{
    m_recordsets.erase(std::remove(m_recordsets.begin(), m_recordsets.end(), rs), m_recordsets.end());
}

QString Connection::prepareSql(const QString& tsql) const
{
    // T-SQL is translated only for the embedded engine; the server gets it as written.
    return m_spec.engine == Engine::Sqlite ? tsqlToSqlite(tsql) : tsql;
}


void Connection::applyBusyTimeout()
{
    // Reinstalls the busy handler only when CommandTimeout has changed since the last install. The
    // handler reads CommandTimeout through this object on each call.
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
    // count is 0 on the first call of a wait, which marks the wait's start. The cursor is shown at
    // most once per wait.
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
    // CommandTimeout is in seconds. A zero or negative value gives up at once, and the statement
    // then fails as locked.
    const qint64 limit = std::max<long>(0, c->CommandTimeout) * 1000;
    if (waited >= limit)
        return 0;
    // Backs off in growing sleeps and never sleeps past the limit. With a 30 s time-out the sleeps
    // are 1, 2, 5, 10 ms and so on, then 100 ms from the 13th call on; with 29950 ms already
    // waited, the last sleep is 50 ms.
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
    // Does nothing unless a wait showed the cursor, so BusyWaitScope can call it after every
    // Execute.
    if (m_busyShown) {
        m_busyShown = false;
        prompt().showBusy(false);
    }
}

std::unique_ptr<Recordset> Connection::Execute(const QString& commandText, long* recordsAffected, long /*options*/)
{
    // recordsAffected is zeroed before anything can throw. Only the SQLite path installs a busy
    // handler, so only that path needs the scope that hides the wait cursor.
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
    // Each part is translated, and parts that are empty or a lone ";" after translation are
    // dropped, so n counts only the statements that run.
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

    // Runs one statement. When rows are wanted (only for the batch's last statement) and the
    // statement yields columns, it is finalized and reopened as a forward-only, read-only
    // Recordset. That recordset gets the original command text when the batch is this one
    // statement, and the translated statement otherwise. Any other statement is stepped to its end
    // and its rows are dropped.
    auto run = [&](const QString& sql, int index, bool wantRows) -> std::unique_ptr<Recordset> {
        const QByteArray utf8 = sql.toUtf8();
        noteSchemaChange(utf8.constData());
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
                // sqlite3_changes still reports the last write even after a SELECT, so read-only
                // statements add nothing.
                if (!sqlite3_stmt_readonly(stmt))
                    affected += sqlite3_changes(m_sqlite);
            }
        }
        if (rc != SQLITE_OK) {
            // The error is read before the statement is finalized and before the unwinding
            // statements below run, since those would replace the handle's message.
            ErrorInfo e = sqliteError(m_sqlite, rc);
            sqlite3_finalize(stmt);
            // Undo what the batch opened, innermost first.
            while (!txStack.empty()) {
                if (txStack.back()) {
                    sqlite3_exec(m_sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
                } else {
                    // Savepoints were numbered upward as they opened, so counting down names the
                    // innermost first. After BEGIN, BEGIN the stack holds (true, false), and
                    // unwinding runs ROLLBACK TO and RELEASE sm_batch_1, then ROLLBACK.
                    const QByteArray sp = QStringLiteral("sm_batch_%1").arg(savepointSeq--).toUtf8();
                    sqlite3_exec(m_sqlite, ("ROLLBACK TO " + sp + "; RELEASE " + sp).constData(), nullptr, nullptr, nullptr);
                }
                txStack.pop_back();
            }
            // A batch error names its statement, as in " (statement 3 of 5: UPDATE ...)". A single
            // statement keeps the engine's text.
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
        // Transaction statements are rewritten only in a batch of several. Each continue moves the
        // loop on to the next statement. A COMMIT or ROLLBACK when the batch opened nothing breaks
        // out and runs as written, ending a transaction begun elsewhere.
        if (n > 1) {
            switch (transactionKind(sql)) {
            case TxKind::Begin:
                // Outside any transaction this opens a real writer BEGIN. Inside one, opened by
                // BeginTrans or an earlier Execute, it opens a savepoint, so the batch's COMMIT
                // does not end the outer transaction.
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
                // ROLLBACK undoes every level the batch opened, not just the innermost one.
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
        // A lone BEGIN outside a transaction is replaced by the writer begin; inside a transaction
        // it runs as written.
        if (n == 1 && transactionKind(sql) == TxKind::Begin && sqlite3_get_autocommit(m_sqlite)) {
            // a transaction opened by a statement of its own begins as a writer too
            run(sqliteWriterBegin(), i, false);
            continue;
        }
        // Only the last statement asks for rows, so at most one recordset results, and the rows of
        // earlier SELECTs are stepped through and dropped.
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
    // A recordset is opened only when the command is one statement beginning with SELECT or WITH.
    // A batch of several statements returns none, even if it starts with SELECT.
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
            ErrorInfo e = driver().describe(q.lastError());
            // A transaction this batch began and has not ended is rolled back. The @@TRANCOUNT
            // test keeps that rollback from failing when no transaction is open any more.
            if (batchBegan)
                QSqlQuery(db).exec(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
            if (n > 1)
                e.Description += QStringLiteral(" (statement %1 of %2: %3)").arg(i + 1).arg(n).arg(shortText(sql));
            raise(e);
        }
        // batchBegan follows the last transaction statement that ran: BEGIN sets it, and COMMIT or
        // ROLLBACK clears it.
        if (kind == TxKind::Begin)
            batchBegan = true;
        else if (kind != TxKind::None)
            batchBegan = false;
        // numRowsAffected is -1 when the count is unknown, so only positive counts are summed.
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
    // The driver begins level m_transLevel + 1 before the counter moves, so a begin that throws
    // leaves the level as it was. The first call returns 1, and a nested one returns 2.
    m_driver->begin(m_transLevel + 1);
    return ++m_transLevel;
}

void Connection::CommitTrans()
{
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    // With no open transaction this raises the error SQL Server gives (3902, SQLSTATE 25000), on
    // either engine, before the driver is reached.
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
    // The level drops as the argument is passed, before the driver's rollback runs, so it is
    // lowered even if that rollback throws. CommitTrans lowers it only after a commit that
    // returned.
    m_driver->rollback(m_transLevel--);
}

// Returns 0 while the connection is closed.
qint64 Connection::lastInsertedId() { return m_open ? m_driver->lastInsertedId() : 0; }

std::unique_ptr<Recordset> Connection::OpenSchema(int schema, const QStringList& criteria)
{
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    // Restrictions are taken by ADO position: 2 is the table name, and 3 is the table type for
    // tables or the column name for columns. A missing or empty restriction matches all, and
    // matching ignores case.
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
        // SQLite's internal tables are left out. The ESCAPE makes the "_" literal, so a user table
        // such as "sqliteX" is kept.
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
            raise(driver().describe(q.lastError()));
        while (q.next()) {
            const QString type = q.value(1).toString().toUpper();
            // Server types such as "BASE TABLE" are reduced to TABLE unless they name a view.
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
            // The schema is "dbo" on the server and Null on SQLite.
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
                // The table name is quoted, so names containing blanks or quotes work.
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
                    raise(driver().describe(q.lastError()));
                while (q.next()) {
                    const QString name = q.value(0).toString();
                    if (!matches(crit(3), name))
                        continue;
                    // DATA_TYPE is a bare type name such as "nvarchar" and is mapped like a
                    // declaration. CHARACTER_MAXIMUM_LENGTH passes through as the server gives it.
                    rows.append({catalog, QStringLiteral("dbo"), t.first, name, q.value(1).toInt(),
                                 adoTypeFromDecl(q.value(2).toString()), q.value(3),
                                 q.value(4).toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0});
                }
            }
        }
    } else {
        // Only the tables and columns schemas are handled; any other schema raises
        // ErrNotSupported.
        raise(ErrorInfo{ErrNotSupported, 0, QStringLiteral("El esquema %1 no está soportado.").arg(schema), QString(),
                        QStringLiteral("ADODB.Connection")});
    }
    auto rs = std::make_unique<Recordset>();
    // The collected rows are returned as a static recordset over this connection.
    rs->openStatic(cols, rows, *this);
    return rs;
}

} // namespace platform
