/*
 * Reads one query's rows forward, holding only the current row. The connection's engine picks the
 * path at open: the embedded SQLite engine gets a prepared statement stepped directly, and the
 * other engines get a forward-only QSqlQuery. Impl keeps one Field per column, and next()
 * overwrites their values with Field::load. Every failure goes through Impl::fail, which releases
 * the statement or query and detaches the connection before raising, so a thrown reader is closed.
 * The calls run in order: open, next until it returns false, then close or destruction.
 */
#include "platform/ado/ForwardReader.h"

#include "platform/ado/AdoInternal.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <optional>

namespace platform {

using namespace detail;

// stmt and query are never both in use: a non-null stmt means the SQLite path, otherwise query is.
struct ForwardReader::Impl {
    Connection* conn = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::optional<QSqlQuery> query;
    QList<Field> fields;
    QList<bool> untyped;  // columns whose type waits for their first value
    bool open = false;
    bool first = true;

    // Frees the engine's cursor but leaves fields alone, so the last row loaded can still be read
    // after next() has returned false.
    void release()
    {
        if (stmt) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
        query.reset();
        open = false;
    }

    // conn is saved and nulled before raising, so when the error propagates the reader is already
    // closed and holds no connection.
    [[noreturn]] void fail(ErrorInfo e)  // a copy: release() may free what e refers to
    {
        Connection* c = conn;
        release();
        conn = nullptr;
        c->raise(e);
    }

    // A new Field from typedByValue starts with no value, so the first row's value is loaded back
    // into it; this runs once, on the first row.
    void typeFromFirstRow()
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (!untyped.at(i))
                continue;
            const QVariant& v = fields.at(i).Value();
            Field f = typedByValue(fields.at(i).Name(), v);
            f.load(v);
            fields[i] = f;
        }
    }
};

ForwardReader::ForwardReader() : d(std::make_unique<Impl>()) {}

ForwardReader::~ForwardReader()
{
    d->release();
}

void ForwardReader::open(const QString& sql, Connection& connection)
{
    // Reopening first releases any statement or query still held from an earlier open.
    close();
    if (connection.State() != adStateOpen)
        connection.raise(stateError(adoerr::ConnectionClosed));
    Impl& m = *d;
    m.conn = &connection;
    m.fields.clear();
    m.untyped.clear();
    m.first = true;
    // Trailing semicolons are removed one by one: "SELECT 1;;" becomes "SELECT 1".
    QString engineSql = connection.prepareSql(sql).trimmed();
    while (engineSql.endsWith(QLatin1Char(';')))
        engineSql.chop(1);

    if (connection.spec().engine == Engine::Sqlite) {
        sqlite3* db = connection.sqliteHandle();
        const QByteArray utf8 = engineSql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &m.stmt, nullptr);
        // An empty or comment-only text prepares with SQLITE_OK but no statement, which is
        // reported as CommandError with SQLSTATE 42000.
        if (rc != SQLITE_OK || !m.stmt) {
            m.fail(rc != SQLITE_OK ? sqliteError(db, rc)
                                   : ErrorInfo{adoerr::CommandError, 0, QStringLiteral("El texto del comando está vacío."),
                                               QStringLiteral("42000"), QStringLiteral("platform.ado")});
        }
        sqlite3_stmt* st = m.stmt;
        const int n = sqlite3_column_count(st);
        // A column with no declared type, such as an expression, gets type 0 (adtype::Empty) and
        // is marked untyped until the first row.
        for (int i = 0; i < n; ++i) {
            const char* decl = sqlite3_column_decltype(st, i);
            m.fields.append(declaredField(QString::fromUtf8(sqlite3_column_name(st, i)),
                                          decl ? QString::fromUtf8(decl) : QString()));
            m.untyped.append(m.fields.last().Type() == 0);
        }
    } else {
        // On this path the query runs at open, so the server's errors surface from open rather
        // than from the first next().
        m.query.emplace(connection.database());
        m.query->setForwardOnly(true);
        if (!m.query->exec(engineSql))
            m.fail(connection.driver().describe(m.query->lastError()));
        const QSqlRecord rec = m.query->record();
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            m.fields.append(Field(f.name(), adoTypeFromMeta(f.metaType().id()), f.length() > 0 ? f.length() : 0));
            m.untyped.append(false);
        }
    }
    m.open = true;
}

bool ForwardReader::next()
{
    Impl& m = *d;
    // Returns false both after the last row and after a failure, since both release the reader.
    if (!m.open)
        return false;
    const int n = static_cast<int>(m.fields.size());
    if (m.stmt) {
        const int rc = sqlite3_step(m.stmt);
        // SQLITE_DONE is the normal end; any other code except SQLITE_ROW is an error.
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE)
                m.fail(sqliteError(m.conn->sqliteHandle(), rc));
            m.release();
            return false;
        }
        for (int i = 0; i < n; ++i)
            m.fields[i].load(columnValue(m.stmt, i));
    } else {
        // QSqlQuery::next() returns false both at the end and on error; only a valid lastError
        // counts as a failure.
        if (!m.query->next()) {
            const QSqlError err = m.query->lastError();
            if (err.isValid())
                m.fail(m.conn->driver().describe(err));
            m.release();
            return false;
        }
        for (int i = 0; i < n; ++i) {
            QVariant v = m.query->value(i);
            // A null value becomes an invalid QVariant, so a null reads alike on both paths.
            m.fields[i].load(v.isNull() ? QVariant() : v);
        }
    }
    if (m.first) {
        m.first = false;
        m.typeFromFirstRow();
    }
    return true;
}

void ForwardReader::close()
{
    d->release();
    d->conn = nullptr;
}

bool ForwardReader::isOpen() const
{
    return d->open;
}

StoredValue ForwardReader::stored(int i) const
{
    // Through ODBC the value comes converted: nothing is known of it as stored.
    return d->stmt ? storedValue(d->stmt, i) : StoredValue();
}

int ForwardReader::fieldCount() const
{
    return static_cast<int>(d->fields.size());
}

const Field& ForwardReader::field(int i) const
{
    return d->fields.at(i);
}

const QList<Field>& ForwardReader::fields() const
{
    return d->fields;
}

} // namespace platform
