#pragma once
// A forward-only read over one query that keeps no rows: each next() replaces
// the current row with the following one, so that a query of any size is read
// in constant memory (exports). The text is the program's T-SQL; on the
// embedded engine it is translated as every statement is.
//
//   platform::ForwardReader r;
//   r.open(sql, connection);          // throws AdoError
//   while (r.next()) { r.field(0).Value(); ... }
//
// Field types and sizes come from the declared column types, as the
// recordset's do; a column without a declared type takes the type of its first
// value.

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/TextMatrix.h"

#include <QList>
#include <QString>

#include <memory>

namespace platform {

class ForwardReader {
public:
    ForwardReader();
    ~ForwardReader();
    ForwardReader(const ForwardReader&) = delete;
    ForwardReader& operator=(const ForwardReader&) = delete;

    // Throws AdoError (the engine's error, or 3709 on a closed connection) and
    // records it on the connection; the reader stays closed then.
    void open(const QString& sql, Connection& connection);
    // Moves to the next row; false at the end (the reader is then finished).
    // Throws AdoError when the engine fails while reading.
    bool next();
    void close();
    bool isOpen() const;

    // Column i of the current row as the embedded engine stores it (a text's own
    // bytes); a Null value through ODBC.
    StoredValue stored(int i) const;

    int fieldCount() const;
    const Field& field(int i) const;
    const QList<Field>& fields() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
