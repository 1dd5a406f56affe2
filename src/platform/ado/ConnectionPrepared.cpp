// Statements run on the embedded engine's own handle: one that runs many times
// (a cell written on row after row) is kept prepared, translated and compiled
// once, and each run only binds its values; a page read whole as texts skips
// the recordset's per-value conversions.

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Tsql.h"

#include <QLocale>

#include <sqlite3.h>

namespace platform {

using namespace detail;

namespace {

// True when the statement may change the schema (the kept statements are then dropped).
bool changesSchema(const char* sql)
{
    // Only blanks, tabs, line breaks and opening parentheses are skipped before the first word, so
    // "  (CREATE TABLE ..." still counts as a schema change.
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n' || *sql == '(')
        ++sql;
    // A case-insensitive prefix compare over each word's length: "alter table t ..." matches on
    // its first five letters, and so does any text whose first word begins with one of the three
    // words.
    for (const char* word : {"CREATE", "DROP", "ALTER"}) {
        const size_t n = qstrlen(word);
        if (qstrnicmp(sql, word, n) == 0)
            return true;
    }
    return false;
}

} // namespace

// Returns true only when kept statements existed and were dropped; with an empty cache or a first
// word other than CREATE, DROP or ALTER nothing changes. The text given is the engine's SQL,
// already translated.
bool Connection::noteSchemaChange(const char* engineSql)
{
    if (m_prepared.empty() || !changesSchema(engineSql))
        return false;
    // Every kept statement is finalized and the cache emptied, so the next preparedStatement call
    // for any text compiles it again against the current schema.
    dropPrepared();
    return true;
}

// Each kept handle is finalized before the map is cleared; clearing alone would leave the engine's
// statements allocated.
void Connection::dropPrepared()
{
    for (const Prepared& p : std::as_const(m_prepared))
        sqlite3_finalize(p.stmt);
    m_prepared.clear();
}

sqlite3_stmt* Connection::preparedStatement(const QString& tsql)
{
    // The cache is keyed by the T-SQL text exactly as given, so texts that differ only in spacing
    // or case are kept as separate entries. A hit takes the next clock value as its use stamp,
    // which drives the eviction below.
    if (const auto it = m_prepared.find(tsql); it != m_prepared.end()) {
        it->used = ++m_preparedClock;
        return it->stmt;
    }
    // Translation runs only on a miss. Trimming means trailing blanks are not left behind as a
    // tail.
    const QByteArray utf8 = tsqlToSqlite(tsql).trimmed().toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_sqlite, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    // The error is read from the handle before the statement is finalized, so the raised error is
    // the prepare's own.
    if (rc != SQLITE_OK) {
        ErrorInfo e = sqliteError(m_sqlite, rc);
        sqlite3_finalize(stmt);
        raise(e);
    }
    // One statement only: the rest of a batch would never run.
    const bool rest = tail && QByteArray(tail).trimmed().replace(';', QByteArray()).size() > 0;
    // A null statement comes from a text with nothing to run. The tail check allows only blanks
    // and semicolons: "SELECT 1;;" passes, "UPDATE t SET a=1; DELETE FROM t" is refused.
    if (!stmt || rest) {
        sqlite3_finalize(stmt);
        raise(ErrorInfo{adoerr::Generic, 0, QStringLiteral("A kept statement must be one statement: %1").arg(tsql),
                        QString(), QStringLiteral("platform.ado")});
    }
    // The check runs on the translated text, after it compiled, so a schema change is refused here
    // even though it is valid SQL.
    if (changesSchema(utf8.constData())) {
        // A schema change is not kept: it runs once.
        sqlite3_finalize(stmt);
        raise(ErrorInfo{adoerr::Generic, 0, QStringLiteral("A statement that changes the schema is not kept: %1").arg(tsql),
                        QString(), QStringLiteral("platform.ado")});
    }
    // At capacity the entry with the smallest use stamp is evicted by a linear scan: with stamps
    // 3, 7 and 5 the entry stamped 3 goes. The scan runs only on a miss.
    if (m_prepared.size() >= kPreparedKept) {
        auto oldest = m_prepared.begin();
        for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        sqlite3_finalize(oldest->stmt);
        m_prepared.erase(oldest);
    }
    // The new entry takes the next clock value, so it is the newest and the last candidate for
    // eviction.
    m_prepared.insert(tsql, {stmt, ++m_preparedClock});
    return stmt;
}

// Runs exactly one step of the kept statement. It returns the rows changed by a writing statement,
// and for a statement that yields rows it copies only the first row into firstRow. The statement
// is reset and unbound before returning, including on error.
long Connection::executePrepared(const QString& tsql, const QVariantList& values, QVariantList* firstRow)
{
    // Cleared first, so a statement that yields no row leaves firstRow empty.
    if (firstRow)
        firstRow->clear();
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    if (m_spec.engine != Engine::Sqlite)
        throw AdoError(stateError(ErrNotSupported));
    const BusyWaitScope wait(*this);
    applyBusyTimeout();
    sqlite3_stmt* stmt = preparedStatement(tsql);
    // The count is checked before any value is bound: "UPDATE t SET a=? WHERE id=?" given one
    // value raises, and the compiled statement stays kept.
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(values.size()))
        raise(ErrorInfo{adoerr::Generic, 0,
                        QStringLiteral("La sentencia lleva %1 valores y recibió %2: %3")
                            .arg(sqlite3_bind_parameter_count(stmt))
                            .arg(values.size())
                            .arg(tsql),
                        QString(), QStringLiteral("platform.ado")});
    int rc = SQLITE_OK;
    // Binding stops at the first failing value; engine positions are 1-based, so values[0] fills
    // the first "?".
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i)
        rc = bindValue(stmt, i + 1, values.at(i));
    if (rc == SQLITE_OK) {
        // A single step: a SELECT with many rows reports only its first, and the reset below
        // discards the rest.
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (firstRow) {
                const int n = sqlite3_column_count(stmt);
                firstRow->reserve(n);
                for (int i = 0; i < n; ++i)
                    firstRow->append(columnValue(stmt, i));
            }
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    // sqlite3_changes reports the handle's last completed write, so a read-only statement returns
    // 0 rather than the count of an earlier write.
    const long changed = rc == SQLITE_OK && !sqlite3_stmt_readonly(stmt) ? sqlite3_changes(m_sqlite) : 0;
    // The error is built before reset and clear_bindings touch the handle.
    ErrorInfo e;
    if (rc != SQLITE_OK)
        e = sqliteError(m_sqlite, rc);
    // Reset at once: a kept statement must not hold the rows it read, nor its values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_OK)
        raise(e);
    return changed;
}

// Returns one entry per result column: the size sizeFromDecl reads from the declared type when
// that type maps to text, otherwise 0. An expression column has no declared type, so an empty
// declaration is passed. Nothing is stepped, but the text is prepared and kept like any statement.
QList<int> Connection::preparedTextLengths(const QString& tsql)
{
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    if (m_spec.engine != Engine::Sqlite)
        throw AdoError(stateError(ErrNotSupported));
    sqlite3_stmt* stmt = preparedStatement(tsql);
    QList<int> out;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const char* decl = sqlite3_column_decltype(stmt, i);
        const QString d = decl ? QString::fromUtf8(decl) : QString();
        out.append(isTextType(adoTypeFromDecl(d)) ? sizeFromDecl(d) : 0);
    }
    return out;
}

// Failure is reported as false, never raised. The statement is prepared fresh, not kept, and
// finalized on every path after the prepare. The result is row-major: row 0 holds the column
// names, and column 0 of every row is an empty extra cell.
bool Connection::readTextMatrix(const QString& tsql, TextMatrix& out, long reserveRows, const QList<StoredValue>& params,
                                const QStringList& keptColumns) const
{
    sqlite3* h = sqliteHandle();
    if (!h || m_spec.engine != Engine::Sqlite)
        return false;
    QByteArray sql;
    try {
        sql = prepareSql(tsql).toUtf8();
    } catch (const std::exception&) {
        return false;  // the recordset path runs the same translation and reports its error
    }
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // The engine's own prepare_v2 is used here, without the persistent flag.
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return false;
    }
    const QByteArray rest = QByteArray(tail ? tail : "").trimmed();
    // Stricter than the kept path: after the statement only nothing or a single ";" may follow, so
    // "SELECT 1; ;" returns false.
    if (!rest.isEmpty() && rest != ";") {
        sqlite3_finalize(st);
        return false;
    }
    int rc = SQLITE_OK;
    // Parameters are bound in order from position 1; a value beyond the statement's parameters
    // fails the bind, and the function returns false.
    for (int i = 0; i < params.size() && rc == SQLITE_OK; ++i)
        rc = detail::bindStored(st, i + 1, params.at(i));
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    const int n = sqlite3_column_count(st);
    std::vector<int> kept;
    // Each kept name is matched case-insensitively to the first result column with that name; -1
    // marks a name the result lacks. kept holds one entry per name, in the order given.
    for (const QString& name : keptColumns) {
        int found = -1;
        for (int i = 0; i < n && found < 0; ++i)
            if (name.compare(QString::fromUtf8(sqlite3_column_name(st, i)), Qt::CaseInsensitive) == 0)
                found = i;
        kept.push_back(found);
    }
    out.firstKept.clear();
    out.lastKept.clear();
    // Fills into with one value per kept name; a name the result lacks gets a default StoredValue.
    const auto keep = [&](QList<StoredValue>& into) {
        into.clear();
        for (int c : kept)
            into.append(c < 0 ? StoredValue() : detail::storedValue(st, c));
    };
    // One extra leading column: a 3-column result gives cols 4, and the header row "", "a", "b",
    // "c".
    out.cols = n + 1;
    out.rows = 1;
    out.cells.clear();
    out.classes.clear();
    const size_t cellCount = out.cellsToReserve(reserveRows);
    out.cells.reserve(cellCount);
    out.classes.reserve(cellCount);
    out.cells.emplace_back();
    for (int i = 0; i < n; ++i)
        out.cells.push_back(QString::fromUtf8(sqlite3_column_name(st, i)));
    // The header cells are all classed as Text.
    out.classes.resize(out.cells.size(), ValueClass::Text);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Each data row opens with an empty cell classed Null in the extra column.
        out.cells.emplace_back();
        out.classes.push_back(ValueClass::Null);
        for (int i = 0; i < n; ++i) {
            const ValueClass cls = detail::columnClass(st, i);
            switch (cls) {
            case ValueClass::Null:
                out.cells.emplace_back();
                break;
            case ValueClass::Integer:
                out.cells.push_back(QString::number(sqlite3_column_int64(st, i)));
                break;
            case ValueClass::Real:
                // The shortest form that reads back to the same double, so 0.1 becomes "0.1".
                out.cells.push_back(QString::number(sqlite3_column_double(st, i), 'g', QLocale::FloatingPointShortest));
                break;
            // Blob bytes are read as UTF-8 text.
            case ValueClass::Blob:
                out.cells.push_back(QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                                      sqlite3_column_bytes(st, i)));
                break;
            case ValueClass::Text:
                out.cells.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                      sqlite3_column_bytes(st, i)));
                break;
            }
            out.classes.push_back(cls);
        }
        // The first row's kept values, and every later row's until the last.
        if (!kept.empty())
            keep(out.rows == 1 ? out.firstKept : out.lastKept);
        ++out.rows;
    }
    // rows is 2 only when exactly one data row was read; that row is then both first and last.
    // With no rows, both kept lists stay empty.
    if (out.rows == 2)
        out.lastKept = out.firstKept;
    sqlite3_finalize(st);
    // True only when the steps ran to completion; after an error mid-way the function returns
    // false with out already partly filled.
    return rc == SQLITE_DONE;
}

} // namespace platform
