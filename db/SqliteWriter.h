#pragma once
// Thin RAII wrapper over a sqlite3 handle for the bulk builders: one
// transaction, prepared statements, no journal while building.

#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <stdexcept>

namespace demodb {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, const QString& value);
    SqliteStatement& bind(int index, const char* value);
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, long long value);
    SqliteStatement& bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
    SqliteStatement& bindNull(int index);
    // Runs the statement once and resets it for the next row.
    void run();

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class SqliteWriter {
public:
    // Opens (creating) the file. Throws std::runtime_error on failure.
    explicit SqliteWriter(const QString& file);
    ~SqliteWriter();
    SqliteWriter(const SqliteWriter&) = delete;
    SqliteWriter& operator=(const SqliteWriter&) = delete;

    sqlite3* handle() const { return m_db; }
    void exec(const QString& sql);            // one or several statements
    void beginBulk();                         // no journal, no sync, one transaction
    void endBulk();                           // commit, then WAL for the program
    void close();

private:
    sqlite3* m_db = nullptr;
};

// Removes the database file and any WAL/shared-memory files beside it.
bool removeDatabaseFiles(const QString& file, QString* error);

} // namespace demodb
