#include "platform/ado/ReadAhead.h"

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Tsql.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <system_error>

namespace platform::detail {

namespace {

constexpr int kRowsPerBlock = 256;
constexpr size_t kBytesPerBlock = size_t(1) << 20;  // a block of long texts ends sooner
constexpr int kBlocks = 4;
constexpr int kBusyStepMs = 5;

// True when a second handle on main's file reads what main would: a file in
// WAL mode (a reader there never holds off main's writes), no attached
// database, no temporary table or view (main's temporary triggers only watch
// writes, which a read-only handle never makes), no transaction and no
// statement part-way through on main (main then reads its own rows, or an
// older snapshot, than a new handle would).
bool sameReadElsewhere(sqlite3* main)
{
    if (!main || sqlite3_threadsafe() == 0 || sqlite3_get_autocommit(main) == 0)
        return false;
    const char* file = sqlite3_db_filename(main, "main");
    if (!file || !*file)
        return false;
    for (sqlite3_stmt* p = sqlite3_next_stmt(main, nullptr); p; p = sqlite3_next_stmt(main, p))
        if (sqlite3_stmt_busy(p))
            return false;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT (SELECT count(*) FROM pragma_database_list WHERE name NOT IN ('main', 'temp'))"
                      " + (SELECT count(*) FROM temp.sqlite_master WHERE type IN ('table', 'view')),"
                      " (SELECT journal_mode FROM pragma_journal_mode)";
    bool alone = false;
    if (sqlite3_prepare_v2(main, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        alone = sqlite3_column_int64(st, 0) == 0 && mode && sqlite3_stricmp(mode, "wal") == 0;
    }
    sqlite3_finalize(st);
    return alone;
}

// Refuses, while the statement is prepared on the second handle, what reads
// the handle's own state rather than the file's: pragmas, the temporary
// schema, the counts and row id of the handle's last changes, transactions.
int fileOnly(void*, int action, const char* a, const char* b, const char* db, const char*)
{
    switch (action) {
    case SQLITE_PRAGMA:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_DENY;
    case SQLITE_READ:
        if ((db && sqlite3_stricmp(db, "temp") == 0) || (a && sqlite3_strnicmp(a, "pragma_", 7) == 0))
            return SQLITE_DENY;
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        for (const char* name : {"changes", "total_changes", "last_insert_rowid"})
            if (b && sqlite3_stricmp(b, name) == 0)
                return SQLITE_DENY;
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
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
    registerTsqlFunctions(db);
    sqlite3_set_authorizer(db, fileOnly, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK || !stmt
        || !sqlite3_stmt_readonly(stmt) || sqlite3_stmt_isexplain(stmt)) {
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<ReadAhead> r(new ReadAhead(db, stmt));
    r->m_busyMs = busyMs;
    sqlite3_busy_handler(db, &ReadAhead::busyWait, r.get());
    return r;
}

ReadAhead::ReadAhead(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt), m_columns(sqlite3_column_count(stmt))
{
    for (int i = 0; i < kBlocks; ++i) {
        m_blocks.push_back(std::make_unique<Block>());
        m_blocks.back()->cells.resize(static_cast<size_t>(m_columns) * kRowsPerBlock);
        m_free.push_back(m_blocks.back().get());
    }
}

bool ReadAhead::start()
{
    if (m_thread.joinable())
        return true;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;  // no thread to be had: the caller reads on its own handle
    }
    return true;
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    // A step that is under way (a slow query, a busy wait) ends at once.
    m_stopping.store(true);
    sqlite3_interrupt(m_db);
    m_freedOne.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    sqlite3_finalize(m_stmt);
    sqlite3_close(m_db);
}

int ReadAhead::busyWait(void* self, int count)
{
    // The busy time-out of the program's connection, given up when the reader stops.
    const auto* r = static_cast<const ReadAhead*>(self);
    if (r->m_stopping.load() || static_cast<long long>(count) * kBusyStepMs >= r->m_busyMs)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
    return 1;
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
        ErrorInfo failure;
        try {
            // A block goes as soon as it is full, or holds a row the reader waits
            // for. Each wait takes one block early, and only one: while the
            // reader wakes, the rows that follow fill the next block instead of
            // going one by one, each a wake of its own, which would keep this
            // thread from ever getting ahead again.
            while (b->rows < kRowsPerBlock && b->bytes.size() < kBytesPerBlock
                   && !(b->rows > 0 && m_waiting.exchange(false, std::memory_order_relaxed))) {
                rc = sqlite3_step(m_stmt);
                if (rc != SQLITE_ROW)
                    break;
                copyRow(*b);
            }
            // The handle is this thread's alone: its error is read here, at once.
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                failure = sqliteError(m_db, rc);
        } catch (const std::exception&) {
            // Out of memory copying a row: the read ends there, with the engine's own words for it.
            rc = SQLITE_NOMEM;
            failure = sqliteError(nullptr, SQLITE_NOMEM);
        }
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
        if (m_filled.empty() && !m_ended) {
            m_waiting.store(true, std::memory_order_relaxed);
            m_filledOne.wait(lock, [this] { return !m_filled.empty() || m_ended; });
            m_waiting.store(false, std::memory_order_relaxed);
        }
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
    RawCell r;
    if (!m_current)
        return r;  // no current row
    const Cell& c = cell(i);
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
    if (!m_current)
        return QVariant();  // no current row
    const Cell& c = cell(i);
    const auto bytes = [&] { return m_current->bytes.data() + c.offset; };
    switch (c.type) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(c.integer));
    case SQLITE_FLOAT:
        return QVariant(c.real);
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(bytes(), c.bytes));
    case SQLITE_BLOB:
        return QVariant(QByteArray(bytes(), c.bytes));
    default:
        return QVariant();
    }
}

} // namespace platform::detail
