#pragma once
// Engine-neutral pieces a connection hands to the layers above it: the SQL
// dialect a statement must be written in, and a result read as a block of texts.

#include <QString>

#include <vector>

namespace platform {

// The dialect of the texts the program writes for an engine: the paging and
// counting forms differ; everything else is written in SQL Server's dialect and
// translated on the embedded engine.
enum class SqlDialect {
    SqlServer,  // TOP / NOT IN
    Oracle,     // ROWNUM / NOT IN
    Sqlite      // the embedded engine: LIMIT / OFFSET
};

// A result as texts, row-major: row 0 holds the field names and column 0 of
// every row stays empty (the grid writes its row numbers there); the values
// start at row 1, column 1. A NULL is an empty text.
//
// The engine's read puts the values' characters one after another in `bloque`
// and each cell refers into it (QString::fromRawData): a page costs one
// allocation instead of one per cell, to make and to free. Such a cell is
// valid only while `bloque` lives: cells and `bloque` move together, and a
// text taken out to keep is copied (`at`, `propio`).
struct TextMatrix {
    int rows = 0;
    int cols = 0;
    std::vector<QString> cells;
    QString bloque;

    QString at(int row, int col) const { return propio(cells[size_t(row) * size_t(cols) + size_t(col)]); }

    // A text that owns its characters: a cell that refers into a block is copied.
    static QString propio(const QString& s)
    {
        return s.isNull() || s.data_ptr().isMutable() ? s : QString(s.constData(), s.size());
    }
};

} // namespace platform
