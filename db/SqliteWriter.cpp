/*
 * Wraps the SQLite C API for the database builders: SqliteWriter owns the connection,
 * SqliteStatement owns one prepared statement on that connection, and every failure becomes a
 * std::runtime_error carrying SQLite's own message. A build opens a writer, calls beginBulk,
 * prepares statements on handle() and runs them once per row, then calls endBulk. Statements must
 * be destroyed before the writer closes its handle.
 */
#include "SqliteWriter.h"

#include <QFile>

namespace demodb {

namespace {
// Appends the connection's latest error text to the caller's context, for example "prepare INSERT
// ...: no such table".
[[noreturn]] void fail(sqlite3* db, const QString& what)
{
    throw std::runtime_error((what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}
} // namespace

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        fail(db, QStringLiteral("prepare ") + QString::fromUtf8(sql));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

SqliteStatement& SqliteStatement::bind(int index, const QString& value)
{
    // The temporary buffer is released when the method returns; SQLITE_TRANSIENT makes SQLite copy
    // the text first.
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const char* value)
{
    sqlite3_bind_text(m_stmt, index, value, -1, SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, long long value)
{
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

void SqliteStatement::run()
{
    const int rc = sqlite3_step(m_stmt);
    // Reset and clear the bindings before checking the result, so the statement can be reused even
    // after a failed step.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    // SQLITE_ROW counts as success, but only the first row is stepped; run() is meant for
    // statements that write.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(m_db, QStringLiteral("step ") + QString::fromUtf8(sqlite3_sql(m_stmt)));
}

SqliteWriter::SqliteWriter(const QString& file)
{
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here; a null
        // handle means allocation failed.
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error(QStringLiteral("cannot open %1: %2").arg(file, msg).toStdString());
    }
}

SqliteWriter::~SqliteWriter() { close(); }

void SqliteWriter::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        // Clearing the handle makes a later close() or the destructor do nothing.
        m_db = nullptr;
    }
}

void SqliteWriter::exec(const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw std::runtime_error(msg.toStdString());
    }
}

void SqliteWriter::beginBulk()
{
    // Building runs with no rollback journal, no fsync, a cache of 64 MiB (a negative size counts
    // KiB) and in-memory temporaries, all inside one transaction. A crash part-way leaves an
    // unusable file.
    exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536;"
                        " PRAGMA temp_store=MEMORY; BEGIN;"));
}

void SqliteWriter::endBulk()
{
    // Commit first; the database is then switched to WAL with normal syncing for the program's
    // later use.
    exec(QStringLiteral("COMMIT; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"));
}

bool removeDatabaseFiles(const QString& file, QString* error)
{
    for (const QString& f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"),
                             file + QStringLiteral("-journal")}) {
        // Files that don't exist are skipped; the first one that can't be removed stops the loop
        // and names it in the error.
        if (QFile::exists(f) && !QFile::remove(f)) {
            if (error)
                *error = QStringLiteral("cannot replace %1").arg(f);
            return false;
        }
    }
    return true;
}

} // namespace demodb
