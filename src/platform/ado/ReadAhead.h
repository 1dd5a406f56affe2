#pragma once
// A forward-only read on the embedded engine that steps its statement on a
// thread of its own, a few blocks of rows ahead of the reader, so that the
// engine's work overlaps with what the reader does with each row (an export
// writing its workbook).
//
// The statement runs on a second, read-only handle to the same file, which
// only this object uses: the program's handle stays with the program's thread.
// Nothing but this object's own blocks and handle is touched off that thread.
// It is made only where the second handle reads exactly what the program's
// would (see open()); otherwise the caller reads on the program's handle.
//
// The rows arrive in order; an engine failure arrives after the rows read
// before it, as it would when stepping the statement directly. Memory is a
// few blocks, whatever the number of rows.

#include "platform/ado/AdoError.h"
#include "platform/ado/ForwardReader.h"

#include <QByteArray>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::detail {

class ReadAhead {
public:
    // Opens the second handle on main's file and prepares sql (the engine's
    // text) there. Null when that is not the same read: a database in memory,
    // an open transaction on main (its rows are main's alone), attached
    // databases or temporary tables and views of main's own, or any failure on
    // the second handle (the caller then reads on main and meets main's errors).
    static std::unique_ptr<ReadAhead> open(sqlite3* main, const QByteArray& sql, int busyMs);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The prepared statement, for its column names and declared types: read
    // them before start(), as the thread then steps it.
    sqlite3_stmt* statement() const { return m_stmt; }
    int columns() const { return m_columns; }
    // Starts stepping; false when no thread could be had (read on main then).
    bool start();

    // Moves to the next row; false at the end or on a failure (failed()).
    bool next();
    bool failed() const { return m_failed; }
    const ErrorInfo& error() const { return m_error; }

    RawCell rawCell(int i) const;
    // The value as the statement's own column would give it.
    QVariant value(int i) const;

private:
    struct Cell {
        int type = 0;        // the engine's SQLITE_* type
        int bytes = 0;
        size_t offset = 0;   // text or blob bytes in the block
        qint64 integer = 0;
        double real = 0;
    };
    struct Block {
        std::vector<Cell> cells;
        std::vector<char> bytes;
        int rows = 0;
    };

    ReadAhead(sqlite3* db, sqlite3_stmt* stmt);
    static int busyWait(void* self, int count);
    void run();
    void copyRow(Block& b);
    const Cell& cell(int i) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    int m_columns = 0;
    long long m_busyMs = 0;

    std::vector<std::unique_ptr<Block>> m_blocks;
    std::mutex m_mutex;
    std::condition_variable m_filledOne;  // a block was filled, or the read ended
    std::condition_variable m_freedOne;   // a block came back, or the reader stops
    std::deque<Block*> m_free;
    std::deque<Block*> m_filled;
    bool m_ended = false;    // the thread read its last row (or failed)
    bool m_stop = false;     // the reader no longer wants rows
    int m_endRc = 0;
    ErrorInfo m_endError;
    std::atomic<bool> m_waiting{false};   // the reader waits for a row: hand over what there is
    std::atomic<bool> m_stopping{false};  // the reader is gone: busy waits give up

    // The reader's side: touched only by the reader's thread.
    Block* m_current = nullptr;
    int m_row = -1;
    bool m_failed = false;
    ErrorInfo m_error;

    std::thread m_thread;
};

} // namespace platform::detail
