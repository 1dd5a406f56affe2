#pragma once
// Engine-neutral pieces a connection hands to the layers above it: a result
// read as texts.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// What a value was before it became its cell's text.
enum class ValueClass : unsigned char { Null, Integer, Real, Text, Blob };

// A value exactly as the engine stores it, to be bound back into a statement:
// an integer, a real, or the bytes of a text (which need not be valid UTF-8,
// and may hold NUL) or of a blob. A text of it would not always read back as
// the same value.
struct StoredValue {
    ValueClass cls = ValueClass::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;

    bool operator==(const StoredValue&) const = default;
};

// A result as texts, row-major: row 0 holds the field names and column 0 of
// every row stays empty (the grid writes its row numbers there); the values
// start at row 1, column 1. A NULL is a null text; a real number is written
// in the shortest form that reads back as the same number.
struct TextMatrix {
    int rows = 0;
    int cols = 0;
    std::vector<QString> cells;
    // Beside each cell, the class of its value, when the read knew it (the
    // embedded engine's read); empty otherwise.
    std::vector<ValueClass> classes;
    // The stored values of the columns the read was asked to keep
    // (`readTextMatrix`'s keptColumns), in its first and in its last row; empty
    // without rows.
    QList<StoredValue> firstKept;
    QList<StoredValue> lastKept;

    QString at(int row, int col) const { return cells[size_t(row) * size_t(cols) + size_t(col)]; }
    // The cells worth reserving, once cols is known, for a read expected to bring
    // about reserveRows rows: those and the names' row, never more than 100,000
    // rows ahead (a hint too large must not claim memory the read will not use).
    size_t cellsToReserve(long reserveRows) const { return size_t(qBound(1L, reserveRows + 1, 100001L)) * size_t(cols); }
};

} // namespace platform
