#pragma once
// The program writes T-SQL; the embedded engine speaks SQLite. These are the
// pure text translations between the two, and the T-SQL functions registered
// on an SQLite handle.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace platform {

// Translates one T-SQL statement (or a batch; statements keep their ";") into
// SQLite. String literals and [bracketed] names are never rewritten.
QString tsqlToSqlite(const QString& tsql);

// Splits a batch into statements: on ";" outside quotes, brackets and comments,
// on "GO" lines, and between statements written one after another without ";"
// ("BEGIN TRANSACTION INSERT ... INSERT ..."). Empty statements are dropped.
QStringList splitBatch(const QString& sql);

// Registers ISNULL-compatible and other T-SQL functions (LEN, GETDATE,
// CHARINDEX, ...) on the handle, with the T-SQL argument order.
void registerTsqlFunctions(sqlite3* db);

} // namespace platform
