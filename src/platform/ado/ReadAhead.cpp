#include "platform/ado/ReadAhead.h"

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Tsql.h"

#include <sqlite3.h>

#include <cstring>

namespace platform::detail {

namespace {

constexpr int kRowsPerBlock = 256;
constexpr int kBlocks = 4;

// True when main has nothing a second handle on its file would not see: no
// attached database, no temporary table or view (its triggers only watch
// writes, which a read-only handle never makes), no open transaction.
bool sameReadElsewhere(sqlite3* main)
{
    if (!main || sqlite3_get_autocommit(main) == 0)
        return false;
    const char* file = sqlite3_db_filename(main, "main");
    if (!file || !*file)
        return false;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT (SELECT count(*) FROM pragma_database_list WHERE name NOT IN ('main', 'temp'))"
                      " + (SELECT count(*) FROM temp.sqlite_master WHERE type IN ('table', 'view'))";
    bool alone = false;
    if (sqlite3_prepare_v2(main, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        alone = sqlite3_column_int64(st, 0) == 0;
    sqlite3_finalize(st);
    return alone;
}

} // namespace

std::unique_ptr<ReadAhead> ReadAhead::open(sqlite3* main, const QByteArray& sql, int busyMs)
{
    if (!sameReadElsewhere(main))
        return nullptr;
    sqlite3* db = nullptr;
    // Used by one thread at a time (opened and closed here, stepped there).
    if (sqlite3_open_v2(sqlite3_db_filename(main, "main"), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyMs);
    registerTsqlFunctions(db);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<ReadAhead>(new ReadAhead(db, stmt));
}

ReadAhead::ReadAhead(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt), m_columns(sqlite3_column_count(stmt))
{
    for (int i = 0; i < kBlocks; ++i) {
        m_blocks.push_back(std::make_unique<Block>());
        m_blocks.back()->cells.resize(static_cast<size_t>(m_columns) * kRowsPerBlock);
        m_free.push_back(m_blocks.back().get());
    }
}

void ReadAhead::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_freedOne.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    sqlite3_finalize(m_stmt);
    sqlite3_close(m_db);
}

void ReadAhead::run()
{
    for (;;) {
        Block* b = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_freedOne.wait(lock, [this] { return m_stop || !m_free.empty(); });
            if (m_stop)
                return;
            b = m_free.front();
            m_free.pop_front();
        }
        b->rows = 0;
        b->bytes.clear();
        int rc = SQLITE_ROW;
        while (b->rows < kRowsPerBlock) {
            rc = sqlite3_step(m_stmt);
            if (rc != SQLITE_ROW)
                break;
            copyRow(*b);
        }
        // The handle is this thread's alone: its error is read here, at once.
        const ErrorInfo failure = rc == SQLITE_ROW || rc == SQLITE_DONE ? ErrorInfo{} : sqliteError(m_db, rc);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_filled.push_back(b);
            if (rc != SQLITE_ROW) {
                m_ended = true;
                m_endRc = rc;
                m_endError = failure;
            }
        }
        m_filledOne.notify_one();
        if (rc != SQLITE_ROW)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return;
    }
}

void ReadAhead::copyRow(Block& b)
{
    Cell* row = b.cells.data() + static_cast<size_t>(b.rows) * static_cast<size_t>(m_columns);
    for (int i = 0; i < m_columns; ++i) {
        Cell& c = row[i];
        c.type = sqlite3_column_type(m_stmt, i);
        switch (c.type) {
        case SQLITE_INTEGER:
            c.integer = sqlite3_column_int64(m_stmt, i);
            break;
        case SQLITE_FLOAT:
            c.real = sqlite3_column_double(m_stmt, i);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // Text first, then its length, as the engine asks; a NUL after the bytes.
            const void* p = c.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(m_stmt, i))
                                                  : sqlite3_column_blob(m_stmt, i);
            c.bytes = sqlite3_column_bytes(m_stmt, i);
            c.offset = b.bytes.size();
            b.bytes.resize(c.offset + static_cast<size_t>(c.bytes) + 1);
            if (c.bytes > 0)
                std::memcpy(b.bytes.data() + c.offset, p, static_cast<size_t>(c.bytes));
            b.bytes[c.offset + static_cast<size_t>(c.bytes)] = '\0';
            break;
        }
        default:
            break;
        }
    }
    ++b.rows;
}

bool ReadAhead::next()
{
    start();
    if (m_current && m_row + 1 < m_current->rows) {
        ++m_row;
        return true;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_current) {
            m_free.push_back(m_current);
            m_current = nullptr;
            m_freedOne.notify_one();
        }
        m_filledOne.wait(lock, [this] { return !m_filled.empty() || (m_ended && m_filled.empty()); });
        if (m_filled.empty()) {
            m_failed = m_endRc != SQLITE_DONE;
            m_error = m_endError;
            return false;
        }
        m_current = m_filled.front();
        m_filled.pop_front();
        m_row = 0;
        if (m_current->rows > 0)
            return true;
    }
}

const ReadAhead::Cell& ReadAhead::cell(int i) const
{
    return m_current->cells[static_cast<size_t>(m_row) * static_cast<size_t>(m_columns) + static_cast<size_t>(i)];
}

RawCell ReadAhead::rawCell(int i) const
{
    const Cell& c = cell(i);
    RawCell r;
    switch (c.type) {
    case SQLITE_INTEGER:
        r.kind = RawCell::Integer;
        r.integer = c.integer;
        break;
    case SQLITE_FLOAT:
        r.kind = RawCell::Real;
        break;
    case SQLITE_TEXT:
        r.kind = RawCell::Text;
        r.text = m_current->bytes.data() + c.offset;
        r.bytes = c.bytes;
        break;
    case SQLITE_BLOB:
        r.kind = RawCell::Blob;
        break;
    default:
        break;
    }
    return r;
}

QVariant ReadAhead::value(int i) const
{
    const Cell& c = cell(i);
    const char* p = m_current->bytes.data() + c.offset;
    switch (c.type) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(c.integer));
    case SQLITE_FLOAT:
        return QVariant(c.real);
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(p, c.bytes));
    case SQLITE_BLOB:
        return QVariant(QByteArray(p, c.bytes));
    default:
        return QVariant();
    }
}

} // namespace platform::detail
