#pragma once
// Helpers shared by the connection and the recordset: error mapping from the
// engines' own codes to ADO's numbers, type codes from declared column types,
// and value binding on the embedded engine.

#include "platform/ado/AdoError.h"
#include "platform/ado/Field.h"
#include "platform/ado/TextMatrix.h"

#include <QSqlError>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {
class Connection;
}

namespace platform::detail {

// Ends the connection's busy wait (and its wait cursor) when a call that may
// have waited for the database returns or throws.
struct BusyWaitScope {
    explicit BusyWaitScope(Connection& c) : conn(c) {}
    ~BusyWaitScope();
    BusyWaitScope(const BusyWaitScope&) = delete;
    BusyWaitScope& operator=(const BusyWaitScope&) = delete;
    Connection& conn;
};

// ADO numbers used only inside the layer.
constexpr long ErrItemNotFound = 3265;       // no field of that name
constexpr long ErrNotSupported = 3251;       // the recordset does not support the operation
constexpr long ErrNoCurrentRecord = 3021;    // BOF or EOF is true
constexpr long ErrRowNotFound = static_cast<long>(static_cast<int>(0x80040E38));  // row to update is gone
constexpr long ErrTruncation = static_cast<long>(static_cast<int>(0x80040E57));   // string data truncated

// The server's text for a number too large for its column.
extern const char* const kNumericOverflow;
// Puts the checks that refuse a number too large for its DECIMAL(p,s) or
// NUMERIC(p,s) column on every table of the embedded database (triggers of
// the connection's own, the file is not changed). Throws AdoError.
void installDecimalFitChecks(sqlite3* db);

// The error of the last call on an SQLite handle (rc is the call's result).
ErrorInfo sqliteError(sqlite3* db, int rc);
// The state error with the ADO text for number (3704, 3705, 3709, 3219, ...).
ErrorInfo stateError(long number);

// ADO DataTypeEnum for a declared SQL type ("NVARCHAR(50)", "DATETIME"); 0 when unknown.
int adoTypeFromDecl(const QString& decl);
// The length in a declared type ("VARCHAR(25)" -> 25), 0 when none.
int sizeFromDecl(const QString& decl);
// True for the character types, whose declared length limits what a column holds.
bool isTextType(int adoType);
// ADO's DefinedSize for a type whose declaration gives no length.
int defaultSize(int adoType);
// ADO type for a value whose column has no declared type.
int adoTypeFromValue(const QVariant& v);
// The field a reader makes of a column of the embedded engine: its type and
// size from the declared type; a column without one is typed by its first
// value (`typedByValue`).
Field declaredField(const QString& name, const QString& decl);
// The field of an undeclared column once its first value v (the first row's,
// Null without rows) is known.
Field typedByValue(const QString& name, const QVariant& v);

// ADO type for a Qt metatype (ODBC columns).
int adoTypeFromMeta(int metaTypeId);

// The class of column i of the current row of stmt: the one typing of a value
// every reader of the embedded engine shares.
ValueClass columnClass(sqlite3_stmt* stmt, int i);
// Column i of the current row of stmt as stored.
StoredValue storedValue(sqlite3_stmt* stmt, int i);
// Binds v to parameter i (1-based) of stmt with its own class.
int bindStored(sqlite3_stmt* stmt, int i, const StoredValue& v);

// Binds v to parameter i (1-based) of stmt.
int bindValue(sqlite3_stmt* stmt, int i, const QVariant& v);
// Column i of the current row of stmt.
QVariant columnValue(sqlite3_stmt* stmt, int i);

// Quotes a name for the engine ("x" on SQLite, [x] on SQL Server).
QString quoteName(const QString& name, bool sqlite);
// A value of an ODBC connection text: in braces, with "}" doubled.
QString odbcQuote(const QString& v);

} // namespace platform::detail
