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
//
// On the embedded engine the values can be left unmade after the first row
// (setLoadValues(false)): value(i) then makes one when it is needed.

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"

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

    // False: next() makes no field values after the first row (read the rows
    // with value()). True by default.
    void setLoadValues(bool load);
    // Column i of the current row, made now.
    QVariant value(int i) const;

    int fieldCount() const;
    const Field& field(int i) const;
    const QList<Field>& fields() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
