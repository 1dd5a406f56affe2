#pragma once
// A recordset with the members the program uses of an ADO recordset.
//
// Rows are read from the engine as the cursor moves and kept, so a client
// cursor can move back and bind to a grid. RecordCount is exact: when not all
// rows are read yet it is one COUNT over the query.
// Lock types 2 and 3 on a single-table SELECT make the recordset updatable:
// AddNew / field assignment / Update issue one INSERT or UPDATE with bound values.

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <cstdio>
#include <memory>
#include <vector>

// ADO's member EOF() collides with <cstdio>'s EOF macro: include <cstdio> once
// here and drop the macro, so the member keeps ADO's name (use std::char_traits
// <char>::eof() where the C value is needed).
#undef EOF

namespace platform {

enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    int CursorType = adOpenForwardOnly;
    int LockType = adLockReadOnly;
    int CursorLocation = adUseServer;

    // Throws AdoError: ObjectOpen (3705) when open, ConnectionClosed (3709) on a
    // closed connection, or the engine's error mapped to its ADO number.
    void Open(const QString& source, Connection& activeConnection, int cursorType = adOpenForwardOnly,
              int lockType = adLockReadOnly, long options = -1);
    // Throws CloseDuringEdit (3219) while AddNew or an edit is pending,
    // ObjectClosed (3704) when closed.
    void Close();
    int State() const;

    bool BOF() const;
    bool EOF() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    long RecordCount();
    long AbsolutePosition() const;  // 1-based, 0 when BOF/EOF

    int fieldCount() const;
    Field& Fields(int index);
    Field& Fields(const QString& name);  // without regard to case; throws 3265 when absent
    bool hasField(const QString& name) const;
    QVariant value(const QString& name) const;  // Null when absent
    const QList<Field>& fields() const;

    void AddNew();
    void Update();
    void CancelUpdate();
    int EditMode() const;

    const QString& Source() const;
    Connection* ActiveConnection() const;

    // For the layer's own use: open on text already in the engine's dialect,
    // open over rows built in memory (schema recordsets), and the connection
    // closing under an open recordset.
    void openPrepared(const QString& source, const QString& engineSql, Connection& activeConnection,
                      int cursorType, int lockType);
    void openStatic(const QList<Field>& columns, const QList<QVariantList>& rows, Connection& activeConnection);
    void connectionClosing();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
