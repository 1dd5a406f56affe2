#pragma once
// The program writes T-SQL; the embedded engine speaks SQLite. These are the
// pure text translations between the two, and the T-SQL functions registered
// on an SQLite handle.

#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace platform {

// Translates one T-SQL statement (or a batch; statements keep their ";") into
// SQLite. String literals and [bracketed] names are never rewritten.
// A statement that has no SQLite meaning (SET NOCOUNT ON/OFF) becomes blank
// text: skip statements whose translation is blank. Statements written one
// after another without ";" get one, so a translated batch runs as a batch.
QString tsqlToSqlite(const QString& tsql);

// "IF [NOT] EXISTS (condition) statement" taken apart. tsqlToSqlite folds the
// INSERT/UPDATE/DELETE forms into one SQLite statement itself; for other kinds
// (CREATE, ALTER, DROP, ...) an executor runs
//   SELECT EXISTS(<tsqlToSqlite(condition)>)
// and then tsqlToSqlite(statement) when the answer differs from `negated`.
// A guarded "BEGIN ... END" block gives the text inside it, which may hold
// several statements: run it as a batch (splitBatch keeps such a block whole).
struct ConditionalStatement {
    bool negated = false;   // IF NOT EXISTS
    QString condition;      // the query inside EXISTS ( ... ), T-SQL
    QString statement;      // the guarded statement, T-SQL
};
std::optional<ConditionalStatement> parseIfExists(const QString& tsql);

// Splits a batch into statements: on ";" outside quotes, brackets and comments,
// on "GO" lines, and between statements written one after another without ";"
// ("BEGIN TRANSACTION INSERT ... INSERT ..."). Empty statements are dropped;
// the texts come back trimmed, without their ";". A BEGIN ... END block (not
// BEGIN TRANSACTION) and "IF ... statement" stay one statement each.
QStringList splitBatch(const QString& sql);

// Registers the T-SQL functions SQLite lacks on the handle, with T-SQL's
// names, argument order and results: LEN, CHARINDEX, GETDATE, and
// TSQL_CONVERT_STYLE (what tsqlToSqlite makes of CONVERT(NVARCHAR, x, style)).
// ISNULL cannot be registered (an SQLite keyword): the translation rewrites it.
void registerTsqlFunctions(sqlite3* db);

} // namespace platform
