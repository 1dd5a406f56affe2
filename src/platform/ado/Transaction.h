#pragma once
// The one way the program writes rows that belong together: a transaction that
// lasts a scope. The constructor begins it on the connection; the destructor
// rolls it back unless commit() (or rollback()) ended it first. So a failure in
// the middle of a unit of work (an exception, an early return, a refused
// statement the caller turns into a return) leaves none of its rows written:
//
//   platform::Transaction tx(cnn);   // throws AdoError when the engine refuses to begin
//   ... write the rows ...
//   tx.commit();                      // throws when the engine refuses; then nothing was applied
//
// What a caller does when a step fails (skip the write, ask the operator,
// retry the unit) is the caller's choice around the guard.

#include "platform/ado/Connection.h"

namespace platform {

class Transaction {
public:
    explicit Transaction(Connection& cnn);
    // Rolls back a transaction that was neither ended nor left open. Never throws: see the .cpp.
    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction& operator=(Transaction&&) = delete;

    // The innermost transaction already open on the connection, begun by an earlier unit
    // that left it open (leaveOpen), for this guard to end.
    static Transaction adoptOpen(Connection& cnn);

    // Ends the transaction; a failure throws AdoError and the destructor then rolls back.
    void commit();
    void rollback();
    // The transaction stays open on the connection beyond this guard, for a later unit
    // to end (a statement script that begins a transaction and leaves its end to the next).
    void leaveOpen() { m_active = false; }

    // Begun and not yet ended or left open.
    bool active() const { return m_active; }

private:
    struct Adopt {};
    Transaction(Connection& cnn, Adopt) : m_cnn(&cnn) {}

    Connection* m_cnn;
    bool m_active = true;
};

} // namespace platform
