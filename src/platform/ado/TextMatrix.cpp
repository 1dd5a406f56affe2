// The connection's engine-specific reads for the layers above it.

#include "platform/ado/Connection.h"

#include "platform/ado/AdoInternal.h"

#include <QLocale>

#include <sqlite3.h>

namespace platform {

// The provider text is checked before the engine, so a provider naming ORACLE gives the Oracle
// dialect even on the embedded engine; an empty spec provider falls back to Provider.
SqlDialect Connection::dialect() const
{
    const QString provider = m_spec.provider.isEmpty() ? Provider : m_spec.provider;
    if (provider.contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive))
        return SqlDialect::Oracle;
    if (m_spec.engine == Engine::Sqlite)
        return SqlDialect::Sqlite;
    return SqlDialect::SqlServer;
}

// Returns false, so that no matrix is produced, for anything but a single statement on the
// embedded engine that translates, prepares and binds; true only when the steps end at
// SQLITE_DONE.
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
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return false;
    }
    // Text left after the first statement, other than one trailing ";", means a batch, which this
    // read does not take.
    const QByteArray rest = QByteArray(tail ? tail : "").trimmed();
    if (!rest.isEmpty() && rest != ";") {
        sqlite3_finalize(st);
        return false;
    }
    int rc = SQLITE_OK;
    for (int i = 0; i < params.size() && rc == SQLITE_OK; ++i)
        rc = detail::bindStored(st, i + 1, params.at(i));
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    const int n = sqlite3_column_count(st);
    std::vector<int> kept;
    // Each requested name maps to its first case-insensitive column match, or to -1, which later
    // keeps a null StoredValue in that slot.
    for (const QString& name : keptColumns) {
        int found = -1;
        for (int i = 0; i < n && found < 0; ++i)
            if (name.compare(QString::fromUtf8(sqlite3_column_name(st, i)), Qt::CaseInsensitive) == 0)
                found = i;
        kept.push_back(found);
    }
    out.firstKept.clear();
    out.lastKept.clear();
    const auto keep = [&](QList<StoredValue>& into) {
        into.clear();
        for (int c : kept)
            into.append(c < 0 ? StoredValue() : detail::storedValue(st, c));
    };
    // Column 0 is reserved for the grid's row numbers and row 0 for the names, so a 3-column
    // result gives cols 4 and starts at rows 1.
    out.cols = n + 1;
    out.rows = 1;
    out.cells.clear();
    out.classes.clear();
    // Same bound as cellsToReserve: reserveRows 9 with 3 columns reserves 10 * 4 = 40 cells; a
    // larger hint stops at 100,001 rows.
    const size_t celdas = size_t(qBound(1L, reserveRows + 1, 100001L)) * size_t(out.cols);
    out.cells.reserve(celdas);
    out.classes.reserve(celdas);
    out.cells.emplace_back();
    for (int i = 0; i < n; ++i)
        out.cells.push_back(QString::fromUtf8(sqlite3_column_name(st, i)));
    out.classes.resize(out.cells.size(), ValueClass::Text);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        out.cells.emplace_back();
        // The row-number cell of each row is an empty text marked Null.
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
                out.cells.push_back(QString::number(sqlite3_column_double(st, i), 'g', QLocale::FloatingPointShortest));
                break;
            // Blob bytes are shown as if they were UTF-8 text.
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
    // Exactly one data row makes it both first and last.
    if (out.rows == 2)
        out.lastKept = out.firstKept;
    sqlite3_finalize(st);
    // A failed step returns false, with out still holding the rows read before it.
    return rc == SQLITE_DONE;
}

} // namespace platform
